#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

// Where the driver's setup files are and which of them is the main one.
class DriverSetupFolder {
public:
    static const char* const kEnvironmentVariable;  // root folder of the SDK installation
    static const char* const kDriverFolder;         // driver folder below that root

    // What an installation takes from a folder: the main setup file and the others, or the
    // text that says why the folder has no driver to install.
    struct Contents {
        std::optional<wxString> mainFile;
        std::vector<wxString> otherFiles;
        wxString problem;  // empty when there is a main file
    };

    // The root from the environment, a "/" when it ends in neither separator, then the
    // driver folder; nothing when the variable is not set. Read anew at every call.
    static std::optional<wxString> FromEnvironment();

    // The filter's folder the package installs beside the program's folder (bin/), when it
    // holds the main setup file: lib/kestrine/filter.
    static std::optional<wxString> Packaged(const wxString& programFolder);

    // The "*.inf" files directly in the folder (no subfolders, no hidden files), as full
    // paths in name order; none when the folder does not exist.
    static std::vector<wxString> CollectSetupFiles(const wxString& folder);

    // Takes the first file whose lower-cased path contains "qvgigecapture.inf" out of the
    // list and answers its path as collected.
    static std::optional<wxString> TakeMainFile(std::vector<wxString>& files);

    static Contents Examine(const wxString& folder);
};
