#include "cutters/BladePresetManager.h"

#include "core/FilePath.h"
#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/ModelValueName.h"
#include "cutters/PresetFiles.h"

#include <algorithm>
#include <string>

const char* PresetTypeWord(int32_t type)
{
    if (type == CZR_NuboBladePreset::kTypeCut)
        return "cut";
    if (type == CZR_NuboBladePreset::kTypeDraw)
        return "draw";
    return nullptr;
}

int32_t PresetTypeFromWord(const char16_t* word)
{
    if (!word)
        return -1;
    const std::u16string_view text(word);
    if (text == u"cut")
        return CZR_NuboBladePreset::kTypeCut;
    if (text == u"draw")
        return CZR_NuboBladePreset::kTypeDraw;
    return -1;
}

// --- CZR_NuboBladePreset

CZR_NuboBladePreset::CZR_NuboBladePreset(const char16_t* presetName, int32_t offsetArgument, int32_t overcutArgument,
                                         uint32_t presetFlags, int32_t presetType)
    : name(presetName), flags(presetFlags), type(presetType)
{
    if (flags & kFlagOffsetIndex)
        offsetIndex = offsetArgument;
    else
        offset = offsetArgument;
    if (flags & kFlagOvercutIndex)
        overcutIndex = overcutArgument;
    else
        overcut = overcutArgument;
}

void CZR_NuboBladePreset::Assign(const CZR_NuboBladePreset& source)
{
    CopyValues(source);
    standard = source.standard;
    if (&source != this)
        name.AssignString(source.name);
    type = source.type;
}

bool CZR_NuboBladePreset::IsEqual(const CZR_NuboBladePreset& other) const
{
    if ((flags & kFlagOffset) && offset != other.offset)
        return false;
    if ((flags & kFlagOffsetIndex) && offsetIndex != other.offsetIndex)
        return false;
    if ((flags & kFlagOvercut) && overcut != other.overcut)
        return false;
    if ((flags & kFlagOvercutIndex) && overcutIndex != other.overcutIndex)
        return false;
    return name.Equals(other.name.GetText(), true);
}

void CZR_NuboBladePreset::CopyValues(const CZR_NuboBladePreset& source)
{
    flags = source.flags;
    if (flags & kFlagOffset)
        offset = source.offset;
    if (flags & kFlagOffsetIndex)
        offsetIndex = source.offsetIndex;
    if (flags & kFlagOvercut)
        overcut = source.overcut;
    if (flags & kFlagOvercutIndex)
        overcutIndex = source.overcutIndex;
}

bool CZR_NuboBladePreset::ReadXml(const XmlElement& element)
{
    if (!element.node)
        return false;
    flags = 0;
    XmlValue value;
    if (element.GetAttribute("name", value))
        name.AssignString(value.Text());
    const struct {
        const char* attribute;
        int32_t CZR_NuboBladePreset::*field;
        uint32_t flag;
    } numbers[] = {{"bo", &CZR_NuboBladePreset::offset, kFlagOffset},
                   {"boi", &CZR_NuboBladePreset::offsetIndex, kFlagOffsetIndex},
                   {"ov", &CZR_NuboBladePreset::overcut, kFlagOvercut},
                   {"ovi", &CZR_NuboBladePreset::overcutIndex, kFlagOvercutIndex}};
    for (const auto& number : numbers) {
        if (element.GetAttribute(number.attribute, value)) {
            this->*number.field = value.GetInt(0);
            flags |= number.flag;
        }
    }
    if (element.GetAttribute("type", value)) {
        const int32_t found = PresetTypeFromWord(value.Text().GetText());
        if (found >= 0)
            type = found;
    }
    return true;
}

