#pragma once
// Every test program works in a sandbox: HOME, the XDG folders and TMPDIR point into a fresh folder
// for the whole process, so no test touches the real home or temporary folder. Each test gets its
// own folder inside it, and a few helpers read, write and check files there.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class FilePath;

// The sandbox folder, made (and the environment pointed into it) on first use.
const std::string& SandboxRoot();

// A fresh, empty folder of the sandbox named after the running test.
std::filesystem::path TestFolder();

std::string ReadFileText(const std::filesystem::path& path);
// The file's text once it reads as expected, for a file another process writes in its own time
// (a program started and left to run); after a few seconds without it, whatever the file holds.
std::string ReadFileTextOnceWritten(const std::filesystem::path& path, const std::string& expected);
void WriteFileText(const std::filesystem::path& path, const std::string& text);
FilePath PathOf(const std::filesystem::path& path);

// Runs a program found on PATH with an argument vector (never a shell), its standard error thrown
// away; its exit status, or -1 when it cannot be started or is not installed.
int RunProgram(const std::vector<std::string>& argv);
// Exit status of `xmllint --noout path`, or -1 when xmllint is not installed.
int RunXmllint(const std::filesystem::path& path);

// Sets an environment variable for one scope and puts the old value back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
