#include "app/FailureText.h"

#include "ruvidir/PellixRuvidirException.h"

std::string FailureText::Of(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const qvPELLIX::ruvidir::PellixRuvidirException& e) {
        // The code table takes some messages from the library alone, which may give none.
        const std::string message = *e.what() ? e.what() : "the device-manager library gave no message";
        return message + " (error code: " + std::to_string(e.errorCode()) + ", origin: " +
               e.errorOrigin() + ")";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an error of unknown kind";
    }
}

std::string FailureText::StartupLine(const std::exception_ptr& failure)
{
    std::string line = "kestrine: start-up failed: " + Of(failure);
    // A message with line breaks of its own would not stay one line.
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line + "\n";
}
