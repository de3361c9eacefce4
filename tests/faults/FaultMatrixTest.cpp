// Every exported function of both libraries fails once, injected through the simulated
// system file, on each path of the program that calls it: start-up, install, remove, filter
// change and device update. The program must report exactly what it reports for that
// failure, keep running (or, during start-up, end with the error), and leave the file intact.
#include "tests/faults/FaultSystem.h"
#include "tests/support/FrameHarness.h"
#include "sim/SimSystem.h"

#include "app/WindowIds.h"
#include "ruvidir/PellixRuvidirException.h"

#include <gtest/gtest.h>

#include <wx/testing.h>

#include <set>

using namespace FaultSystem;

namespace {

// Startup injects the fault before the frame is built; every other path injects it after start-up,
// and Drive then triggers it.
enum class Path { Startup, Install, Remove, FilterChange, DeviceUpdate };

struct Case {
    // Maps each failing function name to the code it answers; one row sets two functions to
    // combine failures.
    Json faults;
    Path path;
    // What the path appends to the log, exactly (after start-up), or, for start-up, lines
    // the log holds in this order.
    std::vector<std::string> lines;
    // The caption of the error box the path shows, if any; its text is the line that starts
    // with "Failed" (the part after the device list's progress line), without its final line
    // feed except for a failed removal.
    std::string box = {};
    // Set when building the frame must throw PellixRuvidirException; such rows leave lines and box
    // empty.
    bool startupEnds = false;
};

// Builds the message the simulated library gives for an injected fault, e.g. InjectedText("X")
// gives "injected fault: X answers -1099(-1099)".
std::string InjectedText(const std::string& function, int code = -1099)
{
    return "injected fault: " + function + " answers " + std::to_string(code) + "(" + std::to_string(code) + ")";
}

// Holds the progress line and the error line of a failed device update with code -2099; origin is
// the function-and-line text shown after the namespace prefix.
std::string DeviceError(const std::string& origin)
{
    return "Updating device list...\nFailed to update the device list: Unknown error() (error code: -2099, origin: qvPELLIX::ruvidir::" + origin +
           ")\n";
}

const std::string kTryInstall = "Trying to install GigE capture filter driver from ";
const std::string kUpdating = "Updating device list...\n";
const std::string kTryRemove = "Trying to remove capture driver...\n";
// Logged for Port B, whose filter is disabled while device S-2 is on it.
const std::string kPortBWarning =
    "Warning: The filter driver for adapter Port B is disabled. The following devices won't run with optimal "
    "performance: S-2.\nIt's recommended to enable the filter driver on adapter Port B by right-clicking on the "
    "corresponding list entry.\n";

// folder is where installs run from. tl injects -1099 into a transport-layer function and dm
// injects -2099 into a device-manager one; a function listed twice is covered once per path.
std::vector<Case> Cases(const std::string& folder)
{
    const std::string installing = kTryInstall + folder + "...\n";
    const auto tl = [](const char* function) { return Json{{function, -1099}}; };
    const auto dm = [](const char* function) { return Json{{function, -2099}}; };
    const std::string installFailed = "Failed to install driver(-1099, " + InjectedText("TLIQV_InstallDriver") +
                                      "). More information can be found in the log-files.\n";
    // Each row lists exactly what the program logs, including follow-on lines such as the later
    // CreateBindingList error after a failed DeleteBindingList.
    return {
        {tl("TLIQV_InstallDriver"), Path::Install, {installing, installFailed}, "Failed To Install Driver"},
        {Json{{"TLIQV_InstallDriver", -1010}, {"GCGetLastError", -1099}}, Path::Install,
         {installing, "Failed to install driver(-1010, (0)). More information can be found in the log-files.\n"},
         "Failed To Install Driver"},
        {tl("TLIQV_IsDriverInstalled"), Path::Install,
         {installing, "Installation process completed...\n", kPortBWarning,
          "Error calling 'TLIQV_IsDriverInstalled': -1099.\n"}},
        {tl("TLIQV_CreateBindingList"), Path::Install,
         {installing, "Installation process completed...\n", "Error calling 'TLIQV_CreateBindingList': -1099.\n"}},
        {tl("TLIQV_RemoveDriver"), Path::Remove,
         {kTryRemove, "Failed to remove capture driver(-1099, " + InjectedText("TLIQV_RemoveDriver") +
                          "). More information can be found in the log-files.\n",
          kPortBWarning},
         "Failed To Remove Driver"},
        {tl("TLIQV_DeleteBindingList"), Path::Remove,
         {kTryRemove, "Remove process done...\n", "Error calling 'TLIQV_CreateBindingList': -1004.\n"}},
        {tl("TLIQV_ConfigureBindingPath"), Path::FilterChange,
         {"Error calling 'TLIQV_ConfigureBindingPath': -1099(" + InjectedText("TLIQV_ConfigureBindingPath") + ").\n",
          kPortBWarning}},
        {tl("TLIQV_QueryBindingInfo"), Path::FilterChange,
         {"Failed to query binding info 0 on binding 0(result: -1099).\n",
          "Failed to query binding info 3 on binding 0(result: -1099).\n",
          "Error calling 'TLIQV_QueryBindingInfo': -1099(" + InjectedText("TLIQV_QueryBindingInfo") + ").\n",
          "Failed to query binding info 0 on binding 1(result: -1099).\n",
          "Failed to query binding info 3 on binding 1(result: -1099).\n",
          "Error calling 'TLIQV_QueryBindingInfo': -1099(" + InjectedText("TLIQV_QueryBindingInfo") + ").\n"}},
        {tl("TLIQV_IsDriverInstalled"), Path::Startup,
         {"Error calling 'TLIQV_IsDriverInstalled': -1099.\n", "Error calling 'TLIQV_IsDriverInstalled': -1099.\n",
          "Currently the filter driver is NOT installed.\n"}},
        {tl("TLIQV_CreateBindingList"), Path::Startup, {"Error calling 'TLIQV_CreateBindingList': -1099.\n"}},
        {tl("TLIQV_DeleteBindingList"), Path::Startup, {kPortBWarning, "Currently the filter driver is installed.\n"}},
        {tl("GCGetLastError"), Path::Startup, {kPortBWarning, "Currently the filter driver is installed.\n"}},
        {dm("DMR_Init"), Path::Startup, {}, "", true},
        {dm("DMR_RescanDevices"), Path::Startup, {}, "", true},
        {dm("DMR_ValidateHandle"), Path::Startup, {}, "", true},
        {dm("DMR_GetChangedCounter"), Path::Startup, {}, "", true},
        {dm("DMR_GetComponentType"), Path::Startup, {}, "", true},
        {dm("DMR_FindComponent"), Path::Startup, {}, "", true},
        {dm("DMR_GetTranslationDictSize"), Path::Startup, {}, "", true},
        {dm("DMR_GetTranslationDict"), Path::Startup, {}, "", true},
        {dm("DMR_GetComponentString"), Path::Startup, {}, "", true},
        {dm("DMR_FindDevice"), Path::Startup, {"Currently the filter driver is installed.\n"}},
        {dm("DMR_DeviceCount"), Path::Startup, {"Currently the filter driver is installed.\n"}},
        {dm("DMR_ReadPropertyString"), Path::Startup, {kPortBWarning}},
        {dm("DMR_RescanDevices"), Path::DeviceUpdate, {DeviceError("DeviceManager::updateDeviceList (line: 5972)")},
         "Failed To Update Device List"},
        {dm("DMR_ValidateHandle"), Path::DeviceUpdate,
         {DeviceError("ComponentAccess::ComponentAccess (line: 810)")}, "Failed To Update Device List"},
        {dm("DMR_GetChangedCounter"), Path::DeviceUpdate,
         {DeviceError("ComponentAccess::changedCounter (line: 889)")}, "Failed To Update Device List"},
        {dm("DMR_FindComponent"), Path::DeviceUpdate,
         {DeviceError("ComponentLocatorBase::findComponent (line: 1883)")}, "Failed To Update Device List"},
        {dm("DMR_GetComponentType"), Path::DeviceUpdate, {DeviceError("Component::type (line: 1397)")},
         "Failed To Update Device List"},
        {dm("DMR_GetTranslationDictSize"), Path::DeviceUpdate, {DeviceError("Property::dictSize (line: 2398)")},
         "Failed To Update Device List"},
        {dm("DMR_GetTranslationDict"), Path::DeviceUpdate,
         {DeviceError("EnumPropertyI<int>::getTranslationDict (line: 3247)")}, "Failed To Update Device List"},
        {dm("DMR_GetComponentString"), Path::DeviceUpdate,
         {DeviceError("ComponentAccess::compGetStringParam (line: 799)")}, "Failed To Update Device List"},
        {dm("DMR_FindDevice"), Path::DeviceUpdate, {kUpdating, kPortBWarning, "Done...\n"}},
        {dm("DMR_DeviceCount"), Path::DeviceUpdate, {kUpdating, kPortBWarning, "Done...\n"}},
        {dm("DMR_ReadPropertyString"), Path::DeviceUpdate, {kUpdating, kPortBWarning, "Done...\n"}},
    };
}

// The error box of a case: caption and text checked, answered with OK.
class ExpectErrorBox : public wxExpectModalBase<wxMessageDialog, ExpectErrorBox> {
public:
    ExpectErrorBox(std::string caption, std::string text) : caption_(std::move(caption)), text_(std::move(text)) {}

protected:
    // Checks caption, text and error icon, then returns wxID_OK so the dialog closes as if OK were
    // pressed.
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(caption_, dlg->GetCaption().utf8_string());
        EXPECT_EQ(text_, dlg->GetMessage().utf8_string());
        EXPECT_TRUE(dlg->GetMessageDialogStyle() & wxICON_ERROR);
        return wxID_OK;
    }

private:
    std::string caption_;
    std::string text_;
};

