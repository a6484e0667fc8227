#pragma once
// The recorded changes inside an undo step. An item is built from the live document just before
// a change, writes its before state and the document's after state into the step's item file once,
// and is freed; on Undo or Redo the step rebuilds each item from its element (Create and Read) and
// the item applies itself, finding its page by page number and its object by id, never by pointer
// or position. Whatever it cannot find it leaves alone.
//
// User-interface thread only.

#include "core/WideStringBuffer.h"
#include "geometry/math/Matrix2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboObject;
class CZR_NuboPage;
class CZR_NuboSubPath;
class CZR_NuboZorpV4;
class CZR_XmlWriter;
class XmlValue;
struct NuboLayerPlace;

enum CZR_UndoItemType : int32_t {
    kUndoItemAddPage = 1,
    kUndoItemDeletePage = 2,
    kUndoItemEditPage = 3,
    kUndoItemAddLayer = 4,
    kUndoItemEditLayer = 5,
    kUndoItemDeleteLayer = 6,
    kUndoItemEditObject = 7,
    kUndoItemEditObjectTransform = 8,
    kUndoItemEditObjectAppearance = 9,
    kUndoItemEditObjectAppearanceSimple = 10,
    kUndoItemAddGlyph = 11,
    kUndoItemDeleteGlyph = 12,
    kUndoItemEditText = 13,
    kUndoItemEditObjectLayerAttributes = 14,
    kUndoItemEditTextArchProperties = 15,
    kUndoItemDrawBezierPath = 16,
    kUndoItemDrawBezierPathEdit = 17,
};

// What an item needs while it is read back and applied.
struct NuboUndoReplay {
    CZR_NuboDocument* document = nullptr;
    CZR_NuboZorpV4* zorp = nullptr; // bound to the document
    int32_t direction = 0; // 0 undo, 1 redo
    // When set, the layers that changed properties rebuild are listed (page number, object id)
    // and rebuilt once each when the whole step has been replayed, instead of once per item: a
    // step over many objects of one big layer would rebuild the layer for every one of them.
    bool deferRefresh = false;
    std::vector<std::pair<int32_t, int32_t>> pendingRefresh;
    // Selections that items carry themselves, for pages the step's selection record leaves out
    // (page number, the ids of the replay's direction), the first item of each page only.
    std::vector<std::pair<int32_t, std::vector<int32_t>>> carriedSelections;
};

class CZR_UndoActionItem_Nubo {
public:
    explicit CZR_UndoActionItem_Nubo(int32_t type) : m_type(type) {}
    CZR_UndoActionItem_Nubo(const CZR_UndoActionItem_Nubo&) = delete;
    CZR_UndoActionItem_Nubo& operator=(const CZR_UndoActionItem_Nubo&) = delete;
    virtual ~CZR_UndoActionItem_Nubo() = default;

    // Apply the before (Undo) or after (Redo) state.
    virtual void Undo(NuboUndoReplay& replay);
    virtual void Redo(NuboUndoReplay& replay);
    // The item's element; the base writes nothing.
    virtual void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp);
    // Fills the item from its element; false when the element cannot be used.
    virtual bool Read(const XmlValue& element, NuboUndoReplay& replay);

    // An empty item of the class of type (1 to 17), or none.
    static std::unique_ptr<CZR_UndoActionItem_Nubo> Create(int32_t type);

    int32_t GetType() const { return m_type; }
    // The page of the step's selection record; -1 when the item names none.
    int32_t GetPageNumber() const { return m_pageNumber; }
    void SetPageNumber(int32_t number) { m_pageNumber = number; }
    // A page whose selection, before and after the step, the item can write into its own element
    // (typing keeps its page out of the selection record); -1 when it can carry none.
    virtual int32_t GetCarriablePage() const { return -1; }
    // Asks the item to write that selection: the step's record does not name the page.
    virtual void CarrySelection() {}

protected:
    // "<item t="…"" and the common start.
    void WriteStart(CZR_XmlWriter& writer) const;

    int32_t m_type = 0;
    int32_t m_pageNumber = -1;
};

// ---- Live constructors (the action's Record... operations make these) --------------------------------

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeAddPageItem(CZR_NuboPage& page, int32_t pageNumber, long position);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDeletePageItem(std::unique_ptr<CZR_NuboPage> page, int32_t pageNumber,
                                                            long position);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeAddLayerItem(CZR_NuboObject& object, const NuboLayerPlace& place);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDeleteLayerItem(std::unique_ptr<CZR_NuboObject> object,
                                                             const NuboLayerPlace& place);
// A layer of that id taken out, whose element (as the project writer wrote it) is kept as text.
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeKeptLayerItem(std::string element, int32_t objectId,
                                                           const NuboLayerPlace& place);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectTransformItem(CZR_NuboObject& object);
// A transform item that also carries the keep-proportions flag, before and after.
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeKeepAspectItem(CZR_NuboObject& object, bool before);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectAppearanceItem(CZR_NuboObject& object, int32_t editCode);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectAppearanceSimpleItem(CZR_NuboObject& object, int32_t editCode);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectLayerAttributesItem(CZR_NuboObject& object, int32_t editCode);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeAddGlyphItem(CZR_NuboObject& glyph);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDeleteGlyphItem(std::unique_ptr<CZR_NuboObject> glyph,
                                                             CZR_NuboObject& text, long index);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditTextItem(CZR_NuboObject& text);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditTextArchPropertiesItem(CZR_NuboObject& text);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDrawBezierPathItem(CZR_NuboObject& path);
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDrawBezierPathEditItem(CZR_NuboObject& path);

// ---- The path text of the Bezier items ("pts") ----------------------------------------------------

// "Mp:x,y L…:x,y C…:x,y,x,y,x,y Z;" from the nodes in order; coordinates in fixed notation.
std::string WriteSubPathText(const CZR_NuboSubPath& subPath);
// The sub-path of a path text; none for an empty or malformed text.
std::unique_ptr<CZR_NuboSubPath> ParseSubPathText(const std::string& text);

// What applying arch values does to a text that has before: set the radius only for a radius
// above 0 that differs, the direction only when it differs.
struct NuboArchValues {
    double radius = 0.0;
    int32_t angle = 0;
    int32_t direction = 0;
};
struct NuboArchChange {
    bool setRadius = false;
    bool setDirection = false;
};
NuboArchChange PlanArchChange(const NuboArchValues& current, const NuboArchValues& wanted);

// A transform element's nine cells read into a matrix: a cell that is absent or not a number
// reads as 0, and nine cells of -1 give the identity.
CZR_Matrix2D ReadTransformCells(const XmlValue& element, const char* const names[9]);

// One element of a step's item file: an item, or (item null) a selection list.
struct NuboStepFileEntry {
    std::unique_ptr<CZR_UndoActionItem_Nubo> item;
    int32_t which = 0; // the list: 0 before the step, 1 after it
    bool hasPage = false;
    int32_t pageNumber = -1;
    std::vector<int32_t> ids;
};
// An item file that holds only transform items and selection lists, read straight from its text
// into what the XML reading and the items' Read would make of it, in file order; false for any
// other text, which is then left to the XML reading.
bool ScanTransformStepFile(std::string_view text, std::vector<NuboStepFileEntry>& entries);
