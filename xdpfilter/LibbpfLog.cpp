/*
 * While an instance lives, libbpf's print callback appends each non-debug message to one shared
 * buffer. The buffer keeps only the last kKeptCharacters characters. The destructor puts back
 * whichever callback was installed before. Tail reads the buffer.
 */
#include "xdpfilter/LibbpfLog.h"

#include <bpf/libbpf.h>

#include <cstdarg>
#include <cstdio>

namespace {

constexpr size_t kKeptCharacters = 2000;

std::string collected;
libbpf_print_fn_t previous = nullptr;

int Collect(enum libbpf_print_level level, const char* format, va_list arguments)
{
    if (level == LIBBPF_DEBUG)
        return 0;
    char line[1024];
    const int size = std::vsnprintf(line, sizeof line, format, arguments);
    collected += line;
    // Trimming from the front keeps the newest text: with 2500 characters collected, the first 500
    // go.
    if (collected.size() > kKeptCharacters)
        collected.erase(0, collected.size() - kKeptCharacters);
    return size;
}

}  // namespace

LibbpfLog::LibbpfLog()
{
    // The buffer starts empty for each instance, so Tail reports only what was printed since then.
    collected.clear();
    previous = libbpf_set_print(Collect);
}

LibbpfLog::~LibbpfLog()
{
    libbpf_set_print(previous);
}

std::string LibbpfLog::Tail() const
{
    std::string text = collected;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "" : ": " + text;
}
