#pragma once

#include <cstdlib>
#include <string>

// Where the simulated system file lies, shared by the stand-in libraries, which keep the
// simulated machine in it, and the program, whose `host` word switches it to host mode:
// QVSIM_SYSTEM, else $XDG_STATE_HOME/kestrine-sim/system.json, XDG_STATE_HOME defaulting to
// ~/.local/state, and to /tmp without a home.
namespace SimulatedSystemPath {

inline std::string Get()
{
    if (const char* named = std::getenv("QVSIM_SYSTEM"); named && *named)
        return named;
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = std::string(home) + "/.local/state";
    else
        state = "/tmp";
    return state + "/kestrine-sim/system.json";
}

}  // namespace SimulatedSystemPath
