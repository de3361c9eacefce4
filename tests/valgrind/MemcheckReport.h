#pragma once

#include <string>
#include <vector>

// The errors of one memcheck run, read from valgrind's XML output, and the judgement of
// which of them are the project's: every error that is not a leak (what the suppressions
// let through happened outside the GUI stack), and every leak, definite or possible, with
// a frame in the project's own code.
class MemcheckReport {
public:
    struct Frame {
        std::string object;    // the file of the program or library
        std::string function;  // empty when valgrind could not name it
        std::string folder;    // of the source file, when the object has debug information
        std::string file;
    };
    struct Error {
        std::string kind;  // "InvalidRead", "Leak_DefinitelyLost", ...
        std::string what;
        std::vector<Frame> stack;
    };

    // Reads the XML file; a file that is missing or cut short (the run did not finish) is
    // not loaded().
    static MemcheckReport Read(const std::string& path);
    // The same from XML text, for checking the judgement itself.
    static MemcheckReport Parse(const std::string& xml);

    bool loaded() const { return loaded_; }
    const std::vector<Error>& errors() const { return errors_; }

    // The project's code: the programs and libraries built into `binFolder`, and the sources
    // below `sourceFolder`.
    void setProject(const std::string& binFolder, const std::string& sourceFolder);
    bool isProjectFrame(const Frame& frame) const;
    // The errors the project must answer for, each as a readable block of text.
    std::vector<std::string> projectFaults() const;

    static std::string Describe(const Error& error);

private:
    bool counts(const Error& error) const;

    bool loaded_ = false;
    std::vector<Error> errors_;
    std::string binFolder_;
    std::string sourceFolder_;
};
