// Install Driver with neither the variable nor the package's folder beside the program (this
// test program sits in a folder of its own): the user is warned and picks the folder.
#include "tests/driver/DriverTestSystem.h"
#include "tests/support/Expectations.h"
#include "tests/support/FrameHarness.h"

#include "app/WindowIds.h"

#include <gtest/gtest.h>

using namespace DriverTestSystem;

namespace {

const char* const kMissingVariable =
    "Can't install driver directly as a crucial environment variable('QVPELLIX_RUVIDIR_DIR') is missing...\nPlease "
    "select the folder containing the GigE Vision Filter driver files(e.g. 'qvGigECapture.sys') manually. These files "
    "are most likely located under '$(INSTALL_DIR)\\KernelDrivers\\qvGigECaptureDriver(x64)\n";

}  // namespace

TEST(DriverInstall, MissingVariableWarnsAndACancelledChooserEndsWithOneLine)
{
    TempSystem system{Document(false)};
    FrameHarness harness;
    system.ClearTrace();
    wxTEST_DIALOG(harness.Command(ID_INSTALL_DRIVER),
                  ExpectMessage("Failed To Read Environment Variable", kMissingVariable, wxOK | wxICON_EXCLAMATION),
                  ExpectDirCancel());
    EXPECT_EQ(std::string(kMissingVariable) + "Installation cancelled by the user.\n",
              After(harness.LogText(), "Currently the filter driver is NOT installed.\n"));
    EXPECT_EQ(*wxRED, harness.ColourOf("Can't install driver directly"));
    EXPECT_EQ(*wxBLACK, harness.ColourOf("Installation cancelled"));
    EXPECT_TRUE(system.Trace().empty()) << "no rebuild after a cancelled chooser";
}
