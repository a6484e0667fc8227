#pragma once
// Most cutter models differ only in values: their defaults, what their constructor puts into the
// capability words, which registration marks they carry and which standard presets they offer. Those
// values live in three tables (ModelTables.cpp), one row per model class and keyed by the class's
// name; TableModelSettings applies a class's rows. The named model classes (ModelClasses.h) are
// thin subclasses of it, so the class tree stays what the brands and drivers test for.

#include "cutters/CutterSettings.h"
#include "cutters/models/HpglSettings.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <span>

class CZR_NuboRegMarksBase;

// The value a table gives for "leave this field alone".
inline constexpr int32_t kLeave = INT32_MIN;

namespace model_tables {

// What reset bit 0x80 writes into the serial parameters. Byte size 8 and no parity go with every
// row that writes at all.
struct SerialDefaults {
    bool write = false;
    int32_t baud = 0;
    int32_t flow = 0;
    int32_t networkPort = kLeave;
    int32_t readTotal = kLeave;
    int32_t writeTotal = kLeave;
    int32_t readInterval = kLeave;
    int32_t xon = 0x11;
    int32_t xoff = 0x13;
    int32_t outPipe = kLeave;
    int32_t inPipe = kLeave;

    constexpr SerialDefaults Port(int32_t port) const
    {
        SerialDefaults copy = *this;
        copy.networkPort = port;
        return copy;
    }
    constexpr SerialDefaults Timeouts(int32_t read, int32_t write, int32_t interval) const
    {
        SerialDefaults copy = *this;
        copy.readTotal = read;
        copy.writeTotal = write;
        copy.readInterval = interval;
        return copy;
    }
    constexpr SerialDefaults XonXoff(int32_t on, int32_t off) const
    {
        SerialDefaults copy = *this;
        copy.xon = on;
        copy.xoff = off;
        return copy;
    }
    constexpr SerialDefaults Pipes(int32_t out, int32_t in) const
    {
        SerialDefaults copy = *this;
        copy.outPipe = out;
        copy.inPipe = in;
        return copy;
    }
};

struct StepsPerInch {
    int32_t nominal;
    int32_t x;
    int32_t y;
};

struct Pair {
    int32_t a;
    int32_t b;
};

// What a model's reset writes with every mask bit; the groups follow the base reset's bits.
struct ModelResetRow {
    const char* name;
    StepsPerInch steps; // bit 0x1
    Pair laser; // the factory pair always, the user's pair under 0x10
    Pair compensation; // blade width and minimum angle, bit 0x2
    Pair blade; // the first tool's blade offset and overcut in device steps, bit 0x2
    bool softwareSpeedForce; // bit 0x1000
    int32_t cutmode; // bit 0x200
    int32_t p2cRegmarks; // bit 0x4, or kLeave
    uint32_t connectionKinds; // always
    int32_t connectionType; // always, or kLeave
    SerialDefaults serial; // bit 0x80
    uint32_t morePorts; // port records bit 0x100 clears besides usb, serial, parallel, Bluetooth, local network
    int32_t curveResolution; // bit 0x800, or kLeave
    int32_t commandLang; // bit 0x2000, or kLeave
};

// The registration-mark designs the model classes build, with the values their constructors give.
enum class Marks {
    None,
    Plain3t, // CZR_NuboRegMarks, three marks along the top
    Peldra3t, // CZR_NuboRegMarksPeldra, "3t", default thickness 0.7
    Gazelle3t,
    AutoScan, // CZR_NuboRegMarks_AutoScan with its own defaults
    Kovari, // number labels and arrow on
    Tenneth, // CZR_NuboRegMarks_AutoScanTenneth
    Lazora3,
    Torrin3,
    Mutoh,
    Summa,
    SummaOposXY,
    Tavix,
    TavixIVorn,
    Pazzles,
    Graphtec,
    Roland,
    Silhouette,
};

// Which marks GetRegMarks hands out.
enum class MarksOut { None, First, Second, SecondForOposXY };

// Switches a constructor sets.
enum : uint32_t {
    kSetOptionA = 0x1,
    kSetOptionB = 0x2,
    kSetOptionsCDE = 0x4,
    kSetAutoScan = 0x8, // auto_scan_regmarks 1
    kHideBladeValues = 0x10, // show_blade_values and list_user_blade_presets off
    kResetBothMarks = 0x20, // the constructor resets the second marks too
    kResetSecondMarksAlways = 0x40, // every model reset also resets the second marks
    kCustomPreset10And50 = 0x80, // the material manager's custom preset starts at speed 10, pressure 50
    kResetInConstructor = 0x100, // the constructor runs the model reset before the marks' reset
    kResetIgnoresMask = 0x200, // every reset writes every group
};

struct ModelClassRow {
    const char* name;
    const char16_t* fixedKey; // null: the brand's key
    const char16_t* defaultKey; // the key when the brand gives none
    uint32_t featureFlags; // ORed in
    int32_t modelVariant; // or kLeave
    int32_t commandLang; // or kLeave
    Marks firstMarks;
    Marks secondMarks;
    int32_t regMarksMode;
    MarksOut marksOut;
    uint32_t switches;
};

struct MaterialRow {
    const char16_t* name;
    int32_t type; // 0 cut, 1 draw
    int32_t speed;
    int32_t pressure;
    int32_t passes; // 0: the constructor's, not flagged
    int32_t moveSpeed; // 0: the constructor's (equal to the speed)
    bool isDefault;
};

struct MaterialList {
    std::span<const MaterialRow> rows;
    Pair custom; // the custom preset's speed and pressure
    bool passesOnEvery = false; // every preset carries passes 1 with its flag
};

enum class BladeList {
    Base, // the base operation: "Blade" from the tool's offset, "Pen"
    Values, // "Blade" with the row's offset and overcut, "Pen"
    None,
};

struct ModelPresetRow {
    const char* name;
    BladeList blade;
    Pair bladeValues;
    const MaterialList* materials; // null: the base operation
};

// The parent of a model class in the class tree, or null for a class whose parent is no table
// class (ModelClasses.cpp).
const char* ModelParentName(const char* className);

// Null for a class without a row; the callers fall back on a row that leaves everything. The
// constructor row of a class without one of its own is its parent's.
const ModelResetRow* FindResetRow(const char* className);
const ModelClassRow* FindClassRow(const char* className);
const ModelPresetRow* FindPresetRow(const char* className);
std::span<const ModelResetRow> ResetRows();

// Applies a reset row to the settings for the groups of the mask.
void ApplyResetRow(CZR_NuboCutterSettings& settings, const ModelResetRow& row, uint32_t mask);
std::unique_ptr<CZR_NuboRegMarksBase> MakeMarks(Marks design, CZR_NuboCutter* owner);
// The constructor's values of a class row (not the marks).
void ApplyClassRow(CZR_NuboCutterSettings& settings, const ModelClassRow& row);
void AddBladePresets(CZR_NuboCutterSettings& settings, const ModelPresetRow* row);
// Adds a material list to a manager and sets its custom preset.
void AddMaterialList(CZR_NuboCutMaterialPresetManager& manager, const MaterialList& list);
void AddMaterialPresets(CZR_NuboCutterSettings& settings, const ModelPresetRow* row);

} // namespace model_tables

