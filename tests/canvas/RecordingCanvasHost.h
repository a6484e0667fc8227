/*
 * Lets a test run a canvas with no main window and then check what it asked for. The canvas calls
 * the host through NuboCanvasHost; the host stores the arguments in public fields, and calls such
 * as SelectTool and SetScrollPosition go back into the canvas through a raw pointer. A test builds
 * the host first, hands it to the canvas, then stores the canvas in the host; until then those
 * calls just record. RecordingCanvas watches the other side, swapping the real tools for ones that
 * write to a ToolLog owned by the test.
 */
#pragma once
// A stand-in for the main window behind a canvas: it owns a document with one page, keeps the
// scroll position the way the window does, and records every call the canvas makes. Its undo
// actions count how they are begun, ended and deleted. Also a canvas whose 28 tools record what
// reaches them, and the window the canvas is attached to.

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace canvastest {

struct ActionCounts {
    int made = 0;
    int begun = 0;
    int ended = 0;
    int deleted = 0;
};

class CountingAction : public NuboUndoRecorder {
public:
    explicit CountingAction(ActionCounts& counts) : m_counts(counts) { ++m_counts.made; }
    ~CountingAction() override { ++m_counts.deleted; }
    bool BeginAction(uint32_t) override
    {
        ++m_counts.begun;
        return true;
    }
    int32_t EndAction(uint32_t) override
    {
        ++m_counts.ended;
        return 1;
    }

private:
    ActionCounts& m_counts;
};

class RecordingCanvasHost : public NuboCanvasHost {
public:
    CZR_Printer* printer = nullptr;
    RecordingCanvasHost() : document(std::make_unique<CZR_NuboDocument>()) { document->AddPage(true); }

    CZR_NuboDocument* GetDocument() override { return document.get(); }
    // A null text is stored as an empty string, because building a u16string from a null pointer
    // is undefined.
    void SetStatusText(const char16_t* text) override { statusTexts.emplace_back(text ? text : u""); }
    void ShowCursorPosition(double x, double y) override { positions.emplace_back(x, y); }
    void ZoomIn() override { ++zoomIns; }
    void ZoomOut() override { ++zoomOuts; }
    void SetScrollRange(int maxX, int maxY) override
    {
        rangeX = maxX;
        rangeY = maxY;
    }
    // Clamps below at zero but not above at the range: (-20, 700) becomes (0, 700). The position
    // is stored before OnScrolled runs, so a canvas that asks for it from there gets the new one.
    void SetScrollPosition(int x, int y) override
    {
        scrollX = std::max(x, 0);
        scrollY = std::max(y, 0);
        if (canvas)
            canvas->OnScrolled();
    }
    void GetScrollPosition(int& x, int& y) override
    {
        x = scrollX;
        y = scrollY;
    }
    void UpdateCanvasExtent() override
    {
        if (canvas)
            canvas->GetScrollExtent(rangeX, rangeY);
    }
    void OnCommand(int id) override { commands.push_back(id); }
    // The document's tool code is set before the canvas is told, so code run by SetTool already
    // finds the new number there.
    bool SelectTool(int tool, bool) override
    {
        selectedTools.push_back(tool);
        document->GetToolData().toolCode = tool;
        if (canvas)
            canvas->SetTool(tool, true);
        return true;
    }
    void OnSelectionChanged(CZR_NuboSelection*, int) override { ++selectionChanges; }
    void LeavePreviewMode(bool) override { ++previewEnds; }
    // The caller owns the action. One it drops counts as deleted at once, while one handed to
    // PushUndoAction stays alive in pushed, so made equals deleted when none was kept.
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned, int) override
    {
        return std::make_unique<CountingAction>(actions);
    }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override { pushed.push_back(std::move(action)); }
    void UpdateMatSizeChecks(HMENU menu) override { checkedMenus.push_back(menu); }
    void UpdateMaterialSizeChecks(HMENU menu) override { checkedMenus.push_back(menu); }
    void UpdateRulerUnitChecks(HMENU menu) override { checkedMenus.push_back(menu); }
    void UpdatePathMenuItems(HMENU menu) override { checkedMenus.push_back(menu); }
    CZR_Printer* GetPrinter() override { return printer; }
    void SetStatusTextAt(int field, const char16_t* text) override
    {
        if (field == 0)
            SetStatusText(text);
        else
            otherStatusTexts.emplace_back(text ? text : u"");
    }
    std::vector<std::u16string> otherStatusTexts;

    std::unique_ptr<CZR_NuboDocument> document;
    CZR_NuboControlMatUI* canvas = nullptr;
    std::vector<std::u16string> statusTexts;
    std::vector<std::pair<double, double>> positions;
    int zoomIns = 0;
    int zoomOuts = 0;
    int scrollX = 0;
    int scrollY = 0;
    // Starts at -1 to tell a range that was not set yet from a range of 0.
    int rangeX = -1;
    int rangeY = -1;
    std::vector<int> commands;
    std::vector<int> selectedTools;
    int selectionChanges = 0;
    int previewEnds = 0;
    ActionCounts actions;
    // Declared after actions and so destroyed before it: the actions still have live counters to
    // write to when they are deleted.
    std::vector<std::unique_ptr<NuboUndoRecorder>> pushed;
    std::vector<HMENU> checkedMenus;
};

