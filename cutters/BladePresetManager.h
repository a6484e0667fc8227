#pragma once
// Blade presets: a named way of holding a tool (blade offset and overcut, each as a value or as an
// index into the model's choices, and whether the tool cuts or draws). Every cutter model owns one
// manager with its standard presets (made by the model, never written to a file), the user's own
// presets (the file "Blade_<model key>.xml"), two built-in custom presets and the current preset.
//
// The list index the cut dialogs use: 0 to S-1 the standard presets, S the custom cut preset,
// S+1+j the user preset j. The custom draw preset has no list index.

#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_RegistryKey;
class CZR_XmlWriter;
class FilePath;
class XmlElement;

class CZR_NuboBladePreset {
public:
    // Which values the preset carries.
    static constexpr uint32_t kFlagOffset = 0x01;
    static constexpr uint32_t kFlagOvercut = 0x02;
    static constexpr uint32_t kFlagOffsetIndex = 0x04;
    static constexpr uint32_t kFlagOvercutIndex = 0x08;
    static constexpr uint32_t kFlagAutoBlade = 0x40;

    static constexpr int32_t kTypeCut = 0;
    static constexpr int32_t kTypeDraw = 1;

    CZR_NuboBladePreset() = default;
    // The offset argument is the index with kFlagOffsetIndex, else the value; the same for the
    // overcut with kFlagOvercutIndex.
    CZR_NuboBladePreset(const char16_t* presetName, int32_t offsetArgument, int32_t overcutArgument,
                        uint32_t presetFlags, int32_t presetType);
    CZR_NuboBladePreset(const CZR_NuboBladePreset&) = default;
    CZR_NuboBladePreset& operator=(const CZR_NuboBladePreset&) = default;
    virtual ~CZR_NuboBladePreset() = default;

    // Flags, the flagged numbers, the standard mark, the name and the type.
    virtual void Assign(const CZR_NuboBladePreset& source);
    // Every number flagged here equal, and the names equal (exact); type and flags not compared.
    virtual bool IsEqual(const CZR_NuboBladePreset& other) const;
    // The flags and the numbers the source flags; name, type and standard mark stay.
    void CopyValues(const CZR_NuboBladePreset& source);
    // One "preset" element; false only for a missing element.
    [[nodiscard]] virtual bool ReadXml(const XmlElement& element);
    virtual void WriteXml(CZR_XmlWriter& writer) const;
    // prefix_name, prefix_offset (whatever the flags) and prefix_type.
    virtual void WriteRegistry(CZR_RegistryKey& key, const char16_t* prefix) const;
    virtual void ReadRegistry(CZR_RegistryKey& key, const char16_t* prefix);

    WideStringBuffer name;
    uint32_t flags = 0;
    int32_t offset = 0; // device units, with kFlagOffset
    int32_t offsetIndex = 0; // with kFlagOffsetIndex
    int32_t overcut = 0; // device units, with kFlagOvercut
    int32_t overcutIndex = 0; // with kFlagOvercutIndex
    int32_t type = kTypeCut;
    bool standard = true;
};

class CZR_NuboBladePresetManagerRef;

class CZR_NuboBladePresetManager {
public:
    CZR_NuboBladePresetManager();
    CZR_NuboBladePresetManager(const CZR_NuboBladePresetManager&) = delete;
    CZR_NuboBladePresetManager& operator=(const CZR_NuboBladePresetManager&) = delete;
    virtual ~CZR_NuboBladePresetManager();

