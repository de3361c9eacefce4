#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The words given to one mode of kestrine-check: its flags, its options that take the next
// word as their value, and the interfaces it names. Every word after "--" is a name, so that
// an interface called "-h" can be named; a name given twice counts once.
class CommandArguments {
public:
    struct Grammar {
        std::set<std::string, std::less<>> flags;   // the mode's own word, "--json", "-h", ...
        std::set<std::string, std::less<>> valued;  // "--watch", "--fix-script", ...
    };

    CommandArguments(const std::vector<std::string>& arguments, const Grammar& grammar);

    // Whether `word` is among the options (before any "--"): how a mode knows it is wanted.
    static bool Among(const std::vector<std::string>& arguments, std::string_view word);

    bool has(std::string_view flag) const { return given_.count(flag) > 0; }
    bool help() const { return has("-h") || has("--help"); }
    // The word after a valued option: none when the option was not given, empty when
    // nothing followed it; the last one when given twice.
    std::optional<std::string> value(std::string_view option) const;
    const std::vector<std::string>& names() const { return names_; }
    // An unknown option, escaped for the terminal; empty when every word was understood.
    const std::string& problem() const { return problem_; }

private:
    std::set<std::string, std::less<>> given_;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> names_;
    std::string problem_;
};
