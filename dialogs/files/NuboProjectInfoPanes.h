#pragma once
// The pages of "Project Info": Notes edits the project information that saved files carry; Colors,
// Fonts and Rhinestones list what the artwork of one page, or of all pages, uses. Each inventory
// page counts a page once per showing of the dialog and builds "All Pages" once from the page
// results. User-interface thread only.

#include "core/WideStringBuffer.h"
#include "platform/window/WindowTypes.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboPage;
class CZR_NuboProjectInfoDialog;

inline constexpr unsigned kProjectInfoNotesTemplate = 880;
inline constexpr unsigned kProjectInfoColorsTemplate = 881;
inline constexpr unsigned kProjectInfoFontsTemplate = 882;
inline constexpr unsigned kProjectInfoRhinestonesTemplate = 883;

class CZR_NuboProjectInfoPane_Notes : public CZR_Dialog {
public:
    enum : int { kTitleItem = 1292, kAuthorItem = 1293, kEmailItem = 1294, kWebsiteItem = 1295, kNotesItem = 1296 };

    explicit CZR_NuboProjectInfoPane_Notes(CZR_NuboProjectInfoDialog* dialog);
    bool AttachControls() override;
    void LoadSettings() override;
    // The boxes into the project information; a field whose box was not edited stays whole.
    bool SaveSettings() override;

private:
    CZR_NuboProjectInfoDialog* m_dialog;
    CZR_ControlEditBox m_boxes[5];
    // What each box showed when the pane opened.
    std::u16string m_shown[5];
};

// One line of an inventory: the stone or fill colour (0xBBGGRR; 0 for fonts), the stone size in
// millimetres (0 otherwise) and the font name (empty otherwise). Lines sort by these in order.
using InventoryKey = std::tuple<uint32_t, double, std::u16string>;
using InventoryResult = std::map<InventoryKey, long>;

class CZR_NuboProjectInfoPane_Inventory : public CZR_Dialog {
public:
    CZR_NuboProjectInfoPane_Inventory(CZR_NuboProjectInfoDialog* dialog, int listId, int countId, int viewId);
    ~CZR_NuboProjectInfoPane_Inventory() override;

    bool AttachControls() override;
    bool InitControls() override;
    // Selects the current page, counts it afresh and shows it.
    void LoadSettings() override;
    bool SaveSettings() override { return true; }
    bool OnCommand(int id, const DialogMessage& message) override;

    // The page (0 "All Pages", then the pages from 1) chosen in the drop list.
    void ShowChoice(int choice);
    // What the pane counted for the page.
    virtual void CountPage(CZR_NuboPage* page, InventoryResult& out) = 0;

    // What the list shows now: per row its texts; and the count text.
    const std::vector<std::vector<std::u16string>>& GetRows() const { return m_rows; }
    const std::u16string& GetCountText() const { return m_countText; }
    int GetPagesCounted() const { return m_pagesCounted; }
    CZR_ControlDropList& GetPageList() { return m_pageList; }

protected:
    struct Column {
        unsigned titleId; // 0: the text below
        const char16_t* title;
        int width;
    };
    virtual std::vector<Column> Columns() const = 0;
    virtual bool HasSwatches() const = 0;
    // The row's texts for one line.
    virtual std::vector<std::u16string> RowTexts(const InventoryKey& key, long count) const = 0;
    // The number the count text shows.
    virtual long CountTotal(const InventoryResult& result) const = 0;

private:
    const InventoryResult* ResultOf(int choice);
    void ShowResult(const InventoryResult& result);
    void ClearSwatches();

    CZR_NuboProjectInfoDialog* m_dialog;
    int m_listId;
    int m_countId;
    int m_viewId;
    CZR_ControlDropList m_pageList;
    CZR_ControlListView m_view;
    HIMAGELIST m_swatches = nullptr;
    // Per page (in document order) its result, counted when first needed.
    std::vector<std::unique_ptr<InventoryResult>> m_pageResults;
    std::unique_ptr<InventoryResult> m_allPages;
    std::vector<std::vector<std::u16string>> m_rows;
    std::u16string m_countText;
    int m_pagesCounted = 0;
};

class CZR_NuboProjectInfoPane_Colors : public CZR_NuboProjectInfoPane_Inventory {
public:
    explicit CZR_NuboProjectInfoPane_Colors(CZR_NuboProjectInfoDialog* dialog);
    void CountPage(CZR_NuboPage* page, InventoryResult& out) override;

protected:
    std::vector<Column> Columns() const override;
    bool HasSwatches() const override { return true; }
    std::vector<std::u16string> RowTexts(const InventoryKey& key, long count) const override;
    long CountTotal(const InventoryResult& result) const override;
};

class CZR_NuboProjectInfoPane_Fonts : public CZR_NuboProjectInfoPane_Inventory {
public:
    explicit CZR_NuboProjectInfoPane_Fonts(CZR_NuboProjectInfoDialog* dialog);
    void CountPage(CZR_NuboPage* page, InventoryResult& out) override;

protected:
    std::vector<Column> Columns() const override;
    bool HasSwatches() const override { return false; }
    std::vector<std::u16string> RowTexts(const InventoryKey& key, long count) const override;
    long CountTotal(const InventoryResult& result) const override;
};

class CZR_NuboProjectInfoPane_Rhinestones : public CZR_NuboProjectInfoPane_Inventory {
public:
    explicit CZR_NuboProjectInfoPane_Rhinestones(CZR_NuboProjectInfoDialog* dialog);
    void CountPage(CZR_NuboPage* page, InventoryResult& out) override;

protected:
    std::vector<Column> Columns() const override;
    bool HasSwatches() const override { return true; }
    std::vector<std::u16string> RowTexts(const InventoryKey& key, long count) const override;
    long CountTotal(const InventoryResult& result) const override;
};

// "%02X %02X %02X" of red, green and blue.
std::u16string ColourText(uint32_t colour);
// A 16 x 16 swatch of the colour; the caller owns it.
HBITMAP CreateColorSwatchBitmap(uint32_t colour);