// Install, remove and filter change call frame methods directly, device update goes through the
// menu command, and Startup does nothing since construction has already run it.
void Drive(FrameHarness& harness, Path path, const std::string& folder)
{
    switch (path) {
    case Path::Install: harness.frame().InstallCaptureDriver(folder); break;
    case Path::Remove: harness.frame().RemoveCaptureDriver("qv_gigecapture"); break;
    case Path::FilterChange: harness.frame().ConfigureBinding(1, true); break;
    case Path::DeviceUpdate: harness.Command(ID_UPDATE_DEVICE_LIST); break;
    case Path::Startup: break;
    }
}

// The lines carry their own line feeds, so plain concatenation rebuilds the exact appended log
// text.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const auto& line : lines)
        joined += line;
    return joined;
}

}  // namespace

TEST(FaultMatrix, EveryFunctionFailsOnEveryPathThatCallsItAsReported)
{
    TempSystem system(Document());
    const std::string folder = system.folder() + "/drv";
    system.MakeFile("drv/qvgigecapture.inf");
    // Collects every function that was made to fail, to be compared with the full exported list at
    // the end.
    std::set<std::string> covered;
    for (const Case& c : Cases(folder)) {
        const std::string label = c.faults.dump() + " on path " + std::to_string(static_cast<int>(c.path));
        Json document = Document();
        // Only the install path starts uninstalled, so the install actually runs; every other path
        // starts installed.
        document["driver"]["installed"] = c.path != Path::Install;
        if (c.path == Path::Startup)
            document["faults"] = c.faults;
        system.Write(document);

        if (c.startupEnds) {
            // The harness is constructed inside EXPECT_THROW; the system file must still equal the
            // document written.
            EXPECT_THROW(FrameHarness harness, qvPELLIX::ruvidir::PellixRuvidirException) << label;
            EXPECT_EQ(document, system.Read()) << label;
            for (const auto& [function, code] : c.faults.items())
                covered.insert(function);
            continue;
        }
        FrameHarness harness;
        // Non-startup paths compare only the text appended after this point.
        const std::string before = harness.LogText();
        if (c.path != Path::Startup) {
            document["faults"] = c.faults;
            if (c.path == Path::DeviceUpdate)
                document["devices"].push_back({{"serial", "S-3"}, {"product", "KV"}, {"interfaces", {"{A}"}}});
            system.Write(document);
        }
        // Snapshot of the file with the fault in place, compared after the path runs.
        const std::string written = system.ReadText();
        // A hook is set up by hand so the box expectation can be added only for rows that name a
        // caption.
        wxTestingModalHook hook(__FILE__, __LINE__, __func__);
        std::string boxText;
        // The box text starts at "Failed" in the first line that contains it, e.g. a DeviceError
        // pair yields "Failed to update the device list: ...", and the final line feed is then
        // dropped except for a removal.
        for (const auto& line : c.lines) {
            if (const auto at = line.find("Failed"); at != std::string::npos && boxText.empty())
                boxText = line.substr(at);
        }
        if (c.box != "Failed To Remove Driver" && !boxText.empty())
            boxText.pop_back();
        const ExpectErrorBox box(c.box, boxText);
        if (!c.box.empty())
            hook.AddExpectation(box);
        Drive(harness, c.path, folder);
        // Fails the test if a caption was expected but no box was shown.
        hook.CheckUnmetExpectations();

        if (c.path == Path::Startup) {
            // Each line is searched from the end of the previous match, so order is checked; after
            // a miss, the search restarts at 0 so the remaining lines are still looked for.
            size_t at = 0;
            for (const auto& line : c.lines) {
                at = harness.LogText().find(line, at);
                EXPECT_NE(std::string::npos, at) << label << ": missing or out of order: " << line;
                at = at == std::string::npos ? 0 : at + line.size();
            }
        } else {
            EXPECT_EQ(Joined(c.lines), harness.LogText().substr(before.size())) << label;
        }
        EXPECT_TRUE(harness.alive()) << label;
        // No busy cursor may be left behind by the failing path, and the simulated system must
        // still open.
        EXPECT_FALSE(wxIsBusy()) << label;
        EXPECT_TRUE(SimSystem::Open().ok()) << label;
        // For faults in these four functions the file is not compared; for every other row it must
        // match the snapshot.
        const bool acted = c.faults.contains("TLIQV_IsDriverInstalled") || c.faults.contains("TLIQV_CreateBindingList") ||
                           c.faults.contains("TLIQV_DeleteBindingList") || c.faults.contains("TLIQV_QueryBindingInfo");
        if (!acted) {
            EXPECT_EQ(written, system.ReadText()) << label << ": the failing library changed the system";
        }
        for (const auto& [function, code] : c.faults.items())
            covered.insert(function);
    }
    // A failing DMR_Release shows only as the program ends, and the library then keeps its
    // devices for the rest of the process: the end-to-end runs cover it.
    std::set<std::string> functions(Functions().begin(), Functions().end());
    functions.erase("DMR_Release");
    // Every exported function except DMR_Release must have failed on at least one row.
    EXPECT_EQ(functions, covered);
}

