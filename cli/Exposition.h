#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Metrics in Prometheus's text exposition format (version 0.0.4), as node_exporter's
// textfile collector reads them: each family's HELP and TYPE lines, then its samples.
class Exposition {
public:
    using Labels = std::vector<std::pair<std::string, std::string>>;

    // Starts a family; `type` is "counter" or "gauge".
    void Family(const std::string& name, const std::string& help, const char* type);
    void Sample(const Labels& labels, uint64_t value);

    const std::string& Text() const { return text_; }

    // A label value as the format writes it between quotes: backslash, double quote and
    // line feed escaped. Bytes that are no valid UTF-8 are written as U+FFFD, since a
    // scraper refuses the whole file for one.
    static std::string EscapeLabel(const std::string& value);

private:
    std::string text_;
    std::string name_;
};
