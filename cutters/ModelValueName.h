#pragma once
// Per-model settings-store values are named with the model key followed by a suffix
// ("<key>_units_inchx"). Built as a growing string: model keys come from files and have no
// length limit of their own.

#include <string>
#include <string_view>

inline std::u16string ModelValueName(const char16_t* modelKey, std::u16string_view suffix)
{
    std::u16string name = modelKey ? modelKey : u"";
    name.append(suffix);
    return name;
}
