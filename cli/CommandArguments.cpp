/*
 * One pass over the words sorts each into a name, an option with its value, a flag, or the first
 * unknown option. Among looks only before "--".
 */
#include "cli/CommandArguments.h"

#include "text/Utf8Text.h"

#include <algorithm>
#include <unordered_set>

CommandArguments::CommandArguments(const std::vector<std::string>& arguments, const Grammar& grammar)
{
    bool namesOnly = false;
    std::unordered_set<std::string> named;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // An empty word counts as a name. A name given twice is kept once, at its first place.
        if (namesOnly || word.empty() || word[0] != '-') {
            if (named.insert(word).second)
                names_.push_back(word);
        } else if (word == "--") {
            namesOnly = true;
        } else if (grammar.valued.count(word)) {
            given_.insert(word);
            // The next word is taken whatever it is, and a later use of the same option overwrites
            // the value. An option given as the last word gets "".
            values_[word] = i + 1 < arguments.size() ? arguments[++i] : "";
        } else if (grammar.flags.count(word) || word == "-h" || word == "--help") {
            given_.insert(word);
        } else if (problem_.empty()) {
            problem_ = "unknown option '" + Utf8Text::Printable(word) + "'";
        }
    }
}

bool CommandArguments::Among(const std::vector<std::string>& arguments, std::string_view word)
{
    // With {"x", "--", "--discover"}, Among answers false for "--discover".
    const auto options = std::find(arguments.begin(), arguments.end(), "--");
    return std::find(arguments.begin(), options, word) != options;
}

std::optional<std::string> CommandArguments::value(std::string_view option) const
{
    const auto found = values_.find(option);
    return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}
