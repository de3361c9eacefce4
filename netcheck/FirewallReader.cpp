/*
 * Asks libnftables for the whole ruleset as JSON, with output and errors kept in buffers instead
 * of being printed, and reads the kernel's range of local ports from procfs.
 */
#include "netcheck/FirewallReader.h"

#include <nftables/libnftables.h>

#include <fstream>
#include <memory>

namespace {

// Lets unique_ptr free the context on every path out of Ruleset.
struct ContextFree {
    void operator()(nft_ctx* context) const { nft_ctx_free(context); }
};

std::string FirstLine(const char* text)
{
    const std::string all = text ? text : "";
    return all.substr(0, all.find('\n'));
}

}  // namespace

Reading<std::string> FirewallReader::Ruleset()
{
    const std::unique_ptr<nft_ctx, ContextFree> context(nft_ctx_new(NFT_CTX_DEFAULT));
    if (!context)
        return Reading<std::string>::Missing("cannot be read: libnftables did not start");
    nft_ctx_output_set_flags(context.get(), NFT_CTX_OUTPUT_JSON);
    // Without buffering, the output would be printed instead of returned.
    if (nft_ctx_buffer_output(context.get()) != 0 || nft_ctx_buffer_error(context.get()) != 0)
        return Reading<std::string>::Missing("cannot be read: libnftables keeps no output");
    if (nft_run_cmd_from_buffer(context.get(), "list ruleset") != 0) {
        const std::string error = FirstLine(nft_ctx_get_error_buffer(context.get()));
        // The error is recognised by its text, and only the first line of the error buffer is
        // kept.
        if (error.find("Operation not permitted") != std::string::npos)
            return Reading<std::string>::Missing("reading the firewall's rules needs root");
        return Reading<std::string>::Missing("cannot be read: " + error);
    }
    return Reading<std::string>::Of(nft_ctx_get_output_buffer(context.get()));
}

std::pair<uint16_t, uint16_t> FirewallReader::LocalPorts()
{
    std::ifstream file("/proc/sys/net/ipv4/ip_local_port_range");
    long first = 0;
    long last = 0;
    // Both numbers must parse and form a range inside 1 to 65535; otherwise the default range
    // 32768 to 60999 is returned.
    if (file >> first >> last && 0 < first && first <= last && last <= 65535)
        return {static_cast<uint16_t>(first), static_cast<uint16_t>(last)};
    return {32768, 60999};
}
