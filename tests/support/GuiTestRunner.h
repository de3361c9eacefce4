#pragma once

#include <functional>

// Runs the in-process GUI tests: one application object for the whole run, and every
// toolkit assertion (an unexpected or missing modal dialog among them) a test failure.
// `beforeToolkit` runs after the test options are read and before the toolkit starts.
class GuiTestRunner {
public:
    static int Run(int argc, char** argv, const std::function<void()>& beforeToolkit = {});
};