// A model class whose behaviour is its table rows. `className` names the rows (the class name
// without its "CZR_NuboCutterSettings_" prefix).
template <class Base> class TableModelSettings : public Base {
public:
    TableModelSettings(CZR_NuboCutter* owner, const char16_t* modelKey, const char* className);
    ~TableModelSettings() override;

    void ResetDefaults(uint32_t mask) override;
    int32_t GetRegMarksMode() override;
    CZR_NuboRegMarksBase* GetRegMarks() override;
    void CreateFactoryBladePresets() override;
    void CreateFactoryMaterialPresets() override;

    const char* GetModelClassName() const { return class_name; }

    std::unique_ptr<CZR_NuboRegMarksBase> first_marks;
    std::unique_ptr<CZR_NuboRegMarksBase> second_marks;

protected:
    const char* class_name;
    const model_tables::ModelResetRow* reset_row;
    const model_tables::ModelClassRow* class_row;
    const model_tables::ModelPresetRow* preset_row;
};

extern template class TableModelSettings<CZR_NuboCutterSettings>;
extern template class TableModelSettings<CZR_NuboCutterSettings_Hpgl>;

// Declares a model class whose behaviour is its table rows: constructed by the brand with a model
// key, and by its own subclasses with theirs and their class name.
#define NUBO_DECLARE_TABLE_MODEL(Name, Parent)                                                                         \
    class CZR_NuboCutterSettings_##Name : public Parent {                                                              \
    public:                                                                                                            \
        explicit CZR_NuboCutterSettings_##Name(CZR_NuboCutter* owner, const char16_t* modelKey = nullptr)              \
            : Parent(owner, modelKey, #Name)                                                                           \
        {                                                                                                              \
        }                                                                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        CZR_NuboCutterSettings_##Name(CZR_NuboCutter* owner, const char16_t* modelKey, const char* className)          \
            : Parent(owner, modelKey, className)                                                                       \
        {                                                                                                              \
        }                                                                                                              \
    };
