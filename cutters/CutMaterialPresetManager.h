#pragma once
// Material presets: the settings that suit one material (speed and pressure, cut or draw, and
// where the model has them the blade preset, offsets, passes, quality, depths and tool speeds).
// Every cutter model owns one manager with its standard presets, the user's presets (the file
// "Cut_<model key>.xml"), one custom preset, a type filter that hides cut or draw presets, and the
// current preset.
//
// The list index the cut dialogs use: 0 to S-1 the visible standard presets, S the custom preset,
// S+1+j the visible user preset j. The visible lists change only when a type filter is applied.

#include "core/WideStringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_RegistryKey;
class CZR_XmlWriter;
class FilePath;
class XmlElement;

class CZR_NuboCutMaterialPreset {
public:
    // Which values the preset carries.
    static constexpr uint32_t kFlagSpeed = 0x0001;
    static constexpr uint32_t kFlagPressure = 0x0002;
    static constexpr uint32_t kFlagHolder = 0x0004;
    static constexpr uint32_t kFlagOffset = 0x0008;
    static constexpr uint32_t kFlagOffsetIndex = 0x0010;
    static constexpr uint32_t kFlagOvercut = 0x0020;
    static constexpr uint32_t kFlagOvercutIndex = 0x0040;
    static constexpr uint32_t kFlagPasses = 0x0080;
    static constexpr uint32_t kFlagQuality = 0x0100;
    static constexpr uint32_t kFlagAbt = 0x0200;
    static constexpr uint32_t kFlagStartDepth = 0x0400;
    static constexpr uint32_t kFlagEndDepth = 0x0800;
    static constexpr uint32_t kFlagMoveSpeed = 0x1000;
    static constexpr uint32_t kFlagPlungeSpeed = 0x2000;
    static constexpr uint32_t kFlagLiftSpeed = 0x4000;
    static constexpr uint32_t kAllFlags = 0xFFFF;

    static constexpr int32_t kTypeCut = 0;
    static constexpr int32_t kTypeDraw = 1;

    CZR_NuboCutMaterialPreset() = default;
    // Speed, pressure and move speed flagged; the three tool speeds equal the speed.
    CZR_NuboCutMaterialPreset(const char16_t* presetName, int32_t presetSpeed, int32_t presetPressure,
                              int32_t presetType);
    CZR_NuboCutMaterialPreset(const CZR_NuboCutMaterialPreset&) = default;
    CZR_NuboCutMaterialPreset& operator=(const CZR_NuboCutMaterialPreset&) = default;
    virtual ~CZR_NuboCutMaterialPreset() = default;

    virtual bool IsSameNameAndType(const CZR_NuboCutMaterialPreset& other) const;
    virtual bool IsEqual(const CZR_NuboCutMaterialPreset& other, bool compareStandard) const;
    virtual bool IsEqualIgnoringType(const CZR_NuboCutMaterialPreset& other) const;
    // Pressure, speed, standard mark, name, type and flags, then every value now flagged;
    // holderStandard and availableFlags stay.
    virtual void Assign(const CZR_NuboCutMaterialPreset& source);
    // Sets the flag of every attribute present; false only for a missing element.
    [[nodiscard]] virtual bool ReadXml(const XmlElement& element);
    virtual void WriteXml(CZR_XmlWriter& writer) const;
    virtual void WriteRegistry(CZR_RegistryKey& key, const char16_t* prefix) const;
    virtual void ReadRegistry(CZR_RegistryKey& key, const char16_t* prefix);
    std::unique_ptr<CZR_NuboCutMaterialPreset> Clone() const;
    const WideStringBuffer& GetName() const { return name; }