// What reached the tools of a RecordingCanvas, one line per call: "<tool>:<operation>".
struct ToolLog {
    std::vector<std::string> calls;
    // A character the tools take for themselves (0: none).
    char16_t consumedCharacter = 0;
    // Matches whole entries, so a modifier call has to be asked for with its flags, as in
    // "0:Modifiers 4".
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class RecordingTool : public CZR_NuboToolUI {
public:
    RecordingTool(CZR_NuboControlMatUI* canvas, int number, ToolLog& log)
        : CZR_NuboToolUI(canvas), m_number(number), m_log(log)
    {
    }
    void CommitPending() override { Note("CommitPending"); }
    bool OnPointerDown(int x, int y, int keys) override { return Note("Down", x, y, keys); }
    bool OnPointerUp(int x, int y, int keys) override { return Note("Up", x, y, keys); }
    bool OnPointerMove(int x, int y, int keys) override { return Note("Move", x, y, keys); }
    bool OnDoubleClick(int x, int y, int keys) override { return Note("DoubleClick", x, y, keys); }
    void OnModifierKeys(int flags) override { Note("Modifiers " + std::to_string(flags)); }
    // The call is logged whether or not the character is taken. The check for a nonzero
    // consumedCharacter keeps "none" from matching a message whose wParam is 0.
    bool OnChar(const MSG& message) override
    {
        Note("Char");
        return m_log.consumedCharacter && message.wParam == m_log.consumedCharacter;
    }
    void Suspend() override { Note("Suspend"); }
    void Resume() override { Note("Resume"); }
    void Deactivate() override { Note("Deactivate"); }
    void LeaveTemporary() override { Note("LeaveTemporary"); }

    // The last pointer position and key flags the tool was given.
    int lastX = 0, lastY = 0, lastKeys = 0;

private:
    void Note(const std::string& what) { m_log.calls.push_back(std::to_string(m_number) + ":" + what); }
    // Returns true, so the canvas sees these pointer calls as handled.
    bool Note(const std::string& what, int x, int y, int keys)
    {
        lastX = x;
        lastY = y;
        lastKeys = keys;
        Note(what);
        return true;
    }

    int m_number;
    ToolLog& m_log;
};

// A canvas whose tools record; the output preview can be switched on for a test.
class RecordingCanvas : public CZR_NuboControlMatUI {
public:
    RecordingCanvas(NuboCanvasHost* host, ToolLog& log) : CZR_NuboControlMatUI(host)
    {
        // Runs up to and including kToolLast. Slots the base class left empty stay empty; in the
        // others the assignment destroys the real tool.
        for (int n = 0; n <= kToolLast; ++n)
            if (m_tools[static_cast<size_t>(n)])
                m_tools[static_cast<size_t>(n)] = std::make_unique<RecordingTool>(this, n, log);
        // Without this, a current tool chosen by the base constructor would point at an object the
        // loop has destroyed.
        m_currentTool = m_tools[kToolArrow].get();
    }
    void SetPreviewModeForTest(bool on) { m_previewMode = on; }
    // The cast is valid because the constructor put a RecordingTool in every filled slot.
    RecordingTool* Tool(int n) const { return static_cast<RecordingTool*>(GetToolObject(n)); }
};

// The canvas's window: item 1079 of a top-level window, width x height in client pixels.
inline HWND CreateCanvasWindow(HWND parent, int width, int height)
{
    CZR_NuboControlMatUI::RegisterWindowClass();
    // For a child window the menu argument carries its id, the number by which AttachToDialogItem
    // is told to find it.
    return CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOPAGE", u"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(1079)), nullptr, nullptr);
}

} // namespace canvastest
