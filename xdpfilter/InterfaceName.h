#pragma once

#include <string>

// Interface names as the kernel accepts them (dev_valid_name): 1 to 15 bytes, not "." or
// "..", without '/', ':' or white space. Checked before a name reaches the kernel or a path.
class InterfaceName {
public:
    static bool Valid(const std::string& name);
    // The interface's index, or 0 when there is none of that name.
    static unsigned Index(const std::string& name);
    // The name of the interface with this index, or "" when there is none.
    static std::string Of(unsigned index);
};
