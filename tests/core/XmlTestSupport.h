#pragma once
// Helpers shared by the XML tests: files in a per-test sandbox folder, xmllint, a decimal-comma
// locale.

#include <clocale>
#include <filesystem>
#include <string>

// A fresh folder of the sandbox named after the running test.
std::filesystem::path XmlTestFolder();
void WriteFileText(const std::filesystem::path& path, const std::string& text);
std::string ReadFileText(const std::filesystem::path& path);

// Exit status of `xmllint --noout path` (run with an argument vector), or -1 when xmllint is not
// installed.
int RunXmllint(const std::filesystem::path& path);

// Switches LC_NUMERIC to a locale whose decimal mark is a comma, when one is installed, and puts
// the old one back afterwards.
class ScopedCommaLocale {
public:
    ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
    ~ScopedCommaLocale();
    bool Active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};
