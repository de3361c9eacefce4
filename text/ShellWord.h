#pragma once

#include <string>
#include <string_view>

// A word of a command line printed for a user to paste into a shell. Linux lets an interface
// be named with any bytes but a slash and blanks, so a name like `$(id)` must reach the
// command as itself, never as shell syntax.
class ShellWord {
public:
    // The text as one word of sh: unchanged when it holds only characters sh never treats
    // specially (letters, digits and @%+=:,./_-, not empty), else in single quotes, each
    // single quote written as '\''.
    static std::string Quoted(std::string_view text);
};
