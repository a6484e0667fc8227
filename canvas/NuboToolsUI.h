#pragma once
// The tool bar: the column of tool buttons at the left of the main window. A press makes the
// button's tool current; a grouped button (text, knife and crop, shapes) held for 250 ms opens a
// flyout of its tools, and the row released on becomes the button's tool. The bar never switches
// tools itself: it asks the main window (SelectTool), which calls back SetCurrentTool so that the
// right button shows selected. User-interface thread only.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/TooltipWindow.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CZR_NuboToolsUI;
class CZR_NuboToolsButton;
class NuboCanvasHost;

// One tool a button offers: its number, its 16 x 16 icon (owned) and its label in the flyout.
struct CZR_NuboToolsEntry {
    CZR_NuboToolsEntry() = default;
    CZR_NuboToolsEntry(const CZR_NuboToolsEntry&) = delete;
    CZR_NuboToolsEntry& operator=(const CZR_NuboToolsEntry&) = delete;
    ~CZR_NuboToolsEntry();

    int tool = 0;
    unsigned iconId = 0;
    HICON icon = nullptr;
    std::u16string label;
};

// The model of one button: its entries and its state.
class CZR_NuboToolsButtonUI {
public:
    // The press timer and how long a press waits before the flyout opens.
    static constexpr UINT_PTR kPressTimer = 9999;
    static constexpr UINT kPressMilliseconds = 250;
    // Frame icons: hover, selected, flyout marker.
    static constexpr unsigned kHoverFrame = 270;
    static constexpr unsigned kSelectedFrame = 269;
    static constexpr unsigned kFlyoutMarker = 273;

    CZR_NuboToolsButtonUI(CZR_NuboToolsUI* bar, int type) : m_bar(bar), m_type(type) {}
    CZR_NuboToolsButtonUI(const CZR_NuboToolsButtonUI&) = delete;
    CZR_NuboToolsButtonUI& operator=(const CZR_NuboToolsButtonUI&) = delete;
    virtual ~CZR_NuboToolsButtonUI();

    virtual bool IsSelected() { return m_selected; }
    // With several entries, the one of the tool becomes current.
    virtual void SetSelected(bool selected, int tool);
    // The entry of the tool becomes current and the bar selects it; nothing for a tool the
    // button does not hold.
    virtual void ChooseEntry(int tool);
    virtual int GetCurrentToolId();
    virtual const std::vector<std::unique_ptr<CZR_NuboToolsEntry>>& GetEntries() { return m_entries; }
    virtual bool HasFlyout() { return m_entries.size() >= 2; }
    virtual void SetCurrentEntry(CZR_NuboToolsEntry* entry);
    virtual void AddEntryWithoutIcon(int tool, unsigned labelId);
    virtual void AddEntry(int tool, unsigned iconId, unsigned labelId);
    // Repaints the button where it has a window.
    virtual void InvalidateButton() {}

    int GetType() const { return m_type; }
    CZR_NuboToolsEntry* GetCurrentEntry() const { return m_current; }
    bool IsPressed() const { return m_pressed; }
    bool IsHovering() const { return m_hover; }
    CZR_NuboToolsUI* GetBar() const { return m_bar; }
    // The entries of a button type (tool number, icon, label string; 0: none).
    void AddEntriesOfType();
    void LoadFrameIcons();

protected:
    CZR_NuboToolsUI* m_bar = nullptr;
    int m_type = 0;
    std::vector<std::unique_ptr<CZR_NuboToolsEntry>> m_entries;
    CZR_NuboToolsEntry* m_current = nullptr;
    // Hover frame, an unused one, selected frame, flyout marker.
    std::array<HICON, 4> m_frames{};
    bool m_pressed = false;
    UINT_PTR m_timer = 0;
    bool m_selected = false;
    bool m_hover = false;
};

// The flyout of a grouped button: one 28-pixel row per entry, the row under the pointer
// highlighted, the button's current tool marked.
class CZR_NuboToolsExtrasDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 261;
    static constexpr int kRowHeight = 28;
    static constexpr int kWidth = 200;
    static constexpr COLORREF kHighlight = 0x787878; // (120, 120, 120)

    explicit CZR_NuboToolsExtrasDialog(CZR_NuboToolsButton* button) : m_button(button) {}
    ~CZR_NuboToolsExtrasDialog() override;

    bool OnInitDialog() override;
    bool OnLButtonDown(int x, int y, WPARAM keys) override;
    bool OnLButtonUp(int x, int y, WPARAM keys) override;
    bool OnMouseMove(int x, int y, WPARAM keys) override;
    bool OnPaint(const DialogMessage& message) override;
    bool OnEraseBackground(HDC) override { return true; }
    // Copies the composed picture to the window.
    virtual void Paint(HDC dc);

    // The rows from the sprite, the hovered one highlighted and the current tool's marked.
    void Compose();
    // Opens beside the button: its top-left at the button's top-right, holding the pointer.
    void Open();
    // The row at a client height; -1 above or below the rows.
    int RowAt(int y) const;
    int GetHoverRow() const { return m_hoverRow; }

