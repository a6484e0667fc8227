#pragma once
// Draws a list of leaf objects scaled to fit a rectangle of a drawing context, keeping the aspect
// ratio and centred: the layer thumbnails and the small previews of the program.

#include "document/NuboObject.h"

class CZR_NuboPreviewRenderer {
public:
    // Appends the leaf objects of objects, descending into the group kinds (1, 16, 18, 19, 23,
    // 24); without includeHidden only visible objects and the contents of visible groups.
    void CollectDrawableObjects(const NuboObjectList& objects, bool includeHidden);
    // Fits the union box of the collected objects into the rectangle (pixels), centres it, sets
    // the line width to one device pixel and draws each object with the flags. A zero width or
    // height counts as 1. False when the context has no cairo context or nothing is collected.
    bool DrawObjects(CZR_NuboGraphicsContext& context, double left, double top, double right, double bottom,
                     uint32_t flags);

    const NuboObjectList& Objects() const { return m_objects; }
    double GetScale() const { return m_scale; }
    double GetTranslationX() const { return m_translateX; }
    double GetTranslationY() const { return m_translateY; }

private:
    NuboObjectList m_objects;
    double m_scale = 1.0;
    double m_translateX = 0.0;
    double m_translateY = 0.0;
};