    WideStringBuffer name;
    int32_t pressure = 0;
    int32_t speed = 0;
    int32_t type = kTypeCut;
    WideStringBuffer holder; // the blade preset that goes with the material
    bool holderStandard = true; // holder names a standard blade preset
    int32_t offset = 0;
    int32_t offsetIndex = 0;
    int32_t overcut = 0;
    int32_t overcutIndex = 0;
    int32_t passes = 1;
    int32_t qualityIndex = 0;
    int32_t startDepth = 0;
    int32_t endDepth = 0;
    int32_t moveSpeed = 0;
    int32_t plungeSpeed = 0;
    int32_t liftSpeed = 0;
    uint32_t flags = 0;
    uint32_t availableFlags = 0; // what the cut settings offered when the preset was made
    bool abt = false;
    bool standard = true;

private:
    bool FlaggedValuesEqual(const CZR_NuboCutMaterialPreset& other) const;
    void CopyFlaggedValues(const CZR_NuboCutMaterialPreset& source);
};

class CZR_NuboCutMaterialPresetManager {
public:
    // Options of AddUser and RemoveUserAt.
    static constexpr uint32_t kAlsoLinked = 0x0001;
    static constexpr uint32_t kSetModified = 0x0002;
    static constexpr uint32_t kUniqueName = 0x0004;
    // Options of the value searches.
    static constexpr uint32_t kNeedFlags = 0x0002;
    static constexpr uint32_t kSameName = 0x10000;
    // Type filters.
    static constexpr int32_t kFilterAll = 0;
    static constexpr int32_t kFilterCut = 1;
    static constexpr int32_t kFilterDraw = 2;

    explicit CZR_NuboCutMaterialPresetManager(const char16_t* name = u"");
    CZR_NuboCutMaterialPresetManager(const CZR_NuboCutMaterialPresetManager&) = delete;
    CZR_NuboCutMaterialPresetManager& operator=(const CZR_NuboCutMaterialPresetManager&) = delete;
    virtual ~CZR_NuboCutMaterialPresetManager();

    virtual CZR_NuboCutMaterialPresetManager* GetManager();
    [[nodiscard]] virtual bool Load(const FilePath& path, bool clearFirst);
    virtual void Clear();
    [[nodiscard]] virtual bool Save(const FilePath& path, bool force);
    // With the default mark the preset becomes the default and current one, and the custom preset
    // takes its speed and pressure.
    virtual bool AddStandard(std::unique_ptr<CZR_NuboCutMaterialPreset> preset, bool isDefault);
    virtual bool AddUser(std::unique_ptr<CZR_NuboCutMaterialPreset> preset, uint32_t options);
    // index counts the visible user presets.
    virtual bool RemoveUserAt(int32_t index, uint32_t options);
    virtual CZR_NuboCutMaterialPreset* GetAt(int32_t listIndex);
    virtual CZR_NuboCutMaterialPreset* GetStandardAt(int32_t index);
    virtual CZR_NuboCutMaterialPreset* GetUserAt(int32_t index);
    virtual int32_t GetStandardCount();
    virtual CZR_NuboCutMaterialPreset* GetCustom(int32_t* listIndex);
    virtual CZR_NuboCutMaterialPreset* FindBySpeedPressureType(int32_t speedValue, int32_t pressureValue,
                                                               const char16_t* presetName, int32_t presetType);
    virtual CZR_NuboCutMaterialPreset* FindBySpeedPressure(int32_t speedValue, int32_t pressureValue,
                                                           const char16_t* presetName);
    // The matching preset, else the custom preset (index S); with kSameName the custom preset only
    // when its name is the query's.
    virtual CZR_NuboCutMaterialPreset* FindMatchOrCustom(const CZR_NuboCutMaterialPreset* query, uint32_t options,
                                                         int32_t* listIndex);
    virtual CZR_NuboCutMaterialPreset* FindSameValues(const CZR_NuboCutMaterialPreset* query, uint32_t options,
                                                      int32_t* listIndex);
    virtual CZR_NuboCutMaterialPreset* FindSameValuesStandard(const CZR_NuboCutMaterialPreset* query, uint32_t options,
                                                              int32_t* index);
    virtual CZR_NuboCutMaterialPreset* FindSameValuesUser(const CZR_NuboCutMaterialPreset* query, uint32_t options,
                                                          int32_t* listIndex);
    virtual CZR_NuboCutMaterialPreset* FindStandardBySpeedPressure(int32_t speedValue, int32_t pressureValue,
                                                                   const char16_t* presetName, int32_t* index);
    virtual CZR_NuboCutMaterialPreset* FindUserBySpeedPressure(int32_t speedValue, int32_t pressureValue,
                                                               const char16_t* presetName, int32_t* index);
    // Exact, over the owning lists whatever the filter: bit 1 standard, bit 2 user.
    virtual CZR_NuboCutMaterialPreset* FindByNameIn(const char16_t* presetName, uint32_t lists);
    virtual CZR_NuboCutMaterialPreset* FindByName(const char16_t* presetName, int32_t* listIndex);
    virtual CZR_NuboCutMaterialPreset* FindByNameNoCase(const char16_t* presetName, int32_t* listIndex);
    virtual CZR_NuboCutMaterialPreset* GetFirstStandardDraw(int32_t* index);
    // The preset pen drawing starts from: the first of the list when it draws (index 0), else none.
    CZR_NuboCutMaterialPreset* FindPenPreset(int32_t* index);
    virtual int32_t IndexOf(const CZR_NuboCutMaterialPreset* preset);
    virtual void SetCurrent(CZR_NuboCutMaterialPreset* preset);
    virtual void SetCurrentByIndex(int32_t listIndex);
    virtual CZR_NuboCutMaterialPreset* GetCurrent(int32_t* listIndex);