    // The manager whose lists are used: this one, or the referenced one for a reference manager.
    virtual CZR_NuboBladePresetManager* GetManager();
    // Reads user presets from the file; false for a missing or unreadable file, or one without a
    // "blade_presets" element. Does not touch the modified mark.
    [[nodiscard]] virtual bool Load(const FilePath& path, bool clearFirst);
    // Deletes the presets of this object's own lists; the custom cut preset becomes current.
    virtual void Clear();
    virtual bool IsModified() const { return modified; }
    virtual void SetModified(bool value) { modified = value; }
    // Writes the user presets; unforced and unmodified writes nothing and succeeds.
    [[nodiscard]] virtual bool Save(const FilePath& path, bool force);
    virtual bool AddStandard(std::unique_ptr<CZR_NuboBladePreset> preset, bool isDefault);
    // Inserted by name, case-insensitive, descending.
    virtual bool AddUser(std::unique_ptr<CZR_NuboBladePreset> preset);
    virtual bool RemoveUserAt(int32_t index);
    // True also when the preset is not a user preset (nothing happens then).
    virtual bool RemoveUser(CZR_NuboBladePreset* preset);
    virtual CZR_NuboBladePreset* GetAt(int32_t listIndex);
    virtual CZR_NuboBladePreset* GetStandardAt(int32_t index);
    virtual CZR_NuboBladePreset* GetUserAt(int32_t index);
    virtual int32_t GetStandardCount();
    virtual int32_t GetFirstUserIndex();
    // S for the custom cut preset; -1 when not found (also for the custom draw preset).
    virtual int32_t IndexOf(const CZR_NuboBladePreset* preset);
    virtual CZR_NuboBladePreset* FindSameValues(const CZR_NuboBladePreset* query, int32_t* listIndex);
    virtual CZR_NuboBladePreset* FindSameValuesStandard(const CZR_NuboBladePreset* query, int32_t* listIndex);
    virtual CZR_NuboBladePreset* FindSameValuesUser(const CZR_NuboBladePreset* query, int32_t* listIndex);

    // The current preset with its list index; null (index untouched) when it is neither a standard
    // nor a user preset nor the custom cut preset.
    CZR_NuboBladePreset* GetCurrent(int32_t* listIndex);
    void SetCurrent(CZR_NuboBladePreset* preset);
    // An index that names no preset selects the custom cut preset.
    void SetCurrentByIndex(int32_t listIndex);
    CZR_NuboBladePreset* GetDefaultDrawPreset(int32_t* listIndex);
    // Exact: the standard presets, then the custom cut (S) and custom draw (S+1) names.
    CZR_NuboBladePreset* FindByName(const char16_t* presetName, int32_t* listIndex);
    // Without regard to case, the user presets only.
    CZR_NuboBladePreset* FindByNameNoCase(const char16_t* presetName, int32_t* listIndex);
    // A reference manager made on this one; it lives as long as its owner keeps it.
    void AddLinkedRef(CZR_NuboBladePresetManagerRef* ref) { linkedRefs.push_back(ref); }

    std::vector<CZR_NuboBladePresetManagerRef*> linkedRefs; // not owned
    CZR_NuboBladePreset* defaultPreset = nullptr;
    CZR_NuboBladePreset* current = nullptr;
    CZR_NuboBladePreset customCut;
    CZR_NuboBladePreset customDraw;
    CZR_NuboBladePreset* firstStandardCut = nullptr;
    CZR_NuboBladePreset* firstStandardDraw = nullptr;
    std::vector<std::unique_ptr<CZR_NuboBladePreset>> standardPresets;
    std::vector<std::unique_ptr<CZR_NuboBladePreset>> userPresets;
    WideStringBuffer listName;
    bool modified = false;

protected:
    // Drops every pointer into the shared lists (they were emptied).
    void ForgetLists();

private:
    bool IsListed(const CZR_NuboBladePreset* preset);
    // Makes the managers sharing these lists forget a preset that is about to go.
    void ForgetEverywhere(const CZR_NuboBladePreset* preset);
    void ForgetPreset(const CZR_NuboBladePreset* preset);
    CZR_NuboBladePreset* FindSameValuesIn(const std::vector<std::unique_ptr<CZR_NuboBladePreset>>& list,
                                          const CZR_NuboBladePreset* query, int32_t firstIndex, int32_t* listIndex);
};

// Shares the lists of another manager (a second tool of the same model) while keeping its own
// current preset, custom presets and modified mark. Loading and saving are the owner's business.
class CZR_NuboBladePresetManagerRef : public CZR_NuboBladePresetManager {
public:
    explicit CZR_NuboBladePresetManagerRef(CZR_NuboBladePresetManager* referencedManager)
        : referenced(referencedManager)
    {
    }
    // Leaves the owner's list of references, so neither outlives the other's pointer.
    ~CZR_NuboBladePresetManagerRef() override;

    CZR_NuboBladePresetManager* GetManager() override { return referenced ? referenced : this; }
    [[nodiscard]] bool Load(const FilePath&, bool) override { return true; }
    [[nodiscard]] bool Save(const FilePath&, bool) override { return true; }

    CZR_NuboBladePresetManager* referenced; // null once the owner is gone
};

// The word a preset type is stored under: "cut", "draw", or null for another type.
const char* PresetTypeWord(int32_t type);
// 0 for "cut", 1 for "draw" (exact), -1 otherwise.
int32_t PresetTypeFromWord(const char16_t* word);
