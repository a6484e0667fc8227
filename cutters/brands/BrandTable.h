#pragma once
// What tells the brands apart is mostly data: identity, capability words, the models in index
// order, the names shown for them and which rules of selection, value ranges and axis orientation
// the brand follows. One row per brand class (BrandRows.cpp); TableCutterBrand applies it.

#include <cstdint>
#include <span>

namespace brand_tables {

struct ModelRow {
    int32_t index; // the model index that selects it
    const char16_t* key;
    const char* settingsClass; // the settings class without "CZR_NuboCutterSettings_"
    int32_t sharesIndex; // -1, or the index whose settings object this index uses
};

struct ShownName {
    const char16_t* name;
    int32_t index;
};

// How SelectModel finds a model by name.
enum class SelectRule : uint8_t {
    Keys, // the model keys; always true
    Shown, // the select names; false when none matches
    TrueNoChange,
    AlwaysIndex0,
    AlwaysFalse,
    AnyIndex23,
};

// What GetCurrentModelName writes.
enum class NameRule : uint8_t {
    Keys, // the registered model name of the index
    Shown, // the name list entry of the index; nothing for an index it does not know
};

// How SetCurrentModelIndex takes a row of the model list.
enum class RowRule : uint8_t {
    Row, // the row is the index
    ShownIndex, // the index of the row's shown name; a row beyond them is used unchanged
    Ignore,
    Always23,
};

enum class SpeedRule : uint8_t {
    Base,
    Wide, // 0..200 / 1..255, "%d"
    BlackCat,
    Small, // 1..9 / 1..6
    Peldra,
    Saga,
    Kovari,
    Tavix,
    TavixIVorn,
    Graphtec,
    Janome,
    Katana,
    Knk,
    KnkForce,
    KnkOrbit,
    SkyCut,
    Mutoh,
    Pazzles,
    Roland,
    Pressure33,
    SilverBullet,
};

enum class OrientRule : uint8_t {
    Base,
    Brother,
    Craftwell,
    Silhouette,
    Janome,
    Graphtec,
    KnkForce,
    Pazzles,
    PazzlesVue,
    Roland,
    // A plain HP-GL plotter: the Roland's mapping from its front corner, so the plot reads as
    // the page does (X along the page, Y up from the media's edge).
    Plotter,
};

struct BrandRow {
    const char* className; // without "CZR_NuboCutter_"
    int32_t kind;
    int32_t brandId;
    int32_t originCorner;
    const char16_t* brandName;
    const char16_t* brandKey;
    const char16_t* displayName;
    uint32_t capabilities;
    uint32_t capabilities2;
    const char* driverClass;
    int32_t currentModel;
    bool unnamedModel; // registered straight into the models, without a model name
    std::span<const ModelRow> models;
    std::span<const ShownName> shown; // the rows of the model list; empty: the model keys
    std::span<const ShownName> selectNames; // empty: shown
    std::span<const ShownName> modelNames; // empty: selectNames
    SelectRule select;
    NameRule name;
    RowRule row;
    SpeedRule speed;
    OrientRule orient;
};

// Every built-in brand row, in the catalogue's construction order, then the plug-in brand's.
std::span<const BrandRow> BrandRows();
// The row of a brand class, or null.
const BrandRow* FindBrandRow(const char* className);

} // namespace brand_tables
