#pragma once
// What the canvas asks of the main window that holds it. The canvas sits beside the main window in
// the library layering, so it reaches the window only through this interface; the main window
// implements it and tests install a recording one. Names follow the main window's own operations.
// User-interface thread only.

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>

class CZR_NuboControlMatUI;
class CZR_NuboDocument;
class CZR_NuboGlyphAttr;
class CZR_NuboObject;
class CZR_NuboFooterUI;
class CZR_Printer;
class CZR_NuboSelection;
class NuboUndoRecorder;

class NuboCanvasHost {
public:
    virtual ~NuboCanvasHost() = default;

    // The document the window shows; null while there is none.
    virtual CZR_NuboDocument* GetDocument() = 0;

    // ---- Status bar
    // Status field 0; an empty or null text clears it.
    virtual void SetStatusText(const char16_t* text) = 0;
    // The pointer position in the document's display unit, shown as " %.2f, %.2f".
    virtual void ShowCursorPosition(double x, double y) = 0;
    // Another status field (1: the rotation readout); field 0 is SetStatusText.
    virtual void SetStatusTextAt(int field, const char16_t* text)
    {
        if (field == 0)
            SetStatusText(text);
    }
    // The current tool's name in the status bar, after a press or a key lent another tool.
    virtual void ShowToolStatus() {}
    // The position and size fields of the properties panel follow a drag.
    virtual void UpdatePosSizeSection() {}
    // Deletes the selection as one undoable edit; false where the window cannot.
    virtual bool DeleteSelection() { return false; }
    // Adds the object to the current page as a new layer in one undoable edit and selects it
    // (flags as the main window's AddObjectToPage; 0 keeps it where it is). False, the object
    // deleted, where there is no page or the window cannot.
    virtual bool AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t flags, double x, double y);

    // ---- Fill and stroke (the eyedropper)
    // The fill and stroke section shows the fill (stroke) of the source, or with none the
    // selection's own. Flag 1 also gives the source's fill (stroke) to every selected object and to
    // the defaults of new objects, recording the old one into the action, and counts a change
    // when anything differed; flag 2 only shows. Without a section the window applies alike and
    // shows nothing.
    virtual void ShowFillOfSource(CZR_NuboObject* source, double x, double y, int flags, NuboUndoRecorder* action);
    virtual void ShowStrokeOfSource(CZR_NuboObject* source, int flags, NuboUndoRecorder* action);

    // ---- View
    // One zoom step in or out about the canvas's placement centre.
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void SetScrollRange(int maxX, int maxY) = 0;
    // Negative positions become 0; the window then calls the canvas's OnScrolled.
    virtual void SetScrollPosition(int x, int y) = 0;
    virtual void GetScrollPosition(int& x, int& y) = 0;
    // The scroll ranges from the canvas's GetScrollExtent.
    virtual void UpdateCanvasExtent() = 0;

    // ---- Commands and tools
    // A menu or tool-bar command; 0 (a menu dismissed) does nothing there.
    virtual void OnCommand(int id) = 0;
    // Makes the tool current everywhere (document, tool bar, canvas with a stack reset, status text).
    virtual bool SelectTool(int tool, bool fit) = 0;
    virtual void OnSelectionChanged(CZR_NuboSelection* selection, int flag) = 0;
    // Closes the output preview the canvas shows.
    virtual void LeavePreviewMode(bool destroyWindow) = 0;

    // ---- What the tools, the tool bar and the options bar's sections ask of the window
    // The canvas; null where the window has none.
    virtual CZR_NuboControlMatUI* GetCanvas() { return nullptr; }
    // The tool options bar; null until the window has one.
    virtual CZR_NuboFooterUI* GetOptionsBar() { return nullptr; }
    // A zoom strictly inside (0.01, 100) becomes the document's; the canvas zooms about (x, y)
    // inches and the zoom readouts follow.
    virtual void ZoomAt(double zoom, double x, double y)
    {
        (void)zoom;
        (void)x;
        (void)y;
    }
    // The status bar's zoom readout ("%d%%" of zoom x 100).
    virtual void ShowZoom(double zoom) { (void)zoom; }
    virtual void RedrawCanvas(int flags) { (void)flags; }
    // With top the list also scrolls to its first row.
    virtual void RefreshLayersPanel(bool top) { (void)top; }
    // The selected nodes of the current page to one type, as one undoable edit.
    virtual void ConvertNodesToCorner() {}
    virtual void ConvertNodesToCusp() {}
    virtual void ConvertNodesToSmooth() {}
    virtual void ConvertNodesToSymmetric() {}

    // ---- Undo
    // A new, not yet begun action named by a string-table entry; null without a document.
    virtual std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned nameStringId, int flags) = 0;
    // Puts an ended action on the document's undo stack.
    virtual void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) = 0;

    // ---- Menu state of the canvas's context menus
    virtual void UpdateMatSizeChecks(HMENU menu) = 0;
    virtual void UpdateMaterialSizeChecks(HMENU menu) = 0;
    virtual void UpdateRulerUnitChecks(HMENU menu) = 0;
    virtual void UpdatePathMenuItems(HMENU menu) = 0;

    // ---- Typing (the text tools)
    // A glyph of the character in the current text attributes goes into the text being edited, or
    // starts a new text at the document's insertion point of the type the tool number asks for (2
    // horizontal, 3 vertical, 4 on a path, 29 arched); one undoable edit. False when nothing was added.
    virtual bool InsertTextCharacter(int character, int tool)
    {
        (void)character;
        (void)tool;
        return false;
    }
    // The selected characters, else the one after (0) or before (1) the caret, as one edit.
    virtual bool DeleteTextCharacters(int backward)
    {
        (void)backward;
        return false;
    }
    // The attributes become the current ones with no mixed marks; the panels follow.
    virtual void SetCurrentTextAttributes(const CZR_NuboGlyphAttr& attributes) { (void)attributes; }
    // The attributes of the selected glyphs become the current ones, mixed where they differ.
    virtual void TakeTextAttributesFromGlyphs(const CZR_NuboGlyphAttr& attributes) { (void)attributes; }

    // ---- Printing
    // The printer the print-margin box shows; none where the window has no printer record.
    virtual CZR_Printer* GetPrinter() { return nullptr; }
};
