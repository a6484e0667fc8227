#pragma once
// Counting what a project uses, for the project information dialog: the solid fill colours of a
// page's objects, and the fonts of all glyphs.
//
// User-interface thread only.

#include "operations/NuboObjectUtilsBase.h"

#include <cstdint>
#include <map>

class CZR_NuboFontUseCount;

// Colour (0xBBGGRR) to the number of childless objects filled with it.
using ColorCountTable = std::map<uint32_t, int32_t>;

// One more use of the colour.
void ColorCountAdd(ColorCountTable& table, uint32_t color);
// Adds every count of source to target; nothing for no source.
void ColorCountMerge(ColorCountTable& target, const ColorCountTable* source);

class CZR_NuboObjectUtilsColorCounter : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsColorCounter() override;

    // Counts the objects of every layer of the page; false for no page or no table.
    bool CountPage(CZR_NuboPage* page, ColorCountTable* table);
    // A childless object with a solid fill adds its fill colour; a container passes its children
    // on. Outline colours and the fills of containers are never counted.
    void CountObject(CZR_NuboObject* object, ColorCountTable& table);
};

class CZR_NuboObjectUtilsFontCounter : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsFontCounter() override;

    // Every glyph of the object's subtree adds its font.
    void CountFonts(CZR_NuboObject* object, CZR_NuboFontUseCount& table);
};
