#pragma once

#include <string>

// Replaces a file so that a reader sees the old text or the new, never a part: the text
// goes to a temporary file of its own in the same folder (made exclusively), which is
// synced and renamed over the file; then the folder is synced. Missing folders are made
// (mode 0755).
class AtomicFile {
public:
    static bool Write(const std::string& path, const std::string& text, unsigned mode, std::string& problem);
    // The folder a path names its file in ("." for a bare name).
    static std::string FolderOf(const std::string& path);
    // Makes the folder and any missing parent folders.
    static bool MakeFolders(const std::string& folder, std::string& problem);
    // The whole text of a regular file of at most `limit` bytes; false with `problem` (and
    // errno ENOENT kept when it does not exist).
    static bool Read(const std::string& path, size_t limit, std::string& text, std::string& problem);
};
