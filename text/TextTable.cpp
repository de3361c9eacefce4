/*
 * Lays out rows in two passes: the first makes every cell printable and records each column's
 * widest cell in bytes, and the second pads every cell but a row's last to that width plus two
 * spaces.
 */
#include "text/TextTable.h"

#include "text/Utf8Text.h"

#include <algorithm>

std::string TextTable::Aligned(std::vector<std::vector<std::string>> rows)
{
    std::vector<size_t> widths;
    for (auto& row : rows) {
        for (std::string& cell : row)
            cell = Utf8Text::Printable(cell);
        // Rows may differ in length: widths grows to the longest row, and a shorter row just ends
        // early.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    size_t lineWidth = 1;
    for (const size_t width : widths)
        lineWidth += width + 2;
    // One allocation for the whole table: --watch prints it every interval.
    std::string text;
    text.reserve(rows.size() * lineWidth);
    for (const auto& row : rows) {
        const size_t start = text.size();
        for (size_t column = 0; column < row.size(); ++column) {
            text += row[column];
            if (column + 1 < row.size())
                text.append(widths[column] - row[column].size() + 2, ' ');
        }
        // Trims the blanks at the end of the row just written. For an empty or all-blank row, the
        // search finds the previous row's newline, or on the first row npos + 1 wraps to 0; either
        // way max keeps start.
        text.erase(std::max(start, text.find_last_not_of(' ') + 1));
        text += '\n';
    }
    return text;
}
