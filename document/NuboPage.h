#pragma once
// One page of a document: a named, coloured sheet with its own object tree, selection, snap
// guides, tile layout, optional canvas template and print-and-cut registration area. Its root
// holds the page's layers: a layer is any direct child of the root, or of a layer folder that is
// itself a layer. The page-level editing operations the canvas tools, the layers panel and the
// main window use live here: adding objects and text, deleting with undo, selecting all,
// grouping, duplicating, moving objects between containers, erasing, and the union of objects
// the exporters use.
//
// Used on the user-interface thread only.

#include "core/WideStringBuffer.h"
#include "document/NuboSelection.h"
#include "document/services/SnapGuides.h"
#include "document/NuboTileLayout.h"
#include "document/services/UndoRecorder.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboFontManager;
class CZR_NuboObjectCanvas;
class CZR_NuboObjectRoot;
class CZR_NuboObjectUtilsBoolOp;
class NuboUndoRecorder;

// An object the page keeps outside its tree; the page only deletes it.
class NuboPageExtra {
public:
    virtual ~NuboPageExtra() = default;
};

// Flags of AddObject.
constexpr uint32_t kAddWithLayerColor = 1; // the new layer takes the page's next layer colour
// Flags of DeleteEmptyContainers.
constexpr uint32_t kDeleteEmptyGroups = 1;
constexpr uint32_t kDeleteEmptyFolders = 2;
constexpr uint32_t kDeleteEmptyTexts = 4;
// Registration modes.
constexpr int32_t kRegistrationNone = 0;
constexpr int32_t kRegistrationRectangle = 1;
constexpr int32_t kRegistrationCorners = 2;

// The colour the n-th layer of a page receives (the table of seventeen, repeating).
COLORREF GetLayerColor(int32_t index);
constexpr int32_t kLayerColorCount = 17;
// Whether new pages show their snap guides (the guides preference; true at start).
bool GetGuidesShownByDefault();
void SetGuidesShownByDefault(bool shown);

// A step on the selection that changes only the layers holding selected objects, and adds layers,
// recorded as those layers before and after it instead of as two snapshots of the whole page.
struct NuboLayerStep {
    NuboObjectList layers;          // the layers holding selected objects, in page order
    std::vector<int32_t> recorded;  // their ids, as recorded before the step (sorted)
    std::vector<int32_t> before;    // the ids of every layer before the step (sorted)
};

class CZR_NuboPage {
public:
    // A page of document: its page number, name and colour from the document's counters, an empty
    // root, an empty selection bound to it.
    explicit CZR_NuboPage(CZR_NuboDocument* document);
    ~CZR_NuboPage();
    CZR_NuboPage(const CZR_NuboPage&) = delete;
    CZR_NuboPage& operator=(const CZR_NuboPage&) = delete;

    // ---- Construction and state
    // A new empty root (the old tree is deleted), the registration mode and rectangle cleared, the
    // page named "Page %d" and coloured from the document's counters.
    void CreateRoot();
    // Counts a change when the name differs.
    void SetName(const WideStringBuffer& name);
    bool IsEmpty() const;
    // order_number: the root 1, then every object below it in pre-order from 2.
    void NumberObjects();
    COLORREF NextLayerColor();
    CZR_NuboObject* FindObjectById(int32_t id) const;
    // The one selected text, or the text of the one selected text-on-path group; none otherwise.
    CZR_NuboObject* GetSelectedText() const;
    void CollectFonts(std::vector<uint32_t>& list) const;
    bool ContainsClipMode2(CZR_NuboObject* object) const;

    // ---- Adding, deleting and moving
    // The object becomes the root's last child (a new top-most layer); a glyph goes into the
    // selected text or a new one. On failure (no object, no root, a glyph that cannot be placed)
    // the object stays the caller's.
    [[nodiscard]] bool AddObject(std::unique_ptr<CZR_NuboObject>& object, uint32_t flags, NuboUndoRecorder* undoAction);
    // Takes the object out of the tree (a text on a path takes its group along; a container left
    // empty follows it) and deletes it or hands it to the undo action.
    bool DeleteObject(CZR_NuboObject* object, CZR_NuboFontManager* fontManager, NuboUndoRecorder* undoAction);
    bool DeleteSelection(CZR_NuboFontManager* fontManager, NuboUndoRecorder* undoAction);
    long DeleteEmptyContainers(CZR_NuboObject* object, uint32_t flags, NuboUndoRecorder* undoAction);
    // None duplicates every selected object.
    bool DuplicateObject(CZR_NuboObject* object, NuboUndoRecorder* undoAction);
    // newObject lands before the child that precedes reference. On failure it stays the caller's.
    [[nodiscard]] bool InsertBefore(std::unique_ptr<CZR_NuboObject>& newObject, CZR_NuboObject* reference);
    // The selected objects go into target after after (at its start without after), in reverse
    // selection order; containers left empty are deleted.
    bool MoveSelectionInto(CZR_NuboObject* target, CZR_NuboObject* after);
    // False for an empty selection (no group is made).
    bool GroupSelection();
    // ---- Steps recorded as layers
    // The layers holding the selected objects into step; false when the selection is empty, holds
    // an object outside this page's tree, or lies in more than mostLayers layers.
    bool PrepareLayerStep(NuboLayerStep& step, size_t mostLayers) const;
    // Before the step: each of step's layers as it is now, the last first (undo puts them back
    // from the first place on). False when any could not be recorded.
    bool RecordLayersBefore(NuboUndoRecorder& action, NuboLayerStep& step) const;
    // After it: every layer that is new or was recorded before, from the first place on.
    void RecordLayersAfter(NuboUndoRecorder& action, const NuboLayerStep& step);
    bool UngroupSelection();
    bool BringSelectionForward();
    void SelectAll(bool select);
    long SelectAlongLine(CZR_NuboSelection& selection, double x1, double y1, double x2, double y2);
    bool DeleteTextChars(bool backspace, NuboUndoRecorder* undoAction);
    // Converts the selected texts to paths through the text code; false when none was converted.
    bool TextToPathSelection();

