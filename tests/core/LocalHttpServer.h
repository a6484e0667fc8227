#pragma once
// The network tests' web server: tests/data/net/http_test_server.py on 127.0.0.1, serving a
// folder of the test, started for one test and stopped with it. Never the internet.

#include "tests/support/TestSandbox.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include "tests/support/TestPaths.h"

extern char** environ;

class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::filesystem::path& folder) : m_folder(folder)
    {
        std::filesystem::create_directories(folder);
        const std::string portFile = (folder / "port.txt").string();
        std::vector<std::string> args{"python3", std::string(NUBO_TEST_DATA_DIR) + "/net/http_test_server.py",
                                      folder.string(), portFile};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
            return;
        }
        // A loaded machine can take seconds to start python; the loop ends as soon as the port is written.
        for (int i = 0; i < 800 && m_port.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (std::filesystem::exists(portFile))
                m_port = ReadFileText(portFile);
        }
    }
    ~LocalHttpServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool IsRunning() const { return !m_port.empty(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + m_port + path; }
    std::u16string WideUrl(const std::string& path) const
    {
        const std::string url = Url(path);
        return std::u16string(url.begin(), url.end());
    }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    pid_t m_pid = -1;
    std::string m_port;
};
