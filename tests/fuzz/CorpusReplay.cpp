// One fuzz target's whole committed corpus through the target's own checks,
// so a change that breaks a property the fuzzers hold shows in the ordinary
// suite, not only in a fuzz run. A failed check traps; the handler names the
// input before the program stops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

// Not every target has an initializer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

char g_current[4096] = "";

void NameTheInput(int signal)
{
    const char head[] = "fuzz check failed on corpus input ";
    (void)!::write(2, head, sizeof head - 1);
    (void)!::write(2, g_current, std::strlen(g_current));
    (void)!::write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

TEST(FuzzCorpus, EveryInputKeepsTheTargetsChecks)
{
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(QVO1_CORPUS, ec))
        if (entry.is_regular_file())
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    ASSERT_FALSE(ec) << QVO1_CORPUS << ": " << ec.message();
    ASSERT_FALSE(paths.empty()) << "corpus " << QVO1_CORPUS;

    int argc = 1;
    char name[] = "corpus_replay";
    char* args[] = {name, nullptr};
    char** argv = args;
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    for (int s : {SIGILL, SIGTRAP, SIGABRT, SIGSEGV})
        std::signal(s, NameTheInput);
    for (const std::string& path : paths) {
        std::snprintf(g_current, sizeof g_current, "%s", path.c_str());
        const std::string bytes = ReadWhole(path);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    for (int s : {SIGILL, SIGTRAP, SIGABRT, SIGSEGV})
        std::signal(s, SIG_DFL);
    std::printf("%zu inputs of %s kept the checks\n", paths.size(), QVO1_CORPUS);
}

}  // namespace
