#pragma once

#include <string>

// What a privileged operation on the capture filter came to: done or not, and the text
// to show (what was done, or why it could not be).
struct FilterResult {
    bool ok = false;
    std::string text;

    static FilterResult Done(std::string text) { return {true, std::move(text)}; }
    static FilterResult Failed(std::string text) { return {false, std::move(text)}; }
};
