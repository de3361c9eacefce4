/*
 * Reads valgrind memcheck XML into errors with a kind, a description and a stack of frames, then
 * decides which errors the project owns. Parse marks the report loaded only when the document
 * loads and its root is valgrindoutput. setProject sets the folder prefixes that isProjectFrame
 * compares against, so it must come before projectFaults. counts keeps every error that is not a
 * leak, and among leaks only definite or possible ones with at least one project frame. Describe
 * turns each kept error into a block of text.
 */
#include "tests/valgrind/MemcheckReport.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <fstream>
#include <sstream>

namespace {

// The first child with the name gives the text; a missing element gives an empty string rather
// than an error.
std::string ChildText(const wxXmlNode* parent, const char* name)
{
    for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext()) {
        if (child->GetName() == name)
            return child->GetNodeContent().utf8_string();
    }
    return {};
}

const wxXmlNode* Child(const wxXmlNode* parent, const char* name)
{
    for (const wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext()) {
        if (child->GetName() == name)
            return child;
    }
    return nullptr;
}

MemcheckReport::Error ReadError(const wxXmlNode* node)
{
    MemcheckReport::Error error;
    error.kind = ChildText(node, "kind");
    error.what = ChildText(node, "what");
    // For a leak, the text inside xwhat replaces the plain what.
    if (const wxXmlNode* described = Child(node, "xwhat"))  // leaks describe themselves here
        error.what = ChildText(described, "text");
    // The first stack is where it happened (or, for a leak, where the block was allocated).
    const wxXmlNode* stack = Child(node, "stack");
    for (const wxXmlNode* frame = stack ? stack->GetChildren() : nullptr; frame; frame = frame->GetNext()) {
        if (frame->GetName() == "frame")
            error.stack.push_back({ChildText(frame, "obj"), ChildText(frame, "fn"), ChildText(frame, "dir"),
                                   ChildText(frame, "file")});
    }
    return error;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // An empty prefix never matches, so before setProject no frame counts as the project's.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

bool IsLeak(const std::string& kind)
{
    return StartsWith(kind, "Leak_");
}

}  // namespace

MemcheckReport MemcheckReport::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream xml;
    xml << in.rdbuf();
    // The stream is checked after reading, so a missing file gives an unloaded report; a file cut
    // short fails at Load instead.
    return in ? Parse(xml.str()) : MemcheckReport();
}

MemcheckReport MemcheckReport::Parse(const std::string& xml)
{
    MemcheckReport report;
    wxStringInputStream stream(wxString::FromUTF8(xml));
    wxXmlDocument document;
    if (!document.Load(stream) || document.GetRoot()->GetName() != "valgrindoutput")
        return report;
    report.loaded_ = true;
    for (const wxXmlNode* node = document.GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetName() == "error")
            report.errors_.push_back(ReadError(node));
    }
    return report;
}

void MemcheckReport::setProject(const std::string& binFolder, const std::string& sourceFolder)
{
    // The trailing slash keeps "/opt/build/binary" from matching "/opt/build/bin".
    binFolder_ = binFolder + "/";
    sourceFolder_ = sourceFolder + "/";
}

bool MemcheckReport::isProjectFrame(const Frame& frame) const
{
    // Appending "/" to the frame's folder lets a frame in the source folder itself match, not only
    // frames in folders below it.
    return StartsWith(frame.object, binFolder_) || StartsWith(frame.folder + "/", sourceFolder_);
}

bool MemcheckReport::counts(const Error& error) const
{
    if (!IsLeak(error.kind))
        return true;
    // Indirect and still-reachable leaks never count, whatever their stack holds.
    if (error.kind != "Leak_DefinitelyLost" && error.kind != "Leak_PossiblyLost")
        return false;
    for (const Frame& frame : error.stack) {
        if (isProjectFrame(frame))
            return true;
    }
    return false;
}

std::vector<std::string> MemcheckReport::projectFaults() const
{
    std::vector<std::string> faults;
    for (const Error& error : errors_) {
        if (counts(error))
            faults.push_back(Describe(error));
    }
    return faults;
}

std::string MemcheckReport::Describe(const Error& error)
{
    std::string text = error.kind + ": " + error.what + "\n";
    for (const Frame& frame : error.stack) {
        // A frame with function f in object kestrine, folder /src/app and file x.cpp gives "    f
        // (kestrine, /src/app/x.cpp)"; a frame without a file gives "    f (kestrine)".
        text += "    " + (frame.function.empty() ? std::string("???") : frame.function) + " (" + frame.object;
        text += frame.file.empty() ? ")\n" : ", " + frame.folder + "/" + frame.file + ")\n";
    }
    return text;
}
