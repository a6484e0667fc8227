#pragma once
// Shared pieces of the device-channel tests: a sandbox for files, pseudo-terminal pairs that stand
// in for serial cutters, the stand-in device tree, and a tiny TCP cutter.

#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/TestSandbox.h"

#include <atomic>
#include <cstdint>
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
