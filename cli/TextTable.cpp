/*
 * Two passes: the first sets each column's width to its widest cell in bytes, over rows of any
 * length; the second pads each cell to that width plus two spaces.
 */
#include "cli/TextTable.h"

#include <algorithm>

std::string TextTable::Aligned(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t column = 0; column < row.size(); ++column)
            line += row[column] + std::string(widths[column] - row[column].size() + 2, ' ');
        // A row of only empty cells makes find_last_not_of return npos, and npos + 1 wraps to 0,
        // so the line becomes empty.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}
