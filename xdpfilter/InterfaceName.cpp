/*
 * Checks interface names against the kernel's rules and converts between names and indexes,
 * refusing an invalid name before it reaches if_nametoindex.
 */
#include "xdpfilter/InterfaceName.h"

#include <net/if.h>

namespace {

bool Forbidden(char c)
{
    // '\t' to '\r' covers tab, newline, vertical tab, form feed and carriage return, the white
    // space besides ' '.
    return c == '/' || c == ':' || c == ' ' || (c >= '\t' && c <= '\r') || c == '\0';
}

}  // namespace

bool InterfaceName::Valid(const std::string& name)
{
    // IFNAMSIZ counts the terminating NUL, so a value of 16 allows at most 15 bytes.
    if (name.empty() || name.size() >= IFNAMSIZ || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (Forbidden(c))
            return false;
    }
    return true;
}

unsigned InterfaceName::Index(const std::string& name)
{
    return Valid(name) ? ::if_nametoindex(name.c_str()) : 0;
}

std::string InterfaceName::Of(unsigned index)
{
    char name[IF_NAMESIZE] = {};
    return index != 0 && ::if_indextoname(index, name) ? name : "";
}
