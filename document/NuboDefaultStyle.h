#pragma once
// The appearance every new object of the drawing tools gets, and that the appearance section of
// the properties panel edits while nothing is selected; beside it, the program-wide registry of
// owned object lists that the main window keeps. User-interface thread only.

#include "document/NuboObject.h"

#include <memory>
#include <vector>

class CZR_NuboFillPattern;
class CZR_NuboGradient;
class CZR_NuboPen;

class CZR_NuboDefaultStyle {
public:
    CZR_NuboDefaultStyle();
    ~CZR_NuboDefaultStyle();
    CZR_NuboDefaultStyle(const CZR_NuboDefaultStyle&) = delete;
    CZR_NuboDefaultStyle& operator=(const CZR_NuboDefaultStyle&) = delete;

    // The one style of the program.
    static CZR_NuboDefaultStyle& Get();

    // Back to the values the program starts with.
    void Reset();
    // Fill colour, type and alpha, then the pattern (type 2) or the gradient fitted to the
    // object's curve box (type 3).
    void ApplyFill(CZR_NuboObject& object) const;
    // Stroke colour, type, alpha, width, cap, join and miter limit, then the pen (type 2).
    void ApplyStroke(CZR_NuboObject& object) const;
    // A copy of the pattern when its picture file exists; none otherwise.
    void SetPattern(const CZR_NuboFillPattern* pattern);
    // A pen of its own with the given pen's colour, names and ids; none clears it.
    void SetPen(const CZR_NuboPen* pen);

    int32_t reserved[3] = {0, 2, 0};
    int32_t fillType = kFillColor;
    COLORREF fillColor = 0;
    double fillAlpha = 1.0;
    std::unique_ptr<CZR_NuboFillPattern> pattern;
    std::unique_ptr<CZR_NuboGradient> gradient;
    int32_t strokeType = kStrokeColor;
    COLORREF strokeColor = 0;
    double strokeAlpha = 1.0;
    std::unique_ptr<CZR_NuboPen> pen;
    double strokeWidth = 1.0;
    int32_t lineCap = 0;
    int32_t lineJoin = 0;
    double miterLimit = 10.0;
};

// One entry of the object-list registry: owned objects and a flag.
struct NuboObjectListEntry {
    NuboOwnedObjectList objects;
    int32_t flag = 0;
};

// A new empty entry (flag 0), unless an entry with flag 0 is there already: then null.
NuboObjectListEntry* CreateObjectListEntry();
// Deletes every object of every entry and the entries.
void ClearObjectListRegistry();
