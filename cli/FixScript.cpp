/*
 * Builds a readable shell script from the checks that need action and writes it to a file. Of
 * walks each interface's checks in order and adds, per such check, a comment block and its
 * command. Kernel settings are not given per check: they go into a MergedSysctls, and at the end
 * they become a single command built by CheckBuilder::SysctlFix, followed by the lines that keep
 * them. Write renders the script with Of, then opens the path, refuses anything but a regular
 * file, makes the file executable wherever it is readable, writes it all and reports the first
 * failure on err.
 */
#include "cli/FixScript.h"

#include "netcheck/CheckBuilder.h"
#include "netcheck/LastingFix.h"
#include "netcheck/Verdicts.h"
#include "text/Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// With set -e, sh stops at the first command that fails, so a later fix never runs after an
// earlier one has failed.
const char* const kHeader =
    "#!/bin/sh\n"
    "# The fixes kestrine-check proposes for this machine's network settings: for each warning\n"
    "# what was found and why it matters, then the command that fixes it now (through sudo).\n"
    "# Read it before running it. A fix made now is gone after a restart; how to keep it is\n"
    "# written under it as a comment, for you to apply where you choose.\n"
    "set -e\n";

// A text from outside (a name, a value read) as one comment line.
std::string Comment(const std::string& text)
{
    // Line breaks are replaced after escaping, so the result has no line break except the final
    // one. A value holding one cannot end the comment and start a command line in the script.
    std::string line = Utf8Text::Escaped(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return "# " + line + "\n";
}

// The kernel settings of every check, merged (see the class).
class MergedSysctls {
public:
    // Each key is kept once: a later value for the same key replaces an earlier one. Example:
    // eth1's check sets key K to X to keep eth0 as it was, and eth0's own check sets K to Y. In
    // that order, X first goes to others_, then Y removes it and goes to own_. In the reverse
    // order, Y is already in own_, so X is dropped by the Has test. Either way Y is the value
    // used.
    void Add(const std::string& interfaceName, const Settings& settings)
    {
        const std::string own = Verdicts::SysctlKey(interfaceName, "");
        for (const auto& [key, value] : settings) {
            // Prefix test: the key is mine when it starts with the key that SysctlKey gives for
            // this interface with an empty setting name.
            const bool mine = key.rfind(own, 0) == 0;
            Settings& into = mine ? own_ : others_;
            Remove(own_, key, mine);
            Remove(others_, key, true);
            if (mine || !Has(own_, key))
                into.emplace_back(key, value);
        }
    }
    // The others' first, so that none is looser than before while the command runs.
    Settings All() const
    {
        // Add keeps any key in at most one of the two lists, so the order here changes only the
        // sequence, never which value wins.
        Settings all = others_;
        all.insert(all.end(), own_.begin(), own_.end());
        return all;
    }

private:
    static bool Has(const Settings& settings, const std::string& key)
    {
        for (const auto& setting : settings) {
            if (setting.first == key)
                return true;
        }
        return false;
    }
    // The flag lets Add make the same call in both cases. When it is false, nothing is removed.
    static void Remove(Settings& settings, const std::string& key, bool remove)
    {
        if (!remove)
            return;
        // erase returns the element after the removed one, so advancing only when nothing was
        // erased visits every element, including adjacent duplicates.
        for (auto at = settings.begin(); at != settings.end();)
            at = at->first == key ? settings.erase(at) : at + 1;
    }

    // Settings a check makes for an interface other than its own.
    Settings others_;
    // Settings a check makes for its own interface; these override others_ for the same key.
    Settings own_;
};

// Gives no block at all when nothing was collected. Otherwise it fills a scratch Check only to
// take its fix text, then lists each key = value as a comment for the lasting file.
std::string SysctlBlock(const Settings& settings)
{
    if (settings.empty())
        return "";
    Check merged;
    CheckBuilder::SysctlFix(merged, settings);
    std::string text = "\n# The kernel settings of the checks above, in one command.\n" + merged.fix + "\n" +
                       "# To keep them, put these lines into " + LastingFix::kSysctlFile + ":\n";
    for (const auto& [key, value] : settings)
        text += Comment("  " + key + " = " + value);
    return text;
}

// Branch order matters: a check with kernel settings gets no command of its own, even if it has a
// fix text. The fix text is written as a script line as given, not as a comment.
std::string Block(const std::string& interfaceName, const Check& check)
{
    std::string text = "\n" + Comment(interfaceName + ": " + check.title + " " + check.value + "; recommended " +
                                      check.recommended + ".");
    text += Comment(check.explanation);
    if (!check.sysctls.empty())
        return text + "# Set with the other kernel settings at the end.\n";
    if (check.fix.empty())
        return text + "# No command changes this: see to the cable, the switch or the camera.\n";
    text += check.fix + "\n";
    if (!check.lasting.empty())
        text += Comment("To keep it: " + check.lasting);
    return text;
}

}  // namespace

// When no check needs action, All() is empty and SysctlBlock adds nothing, so the script ends with
// the nothing-to-fix note.
std::string FixScript::Of(const std::vector<CheckReport::Interface>& interfaces)
{
    std::string text = kHeader;
    MergedSysctls sysctls;
    bool any = false;
    for (const CheckReport::Interface& interface : interfaces) {
        for (const Check& check : interface.checks) {
            if (!check.NeedsAction())
                continue;
            any = true;
            text += Block(interface.name, check);
            sysctls.Add(interface.name, check.sysctls);
        }
    }
    if (!any)
        text += "\n# Nothing to fix: every check passed or does not apply.\n";
    return text + SysctlBlock(sysctls.All());
}

bool FixScript::Write(const std::string& path, const std::vector<CheckReport::Interface>& interfaces,
                      std::ostream& err)
{
    const std::string text = Of(interfaces);
    // O_NONBLOCK: a FIFO without a reader is refused, not waited on.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0755);
    struct stat status {};
    const bool regular = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // errno is used only when open failed, and is read before any other call can change it. The
    // mode change below turns each read bit into an execute bit: 0644 becomes 0755, 0600 becomes
    // 0700.
    const int openError = fd < 0 ? errno : 0;
    // A file that was there keeps its mode through open(): it becomes executable for whoever
    // may read it, as a new one is.
    if (regular)
        ::fchmod(fd, (status.st_mode & 07777) | ((status.st_mode & 0444) >> 2));
    size_t written = 0;
    // write may take only part of the text, so it loops from the offset reached. A zero or
    // negative return ends the loop, and it never runs for a file that is not regular.
    while (regular && written < text.size()) {
        const ssize_t size = ::write(fd, text.data() + written, text.size() - written);
        if (size <= 0)
            break;
        written += static_cast<size_t>(size);
    }
    const int writeError = errno;
    const bool closed = fd < 0 || ::close(fd) == 0;
    // The first cause found is reported, in this order: open failed, not a regular file, then a
    // short write or a failed close. The descriptor is closed in every case where open succeeded.
    std::string problem;
    if (fd < 0)
        problem = std::strerror(openError);
    else if (!regular)
        problem = "not a regular file";
    else if (written < text.size() || !closed)
        problem = std::strerror(writeError);
    if (problem.empty())
        return true;
    err << "kestrine-check: cannot write the fix script " << Utf8Text::Printable(path) << ": " << problem << "\n";
    return false;
}
