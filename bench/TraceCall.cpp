/*
 * Parses one trace line of the form "Name(args) = result" into a name, raw argument texts and an
 * integer result. The constructor does all the splitting. The accessors decode a single argument
 * by kind and throw std::invalid_argument, quoting the whole line, when the argument is missing or
 * has the wrong form.
 */
#include "bench/TraceCall.h"

#include <stdexcept>

TraceCall::TraceCall(const std::string& line) : line_(line)
{
    const size_t open = line.find('(');
    // The first '(' and the last ") = " are used. For example, "F(\"a(b)\", 3) = -1" gives the
    // name F, the arguments "\"a(b)\"" and 3, and the result -1.
    const size_t close = line.rfind(") = ");
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw std::invalid_argument("not a traced call: " + line);
    name_ = line.substr(0, open);
    arguments_ = Split(line.substr(open + 1, close - open - 1));
    // std::stol throws when no number follows, and the value is narrowed to int32_t.
    result_ = static_cast<int32_t>(std::stol(line.substr(close + 4)));
}

// Commas inside quotes (texts, characters) and brackets (arrays) belong to one argument.
std::vector<std::string> TraceCall::Split(const std::string& arguments)
{
    std::vector<std::string> parts;
    std::string current;
    char quote = 0;
    int depth = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const char c = arguments[i];
        if (quote) {
            // Inside quotes, every character up to the matching quote, commas included, is copied
            // unchanged.
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
            // One space after a separating comma is skipped, so "1, 2" gives "1" and "2".
            i += i + 1 < arguments.size() && arguments[i + 1] == ' ' ? 1 : 0;
            continue;
        }
        current += c;
    }
    // An empty argument list gives no arguments, while "a," gives "a" and a trailing empty
    // argument.
    if (!current.empty() || !parts.empty())
        parts.push_back(current);
    return parts;
}

const std::string& TraceCall::argument(size_t index) const
{
    if (index >= arguments_.size())
        throw std::invalid_argument("argument " + std::to_string(index) + " missing in: " + line_);
    return arguments_[index];
}

bool TraceCall::IsNull(size_t index) const
{
    return argument(index) == "null";
}

int64_t TraceCall::Integer(size_t index) const
{
    return std::stoll(argument(index));
}

std::string TraceCall::Text(size_t index) const
{
    const std::string& text = argument(index);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        throw std::invalid_argument("argument " + std::to_string(index) + " is no text in: " + line_);
    return text.substr(1, text.size() - 2);
}

char TraceCall::Character(size_t index) const
{
    const std::string& text = argument(index);
    // Exactly three characters are required: a quote, one character and a quote.
    if (text.size() != 3 || text.front() != '\'' || text.back() != '\'')
        throw std::invalid_argument("argument " + std::to_string(index) + " is no character in: " + line_);
    return text[1];
}
