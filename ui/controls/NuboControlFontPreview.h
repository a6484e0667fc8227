#pragma once
// The grid of the "Font Preview" dialog: the selected text set in every installed font, one cell
// per font with the font's name under it. A press on a cell chooses or unchooses its font; the
// dialog's "Change font" is enabled while exactly one font is chosen, and "Display selection only"
// shows only the chosen fonts. Samples are clones of the text with the font changed, made 40 at a
// time as they come into view. The grid is the content of a scroll view scrolled in pixels.
// User-interface thread only.

#include "core/GraphicsContext.h"
#include "ui/framework/ControlScrollView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_NuboFont;
class CZR_NuboObject;

// What the grid asks of its dialog: the installed fonts and the "Change font" button.
class FontPreviewHost {
public:
    virtual int GetFontCount() = 0;
    // The font at the index; null when it cannot be had (its cell shows the name only).
    virtual const CZR_NuboFont* GetFont(int index) = 0;
    virtual std::u16string GetFontName(int index) = 0;
    virtual void EnableChangeFont(bool enable) = 0;

protected:
    ~FontPreviewHost() = default;
};

class CZR_NuboControlFontPreview : public CZR_ControlScrollViewContent {
public:
    static constexpr int kBatch = 40;
    static constexpr int kNameHeight = 14;

    explicit CZR_NuboControlFontPreview(FontPreviewHost* host = nullptr);
    ~CZR_NuboControlFontPreview() override;

    bool OnAttached() override;
    // The text the samples copy (none: empty frames with the names). Resets samples and choice.
    void SetText(const CZR_NuboObject* text);
    // frames only: redraws the cell outlines and nothing else.
    void Render(bool framesOnly);
    void PaintNow();
    void Resize();
    void Refresh();
    // The font index of the cell at the client point; -1 for none.
    int HitTest(int x, int y);
    void OnPress(int x, int y);
    // (width, content height), pixels.
    void GetContentSize(int& width, int& height) override;
    void ScrollTo(int x, int y) override;
    void OnScrolled(bool redraw) override;

    // The dialog's trackbar (position / 100); false when unchanged.
    bool SetZoom(double zoom);
    void SetChosenOnly(bool only);
    void ClearChosen();

    const std::vector<int32_t>& GetChosen() const { return m_chosen; }
    bool IsChosenOnly() const { return m_chosenOnly; }
    int GetColumns() const { return m_columns; }
    int GetLeftMargin() const { return m_leftMargin; }
    int GetColumnGap() const { return m_columnGap; }
    int GetContentHeight() const { return m_contentHeight; }
    // Cell width and height at the current zoom.
    int GetCellWidth() const;
    int GetCellHeight() const;
    size_t CountSamples() const;
    bool HasSample(int index) const;
    const CZR_NuboGraphicsContext& GetSurface() const { return m_surface; }

protected:
    // A clone of the text set in the font at the index, black; null when none can be made.
    virtual std::unique_ptr<CZR_NuboObject> MakeSample(int index);

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void MakeSamples(int first);
    void ComputeGeometry();
    int DisplayCount() const;
    int FontAtDisplay(int cell) const;
    int ScrollY();

    std::vector<int32_t> m_chosen;
    int32_t m_columns = 1;
    bool m_chosenOnly = false;
    int32_t m_leftMargin = 10;
    int32_t m_topMargin = 10;
    int32_t m_columnGap = 16;
    int32_t m_rowGap = 30;
    CZR_NuboGraphicsContext m_surface;
    int32_t m_height = 0;
    int32_t m_width = 400;
    int32_t m_contentHeight = 1;
    std::vector<std::unique_ptr<CZR_NuboObject>> m_samples;
    std::vector<uint8_t> m_tried; // a sample was asked for (made or not), so it is not asked again
    const CZR_NuboObject* m_text = nullptr;
    RECT m_sampleBox{0, 0, 100, 100};
    double m_zoom = 1.0;
    FontPreviewHost* m_host = nullptr;
};
