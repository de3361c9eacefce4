// The fixes as a user pastes or runs them: names quoted for the shell whatever they hold,
// the lasting form for the adapter's manager, and --fix-script's script read by sh.
#include "cli/FixScript.h"
#include "netcheck/LastingFix.h"
#include "netcheck/OwnerReader.h"
#include "netcheck/Verdicts.h"
#include "text/ShellWord.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

namespace {

// Checks the text of the fixes kestrine-check offers, by running it through sh. The tests cover
// ShellWord's quoting, the lasting forms LastingFix writes for NetworkManager, systemd-networkd or
// no manager, the script FixScript builds and writes, and how OwnerReader tells the manager from
// state files under a given root. Shell writes a script into a TempSystem scratch folder and
// captures what sh prints and its exit status. Untuned builds adapter settings that Verdicts::All
// turns into warning checks, and FixScript makes its script from those. Names holding quotes or
// command substitutions must reach each command as one word and create no file named ran.
struct Output {
    int status = -1;
    std::string text;
};

// What `sh -c script` prints, run in `folder`.
Output Shell(const std::string& script, const std::string& folder)
{
    // The script goes into a file rather than onto the command line, so popen's own shell quotes
    // nothing but the folder.
    const std::string path = folder + "/run.sh";
    // The ofstream is a temporary that is closed at the end of this statement, so the file is
    // complete before sh reads it.
    std::ofstream(path) << script;
    Output output;
    // stderr is merged into the captured text. The folder comes from TempSystem and is put in
    // single quotes.
    FILE* pipe = ::popen(("cd '" + folder + "' && sh ./run.sh 2>&1").c_str(), "r");
    char buffer[4096];
    // Reads until fread returns 0, at the end of the output or on an error.
    for (size_t size; (size = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.text.append(buffer, size);
    // pclose returns the wait status, and WEXITSTATUS takes sh's exit code from it.
    output.status = WEXITSTATUS(::pclose(pipe));
    return output;
}

// An adapter on which every check with a fix warns.
InterfaceSettings Untuned(const std::string& name)
{
    InterfaceSettings settings;
    settings.name = name;
    // Coalescing is off; in the expected script this draws `ethtool -C <name> rx-usecs 50`.
    settings.coalescing = Reading<InterfaceSettings::Coalescing>::Of({false, 0});
    // An MTU of 1500 on a device that allows 9216; the expected fix sets 9000.
    settings.mtu = Reading<InterfaceSettings::Mtu>::Of({1500, 9216});
    // The ring is at 256 of a maximum of 4096, and the expected fix raises rx to 4096.
    settings.ring = Reading<InterfaceSettings::Ring>::Of({256, 4096});
    // The expected fix sets combined channels to 8, the last number here.
    settings.channels = Reading<InterfaceSettings::Channels>::Of({0, 0, 1, 8});
    settings.speedMbps = Reading<long>::Of(1000);
    // A link reading in the state down; the script has no command for it and says so.
    settings.link = Reading<InterfaceSettings::Link>::Of({true, false, "down"});
    // rp_filter is 1 at all three levels; the single sysctl line sets it to 0 for all and for each
    // adapter.
    settings.rpFilterAll = Reading<long>::Of(1);
    settings.rpFilterDefault = Reading<long>::Of(1);
    settings.rpFilter = Reading<long>::Of(1);
    settings.defaultRoute = Reading<bool>::Of(false);
    // The receive buffers are at 212992, and the fix raises them to 33554432.
    settings.rmemDefault = Reading<long>::Of(212992);
    settings.rmemMax = Reading<long>::Of(212992);
    // A drop policy with no rules drops both the answer and the stream, so the nft insert appears.
    settings.firewall = Reading<std::string>::Of(
        R"({"nftables": [{"chain": {"family": "inet", "table": "filter", "name": "input", "type": "filter",
            "hook": "input", "policy": "drop"}}]})");
    return settings;
}

}  // namespace

