#pragma once

#include <string>
#include <vector>

// Rows of texts in columns as wide as their widest cell, two spaces apart, without
// trailing blanks: the table of a command-line report.
class TextTable {
public:
    static std::string Aligned(const std::vector<std::vector<std::string>>& rows);
};
