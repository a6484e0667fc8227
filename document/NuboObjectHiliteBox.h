#pragma once
// The highlight box (kind 6): a closed rectangular outline whose four corner nodes it remembers.
// Each glyph of a text owns one, sized to the glyph's advance and line height and transformed
// with it; the text code reads the corners to place the cursor and the glyph selection.

#include "document/NuboObject.h"

class CZR_NuboObjectHiliteBox : public CZR_NuboObject {
public:
    CZR_NuboObjectHiliteBox();
    ~CZR_NuboObjectHiliteBox() override;

    // Flag 2 keeps the id; flag 1 copies the outline and the matrix; the corners are bound on the
    // copy, which takes the source's two boxes.
    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;

    // Binds the corners to the nodes of the outline (the shadow's for the shadow styles): the last
    // sub-path of at least four nodes wins; blackout styles skip holes.
    void BindCorners();
    // Rebuilds the outline as the rectangle (0, 0) to (width, height) in the box's own units.
    bool SetRect(double width, double height);

    CZR_NuboPathNode* GetTopLeft() const { return m_topLeft; }
    CZR_NuboPathNode* GetTopRight() const { return m_topRight; }
    CZR_NuboPathNode* GetBottomLeft() const { return m_bottomLeft; }
    CZR_NuboPathNode* GetBottomRight() const { return m_bottomRight; }

private:
    CZR_NuboPathNode* m_topLeft = nullptr; // nodes of the own (or shadow) outline; not owned
    CZR_NuboPathNode* m_topRight = nullptr;
    CZR_NuboPathNode* m_bottomLeft = nullptr;
    CZR_NuboPathNode* m_bottomRight = nullptr;
};
