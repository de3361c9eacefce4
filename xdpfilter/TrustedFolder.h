#pragma once

#include <string>

// The helper runs as root with the administrator's authorisation kept for a while, so it
// loads no object that anyone but root could have put or changed: the file and every
// folder on its real path up to / must belong to root and be writable by no group and no
// other user, unless it is a folder with the sticky bit. Symbolic links are resolved first,
// and their targets checked the same way.
class TrustedFolder {
public:
    // True when `file` is a regular file that passes; else `problem` says what fails.
    static bool Check(const std::string& file, std::string& problem);
};
