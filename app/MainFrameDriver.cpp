// The main window's operations on the capture filter driver and its bindings.
#include "app/MainFrame.h"

#include "driver/BindingList.h"
#include "driver/CaptureDriver.h"
#include "driver/DriverSetupFolder.h"
#include "app/LogStyle.h"
#include "product/ProductInfo.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/menuitem.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

namespace {
// Caption shared by the install failures' message boxes, whether the folder, the install call or
// the folder's name fails.
const char* const kInstallFailedCaption = "Failed To Install Driver";
}  // namespace

// Builds a fresh driver wrapper on the transport layer for each use; the lines it reports go to
// the log through AppendError.
CaptureDriver MainFrame::captureDriver()
{
    return CaptureDriver(transportLayer, [this](const wxString& line) { AppendError(line); });
}

// Built anew on each call like captureDriver(), so RefreshAdapterList's per-row queries each go
// through a new list over the same transport layer.
BindingList MainFrame::bindingList()
{
    return BindingList(transportLayer, [this](const wxString& line) { AppendError(line); });
}

bool MainFrame::IsCaptureDriverInstalled(const wxString& driverName)
{
    return captureDriver().IsInstalled(driverName);
}

// Picks the folder to install from, and the first source that answers wins: the given folder, then
// the environment's setting, then a packaged folder beside the executable, and last the user's
// choice in a dialog. For example, an empty folder with the variable unset and nothing packaged
// logs the error, shows it, then opens the chooser; cancelling returns no folder, so callers
// install nothing.
std::optional<wxString> MainFrame::SettleInstallFolder(const wxString& folder)
{
    if (!folder.empty())
        return folder;
    if (auto fromEnvironment = DriverSetupFolder::FromEnvironment())
        return fromEnvironment;
    if (auto packaged = DriverSetupFolder::Packaged(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath()))
        return packaged;
    const wxString missing = wxString::Format(
        "Can't install driver directly as a crucial environment variable('%s') is missing...\nPlease select the folder "
        "containing the GigE Vision Filter driver files(e.g. 'qvGigECapture.sys') manually. These files are most likely "
        "located under '$(INSTALL_DIR)\\%s\n",
        DriverSetupFolder::kEnvironmentVariable, DriverSetupFolder::kDriverFolder);
    AppendError(missing);
    wxMessageBox(missing, "Failed To Read Environment Variable", wxOK | wxICON_EXCLAMATION, this);
    wxDirDialog chooser(this, "Select The Folder Containing The GigE Vision Filter Driver Files", wxEmptyString,
                        wxDD_DEFAULT_STYLE);
    if (chooser.ShowModal() != wxID_OK) {
        AppendToLog("Installation cancelled by the user.\n", LogStyle::Normal());
        return std::nullopt;
    }
    return chooser.GetPath();
}

void MainFrame::InstallCaptureDriver(const wxString& folder)
{
    if (const auto installFolder = SettleInstallFolder(folder))
        InstallFromFolder(*installFolder, DriverSetupFolder::Examine(*installFolder));
}

// Removes the installed driver only when the folder holds a usable set of files, so a broken
// folder does not end in removal; with a problem, InstallFromFolder reports it and the old driver
// stays.
void MainFrame::ReplaceCaptureDriver(const wxString& folder)
{
    const auto installFolder = SettleInstallFolder(folder);
    if (!installFolder)
        return;
    const DriverSetupFolder::Contents contents = DriverSetupFolder::Examine(*installFolder);
    const bool installed = IsCaptureDriverInstalled(ProductInfo::kDriverName);
    if (installed && contents.problem.empty())
        RemoveCaptureDriver(ProductInfo::kDriverName);
    InstallFromFolder(*installFolder, contents);
    if (installed && !contents.problem.empty())
        AppendToLog("The installed driver has been left in place.\n", LogStyle::Normal());
}

// Reports the folder's problem instead of installing, and installs only when the transport layer
// is usable. In every case it rebuilds the binding list, so the rows and the install and remove
// controls show the outcome. A nonzero result is shown with the transport layer's error text.
void MainFrame::InstallFromFolder(const wxString& folder, const DriverSetupFolder::Contents& contents)
{
    AppendToLog(wxString::Format("Trying to install GigE capture filter driver from %s...\n", folder),
                LogStyle::Normal());
    if (!contents.problem.empty()) {
        ReportError(contents.problem + "\n", contents.problem, kInstallFailedCaption);
    } else if (transportLayer.usable()) {
        const int32_t result = captureDriver().Install(*contents.mainFile, contents.otherFiles);
        const char* const failed = "Failed to install driver(%d, %s). More information can be found in the log-files.";
        if (result != 0) {
            const wxString line = wxString::Format(failed, result, GetTransportLayerErrorText()) + "\n";
            ReportError(line, wxString::Format(failed, result, GetTransportLayerErrorText()), kInstallFailedCaption);
        } else {
            AppendToLog("Installation process completed...\n", LogStyle::Normal());
        }
    }
    RebuildBindingList();
}

// Logs and shows, under the install-failure caption, that the folder given as shown cannot be
// named as text.
void MainFrame::ReportUnnamedInstallFolder(const wxString& shown)
{
    const wxString text = wxString::Format("Can't install driver as the installation dir(%s) can't be named: it "
                                           "holds bytes that are not text in the system's locale.",
                                           shown);
    ReportError(text + "\n", text, kInstallFailedCaption);
}

// Like installing, this does nothing but log the attempt when the transport layer is unusable, and
// it rebuilds the list afterwards either way.
void MainFrame::RemoveCaptureDriver(const wxString& driverName)
{
    AppendToLog("Trying to remove capture driver...\n", LogStyle::Normal());
    if (transportLayer.usable()) {
        const int32_t result = captureDriver().Remove(driverName);
        const char* const failed =
            "Failed to remove capture driver(%d, %s). More information can be found in the log-files.\n";
        if (result != 0) {
            const wxString line = wxString::Format(failed, result, GetTransportLayerErrorText());
            ReportError(line, wxString::Format(failed, result, GetTransportLayerErrorText()), "Failed To Remove Driver");
        } else {
            AppendToLog("Remove process done...\n", LogStyle::Normal());
        }
    }
    RebuildBindingList();
}

// Refreshes the adapter rows only with a usable transport layer, then sets the menu items and
// buttons: Install when the driver is absent, Remove when it is present, neither when the layer is
// unusable.
void MainFrame::RebuildBindingList()
{
    if (transportLayer.usable())
        RefreshAdapterList(bindingList().Rebuild());
    const bool installed = IsCaptureDriverInstalled(ProductInfo::kDriverName);
    const bool canInstall = transportLayer.usable() && !installed;
    const bool canRemove = transportLayer.usable() && installed;
    miInstallDriver->Enable(canInstall);
    btnInstallDriver->Enable(canInstall);
    miRemoveDriver->Enable(canRemove);
    btnRemoveDriver->Enable(canRemove);
}

wxString MainFrame::QueryBindingInfoString(uint64_t binding, int32_t infoId)
{
    return bindingList().QueryString(binding, infoId);
}

bool MainFrame::IsBindingEnabled(uint64_t binding)
{
    return bindingList().IsEnabled(binding);
}

// Rebuilds afterwards so the row's Enabled or Disabled text, its icon and the device warnings are
// read again.
void MainFrame::ConfigureBinding(uint64_t binding, bool enable)
{
    bindingList().Configure(binding, enable);
    RebuildBindingList();
}