void CZR_NuboBladePreset::WriteXml(CZR_XmlWriter& writer) const
{
    writer.WriteNarrow("<preset name=\"");
    writer.WriteEscapedString(name);
    if (flags & kFlagOffset)
        writer.WriteNarrow("\" bo=\"").WriteInt(offset);
    if (flags & kFlagOffsetIndex)
        writer.WriteNarrow("\" boi=\"").WriteInt(offsetIndex);
    if (flags & kFlagOvercut)
        writer.WriteNarrow("\" ov=\"").WriteInt(overcut);
    if (flags & kFlagOvercutIndex)
        writer.WriteNarrow("\" ovi=\"").WriteInt(overcutIndex);
    writer.WriteNarrow("\" type=\"").WriteNarrow(PresetTypeWord(type)).WriteNarrow("\" />\n");
}

void CZR_NuboBladePreset::WriteRegistry(CZR_RegistryKey& key, const char16_t* prefix) const
{
    WritePresetName(key, prefix, name);
    key.WriteDword(ModelValueName(prefix, u"_offset").c_str(), static_cast<uint32_t>(offset));
    WritePresetType(key, prefix, type);
}

void CZR_NuboBladePreset::ReadRegistry(CZR_RegistryKey& key, const char16_t* prefix)
{
    ReadPresetName(key, prefix, name);
    key.ReadDword(ModelValueName(prefix, u"_offset").c_str(), offset);
    ReadPresetType(key, prefix, type);
}

// --- CZR_NuboBladePresetManager

CZR_NuboBladePresetManager::CZR_NuboBladePresetManager()
    : customCut(u"< Custom Cut Preset >", 0, 0, 0, CZR_NuboBladePreset::kTypeCut),
      customDraw(u"< Custom Draw Preset >", 0, 0, 0, CZR_NuboBladePreset::kTypeDraw)
{
    current = &customCut;
}

CZR_NuboBladePresetManager::~CZR_NuboBladePresetManager()
{
    Clear();
    for (CZR_NuboBladePresetManagerRef* ref : linkedRefs) {
        if (ref && ref != this && ref->referenced == this)
            ref->referenced = nullptr;
    }
}

CZR_NuboBladePresetManagerRef::~CZR_NuboBladePresetManagerRef()
{
    if (referenced)
        std::erase(referenced->linkedRefs, this);
}

CZR_NuboBladePresetManager* CZR_NuboBladePresetManager::GetManager()
{
    return this;
}

void CZR_NuboBladePresetManager::Clear()
{
    standardPresets.clear();
    userPresets.clear();
    defaultPreset = nullptr;
    firstStandardCut = nullptr;
    firstStandardDraw = nullptr;
    current = &customCut;
    // The reference managers chose among these lists too.
    for (CZR_NuboBladePresetManagerRef* ref : linkedRefs) {
        if (ref && ref != this && ref->GetManager() == this)
            ref->ForgetLists();
    }
}

void CZR_NuboBladePresetManager::ForgetLists()
{
    defaultPreset = nullptr;
    firstStandardCut = nullptr;
    firstStandardDraw = nullptr;
    current = &customCut;
}

bool CZR_NuboBladePresetManager::Load(const FilePath& path, bool clearFirst)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    CZR_NuboBladePresetManager* lists = GetManager();
    return ReadPresetFile(
        path, "blade_presets", listName,
        [this, clearFirst] {
            if (clearFirst)
                Clear();
        },
        [lists](const XmlElement& element) {
            auto preset = std::make_unique<CZR_NuboBladePreset>();
            if (!preset->ReadXml(element))
                return;
            preset->standard = false;
            lists->AddUser(std::move(preset));
        });
}

bool CZR_NuboBladePresetManager::Save(const FilePath& path, bool force)
{
    if (!force && !modified)
        return true;
    return WritePresetFile(path, "blade_presets", listName, [this](CZR_XmlWriter& writer) {
        for (const auto& preset : GetManager()->userPresets)
            preset->WriteXml(writer);
    });
}

bool CZR_NuboBladePresetManager::AddStandard(std::unique_ptr<CZR_NuboBladePreset> preset, bool isDefault)
{
    if (!preset)
        return false;
    preset->standard = true;
    CZR_NuboBladePreset* added = preset.get();
    GetManager()->standardPresets.push_back(std::move(preset));
    if (isDefault) {
        defaultPreset = added;
        current = added;
    }
    if (added->type == CZR_NuboBladePreset::kTypeCut && !firstStandardCut)
        firstStandardCut = added;
    if (added->type == CZR_NuboBladePreset::kTypeDraw && !firstStandardDraw)
        firstStandardDraw = added;
    return true;
}

