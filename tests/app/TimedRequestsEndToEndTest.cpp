// The command words' timed removal and quit coming due while a message box is open, in the
// constructor or in the removal's own handler: the built program, its boxes answered by a
// key pressed on them after the timers' half second. The request waits until the code that
// opened the box has returned; the program then ends normally and keeps the window as it was.
// A removal that waits for another process's lock of the system file ends too.
#include "tests/support/LockTaker.h"
#include "tests/support/Process.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

struct Answer {
    const char* box;
    const char* key;
};

// Waits for each message box in turn and answers it on the real keyboard once it has been
// open for longer than the timers wait. Answers the boxes it could not find.
std::vector<std::string> AnswerBoxes(const std::vector<Answer>& answers)
{
    std::vector<std::string> missing;
    for (const Answer& answer : answers) {
        const std::string command = "window=$(timeout 30 xdotool search --sync --onlyvisible --name '^" +
                                    std::string(answer.box) +
                                    "$' | head -n 1) && sleep 1.5 && xdotool windowfocus --sync \"$window\" && "
                                    "xdotool key --clearmodifiers " +
                                    answer.key + " > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            missing.push_back(answer.box);
    }
    return missing;
}

// Runs the program on the system with a home of its own in the system's folder, answering
// its boxes meanwhile; `missing` names the boxes that did not show.
ProcessResult RunAnswering(const std::vector<std::string>& argv, const TempSystem& system,
                           const std::vector<Answer>& answers, std::vector<std::string>& missing)
{
    const std::string home = system.folder() + "/home";
    std::thread user([&] { missing = AnswerBoxes(answers); });
    const ProcessResult run = Process::Run(argv,
                                           {{"HOME", home},
                                            {"XDG_CONFIG_HOME", home + "/.config"},
                                            {"QVSIM_SYSTEM", system.systemPath()},
                                            {"QVSIM_TRACE", system.tracePath()}},
                                           60000);
    user.join();
    return run;
}

const char* const kStoredGeometry = "[MainFrame]\nh=560\nw=900\nx=130\ny=70\n";

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(TimedRequestsEndToEnd, RequestThatComesDueDuringAMessageBoxWaitsForItAndThenClosesNormally)
{
    const struct {
        std::vector<std::string> words;
        const char* fault;
        std::vector<Answer> answers;
        bool installedAfter;
    } cases[] = {
        {{"quit", "welcome"}, nullptr, {{"Welcome", "Return"}}, true},
        {{"quit", "postinstallmessage"},
         nullptr,
         {{"Filter Driver Installation Complete", "Return"}, {"Network Interface Card Setup", "Escape"}},
         true},
        {{"remove", "welcome"}, nullptr, {{"Welcome", "Return"}}, false},
        // The folder is refused before anything is removed: the installed driver stays.
        {{"quit", "install=/nonexistent"}, nullptr, {{"Failed To Install Driver", "Return"}}, true},
        {{"remove", "quit"}, "TLIQV_RemoveDriver", {{"Failed To Remove Driver", "Return"}}, true},
    };
    for (const auto& c : cases) {
        std::string name = "kestrine";
        for (const auto& word : c.words)
            name += " " + word;
        SCOPED_TRACE(name);
        TempSystem system;
        if (c.fault) {
            auto document = system.Read();
            document["faults"] = {{c.fault, -1010}};
            system.Write(document);
        }
        const std::string home = system.folder() + "/home";
        system.MakeFile("home/.kestrine", kStoredGeometry);
        std::vector<std::string> argv{KESTRINE_BIN};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        std::vector<std::string> missing;
        const ProcessResult run = RunAnswering(argv, system, c.answers, missing);
        EXPECT_TRUE(missing.empty()) << "not shown: " << missing.front();
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(c.installedAfter, system.Read()["driver"]["installed"].get<bool>());
        EXPECT_EQ(kStoredGeometry, ReadFile(home + "/.kestrine")) << "saved as the window was";
    }
}

// A process that holds the system file's lock and is stopped: the removal fails after a
// bounded wait, naming the holder in the error box, and the program ends as usual. A holder
// that ends lets the removal go on.
TEST(TimedRequestsEndToEnd, RemovalWaitingForAStoppedLockHolderFailsNamingItAndTheProgramEnds)
{
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped holder" : "holder that ends");
        TempSystem system;
        std::vector<std::string> missing;
        ProcessResult run;
        pid_t holderPid = 0;
        {
            const LockTaker holder(system.systemPath(), stopped, 2000);
            ASSERT_TRUE(holder.locked());
            holderPid = holder.pid();
            std::vector<Answer> answers;
            if (stopped)
                answers.push_back({"Failed To Remove Driver", "Return"});
            run = RunAnswering({KESTRINE_BIN, "remove"}, system, answers, missing);
        }
        EXPECT_TRUE(missing.empty()) << "no error box";
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(0, run.exitCode) << run.output;
        const auto errors = system.TraceOf("GCGetLastError");
        const std::string named = "is kept locked by process " + std::to_string(holderPid) + " (";
        EXPECT_EQ(stopped, std::any_of(errors.begin(), errors.end(), [&named](const std::string& line) {
                      return line.find(named) != std::string::npos;
                  }));
        EXPECT_EQ(stopped, system.Read()["driver"]["installed"].get<bool>());
    }
}
