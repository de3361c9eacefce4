#pragma once

#include <string>

// Replaces a file with new text so that a reader sees the old file or the new one, never
// part of either: a temporary file of its own in the same folder (created exclusively),
// synced, renamed over the file, then the folder synced. The new file has mode 0644, for
// the scraper that reads it under another user.
namespace AtomicFile {

// Empty when written; else what failed, and the file is left as it was.
std::string Replace(const std::string& path, const std::string& text);

}  // namespace AtomicFile
