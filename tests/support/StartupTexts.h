/*
 * Holds the exact wording of the message boxes that the program's command words show, so a test
 * can compare a dialog's text character for character. A test comparing with these fails whenever
 * the program's wording differs. The texts are inline constants, so every test file that includes
 * the header shares one definition.
 */
#pragma once

// The texts of the command words' message boxes, as the user must read them.
namespace StartupTexts {

inline const char* const kWelcome =
    "Welcome to the TAVREL GigE Vision capture filter driver setup.\n\nThis tool will allow you to set up the kernel "
    "mode network packet filter on your system. This will result in optimal performance when working with GigE Vision "
    "compliant devices.\n\nIt may take a while for the application to start up.\n\nPlease be patient.";
inline const char* const kComplete =
    "The installation sequence of the TAVREL GigE Vision capture filter driver setup has been completed. More "
    "information or possible log messages can be found in the lower section of the screen.\nClose this application to "
    "continue the boot sequence of the system if this installation has been started as a result of reboot request.";
// This text asks for a 'Yes' or a 'No', so the box that shows it is expected with yes and no
// buttons.
inline const char* const kQuestion =
    "To ensure optimal performance of GigE Vision devices you should also configure your network adapters "
    "appropriately. To get some hints how to do that press 'Yes'. To change network adapter settings according to the "
    "hints presented please complete the systems boot sequence first by closing this application. You can get back to "
    "the hints at any time by launching 'Kestrine' again. Select 'Help -> Display NIC Setup Hints' from the menu or by "
    "pressing F8.";

}  // namespace StartupTexts
