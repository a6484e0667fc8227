/*
 * Counts uses by reducing an object tree to its childless objects and giving each to a callback
 * that adds to a table owned by the caller. Nothing here clears a table, so repeated calls sum
 * several pages or objects, and a fresh total needs a fresh table.
 */
#include "operations/tree/NuboObjectUtilsCounters.h"

#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGlyph.h"

#include <vector>

namespace {

// Calls leaf on every childless object of the subtree, in drawing order, without recursion.
template <class Leaf> void ForEachLeaf(CZR_NuboObject* object, Leaf leaf)
{
    std::vector<CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        CZR_NuboObject* current = pending.back();
        pending.pop_back();
        // A null starting object ends here too, as it is put on the list unchecked.
        if (!current)
            continue;
        const auto& children = current->GetChildren();
        if (children.empty()) {
            leaf(*current);
            continue;
        }
        // The list is emptied from its end, so children are pushed backwards: A, B, C come off in
        // that order, with everything below A visited before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
}

} // namespace

void ColorCountAdd(ColorCountTable& table, uint32_t color)
{
    // A colour seen for the first time gets an entry of 0 from the map, which this raises to 1.
    ++table[color];
}

void ColorCountMerge(ColorCountTable& target, const ColorCountTable* source)
{
    if (!source)
        return;
    for (const auto& [color, count] : *source)
        target[color] += count;
}

CZR_NuboObjectUtilsColorCounter::~CZR_NuboObjectUtilsColorCounter() = default;

bool CZR_NuboObjectUtilsColorCounter::CountPage(CZR_NuboPage* page, ColorCountTable* table)
{
    // A page without a root still succeeds and adds nothing.
    if (!page || !table)
        return false;
    if (CZR_NuboObject* root = page->GetRoot())
        for (const auto& layer : root->GetChildren())
            CountObject(layer.get(), *table);
    return true;
}

void CZR_NuboObjectUtilsColorCounter::CountObject(CZR_NuboObject* object, ColorCountTable& table)
{
    ForEachLeaf(object, [&](CZR_NuboObject& leaf) {
        // Preset so that an object that reports no fill type is not counted.
        int32_t fillType = kFillNone;
        leaf.GetFillType(fillType);
        if (fillType != kFillColor)
            return;
        COLORREF color = 0;
        leaf.GetFillColor(color);
        ColorCountAdd(table, color);
    });
}

CZR_NuboObjectUtilsFontCounter::~CZR_NuboObjectUtilsFontCounter() = default;

void CZR_NuboObjectUtilsFontCounter::CountFonts(CZR_NuboObject* object, CZR_NuboFontUseCount& table)
{
    ForEachLeaf(object, [&](CZR_NuboObject& leaf) {
        if (leaf.GetKind() != kObjectKindGlyph)
            return;
        if (const auto* glyph = dynamic_cast<const CZR_NuboObjectGlyph*>(&leaf))
            table.AddFont(&glyph->font);
    });
}
