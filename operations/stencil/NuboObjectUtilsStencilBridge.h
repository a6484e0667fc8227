#pragma once
// Stencil bridges: a straight strip drawn across shapes so that a stencil holds together. In cut
// mode the strip is cut out of every object it touches; in weld mode the objects the strip
// touches under the first input that has any are united with it into one new shape on the page.

#include "operations/NuboObjectUtilsBase.h"

#include <memory>

class CZR_NuboObjectShape;

class CZR_NuboObjectUtilsStencilBridge : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsStencilBridge() override;

    // The strip from start to end (inches) and width wide (inches). The number of objects
    // replaced or taken; 0 when nothing changed. Hidden and locked objects are never touched.
    long Apply(CZR_NuboPage* page, double startX, double startY, double endX, double endY, bool cutMode,
               double width);
    // Cut mode: the object (containers by their children) less the bridge, in its place.
    void CutBridge(CZR_NuboObject* object, CZR_NuboObjectShape& bridge);
    // Weld mode: collects the objects the bridge touches; a text is replaced by its glyph shapes
    // when the bridge misses it, and noted for rebuilding when it touches some of its glyphs.
    void TakeTouching(CZR_NuboObject* object, CZR_NuboObjectShape& bridge);

private:
    NuboObjectList m_taken; // weld mode: objects and glyphs to unite with the bridge
    NuboObjectList m_texts; // weld mode: texts whose touched glyphs are taken
    long m_count = 0;
};
