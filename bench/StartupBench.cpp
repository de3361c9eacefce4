#include "bench/StartupBench.h"

#include "bench/BareFrame.h"
#include "bench/BenchSystem.h"
#include "bench/GuiSession.h"
#include "bench/Measure.h"

#include "app/MainFrame.h"
#include "product/ProductInfo.h"

namespace {

// The time from nothing to the first idle moment with the window shown; the window's
// destruction is not counted.
template <class Make>
double StartUp(Make make)
{
    wxFrame* frame = nullptr;
    const double seconds = Measure::Seconds([&] {
        frame = make();
        GuiSession::ShowUntilIdle(*frame);
    });
    GuiSession::Dispose(frame);
    return seconds;
}

}  // namespace

std::vector<std::string> StartupBench::Run() const
{
    const BenchSystem demo(BenchSystem::Demo());
    demo.MakeCurrent();
    const Measure::Medians m = Measure::Interleaved(
        rounds_, [] { return StartUp([] { return GuiSession::NewMainFrame(); }); },
        [] { return StartUp([] { return new BareFrame(ProductInfo::kTitle); }); });
    return {wxString::Format("start-up: main window / bare frame = %.2f (medians %.1f ms / %.1f ms, %d rounds)", m.ratio,
                             m.first * 1e3, m.second * 1e3, rounds_)
                .utf8_string()};
}
