/*
 * Fills in the parts every Check shares: its identity, the verdict on a value, and fixes written
 * as shell commands together with their lasting form.
 */
#include "netcheck/CheckBuilder.h"

#include "text/ShellWord.h"

Check CheckBuilder::Make(const char* id, const char* title, std::string recommended, const char* explanation)
{
    Check check;
    check.id = id;
    check.title = title;
    check.recommended = std::move(recommended);
    check.explanation = explanation;
    return check;
}

// Returns true when the value is not good, so that a caller writes a fix only in that case.
bool CheckBuilder::Judge(Check& check, bool good, std::string value, Check::Status bad)
{
    check.status = good ? Check::Status::Pass : bad;
    check.value = std::move(value);
    return !good;
}

void CheckBuilder::SysctlFix(Check& check, const Settings& settings)
{
    check.fix = "sudo sysctl -w";
    // Each key=value pair is quoted as one shell word; sysctls keeps the same pairs, in the same
    // order, for scripts.
    for (const auto& [key, value] : settings)
        check.fix += " " + ShellWord::Quoted(key + "=" + value);
    check.sysctls = settings;
    check.lasting = LastingFix::Sysctl(settings);
}

void CheckBuilder::AdapterFix(Check& check, const InterfaceSettings& settings, const std::string& command,
                              LastingFix::Setting setting, uint32_t value)
{
    // The interface's name, quoted for the shell, replaces the first "{}" in the command, so
    // "ethtool -G {} rx 4096" becomes that command run with sudo on the quoted name.
    const size_t at = command.find("{}");
    check.fix = "sudo " + command.substr(0, at) + ShellWord::Quoted(settings.name) + command.substr(at + 2);
    check.lasting = LastingFix::Adapter(settings, setting, value);
}
