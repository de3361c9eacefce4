/*
 * Drives the main frame's adapter list over a TempSystem JSON document. A row's device cell joins
 * the serials of the devices whose "interfaces" contain the adapter's GUID. A disabled adapter
 * that has devices is drawn in red and logs a two-line warning. Further cases cover enabling the
 * filter, the Update Device List command succeeding and failing, and long cells and names.
 */
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"
#include "tests/support/TempSystem.h"

#include "app/WindowIds.h"
#include "text/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

Json Adapter(const char* name, const char* guid, bool enabled)
{
    return {{"name", name}, {"guid", guid}, {"filterEnabled", enabled}};
}

Json Device(const char* serial, Json interfaces)
{
    return {{"serial", serial}, {"product", "KV-GX1300C"}, {"interfaces", std::move(interfaces)}};
}

// One camera behind two adapters, two cameras sharing a serial and a third behind a
// disabled adapter, and a camera whose GUID differs from an adapter's only in case.
Json System()
{
    // "faults" starts empty; the failure test maps a library function name in it to an error code.
    return {
        {"driver", {{"installed", true}, {"infFiles", Json::array()}}},
        {"adapters",
         {Adapter("Port A", "{A}", true), Adapter("Port B", "{B}", true), Adapter("Port C", "{C}", false),
          Adapter("Port D", "{D}", false)}},
        {"devices",
         {Device("S-200", {"{A}", "{B}"}), Device("S-100", {"{C}"}), Device("S-100", {"{C}"}),
          Device("S-050", {"{C}"}), Device("X-1", {"{b}"})}},
        {"faults", Json::object()},
    };
}

// The serials are deduplicated and in byte order: S-100 appears once although two devices carry
// it, after S-050.
const char* const kWarning =
    "Warning: The filter driver for adapter Port C is disabled. The following devices won't run with optimal "
    "performance: S-050, S-100.\n"
    "It's recommended to enable the filter driver on adapter Port C by right-clicking on the corresponding list "
    "entry.\n";

// The search resumes one byte after each match, so overlapping matches are counted too.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(DeviceAssociation, RowsNameTheirDevicesAndWarnAboutADisabledFilter)
{
    TempSystem system(System());
    FrameHarness harness;
    AdapterListCtrl& list = harness.list();
    ASSERT_EQ(4, list.GetItemCount());
    const struct {
        const char* devices;
        bool red;
    } rows[] = {{"S-200", false}, {"S-200", false}, {"S-050, S-100", true}, {"", false}};
    for (long row = 0; row < 4; ++row) {
        EXPECT_EQ(rows[row].devices, harness.Cell(row, 2)) << "row " << row;
        EXPECT_EQ(rows[row].red, list.GetItemTextColour(row) == *wxRED) << "row " << row;
    }
    const std::string log = harness.LogText();
    EXPECT_EQ(1u, Count(log, kWarning));
    EXPECT_EQ(0u, Count(log, "adapter Port D")) << "a disabled adapter without devices gets no warning";
    EXPECT_EQ(0u, Count(log, "adapter Port A"));
    EXPECT_EQ(*wxRED, harness.ColourOf("Warning: The filter driver"));
    EXPECT_EQ(*wxRED, harness.ColourOf("It's recommended to enable"));
    // The warning comes before "Processed command line" in the log, so the frame's first refresh
    // writes it.
    EXPECT_LT(log.find(kWarning), log.find("Processed command line")) << "written by the first refresh";
}

TEST(DeviceAssociation, EnablingTheFilterClearsTheWarningWithoutADeviceRefresh)
{
    TempSystem system(System());
    FrameHarness harness;
    AdapterListCtrl& list = harness.list();
    // The trace is cleared so that TraceOf("DMR_") below sees only the calls made by the enable
    // command.
    system.ClearTrace();
    // Row 2 is Port C, the disabled adapter that has devices.
    list.SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent enable(wxEVT_MENU, ID_ENABLE_FILTER_DRIVER);
    list.GetEventHandler()->ProcessEvent(enable);

    EXPECT_EQ("Enabled", harness.Cell(2, 1));
    EXPECT_EQ("S-050, S-100", harness.Cell(2, 2));
    EXPECT_NE(*wxRED, list.GetItemTextColour(2));
    EXPECT_EQ(1u, Count(harness.LogText(), kWarning)) << "no new warning after the rebuild";
    EXPECT_TRUE(system.TraceOf("DMR_").empty()) << "the device map is reused, not refreshed";

    // A rebuild while the condition holds repeats the warning.
    harness.frame().ConfigureBinding(2, false);
    EXPECT_EQ(2u, Count(harness.LogText(), kWarning));
    EXPECT_EQ(*wxRED, list.GetItemTextColour(2));
}

TEST(DeviceAssociation, UpdateDeviceListShowsADeviceAddedToTheSystem)
{
    TempSystem system(System());
    FrameHarness harness;
    auto document = system.Read();
    // The device is written after the frame has loaded, so only the update command can make it
    // appear.
    document["devices"].push_back(Device("S-300", {"{D}", "{A}"}));
    system.Write(document);
    const std::string before = harness.LogText();

    harness.Command(ID_UPDATE_DEVICE_LIST);

    EXPECT_EQ("S-200, S-300", harness.Cell(0, 2));
    EXPECT_EQ("S-300", harness.Cell(3, 2));
    const std::string added = harness.LogText().substr(before.size());
    EXPECT_EQ(0u, added.find("Updating device list...\n"));
    // "Done...\n" is 8 bytes, so a last match at size - 8 means the added log ends with it.
    EXPECT_EQ(added.size() - 8, added.rfind("Done...\n"));
    EXPECT_EQ(1u, Count(added, kWarning));
    // Port D now has a device behind it, so it gets its own warning beside Port C's.
    EXPECT_EQ(1u, Count(added, "adapter Port D is disabled. The following devices won't run with optimal "
                               "performance: S-300.\n"));
}