private:
    void Choose(int y);
    void DropBitmaps();
    // The rows' pictures at the window's device scale, made again when it has another.
    void MakePictures();

    CZR_NuboToolsButton* m_button = nullptr;
    HBRUSH m_brush = nullptr;
    HDC m_pictureDC = nullptr;
    HBITMAP m_picture = nullptr;
    HGDIOBJ m_pictureOld = nullptr;
    HDC m_spriteDC = nullptr;
    HBITMAP m_sprite = nullptr;
    HGDIOBJ m_spriteOld = nullptr;
    int m_pictureScale = 0;
    int m_hoverRow = -1;
};

// A button of the bar: the model joined with its owner-drawn push button window.
class CZR_NuboToolsButton : public CZR_NuboToolsButtonUI, public CZR_ControlButton {
public:
    CZR_NuboToolsButton(CZR_NuboToolsUI* bar, int type) : CZR_NuboToolsButtonUI(bar, type) {}
    ~CZR_NuboToolsButton() override;

    bool OnAttached() override;
    void InvalidateButton() override;
    // The owner-draw of the button.
    void Draw(const DRAWITEMSTRUCT& item);

    CZR_NuboToolsExtrasDialog* GetFlyout() const { return m_flyout.get(); }

private:
    static LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CZR_NuboToolsExtrasDialog> m_flyout;
};

class CZR_NuboToolsUI : public CZR_Dialog {
public:
    static constexpr int kButtonCount = 19;
    static constexpr COLORREF kBackground = 0xCCCCCC; // (204, 204, 204)

    explicit CZR_NuboToolsUI(NuboCanvasHost* host);
    ~CZR_NuboToolsUI() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    virtual bool SelectToolNumber(int tool);
    virtual void OnButtonPressed(CZR_NuboToolsButtonUI* button);
    // Shows the tool's button selected (and its entry current).
    virtual void SetCurrentTool(int tool);
    virtual void EnableButtons(bool enable);
    virtual bool AttachButtons();

    // The button of a type (the first entry's tool number); null for none.
    CZR_NuboToolsButton* GetButton(int type) const;
    // The button that shows a tool as current.
    CZR_NuboToolsButton* GetButtonForTool(int tool) const;
    // The button placed on a dialog item; null for none.
    CZR_NuboToolsButton* GetButtonOnItem(int item) const;
    CZR_NuboToolsButtonUI* GetCurrentButton() const { return m_current; }
    HBRUSH GetBrush() const { return m_brush; }
    NuboCanvasHost* GetHost() const { return m_host; }
    TooltipWindow& GetTooltips() { return m_tooltips; }

    // The dialog item a button type is placed on; 0 for the two that are not placed.
    static int ItemOfType(int type);

protected:
    HBRUSH m_brush = nullptr;
    CZR_NuboToolsButtonUI* m_current = nullptr;
    std::array<std::unique_ptr<CZR_NuboToolsButton>, kButtonCount> m_buttons;
    NuboCanvasHost* m_host = nullptr;
    TooltipWindow m_tooltips;
};

class CZR_NuboToolsDialog : public CZR_NuboToolsUI {
public:
    using CZR_NuboToolsUI::CZR_NuboToolsUI;
    void OnButtonPressed(CZR_NuboToolsButtonUI* button) override { OnButtonPressed(button, 0); }
    virtual void OnButtonPressed(CZR_NuboToolsButtonUI* button, int flag);
    virtual void OnButtonHover(CZR_NuboToolsButtonUI* button);
    bool OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
    bool OnCommand(int id, const DialogMessage& message) override;
};

// The bar as the main window places it: on item 1898, painted grey with a frame.
class CZR_NuboToolsPanel : public CZR_NuboToolsDialog {
public:
    // The string that names a tool in the bar (its entry's label, else its button's tooltip); 0
    // for a tool the bar does not show.
    static unsigned ToolNameStringId(int tool);
    static constexpr int kPlaceItem = 1898;
    static constexpr unsigned kTemplate = 749;

    using CZR_NuboToolsDialog::CZR_NuboToolsDialog;
    // Creates the bar's window on the main window's item; false without it.
    virtual bool CreatePanel(HWND mainWindow);
    bool OnPaint(const DialogMessage& message) override;
    bool OnEraseBackground(HDC) override { return true; }
    // A window too short for the whole column scrolls it: an arrow strip at each end, the wheel
    // over the column, and the current tool's button brought into view when the tool changes.
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnLButtonDown(int x, int y, WPARAM keys) override;
    bool OnMouseWheel(int delta, const DialogMessage& message) override;
    void SetCurrentTool(int tool) override;

    // The arrow strips' height, and how far one arrow click or wheel notch moves the column.
    static constexpr int kArrowHeight = 14;
    bool IsScrolling() const { return m_scrollRange > 0; }
    int GetScrollOffset() const { return m_scroll; }
    // Moves the column to offset (clamped to what there is to see); false when it stays.
    bool ScrollTo(int offset);

private:
    struct ItemPlace {
        HWND window = nullptr;
        RECT rect{};
    };
    void RememberPlaces();
    void PlaceItems();
    int ScrollStep() const;

    std::vector<ItemPlace> m_places;
    int m_contentHeight = 0;
    int m_margin = 0;
    int m_scroll = 0;
    int m_scrollRange = 0;
};
