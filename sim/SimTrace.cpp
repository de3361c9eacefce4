#include "sim/SimTrace.h"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

bool SimTrace::Enabled()
{
    const char* file = std::getenv("QVSIM_TRACE");
    return file && *file;
}

std::string SimTrace::Format(const Text& text)
{
    if (!text.text)
        return "null";
    const size_t length = text.size == SIZE_MAX ? std::strlen(text.text) : strnlen(text.text, text.size);
    return "\"" + std::string(text.text, length) + "\"";
}

std::string SimTrace::Format(const TextArray& array)
{
    if (!array.texts)
        return "null";
    std::string list = "[";
    for (uint64_t i = 0; i < array.count; ++i)
        list += (i ? ", " : "") + Format(Text{array.texts[i]});
    return list + "]";
}

std::string SimTrace::Format(const Pointer& pointer)
{
    return pointer.pointer ? "ptr" : "null";
}

// One write() on an O_APPEND descriptor per line: lines of both libraries and of several
// processes never interleave within a line.
void SimTrace::Append(const std::string& line)
{
    const char* file = std::getenv("QVSIM_TRACE");
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;  // the trace is a diagnostic aid; a full disk must not fail the call
    ::close(fd);
}