// With sizes that keep growing, both rows still appear but the name cell is empty, and each
// binding query logs -1016.
TEST(FaultMatrix, TransportLayerWhoseSizesKeepGrowingGivesRowsAndErrorLines)
{
    Json document = Document();
    document["quirks"] = {{"growingSizes", true}};
    TempSystem system(document);
    FrameHarness harness;
    ASSERT_EQ(2, harness.list().GetItemCount());
    EXPECT_EQ("", harness.Cell(0, 0));
    EXPECT_EQ("Enabled", harness.Cell(0, 1)) << "the one-byte state is unaffected";
    const std::string log = harness.LogText();
    for (const char* line : {"Failed to query binding info 0 on binding 0(result: -1016).\n",
                             "Failed to query binding info 3 on binding 1(result: -1016).\n"})
        EXPECT_NE(std::string::npos, log.find(line)) << line;

    // The error text of a failing call, asked with a buffer that never fits, stays empty.
    document["faults"] = {{"TLIQV_ConfigureBindingPath", -1005}};
    system.Write(document);
    // Starts a filter change on the first binding, so the failing configure call logs its code
    // with empty error text inside the inner parentheses.
    harness.frame().ConfigureBinding(0, false);
    EXPECT_NE(std::string::npos, harness.LogText().find("Error calling 'TLIQV_ConfigureBindingPath': -1005((-1005)).\n"));
}

