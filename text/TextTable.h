#pragma once

#include <string>
#include <vector>

// Rows of texts in columns as wide as their widest cell, two spaces apart, without
// trailing blanks: the table of a command-line report. A cell shows as text on a terminal
// (Utf8Text::Printable), whatever bytes a name brought.
class TextTable {
public:
    static std::string Aligned(std::vector<std::vector<std::string>> rows);
};
