#pragma once
// The wrappers of the standard button and static controls and of the few other standard controls
// that need no logic of their own: push buttons (with text or an icon), a button that opens a popup
// menu, an icon button, check boxes, radio buttons, group boxes, a colour button that opens the
// colour chooser, static texts, a link text, a progress bar, a toolbar and two plain holders.
// Most are attached to template items (CZR_Control::AttachToDialogItem); the create forms make
// their windows under a dialog. User-interface thread only.

#include "core/Event.h"
#include "core/WideStringBuffer.h"
#include "platform/window/IconHandle.h"
#include "ui/framework/Control.h"

#include <memory>

class CZR_ControlButton : public CZR_Control {
public:
    ~CZR_ControlButton() override;
    using CZR_Control::Create;
    // A string-table id for the text.
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId) override;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    int GetDefaultHeight() override;

    // The icon resource at its own size as the button's image; true at once when it shows already.
    virtual bool SetIconId(unsigned resourceId);
    // A named icon resource; the program's icons are numbered, so names find none.
    virtual bool SetIconName(const char16_t* resourceName);
    bool SetTextId(unsigned stringId);

    unsigned GetIconId() const { return m_iconId; }
    HICON GetIcon() const { return m_icon; }

protected:
    bool ShowIcon(HICON icon);

    std::unique_ptr<IconHandle> m_iconRecord;
    HICON m_icon = nullptr;
    unsigned m_iconId = 0;
    WideStringBuffer m_text;
};

// A button whose press shows a popup menu under it and fires the chosen command (0 when dismissed).
class CZR_ControlButtonMenu : public CZR_Control {
public:
    ~CZR_ControlButtonMenu() override;
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    bool OnAttached() override;
    // Answers true without destroying anything; the destructor destroys an owned window.
    bool Destroy() override;
    // The 16 x 16 icon resource as the button's image.
    bool SetIcon(unsigned resourceId);

    TZR_Event<CZR_ControlButtonMenu*> aboutToShowEvent;
    TZR_Event<unsigned long> commandEvent;
    HMENU menu = nullptr;
    bool useFirstSubmenu = false;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HICON m_icon = nullptr;
    unsigned m_iconId = 0;
};

// A button that shows a state by its icon.
class CZR_ControlButtonSticky : public CZR_ControlButton {
public:
    ~CZR_ControlButtonSticky() override;
    bool SetIcon(unsigned resourceId);

private:
    HICON m_stickyIcon = nullptr;
    unsigned m_stickyId = 0;
};

class CZR_ControlCheckBox : public CZR_Control {
public:
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId) override;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    bool IsChecked();
};

// Not automatic: the owner checks and unchecks it.
class CZR_ControlRadioButton : public CZR_Control {
public:
    ~CZR_ControlRadioButton() override;
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    HICON icon = nullptr;
};

class CZR_ControlGroupBox : public CZR_Control {
public:
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
};

// A bitmap button showing a colour swatch; a press opens the colour chooser and, confirmed or
// not, posts WM_COMMAND to the parent.
class CZR_ControlColorButton : public CZR_Control {
public:
    ~CZR_ControlColorButton() override;
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    bool OnAttached() override;
    void SetColor(COLORREF colour, bool redraw);
    COLORREF GetColor() const { return m_colour; }
    HBITMAP GetSwatch() const { return m_swatch; }

    bool chooserDisabled = false;

    // The main window's custom colours, offered by every colour button's chooser (sixteen
    // entries; null: sixteen white ones).
    static void SetSharedCustomColors(COLORREF* colours);

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void DropSwatch();

    COLORREF m_colour = 0;
    HBITMAP m_swatch = nullptr;
    HANDLE m_previousImage = nullptr;
};

// The colour chooser with the colour, all of it open and sixteen white custom colours; true and
// the chosen colour when the user confirmed.
bool ChooseColorDialog(COLORREF colour, COLORREF& chosen, HWND owner);

class CZR_ControlStaticText : public CZR_Control {
public:
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId) override;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    // Creates nothing.
    bool Create(HWND owner, int id, const CZR_Rect& rect, DWORD style) override;
    int GetDefaultHeight() override;

    bool SetTextId(unsigned stringId);
    bool SetTextFormat(bool redraw, const char16_t* format, ...);
    bool SetNumber(int value);
    // False when the text is empty or cannot be read.
    bool GetText(WideStringBuffer& out);

protected:
    WideStringBuffer m_text;
};

// A static text drawn as a link: blue, underlined, the hand cursor. A press opens the link (http,
// https and file addresses only); without a link it fires the click event.
class CZR_ControlStaticLink : public CZR_ControlStaticText {
public:
    ~CZR_ControlStaticLink() override;
    using CZR_ControlStaticText::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId) override;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
    bool OnAttached() override;
    bool SetLink(const char16_t* link);
    bool SetDefaultLink();
    const WideStringBuffer& GetLink() const { return m_link; }

    TZR_Event<CZR_ControlStaticLink*> clickEvent;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Draw(HDC dc);

    WideStringBuffer m_link;
};

class CZR_ControlProgressBar : public CZR_Control {
public:
    using CZR_Control::Create;
    bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text) override;
};

class CZR_ControlToolbar : public CZR_Control {
public:
    CZR_ControlToolbar();
};

class CZR_ControlSegmentedView : public CZR_Control {
public:
    ~CZR_ControlSegmentedView() override;
    HICON icon = nullptr;
};

class CZR_ControlTextViewBox : public CZR_Control {
public:
    bool OnAttached() override;
    bool Enable(bool) override { return true; }
    bool Show(bool) override { return true; }
};
