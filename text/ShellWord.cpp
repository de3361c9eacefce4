/*
 * Quotes text for sh by checking every byte against a small set that sh gives no meaning to, and
 * single-quoting the whole text otherwise.
 */
#include "text/ShellWord.h"

#include <algorithm>

namespace {

bool Plain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("@%+=:,./_-").find(c) != std::string_view::npos;
}

}  // namespace

std::string ShellWord::Quoted(std::string_view text)
{
    // An empty text skips this path and comes out as '', which sh still reads as one empty word.
    if (!text.empty() && std::all_of(text.begin(), text.end(), Plain))
        return std::string(text);
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
