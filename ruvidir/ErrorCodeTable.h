#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

namespace qvPELLIX::ruvidir {

struct ErrorCodeRow;

// Makes the row's exception for `code` from the texts its message inserts, in message order.
using MakeFunction = std::exception_ptr (*)(const ErrorCodeRow& row, const std::vector<std::string>& inserts,
                                            const std::string& origin, int32_t code);

// Which property limit a message inserts.
enum class Limit { None, Maximum, Minimum };

// One row of the code table: the codes it covers, the class it throws and its message.
// In the pattern "{name}" stands for the component's name, "{extra}" for the caller's extra
// text and "{limit}" for the property's limit.
struct ErrorCodeRow {
    int32_t lowest;
    int32_t highest;
    const std::type_info* type;
    MakeFunction make;
    const char* pattern;
    bool needsProperty;
    Limit limit;
};

// The one table of the library's error codes, from which both ExceptionThrower and the
// constructors of the leaf exception classes take codes and messages.
class ErrorCodeTable {
public:
    // The row covering `code`; codes without a row of their own get the unknown-error row.
    static const ErrorCodeRow& find(int32_t code);
    // The row of a leaf class.
    static const ErrorCodeRow& rowOf(const std::type_info& type);
    // The placeholder names of a pattern ("name", "extra", "limit") in the order they appear.
    static std::vector<std::string> placeholders(const char* pattern);
    // The pattern with its placeholders replaced by `inserts` in order; a missing insert is
    // empty.
    static std::string format(const char* pattern, const std::vector<std::string>& inserts);
};

}  // namespace qvPELLIX::ruvidir
