#include "cutters/SafeFileName.h"

std::u16string SafeFileNameComponent(const char16_t* name)
{
    std::u16string safe = name ? name : u"";
    if (safe.empty())
        return std::u16string(1, u'_');
    for (size_t i = 0; i < safe.size(); ++i) {
        char16_t& c = safe[i];
        const bool separator = c < 0x20 || c == 0x7f || c == u'/' || c == u'\\' || c == u':';
        const bool hiddenOrParent = c == u'.' && (i == 0 || (i + 1 < safe.size() && safe[i + 1] == u'.'));
        if (separator || hiddenOrParent)
            c = u'_';
    }
    return safe;
}
