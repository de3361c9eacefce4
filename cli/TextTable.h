#pragma once

#include <string>
#include <vector>

// Rows of text cells in aligned columns, two blanks apart, without trailing blanks: the
// tables kestrine-check prints for people.
namespace TextTable {

std::string Aligned(const std::vector<std::vector<std::string>>& rows);

}  // namespace TextTable
