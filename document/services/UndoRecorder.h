#pragma once
// What the document model records into an undo action. The undo history lives above the model:
// its action class implements this interface and the model calls it for each change it makes.
// Every operation of the base records nothing and answers false; a caller that offered an object
// or a page it took out of the document then still owns it and deletes it as it would without an
// undo action.
//
// Used on the user-interface thread only.

#include <cstdint>
#include <memory>

class CZR_NuboObject;
class CZR_NuboPage;

// Where a layer stood in its page, taken before the layer was added or taken out.
struct NuboLayerPlace {
    int32_t pageNumber = 0; // the page number of the object's page (0 without a page)
    double insertionX = 0.0; // the document's insertion point, inches
    double insertionY = 0.0;
    bool hasParent = false;
    int32_t parentId = 0; // object id of the parent
    long index = -1; // the object's index in the parent; -1 without a parent
};

class NuboUndoRecorder {
public:
    NuboUndoRecorder() = default;
    NuboUndoRecorder(const NuboUndoRecorder&) = delete;
    NuboUndoRecorder& operator=(const NuboUndoRecorder&) = delete;
    virtual ~NuboUndoRecorder() = default;

    // A page was added (item type 1); position is its place in the page list, -1 when not listed.
    virtual bool RecordAddPage(CZR_NuboPage& page, int32_t pageNumber, long position);
    // A page was taken out (item type 2). On success the recorder owns the page and page is empty.
    [[nodiscard]] virtual bool RecordDeletePage(std::unique_ptr<CZR_NuboPage>& page, int32_t pageNumber, long position);
    // A layer was added (item type 4).
    virtual bool RecordAddLayer(CZR_NuboObject& object, const NuboLayerPlace& place);
    // A layer was taken out (item type 6). On success the recorder owns the object.
    [[nodiscard]] virtual bool RecordDeleteLayer(std::unique_ptr<CZR_NuboObject>& object, const NuboLayerPlace& place);
    // A layer as it is now, before a step changes it or takes it out (item type 6): its undo puts
    // this state back at place, its redo takes the layer of that id away. The object stays the
    // document's.
    virtual bool RecordLayerBefore(CZR_NuboObject& object, const NuboLayerPlace& place);
    // The object's transform before a change (item type 8).
    virtual bool RecordEditTransform(CZR_NuboObject& object);
    // As RecordEditTransform, and the object's keep-proportions flag as it was (before) and is now.
    virtual bool RecordKeepAspectRatio(CZR_NuboObject& object, bool before);
    // The object's appearance before a change (item type 9).
    virtual bool RecordEditAppearance(CZR_NuboObject& object, int32_t argument);
    // The object's simple appearance values before a change (item type 10); data is the caller's.
    virtual bool RecordEditAppearanceSimple(CZR_NuboObject& object, intptr_t data);
    // A layer's attributes before the layer properties change them (item type 14); editCode says
    // which: bit 0 the names, bits 1 to 3 the layer values.
    virtual bool RecordEditLayerAttributes(CZR_NuboObject& object, int32_t editCode);
    // A glyph was added to a text (item type 11).
    virtual bool RecordAddGlyph(CZR_NuboObject& glyph);
    // A glyph was taken out of text at index (item type 12). On success the recorder owns it.
    [[nodiscard]] virtual bool RecordDeleteGlyph(std::unique_ptr<CZR_NuboObject>& glyph, CZR_NuboObject& text,
                                                 long index);
    // A text before an edit (item type 13).
    virtual bool RecordEditText(CZR_NuboObject& text);
    // An arched text's arch values before an edit (item type 15).
    virtual bool RecordEditTextArch(CZR_NuboObject& text);
    // A path's first sub-path before the pen draws on it (item type 16).
    virtual bool RecordDrawBezierPath(CZR_NuboObject& path);
    // A path's first sub-path before the node tool edits it (item type 17).
    virtual bool RecordDrawBezierPathEdit(CZR_NuboObject& path);
    // Starts the action; flag 1 saves the current page for undo.
    virtual bool BeginAction(uint32_t flags);
    // Ends the action; flag 1 saves the changed page for redo. The action's result.
    virtual int32_t EndAction(uint32_t flags);
};

// The undo and redo history of one document, which the undo subsystem gives each document it
// makes (CZR_NuboDocument::SetUndoHistory); a document without one keeps no history.
class NuboUndoHistory {
public:
    virtual ~NuboUndoHistory() = default;
    // Where an undo or redo stands, for the tools that finish their work first: 0 at rest, 1 and 2
    // while an undo or a redo is being prepared, 3 during an undo, 4 during a redo.
    virtual int32_t GetUndoState() const { return 0; }
};
