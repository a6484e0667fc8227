#pragma once
// The tool options bar: the strip between the main window's top strip and the canvas that shows
// the settings of the current tool. It owns one section per tool kind for the life of the main
// window, embeds exactly one of them at a time and refreshes it when it is shown; the others stay
// parked with their controls alive. User-interface thread only.

#include "ui/framework/Dialog.h"

#include <memory>

class CZR_NuboFooterSectionUI;
class CZR_NuboFooterSectionUI_ToolRuler;
class CZR_NuboFooterSectionUI_ToolZoom;
class CZR_NuboSelection;
class NuboCanvasHost;

class CZR_NuboFooterUI : public CZR_Dialog {
public:
    // The main window's item the bar takes the place of, and the bar's own page.
    static constexpr int kPlaceItem = 1899;
    static constexpr unsigned kTemplate = 751;
    static constexpr int kChildId = 2965;

    explicit CZR_NuboFooterUI(NuboCanvasHost* owner);
    ~CZR_NuboFooterUI() override;

    virtual void BuildSections();
    // The bar window's rectangle in its parent's client coordinates.
    virtual void GetRectInParent(RECT& out);
    // Builds the bar's window on item 1899 of the parent (the main window); false when the parent
    // has no such item or the page cannot be made.
    virtual bool Create(HWND parent);
    virtual void ShowSection(int number);
    virtual void HideSection();
    virtual void UpdateSectionFromSelection(CZR_NuboSelection* selection);

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;

    CZR_NuboFooterSectionUI_ToolZoom* GetZoomSection() const;
    CZR_NuboFooterSectionUI_ToolRuler* GetRulerSection() const;
    // The section object a number shows (the empty one for numbers without their own); null for 0
    // and where the section is not built.
    CZR_NuboFooterSectionUI* GetSectionForNumber(int number) const;
    NuboCanvasHost* GetOwner() const { return m_owner; }
    int GetShownNumber() const { return m_shownNumber; }
    CZR_NuboFooterSectionUI* GetShownSection() const { return m_shown; }

protected:
    NuboCanvasHost* m_owner = nullptr;
    int m_shownNumber = 0;
    CZR_NuboFooterSectionUI* m_shown = nullptr;
    std::unique_ptr<CZR_NuboFooterSectionUI> m_empty, m_arrow, m_node, m_zoom, m_pen, m_freehand, m_brush, m_eraser,
        m_ruler, m_bridge, m_arch, m_textPath, m_roundRect, m_star, m_polygon, m_spiral, m_crop, m_dropper;
};

// The bar the main window builds: with the pen section.
class CZR_NuboFooterUI4 : public CZR_NuboFooterUI {
public:
    using CZR_NuboFooterUI::CZR_NuboFooterUI;
    void BuildSections() override;
};