bool CZR_NuboBladePresetManager::AddUser(std::unique_ptr<CZR_NuboBladePreset> preset)
{
    if (!preset)
        return false;
    preset->standard = false;
    InsertByNameDescending(GetManager()->userPresets, std::move(preset));
    return true;
}

void CZR_NuboBladePresetManager::ForgetPreset(const CZR_NuboBladePreset* preset)
{
    if (current != preset)
        return;
    CZR_NuboBladePreset& custom = preset->type == CZR_NuboBladePreset::kTypeDraw ? customDraw : customCut;
    custom.CopyValues(*preset);
    current = &custom;
}

void CZR_NuboBladePresetManager::ForgetEverywhere(const CZR_NuboBladePreset* preset)
{
    ForgetPreset(preset);
    CZR_NuboBladePresetManager* owner = GetManager();
    if (owner != this)
        owner->ForgetPreset(preset);
    for (CZR_NuboBladePresetManagerRef* ref : owner->linkedRefs) {
        if (ref && ref != this)
            ref->ForgetPreset(preset);
    }
}

bool CZR_NuboBladePresetManager::RemoveUserAt(int32_t index)
{
    auto& users = GetManager()->userPresets;
    if (index < 0 || static_cast<size_t>(index) >= users.size())
        return false;
    ForgetEverywhere(users[index].get());
    users.erase(users.begin() + index);
    return true;
}

