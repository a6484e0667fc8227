#pragma once
// What blade and material presets share: the preset files (the program's own XML root, one list
// element carrying the list's name, one "preset" line per user preset), the order of the user
// lists and the name and type values in the settings store.

#include "core/TextConversion.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CZR_RegistryKey;
class CZR_XmlWriter;
class FilePath;
class WideStringBuffer;
class XmlElement;

// Reads every child of the root (whatever the root is called) named listElement: its "name" goes
// to listName, and each of its "preset" children is handed to readPreset. whenParsed runs once the
// file has parsed, before anything is read, so a damaged file changes nothing. True when at least
// one list element was found; false also for a file that does not parse.
[[nodiscard]] bool ReadPresetFile(const FilePath& path, const char* listElement, WideStringBuffer& listName,
                                  const std::function<void()>& whenParsed,
                                  const std::function<void(const XmlElement&)>& readPreset);

// Writes the file (replacing an older one): the list element with listName around what
// writePresets writes. False when the file cannot be created or written.
[[nodiscard]] bool WritePresetFile(const FilePath& path, const char* listElement, const WideStringBuffer& listName,
                                   const std::function<void(CZR_XmlWriter&)>& writePresets);

// Inserts before the first preset whose name compares lower without regard to case, so the list
// stays ordered by name, descending. Returns the inserted preset.
template <typename Preset>
Preset* InsertByNameDescending(std::vector<std::unique_ptr<Preset>>& list, std::unique_ptr<Preset> preset)
{
    Preset* inserted = preset.get();
    const char16_t* name = inserted->name.GetText();
    auto position = std::find_if(list.begin(), list.end(), [name](const auto& existing) {
        return WideCompareNoCase(existing->name.GetText(), name) < 0;
    });
    list.insert(position, std::move(preset));
    return inserted;
}

// prefix_name (text) and prefix_type ("cut", "draw"; nothing for another type).
void WritePresetName(CZR_RegistryKey& key, const char16_t* prefix, const WideStringBuffer& name);
void WritePresetType(CZR_RegistryKey& key, const char16_t* prefix, int32_t type);
// Missing values, and a type that is no word, leave their fields.
void ReadPresetName(CZR_RegistryKey& key, const char16_t* prefix, WideStringBuffer& name);
void ReadPresetType(CZR_RegistryKey& key, const char16_t* prefix, int32_t& type);