TEST(ShellWord, EveryTextReachesTheCommandAsItselfAndRunsNothing)
{
    // The scratch folder holds run.sh and any file a wrongly expanded word might create.
    const TempSystem scratch;
    const std::string folder = scratch.folder();
    // The cases expect letters, digits, dot, slash, equals and underscore to stay bare, and
    // everything else, the empty text included, to be put in single quotes. A single quote inside
    // becomes '\'' , so it's is written 'it'\''s', and two quotes give '' then '\'' twice then '.
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"eth0", "eth0"},
        {"eth0.100", "eth0.100"},
        {"net.ipv4.conf.eth0/100.rp_filter=0", "net.ipv4.conf.eth0/100.rp_filter=0"},
        {"", "''"},
        {"$(touch ran)", "'$(touch ran)'"},
        {"`touch ran`", "'`touch ran`'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"a;touch ran", "'a;touch ran'"},
        {"x|y&z>ran", "'x|y&z>ran'"},
        {"*", "'*'"},
        {"~root", "'~root'"},
        {"a\\b", "'a\\b'"},
        {"\"$HOME\"", "'\"$HOME\"'"},
        {"caf\xc3\xa9\xff", "'caf\xc3\xa9\xff'"},
    };
    // Each text is checked twice: first its exact quoted form, then that printf receives it as one
    // argument equal to the original bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(c.quoted, ShellWord::Quoted(c.text)) << c.text;
        // printf '[%s]' prints each argument in brackets, so a word that was split or expanded
        // would show as extra or changed brackets.
        const Output shown = Shell("printf '[%s]' " + ShellWord::Quoted(c.text) + "\n", folder);
        EXPECT_EQ("[" + c.text + "]", shown.text) << c.text;
    }
    // Several of the texts would create a file named ran if any shell expanded them.
    EXPECT_FALSE(std::ifstream(folder + "/ran").good()) << "a quoted text ran a command";
}

TEST(LastingFix, NamesTheFormOfWhateverManagesTheAdapter)
{
    using Manager = InterfaceSettings::Owner::Manager;
    using Setting = LastingFix::Setting;
    // The Owner fields are the manager, the connection, the network file, the MAC and the text
    // telling how it is managed.
    const InterfaceSettings::Owner networkManager{Manager::NetworkManager, "5f2c-uuid", "", "02:00:5e:00:53:01",
                                                  "NetworkManager manages it (/run/NetworkManager/devices/3)"};
    const InterfaceSettings::Owner networkd{Manager::Networkd, "", "/etc/systemd/network/20-cams.network",
                                            "02:00:5e:00:53:01", "systemd-networkd manages it"};
    const InterfaceSettings::Owner none{Manager::None, "", "", "02:00:5e:00:53:01", "nothing manages it"};
    const InterfaceSettings::Owner noMac{Manager::None, "", "", "", "nothing manages it"};
    // Each expected text is a prefix. With systemd-networkd the MTU goes into the .network file's
    // [Link] section but ring settings go into a .link file. With no manager everything goes into
    // the .link file, matched by MACAddress, or by OriginalName when no MAC is known. A trailing
    // "(" checks that the how text follows in parentheses.
    const struct {
        InterfaceSettings::Owner owner;
        Setting setting;
        uint32_t value;
        std::string starts;
    } cases[] = {
        {networkManager, Setting::Mtu, 9000, "sudo nmcli connection modify 5f2c-uuid 802-3-ethernet.mtu 9000 ("},
        {networkManager, Setting::RxRing, 4096, "sudo nmcli connection modify 5f2c-uuid ethtool.ring-rx 4096 ("},
        {networkManager, Setting::RxUsecs, 50, "sudo nmcli connection modify 5f2c-uuid ethtool.coalesce-rx-usecs 50"},
        {networkManager, Setting::CombinedChannels, 8, "sudo nmcli connection modify 5f2c-uuid ethtool.channels-combined 8"},
        {networkManager, Setting::RxChannels, 4, "sudo nmcli connection modify 5f2c-uuid ethtool.channels-rx 4"},
        {networkd, Setting::Mtu, 9000,
         "MTUBytes=9000 in the [Link] section of /etc/systemd/network/20-cams.network (systemd-networkd"},
        // The .network file has no ethtool settings: udev's .link file has.
        {networkd, Setting::RxRing, 4096,
         "in /etc/systemd/network/10-kestrine-eth0.link: [Match] MACAddress=02:00:5e:00:53:01 [Link] Name=eth0 "
         "RxBufferSize=4096 (systemd-networkd manages it;"},
        {none, Setting::RxUsecs, 50,
         "in /etc/systemd/network/10-kestrine-eth0.link: [Match] MACAddress=02:00:5e:00:53:01 [Link] Name=eth0 "
         "RxCoalesceSec=50us ("},
        {none, Setting::Mtu, 9000, "in /etc/systemd/network/10-kestrine-eth0.link: [Match] MACAddress=02:00:5e:00:53:01 "
                                   "[Link] Name=eth0 MTUBytes=9000 ("},
        {noMac, Setting::CombinedChannels, 8,
         "in /etc/systemd/network/10-kestrine-eth0.link: [Match] OriginalName=eth0 [Link] Name=eth0 CombinedChannels=8"},
    };
    // The adapter name eth0 appears both in the .link file's name and in its Name= line.
    InterfaceSettings settings;
    settings.name = "eth0";
    for (const auto& c : cases) {
        settings.owner = c.owner;
        const std::string lasting = LastingFix::Adapter(settings, c.setting, c.value);
        EXPECT_EQ(0u, lasting.find(c.starts)) << lasting;
    }
    // Sysctl names the sysctl.d file and then joins its pairs as key = value, with "; " between
    // them, in the order given.
    EXPECT_EQ("lines for /etc/sysctl.d/60-kestrine.conf: net.core.rmem_max = 33554432; net.core.rmem_default = 33554432",
              LastingFix::Sysctl({{"net.core.rmem_max", "33554432"}, {"net.core.rmem_default", "33554432"}}));
}

