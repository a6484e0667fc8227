#pragma once
// Helpers shared by the XML tests: the sandbox's files and xmllint, and a decimal-comma locale.

#include "tests/support/TestSandbox.h"

#include <clocale>
#include <string>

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
