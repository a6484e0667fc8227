#pragma once
// Owner-drawn font lists: each listed font shows its name and a sample drawn in the font itself.
// One preview list serves the Text > Font menu, the Text section's font box and the design
// library's font views; the items point at fonts the font manager keeps, so the owner rebuilds the
// list whenever it rebuilds the fonts. User-interface thread only.

#include "platform/window/WindowTypes.h"
#include "ui/controls/Menu.h"

#include <memory>
#include <vector>

class CZR_NuboFont;
class CZR_NuboFontPreviewList;

// The sample every item draws in its own font.
inline constexpr const char16_t* kFontSampleText = u"abcdeABCDE";
// The sample starts this far after the widest name of the list, or after the name in a combo
// box's edit field.
inline constexpr int kSampleGapAfterWidest = 8;
inline constexpr int kSampleGapInEditField = 16;
inline constexpr int kNameLeft = 4;
// Draw modes: 0 a menu or combo box, 2 a report list view (name in column 0, sample in column 1).
inline constexpr int kFontPreviewReportMode = 2;

class CZR_NuboFontPreviewItem {
public:
    CZR_NuboFontPreviewItem(CZR_NuboFont* font, CZR_NuboFontPreviewList* list) : m_font(font), m_list(list) {}
    CZR_NuboFontPreviewItem(const CZR_NuboFontPreviewItem&) = delete;
    CZR_NuboFontPreviewItem& operator=(const CZR_NuboFontPreviewItem&) = delete;
    ~CZR_NuboFontPreviewItem();

    // Draws the item into an owner-draw record; always true.
    bool Draw(DRAWITEMSTRUCT* item, int mode);
    // A Digi font with its stored preview image; false for any other font or an unreadable file.
    bool DrawDigiFont(DRAWITEMSTRUCT* item, int mode);

    CZR_NuboFont* GetFont() const { return m_font; }
    // Where the sample begins for an item left edge, as the draw places it (mode 0).
    int SampleLeft(HDC dc, int left, bool editField) const;

private:
    HFONT m_sampleFont = nullptr;
    CZR_NuboFont* m_font = nullptr;
    CZR_NuboFontPreviewList* m_list = nullptr;
};

class CZR_NuboFontPreviewList {
public:
    CZR_NuboFontPreviewList() = default;
    CZR_NuboFontPreviewList(const CZR_NuboFontPreviewList&) = delete;
    CZR_NuboFontPreviewList& operator=(const CZR_NuboFontPreviewList&) = delete;
    ~CZR_NuboFontPreviewList();

    // Rebuilds the items from the fonts (in their order) and measures the widest name; true.
    bool Build(const std::vector<std::unique_ptr<CZR_NuboFont>>& fonts, HWND window);
    void Clear();
    // False for an index outside the list.
    bool RemoveAt(int index);

    size_t Count() const { return m_items.size(); }
    CZR_NuboFontPreviewItem* Item(size_t index) const
    {
        return index < m_items.size() ? m_items[index].get() : nullptr;
    }
    int GetWidestName() const { return m_widestName; }
    HBRUSH GetHighlightBrush() const { return m_highlightBrush; }
    HBRUSH GetBackgroundBrush() const { return m_backgroundBrush; }

private:
    std::vector<std::unique_ptr<CZR_NuboFontPreviewItem>> m_items;
    int m_widestName = 0;
    HBRUSH m_highlightBrush = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
};

// The Text > Font submenu: one owner-drawn item per installed font, command 7000 + index.
class CZR_NuboFontMenu : public CZR_Menu {
public:
    CZR_NuboFontMenu() = default;
    ~CZR_NuboFontMenu() override;

    void Fill(const std::vector<std::unique_ptr<CZR_NuboFont>>& fonts, HWND window);
    // Every item with text becomes owner-drawn with the preview item of its position.
    bool MakeOwnerDraw(bool flag) override;
    // Draws an owner-drawn item of this menu; false when the id is not one of its fonts.
    bool DrawFontItem(DRAWITEMSTRUCT* item);

    int GetFirstCommand() const { return m_firstCommand; }
    CZR_NuboFontPreviewList& GetPreviewList() { return m_previews; }

private:
    int m_firstCommand = 0;
    HWND m_window = nullptr;
    int m_reserved = 0;
    CZR_NuboFontPreviewList m_previews;
};