TEST(FixScript, IsAScriptShReadsThatHandsEachCommandItsWordsAndRunsNothingElse)
{
    const TempSystem scratch;
    const std::string folder = scratch.folder();
    // A single quote together with a command substitution that would create ran; the script must
    // pass it through as one word.
    const std::string odd = "x'$(:>ran)";
    // Both adapters warn on everything, and their commands must come out in this order.
    const std::vector<CheckReport::Interface> interfaces{{odd, Verdicts::All(Untuned(odd))},
                                                         {"eth1", Verdicts::All(Untuned("eth1"))}};
    const std::string script = FixScript::Of(interfaces);
    // rfind at position 0 checks that the shebang is the very first line.
    ASSERT_EQ(0u, script.rfind("#!/bin/sh\n", 0));
    // With set -e, sh stops the script at its first failing command.
    EXPECT_NE(std::string::npos, script.find("\nset -e\n"));
    std::ofstream(folder + "/fix.sh") << script;
    // sh -n parses the script without running it, so quoting that breaks the syntax fails here.
    const Output syntax = Shell("sh -n ./fix.sh\n", folder);
    EXPECT_EQ(0, syntax.status) << syntax.text;

    // sudo as a stand-in that shows each command's words.
    const Output run = Shell("sudo() { for word; do printf '[%s]' \"$word\"; done; echo; }\n. ./fix.sh\n", folder);
    EXPECT_EQ(0, run.status) << run.text;
    EXPECT_FALSE(std::ifstream(folder + "/ran").good()) << "the script ran a name:\n" << run.text;
    // For each adapter, in order: coalescing, MTU, ring, channels and the nft insert. Then comes
    // one sysctl for both adapters, with the shared settings first and each adapter's rp_filter
    // last.
    const std::string expected =
        "[ethtool][-C][" + odd + "][rx-usecs][50]\n"
        "[ip][link][set][dev][" + odd + "][mtu][9000]\n"
        "[ethtool][-G][" + odd + "][rx][4096]\n"
        "[ethtool][-L][" + odd + "][combined][8]\n"
        "[nft][insert rule inet filter input iifname \"" + odd + "\" udp sport 3956 accept; insert rule inet filter "
        "input iifname \"" + odd + "\" udp dport 32768-60999 accept]\n"
        "[ethtool][-C][eth1][rx-usecs][50]\n"
        "[ip][link][set][dev][eth1][mtu][9000]\n"
        "[ethtool][-G][eth1][rx][4096]\n"
        "[ethtool][-L][eth1][combined][8]\n"
        "[nft][insert rule inet filter input iifname \"eth1\" udp sport 3956 accept; insert rule inet filter "
        "input iifname \"eth1\" udp dport 32768-60999 accept]\n"
        // Each adapter's own filter wins over the other's keeping it strict; once each.
        "[sysctl][-w][net.ipv4.conf.all.rp_filter=0][net.core.rmem_max=33554432][net.core.rmem_default=33554432]"
        "[net.ipv4.conf." + odd + ".rp_filter=0][net.ipv4.conf.eth1.rp_filter=0]\n";
    EXPECT_EQ(expected, run.text);
    // The link without carrier has no command; it is said so.
    EXPECT_NE(std::string::npos, script.find("# No command changes this")) << script;
    // Lasting forms appear in the script as comments, indented after #.
    EXPECT_NE(std::string::npos, script.find("#   net.core.rmem_default = 33554432\n")) << script;
}

