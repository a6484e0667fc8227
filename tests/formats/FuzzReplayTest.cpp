// The inputs fuzzing found a fault with, kept under tests/data/fuzz/<target>/, replayed through
// the same entry the fuzz target calls (the one the program uses for that input): each must come
// back, without a crash or a sanitizer report, well within the watchdog's bound. Every entry also
// takes an empty and a meaningless input, so the table itself is tried in the normal build.

#include "fuzz/FuzzEntries.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace unity_FuzzReplayTest {

namespace {

namespace fs = std::filesystem;

// Far beyond what any of these inputs takes once its fault is mended, even in a sanitizer build;
// an input that stays longer hangs.
constexpr std::chrono::seconds kBound{60};

// Ends the program naming the input when it does not come back within the bound, so a hang is a
// failure that says which file, not a time-out of the whole test program.
class Watchdog {
public:
    explicit Watchdog(std::string what) : m_what(std::move(what)), m_thread([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_wake.wait_for(lock, kBound, [this] { return m_done; })) {
            std::fprintf(stderr, "%s did not come back within %lld s\n", m_what.c_str(),
                         static_cast<long long>(kBound.count()));
            std::abort();
        }
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

void Replay(const FuzzEntry& entry, const std::string& bytes, const std::string& what)
{
    SCOPED_TRACE(what);
    Watchdog watchdog(what);
    entry.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

fs::path KeptInputs()
{
    return fs::path(NUBO_TEST_DATA_DIR) / "fuzz";
}

} // namespace

TEST(FuzzReplay, EveryEntryTakesEmptyAndMeaninglessInput)
{
    PrepareFuzzProcess(false);
    const std::string inputs[] = {std::string(), std::string("\0\xff\x7f garbage\r\n", 14), std::string(300, '\xff')};
    for (const FuzzEntry& entry : FuzzEntries())
        for (const std::string& input : inputs)
            Replay(entry, input, std::string(entry.name) + " with " + std::to_string(input.size()) + " bytes");
}

TEST(FuzzReplay, EveryKeptInputComesBack)
{
    PrepareFuzzProcess(false);
    if (!fs::is_directory(KeptInputs()))
        GTEST_SKIP() << "no kept inputs";
    size_t replayed = 0;
    for (const fs::directory_entry& folder : fs::directory_iterator(KeptInputs())) {
        const std::string name = folder.path().filename().string();
        const FuzzEntry* entry = FindFuzzEntry(name);
        // A folder that names no target would keep its inputs from ever being replayed.
        ASSERT_NE(entry, nullptr) << "tests/data/fuzz/" << name << " names no fuzz target";
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            Replay(*entry, ReadFileText(file.path()), name + "/" + file.path().filename().string());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}

} // namespace unity_FuzzReplayTest
