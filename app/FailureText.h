#pragma once

#include <exception>
#include <string>

// How the program names an error it caught: a device-manager failure with its message,
// error code and origin, any other error by its message.
class FailureText {
public:
    // "<message> (error code: <n>, origin: <origin>)" for a device-manager failure.
    static std::string Of(const std::exception_ptr& failure);

    // The one line written to standard error when an error ends the start-up: no window is
    // shown then, so a user who started the program from a terminal or a desktop session's
    // log learns why only there.
    static std::string StartupLine(const std::exception_ptr& failure);
};
