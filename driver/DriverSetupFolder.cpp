/*
 * Finds the folder that holds the capture driver's setup files and splits them into the main file
 * and the rest. FromEnvironment and Packaged each produce a candidate folder. Examine runs
 * CollectSetupFiles and then TakeMainFile, and turns a folder without files or without a main file
 * into a problem text. Packaged relies on Examine to reject a folder that lacks a main file. All
 * members are static and keep no state.
 */
#include "driver/DriverSetupFolder.h"

#include "xdpfilter/FilterPaths.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

const char* const DriverSetupFolder::kEnvironmentVariable = "QVPELLIX_RUVIDIR_DIR";
const char* const DriverSetupFolder::kDriverFolder = "KernelDrivers\\qvGigECaptureDriver(x64)";

std::optional<wxString> DriverSetupFolder::FromEnvironment()
{
    wxString root;
    if (!wxGetEnv(kEnvironmentVariable, &root))
        return std::nullopt;
    // For example, a root of C:\SDK becomes C:\SDK/ before the driver folder is appended. A root
    // already ending in "\" is left as it is.
    if (!root.EndsWith("/") && !root.EndsWith("\\"))
        root += "/";
    return root + kDriverFolder;
}

std::optional<wxString> DriverSetupFolder::Packaged(const wxString& programFolder)
{
    wxFileName folder =
        wxFileName::DirName(wxString::FromUTF8(FilterPaths::PackageFolderOf(programFolder.utf8_string())));
    // Resolves ".." parts and makes a relative path absolute against the current working
    // directory, so the answered path is absolute.
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // Only whether a main file exists matters here; the problem text is discarded.
    if (!Examine(folder.GetPath()).mainFile)
        return std::nullopt;
    return folder.GetPath();
}

std::vector<wxString> DriverSetupFolder::CollectSetupFiles(const wxString& folder)
{
    std::vector<wxString> files;
    wxLogNull quiet;  // a missing folder simply has no setup files
    if (!wxDirExists(folder))
        return files;
    wxDir dir(folder);
    wxString name;
    // Setup files are matched like the Windows shell does, whatever the case of ".inf".
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name)) {
        if (wxMatchWild("*.inf", name.Lower(), false))
            files.push_back(wxFileName(folder, name).GetFullPath());
    }
    // Sorting makes the result independent of the directory's listing order, so TakeMainFile's
    // first match is the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<wxString> DriverSetupFolder::TakeMainFile(std::vector<wxString>& files)
{
    // The match is a substring of the whole lower-cased path, folder part included. The first
    // match in sorted order wins.
    const auto main = std::find_if(files.begin(), files.end(),
                                   [](const wxString& path) { return path.Lower().Contains("qvgigecapture.inf"); });
    if (main == files.end())
        return std::nullopt;
    const wxString path = *main;
    // What remains is every other file, still in sorted order.
    files.erase(main);
    return path;
}

DriverSetupFolder::Contents DriverSetupFolder::Examine(const wxString& folder)
{
    Contents contents;
    contents.otherFiles = CollectSetupFiles(folder);
    // A missing folder and a folder without any ".inf" file get the same message.
    if (contents.otherFiles.empty()) {
        contents.problem = wxString::Format("Can't install driver as the installation dir(%s) either doesn't exist or "
                                            "doesn't contain any installation files.",
                                            folder);
    } else if (contents.mainFile = TakeMainFile(contents.otherFiles); !contents.mainFile) {
        contents.problem = wxString::Format(
            "Can't install driver as the installation dir(%s) doesn't contain the main installation file.", folder);
    }
    return contents;
}
