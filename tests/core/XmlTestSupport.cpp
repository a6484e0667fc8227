/*
 * Looks for an installed locale with a decimal comma, leaves LC_NUMERIC there, and restores the
 * saved name on destruction.
 */
#include "tests/core/XmlTestSupport.h"

#include <cstring>

ScopedCommaLocale::ScopedCommaLocale()
{
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, since a later setlocale call may overwrite the returned string.
    m_old = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "es_ES.UTF-8",
                             "it_IT.UTF-8", "ru_RU.UTF-8"}) {
        // The mark is checked too, not just the name.
        if (std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            m_active = true;
            return;
        }
    }
    std::setlocale(LC_NUMERIC, m_old.c_str());
}

ScopedCommaLocale::~ScopedCommaLocale()
{
    std::setlocale(LC_NUMERIC, m_old.c_str());
}
