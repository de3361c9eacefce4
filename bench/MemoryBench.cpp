/*
 * Measures resident memory after start-up by running this program again as a child for every
 * measurement. Compare writes the expected rows to a file in the system's folder, then alternates
 * children that build the main window with children that build the bare frame from that file. Each
 * child prints ResidentAfterStartUp's figure, which ChildResident reads back.
 */
#include "bench/MemoryBench.h"

#include "bench/BareFrame.h"
#include "bench/BenchRows.h"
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

long MemoryBench::ResidentAfterStartUp(const std::string& rowsFile)
{
    // An empty rows-file path selects the main window.
    wxFrame* frame = rowsFile.empty() ? static_cast<wxFrame*>(GuiSession::NewMainFrame())
                                      : new BareFrame(ProductInfo::kTitle, BenchRows::Read(rowsFile));
    GuiSession::ShowUntilIdle(*frame);
    GuiSession::Paint(*frame);
    const long kilobytes = ResidentKilobytes();
    GuiSession::Dispose(frame);
    return kilobytes;
}

double MemoryBench::ChildResident(const std::string& arguments) const
{
    const std::string command = "'" + program_ + "' --resident " + arguments;
    FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        throw std::runtime_error("cannot start " + command);
    long kilobytes = 0;
    // The child's first integer on standard output is its resident size; a non-zero exit or no
    // number throws.
    const bool read = std::fscanf(child, "%ld", &kilobytes) == 1;
    if (::pclose(child) != 0 || !read)
        throw std::runtime_error(command + " failed");
    return static_cast<double>(kilobytes);
}

Measure::Medians MemoryBench::Compare(const nlohmann::ordered_json& document) const
{
    const BenchSystem system(document);
    // The children inherit the environment, so they see this system as current.
    system.MakeCurrent();
    const std::string rowsFile = system.FilePath("rows.txt");
    BenchRows::Write(BenchRows::Of(document), rowsFile);
    return Measure::Interleaved(
        processes_, [this] { return ChildResident("main"); },
        [this, &rowsFile] { return ChildResident("bare '" + rowsFile + "'"); });
}
