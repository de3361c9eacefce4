#include "bench/MemoryBench.h"

#include "bench/BareFrame.h"
#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"
#include "bench/Measure.h"

#include "app/MainFrame.h"
#include "product/ProductInfo.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

}  // namespace

long MemoryBench::ResidentAfterStartUp(bool mainWindow)
{
    wxFrame* frame = mainWindow ? static_cast<wxFrame*>(GuiSession::NewMainFrame()) : new BareFrame(ProductInfo::kTitle);
    GuiSession::ShowUntilIdle(*frame);
    const long kilobytes = ResidentKilobytes();
    GuiSession::Dispose(frame);
    return kilobytes;
}

double MemoryBench::ChildResident(const char* which) const
{
    const std::string command = "'" + program_ + "' --resident " + which;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        throw std::runtime_error("cannot start " + command);
    long kilobytes = 0;
    const bool read = std::fscanf(child, "%ld", &kilobytes) == 1;
    if (::pclose(child) != 0 || !read)
        throw std::runtime_error(command + " failed");
    return static_cast<double>(kilobytes);
}

std::vector<std::string> MemoryBench::Run() const
{
    const BenchSystem demo(BenchSystem::Demo());
    demo.MakeCurrent();
    const Measure::Medians m = Measure::Interleaved(
        rounds_, [this] { return ChildResident("main"); }, [this] { return ChildResident("bare"); });
    return {wxString::Format("memory: resident size after start-up, main window / bare frame = %.3f (medians %.0f kB / "
                             "%.0f kB, %d processes each)",
                             m.ratio, m.first, m.second, rounds_)
                .utf8_string()};
}
