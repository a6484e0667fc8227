#pragma once
// The text tools. The horizontal text tool sets an insertion point with a blinking caret on a click
// in empty space, puts the caret into a text it is clicked on, selects characters by dragging
// and turns typed characters and the editing keys into the main window's typing operations. The
// vertical, arched and path tools are the same tool with their own press (and, for the path tool,
// double click): the tool number they hand on with each character decides the kind of a new text.
// The text objects own glyphs, caret and character selection; the main window records the edits.
// User-interface thread only.

#include "canvas/NuboToolUI.h"

class CZR_NuboObject;
class CZR_NuboObjectGroupText;
class CZR_NuboPage;

class CZR_NuboToolUI_Text : public CZR_NuboToolUI {
public:
    explicit CZR_NuboToolUI_Text(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI(canvas) {}

    void CommitPending() override;
    bool OnPointerDown(int x, int y, int keys) override;
    bool OnPointerUp(int x, int y, int keys) override;
    bool OnPointerMove(int x, int y, int keys) override;
    bool OnDoubleClick(int x, int y, int keys) override;
    bool OnTap(int x, int y, int keys) override;
    bool OnSecondaryTap(int x, int y, int keys) override;
    bool OnPress(int x, int y, int keys) override;
    bool OnDrag(int x, int y, int keys) override;
    bool OnRelease(int x, int y, int keys) override;
    bool OnZoomGesture(int x, int y, double value, int keys) override;
    bool OnZoomGestureEnd(int x, int y, double value, int keys) override;
    bool OnMagnifyGesture(int x, int y, double value, int keys) override;
    bool OnMagnifyGestureEnd(int x, int y, double value, int keys) override;
    void OnModifierKeys(int flags) override;
    bool OnChar(const MSG& message) override;
    void OnEnterKey() override;
    void OnEscapeKey() override;
    void OnDeleteKey() override;
    void OnBackspaceKey() override;
    void OnArrowLeft() override;
    void OnArrowRight() override;
    void OnArrowUp() override;
    void OnArrowDown() override;
    ~CZR_NuboToolUI_Text() override = default;
    // Every text left without characters on the page goes, as one "Delete text" edit; none when
    // there is nothing to remove.
    virtual void RemoveEmptyTexts();

    // Moves the selection end of the text under character selection to the point (window pixels).
    void ExtendTextSelection(int x, int y);

    // The tool a click on a text of the type makes current (2, 3, 4 or 29).
    static int ToolForTextType(int type);
    // The high surrogate of a character still waiting for its low half (0: none).
    char16_t GetPendingSurrogate() const { return m_highSurrogate; }

protected:
    // The shared press: hit test, the caret into a clicked text or an insertion point on empty
    // space. selectDirectly: the hit object goes straight into the page selection (vertical and
    // arched tools). caretAcross: the empty caret lies across the point (vertical text).
    bool PressAt(int x, int y, bool selectDirectly, bool caretAcross);
    // The double click of all text tools but the path tool: every character of the clicked text.
    bool SelectAllOfTextAt(int x, int y, bool resolveGuides);
    // The caret moves into text; a text edited before it loses its caret.
    bool PutCaretInto(CZR_NuboObjectGroupText& text, CZR_NuboObjectGroupText* editedBefore, double x, double y);
    // An insertion point at (x, y) inches with an empty caret of the current text size.
    void SetInsertionPoint(double x, double y, bool caretAcross);
    // The attributes of the glyphs at the caret (or selected) go to the panels unless a font was
    // just chosen for the next characters.
    void ReadAttributesBack(CZR_NuboObjectGroupText& text);
    // Redraws the objects and overlays over the kept mat.
    void ShowPage();
    // The single selected text (or the text of a single selected text-on-path group).
    CZR_NuboObjectGroupText* SingleSelectedText() const;

    char16_t m_highSurrogate = 0;
};

class CZR_NuboToolUI_TextVert : public CZR_NuboToolUI_Text {
public:
    explicit CZR_NuboToolUI_TextVert(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_Text(canvas) {}
    bool OnPointerDown(int x, int y, int keys) override;
    bool OnDoubleClick(int x, int y, int keys) override;
};

class CZR_NuboToolUI_TextArch : public CZR_NuboToolUI_Text {
public:
    explicit CZR_NuboToolUI_TextArch(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_Text(canvas) {}
    bool OnPointerDown(int x, int y, int keys) override;
    bool OnDoubleClick(int x, int y, int keys) override;
};

class CZR_NuboToolUI_TextPath : public CZR_NuboToolUI_Text {
public:
    explicit CZR_NuboToolUI_TextPath(CZR_NuboControlMatUI* canvas) : CZR_NuboToolUI_Text(canvas) {}
    bool OnPointerDown(int x, int y, int keys) override;
    bool OnDoubleClick(int x, int y, int keys) override;
};
