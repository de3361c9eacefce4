/*
 * Appends families and samples to one text. Family writes the HELP and TYPE lines and remembers
 * the name that each following Sample writes, so a Family must come before its samples.
 */
#include "cli/Exposition.h"

#include "text/Utf8Text.h"

std::string Exposition::EscapeLabel(const std::string& value)
{
    std::string escaped;
    for (const char c : Utf8Text::Replaced(value)) {
        if (c == '\\' || c == '"' || c == '\n')
            escaped += '\\';
        escaped += c == '\n' ? 'n' : c;
    }
    return escaped;
}

void Exposition::Family(const std::string& name, const std::string& help, const char* type)
{
    name_ = name;
    text_ += "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void Exposition::Sample(const Labels& labels, uint64_t value)
{
    text_ += name_;
    if (!labels.empty()) {
        text_ += "{";
        for (size_t i = 0; i < labels.size(); ++i)
            text_ += (i ? "," : "") + labels[i].first + "=\"" + EscapeLabel(labels[i].second) + "\"";
        text_ += "}";
    }
    // For family x, labels {{"if", "eth0"}} and value 3 give the line x{if="eth0"} 3.
    text_ += " " + std::to_string(value) + "\n";
}
