#pragma once

#include <string>

// Collects what libbpf prints (the verifier's log included) while it lives, instead of
// letting it reach standard error, so that a failure can say why in its own text.
class LibbpfLog {
public:
    LibbpfLog();
    ~LibbpfLog();
    LibbpfLog(const LibbpfLog&) = delete;
    LibbpfLog& operator=(const LibbpfLog&) = delete;

    // ": " and the last lines printed, or "" when nothing was.
    std::string Tail() const;
};
