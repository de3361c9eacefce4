#pragma once

#include <string>

// The folder a fuzz target keeps its simulated system file in for the whole run: below
// TMPDIR if set, else in memory where the machine offers it (the libraries sync every
// write). QVSIM_SYSTEM names the file and the call trace stays off.
class ScratchSystem {
public:
    ScratchSystem();
    ~ScratchSystem();
    ScratchSystem(const ScratchSystem&) = delete;
    ScratchSystem& operator=(const ScratchSystem&) = delete;

    const std::string& path() const { return path_; }
    // A file beside the system file, created empty; answers its path.
    std::string makeFile(const std::string& name) const;

    void write(const std::string& text) const;
    std::string read() const;

private:
    std::string folder_;
    std::string path_;
};