bool CZR_NuboBladePresetManager::RemoveUser(CZR_NuboBladePreset* preset)
{
    auto& users = GetManager()->userPresets;
    for (size_t i = 0; i < users.size(); ++i) {
        if (users[i].get() == preset)
            return RemoveUserAt(static_cast<int32_t>(i));
    }
    return true;
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::GetAt(int32_t listIndex)
{
    const int32_t standardCount = GetStandardCount();
    if (listIndex < 0)
        return nullptr;
    if (listIndex < standardCount)
        return GetStandardAt(listIndex);
    if (listIndex == standardCount)
        return &customCut;
    return GetUserAt(listIndex - standardCount - 1);
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::GetStandardAt(int32_t index)
{
    auto& standards = GetManager()->standardPresets;
    if (index < 0 || static_cast<size_t>(index) >= standards.size())
        return nullptr;
    return standards[index].get();
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::GetUserAt(int32_t index)
{
    auto& users = GetManager()->userPresets;
    if (index < 0 || static_cast<size_t>(index) >= users.size())
        return nullptr;
    return users[index].get();
}

int32_t CZR_NuboBladePresetManager::GetStandardCount()
{
    return static_cast<int32_t>(GetManager()->standardPresets.size());
}

int32_t CZR_NuboBladePresetManager::GetFirstUserIndex()
{
    return GetStandardCount() + 1;
}

int32_t CZR_NuboBladePresetManager::IndexOf(const CZR_NuboBladePreset* preset)
{
    CZR_NuboBladePresetManager* lists = GetManager();
    const int32_t standardCount = GetStandardCount();
    for (size_t i = 0; i < lists->standardPresets.size(); ++i) {
        if (lists->standardPresets[i].get() == preset)
            return static_cast<int32_t>(i);
    }
    if (preset == &customCut)
        return standardCount;
    for (size_t i = 0; i < lists->userPresets.size(); ++i) {
        if (lists->userPresets[i].get() == preset)
            return standardCount + 1 + static_cast<int32_t>(i);
    }
    return -1;
}

bool CZR_NuboBladePresetManager::IsListed(const CZR_NuboBladePreset* preset)
{
    return preset && IndexOf(preset) >= 0;
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::FindSameValuesIn(
    const std::vector<std::unique_ptr<CZR_NuboBladePreset>>& list, const CZR_NuboBladePreset* query, int32_t firstIndex,
    int32_t* listIndex)
{
    if (!query || query->flags == 0)
        return nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        const CZR_NuboBladePreset& candidate = *list[i];
        if (candidate.type != query->type)
            continue;
        if (query->flags & CZR_NuboBladePreset::kFlagOffset) {
            if (candidate.offset != query->offset)
                continue;
        } else if (query->flags & CZR_NuboBladePreset::kFlagOffsetIndex) {
            if (candidate.offsetIndex != query->offsetIndex)
                continue;
        }
        if (query->flags & CZR_NuboBladePreset::kFlagOvercut) {
            if (candidate.overcut != query->overcut)
                continue;
        } else if (query->flags & CZR_NuboBladePreset::kFlagOvercutIndex) {
            if (candidate.overcutIndex != query->overcutIndex)
                continue;
        }
        if (listIndex)
            *listIndex = firstIndex + static_cast<int32_t>(i);
        return list[i].get();
    }
    return nullptr;
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::FindSameValues(const CZR_NuboBladePreset* query, int32_t* listIndex)
{
    if (CZR_NuboBladePreset* found = FindSameValuesStandard(query, listIndex))
        return found;
    return FindSameValuesUser(query, listIndex);
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::FindSameValuesStandard(const CZR_NuboBladePreset* query,
                                                                        int32_t* listIndex)
{
    return FindSameValuesIn(GetManager()->standardPresets, query, 0, listIndex);
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::FindSameValuesUser(const CZR_NuboBladePreset* query,
                                                                    int32_t* listIndex)
{
    return FindSameValuesIn(GetManager()->userPresets, query, GetFirstUserIndex(), listIndex);
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::GetCurrent(int32_t* listIndex)
{
    const int32_t index = IndexOf(current);
    if (index < 0)
        return nullptr;
    if (listIndex)
        *listIndex = index;
    return current;
}

void CZR_NuboBladePresetManager::SetCurrent(CZR_NuboBladePreset* preset)
{
    if (IsListed(preset)) {
        current = preset;
        return;
    }
    if (preset && preset->type == CZR_NuboBladePreset::kTypeDraw)
        current = firstStandardDraw ? firstStandardDraw : &customDraw;
    else
        current = &customCut;
}

void CZR_NuboBladePresetManager::SetCurrentByIndex(int32_t listIndex)
{
    CZR_NuboBladePreset* preset = GetAt(listIndex);
    current = preset ? preset : &customCut;
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::GetDefaultDrawPreset(int32_t* listIndex)
{
    CZR_NuboBladePreset* preset = GetManager()->firstStandardDraw;
    if (!preset)
        preset = &customDraw;
    if (listIndex)
        *listIndex = IndexOf(preset);
    return preset;
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::FindByName(const char16_t* presetName, int32_t* listIndex)
{
    if (!presetName)
        return nullptr;
    auto& standards = GetManager()->standardPresets;
    for (size_t i = 0; i < standards.size(); ++i) {
        if (standards[i]->name.Equals(presetName, true)) {
            if (listIndex)
                *listIndex = static_cast<int32_t>(i);
            return standards[i].get();
        }
    }
    const int32_t standardCount = GetStandardCount();
    if (customCut.name.Equals(presetName, true)) {
        if (listIndex)
            *listIndex = standardCount;
        return &customCut;
    }
    if (customDraw.name.Equals(presetName, true)) {
        if (listIndex)
            *listIndex = standardCount + 1;
        return &customDraw;
    }
    return nullptr;
}

CZR_NuboBladePreset* CZR_NuboBladePresetManager::FindByNameNoCase(const char16_t* presetName, int32_t* listIndex)
{
    if (!presetName)
        return nullptr;
    auto& users = GetManager()->userPresets;
    for (size_t i = 0; i < users.size(); ++i) {
        if (WideCompareNoCase(users[i]->name.GetText(), presetName) == 0) {
            if (listIndex)
                *listIndex = GetFirstUserIndex() + static_cast<int32_t>(i);
            return users[i].get();
        }
    }
    return nullptr;
}
