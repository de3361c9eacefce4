#include "tests/valgrind/MemcheckRun.h"

namespace {

std::vector<std::string> MemcheckCommand(const std::vector<std::string>& argv, const std::string& xmlPath)
{
    std::vector<std::string> command = {
        VALGRIND_PROGRAM,
        "--tool=memcheck",
        "--leak-check=full",
        "--show-leak-kinds=definite,possible",
        // Leaks are judged from the report by where they were allocated; the exit status
        // stands for the other errors alone.
        "--errors-for-leak-kinds=none",
        "--error-exitcode=" + std::to_string(MemcheckRun::kErrorStatus),
        "--num-callers=50",
        // Only the program itself writes the report: a child forked by the toolkit would
        // write into the same file.
        "--child-silent-after-fork=yes",
        "--suppressions=" GUI_STACK_SUPPRESSIONS,
        "--xml=yes",
        "--xml-file=" + xmlPath,
    };
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

}  // namespace

MemcheckRun::MemcheckRun(const std::vector<std::string>& argv, const std::string& xmlPath,
                         const std::map<std::string, std::string>& env, int timeoutMs)
{
    // glibc's AVX2 wide-string compare reads whole 32-byte blocks past the end of its
    // operands, which memcheck reports as invalid reads; the SSE versions it picks without
    // AVX2 are read exactly.
    std::map<std::string, std::string> environment = env;
    environment.emplace("GLIBC_TUNABLES", "glibc.cpu.hwcaps=-AVX2");
    process_ = Process::Run(MemcheckCommand(argv, xmlPath), environment, timeoutMs);
    report_ = MemcheckReport::Read(xmlPath);
    report_.setProject(KESTRINE_BIN_DIR, KESTRINE_SOURCE_DIR);
}