    // ---- Erasing
    CZR_NuboObject* FindTouchedObject(CZR_NuboObject* shape, CZR_NuboObject* object);
    int32_t MergeStroke(CZR_NuboObject* stroke);
    long EraseWith(CZR_NuboObject* eraser, bool flag, NuboUndoRecorder* undoAction);
    static void CollectEraseInputs(CZR_NuboObjectUtilsBoolOp& operation, CZR_NuboObject* object,
                                   const CZR_NuboObject& eraser);

    // ---- Export
    // A new object (owned by the caller, in no page) whose outline is the union of the objects'
    // displayed outlines; none for fewer than two objects or when the union cannot be made.
    static std::unique_ptr<CZR_NuboObject> UniteObjects(const NuboObjectList& objects, double tolerance);

    // ---- Fields
    const WideStringBuffer& GetName() const { return m_name; }
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    CZR_NuboSnapGuides* GetSnapGuides() const { return m_snapGuides.get(); }
    CZR_NuboSelection& GetSelection() { return m_selection; }
    const CZR_NuboSelection& GetSelection() const { return m_selection; }
    CZR_NuboObjectCanvas* GetCanvas() const { return m_canvas.get(); }
    // Takes the canvas object, deleting a previous one.
    void SetCanvas(std::unique_ptr<CZR_NuboObjectCanvas> canvas);
    CZR_NuboObjectRoot* GetRoot() const { return m_root.get(); }
    std::vector<std::unique_ptr<NuboPageExtra>>& GetExtraObjects() { return m_extraObjects; }
    std::vector<void*>& GetSecondList() { return m_secondList; }
    int32_t GetRegistrationMode() const { return m_registrationMode; }
    void SetRegistrationMode(int32_t mode) { m_registrationMode = mode; }
    // Top-left x, y, top-right x, y, bottom-right x, y, bottom-left x, y.
    double* GetRegistrationCorners() { return m_registrationCorners; }
    // Left, right, top, bottom.
    double* GetRegistrationRect() { return m_registrationRect; }
    void SetOwnedExtra(std::unique_ptr<NuboPageExtra> extra) { m_ownedExtra = std::move(extra); }
    CZR_NuboTileLayout& GetTileLayout() { return m_tileLayout; }
    int32_t GetPageNumber() const { return m_pageNumber; }
    void SetPageNumber(int32_t number) { m_pageNumber = number; }
    CZR_NuboDocument* GetDocument() const { return m_document; }
    bool IsCanvasShown() const { return m_canvasShown; }
    void SetCanvasShown(bool shown) { m_canvasShown = shown; }
    bool AreGuidesShown() const { return m_guidesShown; }
    void SetGuidesShown(bool shown) { m_guidesShown = shown; }
    int32_t GetFirstValue() const { return m_firstValue; }
    void SetFirstValue(int32_t value) { m_firstValue = value; }
    int32_t GetLayerColorIndex() const { return m_layerColorIndex; }

    // Where the object stands now, for an add-layer or delete-layer item.
    NuboLayerPlace PlaceOf(const CZR_NuboObject& object) const;

private:
    [[nodiscard]] bool AddGlyph(std::unique_ptr<CZR_NuboObject>& glyph, uint32_t flags, NuboUndoRecorder* undoAction);
    void SelectIfSelectable(CZR_NuboObject* object);

    int32_t m_firstValue = 0;
    WideStringBuffer m_name;
    COLORREF m_color = 0;
    std::unique_ptr<CZR_NuboSnapGuides> m_snapGuides;
    CZR_NuboSelection m_selection;
    std::unique_ptr<CZR_NuboObjectCanvas> m_canvas;
    std::unique_ptr<CZR_NuboObjectRoot> m_root;
    std::vector<std::unique_ptr<NuboPageExtra>> m_extraObjects;
    std::vector<void*> m_secondList;
    int32_t m_registrationMode = kRegistrationNone;
    double m_registrationCorners[8] = {};
    double m_registrationRect[4] = {};
    std::unique_ptr<NuboPageExtra> m_ownedExtra;
    int32_t m_rootMade = 0;
    int32_t m_layerColorIndex = 0;
    CZR_NuboTileLayout m_tileLayout;
    int32_t m_pageNumber = 0;
    CZR_NuboDocument* m_document = nullptr;
    bool m_canvasShown = false;
    bool m_guidesShown = true;
};
