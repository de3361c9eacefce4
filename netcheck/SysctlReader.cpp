/*
 * Reads single integers from /proc/sys and /sys files, each as a Reading that holds either the
 * number or the reason there is none. Integer does the opening and reading and ParseInteger the
 * strict parse; the named readers only build paths.
 */
#include "netcheck/SysctlReader.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Nothing these files hold is longer.
constexpr size_t kLongestFile = 64;

bool IsBlank(char c)
{
    // Carriage return is not counted as a blank.
    return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

std::optional<long> SysctlReader::ParseInteger(const std::string& text)
{
    size_t at = 0;
    // Accepts leading blanks, one optional minus sign, digits, then trailing blanks, and nothing
    // else. " 42\n" gives 42, while "4 2" and "-" give none.
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    at += negative ? 1 : 0;
    const size_t firstDigit = at;
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        // Checks before multiplying that value*10+digit stays within long; a text that would pass
        // that limit gives none.
        if (value > (std::numeric_limits<long>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (at == firstDigit)
        return std::nullopt;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at != text.size())
        return std::nullopt;
    // The result never goes below -LONG_MAX, since value is bounded by LONG_MAX.
    return negative ? -value : value;
}

Reading<long> SysctlReader::Integer(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Reading<long>::Missing(std::string("cannot be read: ") + std::strerror(errno));
    char buffer[kLongestFile + 1];
    // Asks for one byte more than the longest expected file, so a longer file comes back as
    // kLongestFile+1 bytes and is refused below.
    const ssize_t size = ::read(fd, buffer, kLongestFile + 1);
    // errno is saved before close can change it.
    const int readError = errno;
    ::close(fd);
    if (size < 0)
        return Reading<long>::Missing(readError == EINVAL ? "unknown" : std::string("cannot be read: ") +
                                                                             std::strerror(readError));
    const std::string text(buffer, static_cast<size_t>(size));
    // Both conditions must hold: the text parses as a number, and it fit within kLongestFile
    // bytes.
    if (const auto value = ParseInteger(text); value && text.size() <= kLongestFile)
        return Reading<long>::Of(*value);
    return Reading<long>::Missing("no number in " + path);
}

Reading<long> SysctlReader::SpeedMbps(const std::string& name)
{
    return Integer("/sys/class/net/" + name + "/speed");
}

Reading<long> SysctlReader::RpFilterAll()
{
    return Integer("/proc/sys/net/ipv4/conf/all/rp_filter");
}

Reading<long> SysctlReader::RpFilterDefault()
{
    return Integer("/proc/sys/net/ipv4/conf/default/rp_filter");
}

Reading<long> SysctlReader::RpFilter(const std::string& name)
{
    return Integer("/proc/sys/net/ipv4/conf/" + name + "/rp_filter");
}

Reading<long> SysctlReader::RmemDefault()
{
    return Integer("/proc/sys/net/core/rmem_default");
}

Reading<long> SysctlReader::RmemMax()
{
    return Integer("/proc/sys/net/core/rmem_max");
}