TEST(FixScript, SaysWhenThereIsNothingToFixAndRefusesWhatIsNoFile)
{
    const TempSystem scratch;
    const std::string folder = scratch.folder();
    // With no interfaces the script still says that there is nothing to fix.
    EXPECT_NE(std::string::npos, FixScript::Of({}).find("# Nothing to fix"));
    std::ostringstream err;
    // A directory given as the path fails, with a message on err.
    EXPECT_FALSE(FixScript::Write(folder, {}, err));
    EXPECT_NE(std::string::npos, err.str().find("cannot write the fix script")) << err.str();
    // Opening a FIFO with no reader for writing would normally block.
    ASSERT_EQ(0, ::mkfifo((folder + "/fifo").c_str(), 0600));
    err.str("");
    EXPECT_FALSE(FixScript::Write(folder + "/fifo", {}, err)) << "a FIFO without a reader is refused, not waited on";
    EXPECT_TRUE(FixScript::Write(folder + "/fix.sh", {}, err)) << err.str();
    // A newly written script is executable.
    EXPECT_EQ(0, ::access((folder + "/fix.sh").c_str(), X_OK));
    // chmod removes the execute bits, so the next write must restore them.
    ASSERT_EQ(0, ::chmod((folder + "/fix.sh").c_str(), 0644));
    EXPECT_TRUE(FixScript::Write(folder + "/fix.sh", {}, err)) << err.str();
    struct stat written {};
    ASSERT_EQ(0, ::stat((folder + "/fix.sh").c_str(), &written));
    // Only the permission bits are compared.
    EXPECT_EQ(0755u, written.st_mode & 07777) << "a script written over an older file runs too";
}

TEST(OwnerReader, TellsTheManagerFromItsStateFilesInRun)
{
    using Manager = InterfaceSettings::Owner::Manager;
    const struct {
        const char* what;
        const char* networkManager;  // /run/NetworkManager/devices/7; nullptr: none
        const char* networkd;        // /run/systemd/netif/links/7
        Manager manager;
        // In these cases NetworkManager is taken only with managed=true and a connection-uuid.
        // Otherwise networkd is taken when its ADMIN_STATE is configured, with NETWORK_FILE as the
        // detail. ADMIN_STATE=unmanaged, or no state file at all, means no manager.
        const char* detail;
    } cases[] = {
        {"NetworkManager", "[device]\nmanaged=true\nperm-hw-address-fake=false\nconnection-uuid=5f2c-uuid\n", nullptr,
         Manager::NetworkManager, "5f2c-uuid"},
        {"NetworkManager leaves it alone",
         "[device]\nmanaged=false\n", "# This is private data.\nADMIN_STATE=configured\nOPER_STATE=routable\n"
         "NETWORK_FILE=/etc/systemd/network/20-cams.network\n", Manager::Networkd, "/etc/systemd/network/20-cams.network"},
        {"NetworkManager with no connection on it", "[device]\nmanaged=true\n", nullptr, Manager::None, ""},
        {"networkd leaves it alone", nullptr, "ADMIN_STATE=unmanaged\nOPER_STATE=carrier\n", Manager::None, ""},
        {"no manager", nullptr, nullptr, Manager::None, ""},
    };
    // Each case has its own scratch root holding the adapter's MAC under sys and at most one state
    // file from each manager, both files named by interface index 7.
    for (const auto& c : cases) {
        const TempSystem scratch;
        const std::string root = scratch.folder() + "/root";
        scratch.MakeFile("root/sys/class/net/eth0/address", "02:00:5e:00:53:01\n");
        if (c.networkManager)
            scratch.MakeFile("root/run/NetworkManager/devices/7", c.networkManager);
        if (c.networkd)
            scratch.MakeFile("root/run/systemd/netif/links/7", c.networkd);
        // Reads under root instead of /, for eth0 with interface index 7.
        const auto owner = OwnerReader::Of("eth0", 7, root);
        EXPECT_EQ(c.manager, owner.manager) << c.what;
        // detail is the NetworkManager connection uuid, or otherwise the .network file path, which
        // is empty when nothing manages the adapter.
        EXPECT_EQ(c.detail, c.manager == Manager::NetworkManager ? owner.connection : owner.networkFile) << c.what;
        // In every case the MAC comes from sys/class/net/eth0/address, without its newline.
        EXPECT_EQ("02:00:5e:00:53:01", owner.mac) << c.what;
        // The how text is never empty, even when no manager is found.
        EXPECT_FALSE(owner.how.empty()) << c.what;
    }
}