// Each quirk must end start-up with the given origin and code. After a healthy start with the
// quirk turned on again, a device update must report the same origin in a box and the frame must
// stay up.
TEST(FaultMatrix, DeviceManagerThatMisbehavesEndsStartUpOrIsReportedOnUpdate)
{
    const struct {
        const char* quirk;
        const char* origin;
        int32_t code;
    } cases[] = {
        {"growingBuffers", "qvPELLIX::ruvidir::EnumPropertyI<int>::getTranslationDict (line: 3247)", -2031},
        {"foreignHandles", "qvPELLIX::ruvidir::ComponentAccess::ComponentAccess (line: 810)", -2021},
    };
    for (const auto& c : cases) {
        Json document = Document();
        document["quirks"] = {{c.quirk, true}};
        TempSystem system(document);
        // try/catch rather than EXPECT_THROW, so the origin and code of the exception can be
        // checked; a construction that succeeds is a failure.
        try {
            FrameHarness harness;
            ADD_FAILURE() << c.quirk << ": start-up went on";
        } catch (const qvPELLIX::ruvidir::PellixRuvidirException& e) {
            EXPECT_EQ(c.origin, e.errorOrigin()) << c.quirk;
            EXPECT_EQ(c.code, e.errorCode()) << c.quirk;
        }

        // A plain document lets start-up succeed; the quirky one, with device S-3 added, is
        // written only afterwards.
        system.Write(Document());
        FrameHarness harness;
        document["devices"].push_back({{"serial", "S-3"}, {"product", "KV"}, {"interfaces", {"{A}"}}});
        system.Write(document);
        const std::string before = harness.LogText();
        wxTestingModalHook hook(__FILE__, __LINE__, __func__);
        // Any message dialog is answered with OK; its text is checked through the log instead.
        const wxExpectModal<wxMessageDialog> box(wxID_OK);
        hook.AddExpectation(box);
        harness.Command(ID_UPDATE_DEVICE_LIST);
        hook.CheckUnmetExpectations();
        const std::string added = harness.LogText().substr(before.size());
        EXPECT_NE(std::string::npos, added.find(std::string("origin: ") + c.origin)) << c.quirk << ": " << added;
        EXPECT_TRUE(harness.alive());
    }
}
