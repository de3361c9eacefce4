#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class SystemFile;

// The simulated system file's text, parsed and checked in one place, and the text written
// back. What is accepted: one JSON object, nested at most kMaxDepth levels, followed by
// nothing but whitespace (no NUL), whose members the libraries read have the kind they read
// them as, whose faults fit in 32 bits and whose adapters' GUIDs are unique. Anything else is
// refused whole, so a file the libraries cannot fully read is never acted on or rewritten.
class SystemDocument {
public:
    // Deeper documents are refused before anything recurses over them: copying or writing a
    // document recurses once per level, and a file nested 100,000 deep would overflow the stack.
    static constexpr int kMaxDepth = 64;

    // What "host": {"discovery": {"interfaces": ...}} holds, in place of a list of names, for
    // discovery through every interface that is up with an IPv4 address at each rescan.
    static constexpr const char* kEveryUpInterface = "up";

    // The checked document, with an empty "driver" and "adapters" added where missing (the
    // libraries write into them); none with `problem` saying why.
    static std::optional<nlohmann::ordered_json> Parse(const std::string& text, std::string& problem);

    // The text written: the top level and its members' entries one per line, anything deeper
    // on the entry's line. The indentation is bounded, so the text stays within a few times
    // the size of the text it was read from, however the document is nested.
    static std::string Text(const nlohmann::ordered_json& document);

    // Writes the document's Text() over the file (SystemFile::replace, under the lock `file`
    // holds, or one of its own): the one way a document reaches the disk. False with
    // `problem` saying why, the file left as it was.
    static bool Save(SystemFile& file, const nlohmann::ordered_json& document, std::string& problem);

private:
    static void Append(const nlohmann::ordered_json& value, int level, std::string& out);
};