    void SetTypeFilter(int32_t filter);
    void ReapplyTypeFilters() { SetTypeFilter(typeFilter); }
    void NoteSelected(CZR_NuboCutMaterialPreset* preset);
    void AddLinkedRef(CZR_NuboCutMaterialPresetManager* ref) { linkedRefs.push_back(ref); }

    int32_t typeFilter = kFilterAll;
    CZR_NuboCutMaterialPreset* defaultPreset = nullptr;
    CZR_NuboCutMaterialPreset custom;
    CZR_NuboCutMaterialPreset* lastDraw = nullptr;
    CZR_NuboCutMaterialPreset* lastCut = nullptr;
    std::vector<CZR_NuboCutMaterialPreset*> visibleStandard; // not owned
    std::vector<CZR_NuboCutMaterialPreset*> visibleUser; // not owned
    std::vector<std::unique_ptr<CZR_NuboCutMaterialPreset>> standardPresets;
    std::vector<std::unique_ptr<CZR_NuboCutMaterialPreset>> userPresets;
    WideStringBuffer listName;
    bool modified = false;
    std::vector<CZR_NuboCutMaterialPresetManager*> linkedRefs; // not owned
    CZR_NuboCutMaterialPreset* current = nullptr;
    CZR_NuboCutMaterialPreset* lastAdded = nullptr;

private:
    bool NameInUse(const char16_t* presetName) const;
    CZR_NuboCutMaterialPreset* FindSameValuesIn(const std::vector<CZR_NuboCutMaterialPreset*>& list,
                                                const CZR_NuboCutMaterialPreset* query, uint32_t options,
                                                bool compareHolder, int32_t firstIndex, int32_t* index);
    CZR_NuboCutMaterialPreset* FindBySpeedPressureIn(const std::vector<CZR_NuboCutMaterialPreset*>& list,
                                                     int32_t speedValue, int32_t pressureValue,
                                                     const char16_t* presetName, bool nameNoCase,
                                                     const int32_t* presetType, int32_t* index);
};

// Keeps its own lists (standard presets from the model, copies of the owner's user presets), its
// own filter, current and custom preset; loading and saving are the owner's business.
class CZR_NuboCutMaterialPresetManagerRef : public CZR_NuboCutMaterialPresetManager {
public:
    explicit CZR_NuboCutMaterialPresetManagerRef(CZR_NuboCutMaterialPresetManager* referencedManager)
        : referenced(referencedManager)
    {
    }
    // Leaves the owner's list of linked managers, so neither outlives the other's pointer.
    ~CZR_NuboCutMaterialPresetManagerRef() override;

    CZR_NuboCutMaterialPresetManager* GetManager() override { return referenced ? referenced : this; }
    [[nodiscard]] bool Load(const FilePath&, bool) override { return true; }
    [[nodiscard]] bool Save(const FilePath&, bool) override { return true; }

    CZR_NuboCutMaterialPresetManager* referenced; // null once the owner is gone
};
