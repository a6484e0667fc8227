#pragma once
// The program's internal clipboard: free-standing clones of objects copied from a page's
// selection, with their former parents' transforms applied, pasted back as fresh clones that
// become new layers. Each paste numbers the names (" (1)", " (2)", ...) and a plain paste lands a
// further 0.25 inch right and down. It also fills an area of a page with a grid of copies.
// Exchanging objects with the system clipboard is the main window's business, not this class's.
//
// Used on the user-interface thread only.

#include "document/NuboObject.h"

class CZR_NuboFontManager;
class CZR_NuboPage;
class CZR_NuboSelection;
class NuboUndoRecorder;

// The area record of FillWithCopies, in inches.
struct NuboFillArea {
    double width = 0.0; // the clipboard's size (not used by the fill)
    double height = 0.0;
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    double gap = 0.1;
};

class CZR_NuboClipboard {
public:
    static constexpr double kPasteStep = 0.25; // inches, per offset paste

    CZR_NuboClipboard() = default;
    ~CZR_NuboClipboard() { Clear(); }
    CZR_NuboClipboard(const CZR_NuboClipboard&) = delete;
    CZR_NuboClipboard& operator=(const CZR_NuboClipboard&) = delete;

    void Clear();
    // Clones the selected objects (last first) with their ancestors' transforms applied. The paste
    // offset goes back to 0 (also when the selection is none, which gives false).
    bool Copy(const CZR_NuboSelection* selection);
    // Clones of the held objects become new layers of page and its selection. With offset each
    // paste lands kPasteStep further right and down.
    bool Paste(CZR_NuboPage* page, bool offset, NuboUndoRecorder* undoAction, CZR_NuboFontManager* fontManager);
    // One held object: its size; several: the size of their union, measured from their true
    // extent also at negative coordinates. Inches.
    void GetSize(double& width, double& height) const;
    // A layer folder "<Fill>" holding a grid of copies of objects over the area.
    bool FillWithCopies(const NuboObjectList& objects, CZR_NuboPage* page, const NuboFillArea& area);

    const NuboOwnedObjectList& GetObjects() const { return m_objects; }
    // The held objects, for FillWithCopies.
    NuboObjectList GetObjectList() const;
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    double GetOriginX() const { return m_originX; }
    double GetOriginY() const { return m_originY; }
    double GetOffsetX() const { return m_offsetX; }
    double GetOffsetY() const { return m_offsetY; }
    int32_t GetPasteCounter() const { return m_pasteCounter; }

private:
    NuboOwnedObjectList m_objects;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_originX = 0.0;
    double m_originY = 0.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    int32_t m_pasteCounter = 0;
};