TEST(DeviceAssociation, AFailedUpdateIsReportedAndTheProgramGoesOn)
{
    const struct {
        int code;
        const char* message;
    } failures[] = {
        {-2050, "Unknown error()"},
        // The code table's text for these codes is the library's message alone, here none.
        {-2100, "the device-manager library gave no message"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.code);
        TempSystem system(System());
        FrameHarness harness;
        auto document = system.Read();
        // The fault makes DMR_RescanDevices fail with this code.
        document["faults"] = {{"DMR_RescanDevices", failure.code}};
        system.Write(document);
        const std::string before = harness.LogText();
        const std::string text = "Failed to update the device list: " + std::string(failure.message) +
                                 " (error code: " + std::to_string(failure.code) +
                                 ", origin: qvPELLIX::ruvidir::DeviceManager::updateDeviceList (line: 5972))";

        // The failure must raise exactly this modal error message box; the log gets the same text.
        wxTEST_DIALOG(harness.Command(ID_UPDATE_DEVICE_LIST),
                      ExpectMessage("Failed To Update Device List", text, wxOK | wxICON_ERROR));

        EXPECT_EQ("Updating device list...\n" + text + "\n", harness.LogText().substr(before.size()));
        EXPECT_EQ(*wxRED, harness.ColourOf("Failed to update the device list"));
        // The busy cursor is ended even on failure, and the frame stays alive.
        EXPECT_FALSE(wxIsBusy());
        EXPECT_TRUE(harness.alive());
        EXPECT_EQ("S-050, S-100", harness.Cell(2, 2)) << "the list stays as it was";
    }
}

TEST(DeviceAssociation, ALongDeviceCellEndsInAnEllipsisOnScreenAndStaysWholeForACaller)
{
    Json document = System();
    std::string whole;
    for (int n = 0; n < 400; ++n) {
        const std::string serial = wxString::Format("BX%06d", n).utf8_string();
        // All 400 serials sit behind Port D, which is disabled, so row 3 is red and its cell is
        // far wider than the column.
        document["devices"].push_back(Device(serial.c_str(), {"{D}"}));
        whole += (n ? ", " : "") + serial;
    }
    TempSystem system(document);
    FrameHarness harness;
    AdapterListCtrl& list = harness.list();
    ASSERT_EQ(4, list.GetItemCount());
    // harness.Cell gives the whole text, while list.GetItemText gives the fitted text the list
    // draws.
    EXPECT_EQ(whole, harness.Cell(3, 2));
    EXPECT_EQ(*wxRED, list.GetItemTextColour(3));

    const auto shown = [&list] { return list.GetItemText(3, 2).utf8_string(); };
    const std::string narrow = shown();
    ASSERT_GT(narrow.size(), 3u);
    EXPECT_EQ("...", narrow.substr(narrow.size() - 3));
    EXPECT_EQ(0u, whole.rfind(narrow.substr(0, narrow.size() - 3), 0)) << narrow;
    EXPECT_EQ("S-200", list.GetItemText(0, 2).utf8_string()) << "a cell that fits is shown whole";

    // At 900 pixels a longer beginning fits, but it is still cut, so it still ends in "...".
    list.SetColumnWidth(2, 900);
    const std::string wide = shown();
    EXPECT_GT(wide.size(), narrow.size()) << "a wider column shows more of the text";
    EXPECT_EQ(0u, whole.rfind(wide.substr(0, wide.size() - 3), 0)) << wide;
}

TEST(DeviceAssociation, AHugeAdapterNameIsShortenedInTheLogAndKeptWholeInItsRow)
{
    Json document = System();
    const std::string huge = "Port " + std::string(200000, 'C');
    document["adapters"][2]["name"] = huge;
    TempSystem system(document);
    FrameHarness harness;

    const std::string shown = Utf8Text::Shortened(huge);
    // Shortened keeps kShownName - 1 bytes of the name and appends the three-byte mark, 200,005
    // bytes cut to that length.
    ASSERT_EQ(Utf8Text::kShownName - 1 + std::string("\xe2\x80\xa6").size(), shown.size());
    const std::string log = harness.LogText();
    EXPECT_NE(std::string::npos, log.find("Warning: The filter driver for adapter " + shown + " is disabled."))
        << log.substr(0, 400);
    EXPECT_NE(std::string::npos, log.find("enable the filter driver on adapter " + shown + " by right-clicking"));
    // Any line holding the whole name would push the log far past 4000 bytes.
    EXPECT_LT(log.size(), 4000u) << "no line carries the whole name";
    EXPECT_EQ(huge, harness.Cell(2, 0)) << "the row keeps the whole name";

    harness.list().SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent enable(wxEVT_MENU, ID_ENABLE_FILTER_DRIVER);
    harness.list().GetEventHandler()->ProcessEvent(enable);
    // The command still reaches Port C through its row, although the log shows only the shortened
    // name.
    EXPECT_EQ("Enabled", harness.Cell(2, 1)) << "the row still acts on its adapter";
    EXPECT_EQ(huge, harness.Cell(2, 0));
}
