#pragma once

#include <wx/string.h>

// The addresses that the Help menu and the About box open. A build configured with web
// addresses opens those; otherwise the manual shipped with the program, by file:// address:
// the installed copy (share/doc/kestrine/manual beside the program's bin folder), or, when
// there is none, as for a program run from its build tree, the source tree's copy.
class ManualAddresses {
public:
    explicit ManualAddresses(const wxString& programFolder);
    // For the program that is running.
    static ManualAddresses OfThisProgram();

    wxString Manual() const;
    // The section on setting up the network (in the shipped manual: a page that leads there).
    wxString NetworkSetup() const;
    // Where the source of the program can be asked for (in the shipped manual: its first
    // page, which has a section on that).
    wxString HomePage() const;
    // The folder of the shipped manual that is used.
    wxString ShippedFolder() const;

private:
    wxString Configured(const char* address, const char* page) const;

    wxString programFolder;
};
