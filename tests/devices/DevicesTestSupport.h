#pragma once
// Shared pieces of the device-channel tests: a sandbox for files, pseudo-terminal pairs that stand
// in for serial cutters, the stand-in device tree, and a tiny TCP cutter.

#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/TestSandbox.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>
#include <sys/types.h>

// The stand-in /sys tree in tests/data/devices.
std::string FixtureSysfsRoot();

// Points the device tree at a sysfs root and a device-file root for one scope.
class ScopedDeviceTree {
public:
    ScopedDeviceTree(const std::string& sysfsRoot, const std::string& devRoot);
    ~ScopedDeviceTree();
    ScopedDeviceTree(const ScopedDeviceTree&) = delete;
    ScopedDeviceTree& operator=(const ScopedDeviceTree&) = delete;
};

// A pseudo-terminal: the program opens SlavePath() as its serial port; the test plays the cutter
// on the master side.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsValid() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }

    // Reads until count bytes came or timeoutMs passed; what came.
    std::string Read(size_t count, int timeoutMs) const;
    // Everything that arrives before a quiet spell of quietMs.
    std::string ReadUntilQuiet(int quietMs) const;
    void Write(const std::string& bytes) const;
    // The terminal settings the program applied (read through the master side).
    termios Settings() const;
    // Closes the master side (the "cutter" goes away).
    void CloseMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// A craft cutter on the master side of a pseudo-terminal: records what it is sent and answers
// every status query (1B 05) and GP-GL query (1B ".C1:", 1B ".C11:") with the next scripted reply;
// silent when the script has run out.
class FakeCraftCutter {
public:
    FakeCraftCutter(const PtyPair& pty, std::vector<std::string> replies);
    ~FakeCraftCutter();
    FakeCraftCutter(const FakeCraftCutter&) = delete;
    FakeCraftCutter& operator=(const FakeCraftCutter&) = delete;

    // Stops answering; everything the cutter was sent.
    std::string Stop();
    int Answered() const { return m_answered; }

private:
    void Run();

    int m_master;
    std::vector<std::string> m_replies;
    size_t m_next = 0;
    std::atomic<int> m_answered{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};

// A TCP cutter on 127.0.0.1: accepts one client, reads what it is sent until `expect` bytes came
// (or it times out), answers `reply`, and then closes. Every wait is bounded.
class LocalTcpCutter {
public:
    LocalTcpCutter(size_t expect, std::string reply, bool closeEarly = false);
    ~LocalTcpCutter();
    LocalTcpCutter(const LocalTcpCutter&) = delete;
    LocalTcpCutter& operator=(const LocalTcpCutter&) = delete;

    uint16_t Port() const { return m_port; }
    // Waits for the cutter to finish and gives what it received.
    std::string Received();

private:
    void Run(size_t expect, std::string reply, bool closeEarly);

    int m_listen = -1;
    uint16_t m_port = 0;
    std::string m_received;
    std::thread m_thread;
};

// Starts a program with an argument vector, its output and errors appended to a file; -1 when it
// cannot be started.
inline pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output)
{
    return cupstest::SpawnLogged(arguments, output);
}
// Waits at most timeoutMs for the child (killing it after); true when it ended with status 0.
inline bool WaitFor(pid_t pid, int timeoutMs)
{
    return cupstest::WaitForChild(pid, timeoutMs);
}
using cupstest::WaitForFileSize;

// A private scheduler with one raw queue whose backend appends each job to a capture file.
class PrivateScheduler : public cupstest::PrivateCupsScheduler {
public:
    static constexpr const char* kQueue = "nubotest";

    PrivateScheduler() : PrivateCupsScheduler(kQueue) {}
};

// Points SANE (and scanimage) at a private configuration folder of the test listing the backends
// given, with SANE's "test" scanner set to one device scanning a colour pattern of 80 x 100 mm at
// 50 dpi. SANE reads it once per process: a test that scans runs in a fresh one.
inline std::filesystem::path PrivateSaneConfig(const std::string& backends)
{
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "dll.conf", backends);
    WriteFileText(folder / "test.conf", "number_of_devices 1\nmode Color\ndepth 8\nhand-scanner false\n"
                                        "three-pass false\nresolution_min 1.0\nresolution_max 1200.0\n"
                                        "resolution_quant 1.0\nresolution 50.0\ntest-picture \"Color pattern\"\n"
                                        "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\n"
                                        "tl_y 0.0\nbr_x 80.0\nbr_y 100.0\n");
    setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
    return folder;
}

// Where SANE's test backend is installed.
inline constexpr const char* kSaneTestBackend = "/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1";
