#pragma once

class MainFrame;
class wxFrame;

// The toolkit started inside the benchmark process, as the in-process tests start it, and
// the few things every benchmark does with windows.
class GuiSession {
public:
    GuiSession(int argc, char** argv);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    bool started() const { return started_; }

    // The real main window, built as the application object builds it, with no command
    // words besides the program's own name.
    static MainFrame* NewMainFrame();
    // Runs the event loop until the toolkit's next idle moment: everything the windows
    // asked for (mapping, layout, drawing) is done by then.
    static void RunUntilIdle();
    // Shows the window and runs until the first idle event, as the program's start does.
    static void ShowUntilIdle(wxFrame& frame);
    // Makes the main window's adapter list and log pane (or the bare frame's) paint what is
    // pending, now: with RunUntilIdle before, the screen has settled.
    static void Paint(wxFrame& frame);
    // Destroys the window and lets the toolkit carry the deletion out.
    static void Dispose(wxFrame* frame);

private:
    bool started_ = false;
};
