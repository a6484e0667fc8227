#pragma once
// Tests of files and folders work in a sandbox: HOME, the XDG folders and TMPDIR point into a fresh
// folder for the whole test process, so no test touches the real home or temporary folder.

#include <cstdlib>
#include <optional>
#include <string>

// The sandbox folder (made before the first test runs).
const std::string& SandboxRoot();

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
