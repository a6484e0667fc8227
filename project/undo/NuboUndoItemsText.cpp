/*
 * Turns a change to a text's glyphs, content or arch, or to a Bezier path, into an element of the
 * step's item file, and back into that change on the document. While recording, the Make functions
 * note the before state, and Write later takes the after state from a borrowed pointer to the live
 * object, which must still exist and be changed by then; a deleted glyph is owned by its item
 * instead. While replaying, CreateTextItem gives an empty item, Read fills it, and Undo or Redo
 * looks the object up again by page number and id. The whole-text item differs in that Read itself
 * changes the document. Putting back a glyph or a path moves it out of the item, so each recorded
 * one can be put back once.
 */
#include "project/undo/NuboUndoItems.h"

#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "project/NuboZorpAttributes.h"
#include "project/NuboZorpV4.h"
#include "project/undo/NuboUndoItemSupport.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboTextServices.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The undo items of glyphs, texts and Bezier paths (types 11, 12, 13, 15, 16 and 17).

namespace {

using namespace undo_items;

// ---- Types 11 and 12: glyphs --------------------------------------------------------------------------------------

CZR_NuboObject* FindText(NuboUndoReplay& replay, int32_t pageNumber, int32_t textId)
{
    // An id that now belongs to something other than a text group counts as not found, so the
    // callers skip the change instead of treating another kind of object as a text.
    CZR_NuboObject* text = FindObject(FindPage(replay.document, pageNumber), textId);
    return text && text->GetKind() == kObjectKindTextGroup ? text : nullptr;
}

// One recorded glyph with its place in a text. Undo and Redo only choose between Remove and
// Insert, so the delete item can share everything else and swap the two. The checks on m_type mark
// what belongs to added glyphs alone: the text's names and the carried selection.
class CZR_UndoActionItem_Nubo_AddGlyph : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_AddGlyph() : CZR_UndoActionItem_Nubo(kUndoItemAddGlyph) {}

    void Undo(NuboUndoReplay& replay) override { Remove(replay); }
    void Redo(NuboUndoReplay& replay) override { Insert(replay); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) override
    {
        // A recorded addition has the glyph in the document (m_live), while a recorded deletion
        // holds it itself (m_owned). With neither there is nothing to write, and the return comes
        // before the start tag so that no half element is left in the file.
        CZR_NuboObject* glyph = m_live ? m_live : m_owned.get();
        if (!glyph)
            return;
        WriteStart(writer);
        WriteIntAttribute(writer, "pg", m_textPage);
        WriteIntAttribute(writer, "p", m_textId);
        WriteIntAttribute(writer, "i", m_index);
        if (m_hasTextNames && m_live) {
            // The after name is read from the text now, not when the item was made, because the
            // text is renamed only after the glyph is in. A glyph that has no parent any more
            // writes the before name twice, so a redo then keeps the name unchanged.
            CZR_NuboObject* text = m_live->GetParent();
            zorp::WriteTextAttribute(writer, "tn0", m_textNameBefore);
            zorp::WriteTextAttribute(writer, "tn1", text ? text->GetName() : m_textNameBefore);
        }
        // Must come before the closing ">" of the start tag, since the selection is written as
        // attributes of the item.
        if (m_carriesSelection)
            WriteCarriedSelection(writer, zorp);
        writer.WriteNarrow(">\n");
        zorp.WriteGlyph(*glyph, writer);
        writer.WriteNarrow("</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay& replay) override
    {
        ReadIntAttribute(element, "pg", m_textPage);
        ReadIntAttribute(element, "p", m_textId);
        ReadIntAttribute(element, "i", m_index);
        XmlValue before;
        XmlValue after;
        // The names count only as a pair. With just one of them present, undo and redo move the
        // glyph and leave the text's name alone.
        m_hasTextNames = XmlElement(element).GetAttribute("tn0", before) && XmlElement(element).GetAttribute("tn1", after);
        if (m_hasTextNames) {
            m_textNameBefore = before.Text();
            m_textNameAfter = after.Text();
        }
        // A deletion names its page in the common field, as its live constructor does; an addition
        // leaves that field at -1 and keeps the page in m_textPage only.
        if (m_type == kUndoItemDeleteGlyph)
            m_pageNumber = m_textPage;
        // Needs m_textPage, so it has to follow the reading of "pg" above.
        ReadCarriedSelection(element, replay);
        ForEachChild(element, [&](const XmlValue& child) {
            // The first glyph element that reads successfully is kept and later ones are ignored.
            // If none reads, the item is still usable: Remove works from the index alone, and
            // Insert does nothing without an owned glyph.
            if (m_owned || !NameIs(child, u"glyph") || !replay.zorp)
                return;
            auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
            if (replay.zorp->ReadGlyph(*glyph, child))
                m_owned = std::move(glyph);
        });
        return true;
    }

    // Only an addition offers its page here, because a deletion already names it through
    // GetPageNumber.
    int32_t GetCarriablePage() const override { return m_type == kUndoItemAddGlyph ? m_textPage : -1; }
    void CarrySelection() override { m_carriesSelection = true; }

    // Borrowed, and set only while recording an addition; an item filled by Read leaves it null.
    CZR_NuboObject* m_live = nullptr;
    // The glyph a deletion took out, or the one Read built. Insert hands it to the text, after
    // which this is null.
    std::unique_ptr<CZR_NuboObject> m_owned;
    int32_t m_textPage = -1;
    int32_t m_textId = -1;
    // The glyph's position among the text's children. It is the place the glyph has while it is in
    // the text, so the same number serves both to take it out and to put it back; -1 makes Remove
    // and Insert do nothing.
    int32_t m_index = -1;
    bool m_hasTextNames = false;
    bool m_carriesSelection = false;
    WideStringBuffer m_textNameBefore, m_textNameAfter;

protected:
    explicit CZR_UndoActionItem_Nubo_AddGlyph(int32_t type) : CZR_UndoActionItem_Nubo(type) {}

    // The text page's selection from the step's start ("sel0") and as the step leaves it
    // ("sel1"), ids separated by spaces: typing writes no selection record, yet its undo and redo
    // give back what was selected, as every other step does.
    void WriteCarriedSelection(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) const
    {
        CZR_NuboPage* page = FindPage(zorp.GetContext().document, m_textPage);
        if (!page)
            return;
        CZR_NuboSelection& selection = page->GetSelection();
        // Saves only the list after the step. The list before it must already have been saved when
        // the step began, and is written as it stands.
        selection.SaveSelectionIds(CZR_NuboSelection::kAfter);
        for (int which = 0; which < 2; ++which) {
            std::string ids;
            for (int32_t id : selection.GetSavedIdList(which)) {
                if (!ids.empty())
                    ids.push_back(' ');
                ids += std::to_string(id);
            }
            writer.WriteNarrow(which == 0 ? " sel0=\"" : " sel1=\"").WriteNarrow(ids.c_str()).WriteNarrow("\"");
        }
    }
    void ReadCarriedSelection(const XmlValue& element, NuboUndoReplay& replay) const
    {
        std::string text;
        // Only the list for the replay's direction is read: "sel0" for an undo, "sel1" for a redo.
        // An item without that attribute adds nothing, whereas an empty attribute adds an empty
        // list, which records that nothing was selected.
        if (m_type != kUndoItemAddGlyph || m_textPage < 0 ||
            !AttributeText(element, replay.direction == 0 ? "sel0" : "sel1", text))
            return;
        // Typing several letters gives several items for one page. The first one read settles the
        // page's selection, and later ones must not add a second list.
        for (const auto& carried : replay.carriedSelections)
            if (carried.first == m_textPage)
                return;
        std::vector<int32_t> ids;
        const char* at = text.data();
        const char* const end = at + text.size();
        // "3 7 12" gives the ids 3, 7 and 12. A space after the last id would leave from_chars
        // nothing to read and drop the whole list; the writer puts spaces only between ids, so its
        // own lists never end that way. The list is handed over only after the loop, so a bad
        // entry leaves no partial selection.
        while (at < end) {
            while (at < end && *at == ' ')
                ++at;
            int32_t id = 0;
            const auto [next, error] = std::from_chars(at, end, id);
            if (error != std::errc() || next == at)
                return; // not a list this program wrote: the selection is left alone
            ids.push_back(id);
            at = next;
        }
        replay.carriedSelections.emplace_back(m_textPage, std::move(ids));
    }

    // Both go through the text's caret, so the glyphs around it move as typing and deleting move
    // them, and a text on a path is laid out along its guide again.
    void Remove(NuboUndoReplay& replay)
    {
        CZR_NuboObjectGroupText* text = AsText(FindText(replay, m_textPage, m_textId));
        // The text may have fewer glyphs than when the step was recorded. An index outside the
        // present range is skipped, as GetChild below needs a valid one.
        if (!text || m_index < 0 || m_index >= text->GetGlyphCount())
            return;
        // The selection must let go of the glyph while it still exists, since the deletion below
        // takes it out of the text.
        if (CZR_NuboPage* page = text->GetPage())
            page->GetSelection().Forget(text->GetChild(m_index));
        // The recorded index reaches DeleteChars only through the caret, so the caret has to be
        // placed first.
        text->SetCaret(m_index);
        if (text->DeleteChars(2, nullptr) > 0)
            CountObjectChange();
        // Only an addition has names to restore. This runs after the deletion, so the recorded
        // name is the one that remains.
        if (m_type == kUndoItemAddGlyph && m_hasTextNames)
            text->SetName(m_textNameBefore);
    }
    void Insert(NuboUndoReplay& replay)
    {
        CZR_NuboObjectGroupText* text = AsText(FindText(replay, m_textPage, m_textId));
        // The kind is checked before the caret moves, so an item that cannot be applied leaves the
        // text untouched. A second Insert on the same item also ends here, because the first one
        // moved the glyph away.
        if (!text || !m_owned || m_index < 0 || m_owned->GetKind() != kObjectKindGlyph)
            return;
        text->SetCaret(m_index);
        // Marked as the text's other letters are when the text is selected.
        m_owned->SetSelected(text->IsSelected(), true);
        // If the text refuses the glyph, neither the name nor the change count is touched.
        if (!text->InsertGlyphRaw(std::move(m_owned)))
            return;
        if (text->GetTextType() == kTextTypePath)
            text->Relayout();
        if (m_type == kUndoItemAddGlyph && m_hasTextNames)
            text->SetName(m_textNameAfter);
        CountObjectChange();
    }
};

// The glyph taken out of a text, which the item holds: AddGlyph with undo and redo exchanged.
class CZR_UndoActionItem_Nubo_DeleteGlyph : public CZR_UndoActionItem_Nubo_AddGlyph {
public:
    CZR_UndoActionItem_Nubo_DeleteGlyph() : CZR_UndoActionItem_Nubo_AddGlyph(kUndoItemDeleteGlyph) {}

    void Undo(NuboUndoReplay& replay) override { Insert(replay); }
    void Redo(NuboUndoReplay& replay) override { Remove(replay); }
};

// ---- Type 13: whole texts ------------------------------------------------------------------------------------------

class CZR_UndoActionItem_Nubo_EditText : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_EditText() : CZR_UndoActionItem_Nubo(kUndoItemEditText) {}

    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) override
    {
        // Both states are needed: without a before copy an undo would have nothing to put back, so
        // no element is written at all.
        if (!m_live || !m_beforeCopy)
            return;
        WriteStart(writer);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "i", m_textId);
        writer.WriteNarrow(">\n<attr0>\n");
        // attr0 holds the copy made before the edit and attr1 the text as it is now, each as a
        // complete object element. Read can therefore replace the content from either one without
        // knowing what was edited.
        zorp.WriteObject(*m_beforeCopy, writer);
        writer.WriteNarrow("</attr0>\n<attr1>\n");
        zorp.WriteObject(*m_live, writer);
        writer.WriteNarrow("</attr1>\n</item>\n");
    }
    // A text step applies while it is read, in file order, also during a redo.
    bool Read(const XmlValue& element, NuboUndoReplay& replay) override
    {
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "i", m_textId);
        // Picks the state to restore by direction. This class overrides neither Undo nor Redo, as
        // the change is already made when Read returns.
        const char16_t* wanted = replay.direction == 0 ? u"attr0" : u"attr1";
        ForEachChild(element, [&](const XmlValue& child) {
            if (!NameIs(child, wanted) || !replay.zorp)
                return;
            CZR_NuboObject* text = FindText(replay, m_pageNumber, m_textId);
            if (!text)
                return;
            // The old glyphs go first, otherwise those read from the element would join them. The
            // text object itself stays on its page and is refilled, so its place among the layers
            // does not change.
            text->RemoveAllChildren(true);
            ForEachChild(child, [&](const XmlValue& objectElement) { replay.zorp->ReadObject(*text, objectElement); });
            // Comes after the content is read, so that the rebuild sees the restored text. It
            // receives the replay, which can put off the rebuild until the end of the step.
            RefreshAfterPropertyChange(replay, *text);
            CountObjectChange();
        });
        return true;
    }

    CZR_NuboObject* m_live = nullptr;
    // A detached clone that keeps the text's id, so the written before state carries the same id
    // as the live text.
    std::unique_ptr<CZR_NuboObject> m_beforeCopy;
    int32_t m_textId = -1;
};

// ---- Type 15: arch values ---------------------------------------------------------------------------------------------

NuboArchValues ArchOf(const CZR_NuboObject& text)
{
    NuboArchValues values;
    values.radius = NuboTextServices::GetArchRadius(text);
    values.angle = NuboTextServices::GetArchAngle(text);
    values.direction = NuboTextServices::GetArchDirection(text);
    return values;
}

// Records three arch numbers before and after instead of the whole text. The glyphs are not
// stored; replaying sets the numbers and lays the existing glyphs out again.
class CZR_UndoActionItem_Nubo_EditTextArchProperties : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_EditTextArchProperties() : CZR_UndoActionItem_Nubo(kUndoItemEditTextArchProperties) {}

    void Undo(NuboUndoReplay& replay) override { Apply(replay, m_before); }
    void Redo(NuboUndoReplay& replay) override { Apply(replay, m_after); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4&) override
    {
        if (!m_live)
            return;
        // The after values are taken here, so the element must be written once the edit is done.
        // An item that was only recorded and never written has zeros in m_after.
        m_after = ArchOf(*m_live);
        WriteStart(writer);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "i", m_textId);
        writer.WriteNarrow(">\n");
        WriteValues(writer, "attr0", m_before);
        WriteValues(writer, "attr1", m_after);
        writer.WriteNarrow("</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay&) override
    {
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "i", m_textId);
        ForEachChild(element, [&](const XmlValue& child) {
            // The two child elements may come in any order, and elements with other names are
            // ignored.
            const bool before = NameIs(child, u"attr0");
            if (!before && !NameIs(child, u"attr1"))
                return;
            NuboArchValues& values = before ? m_before : m_after;
            ReadDoubleAttribute(child, "r", values.radius);
            ReadIntAttribute(child, "a", values.angle);
            ReadIntAttribute(child, "p", values.direction);
        });
        return true;
    }

    CZR_NuboObject* m_live = nullptr;
    int32_t m_textId = -1;
    NuboArchValues m_before, m_after;

private:
    static void WriteValues(CZR_XmlWriter& writer, const char* name, const NuboArchValues& values)
    {
        writer.WriteNarrow("<").WriteNarrow(name);
        WriteDoubleAttribute(writer, "r", values.radius);
        WriteIntAttribute(writer, "a", values.angle);
        WriteIntAttribute(writer, "p", values.direction);
        writer.WriteNarrow(" />\n");
    }
    // The radius only when above 0 and different, the angle, the arch type, then the layout.
    void Apply(NuboUndoReplay& replay, const NuboArchValues& wanted)
    {
        CZR_NuboObject* text = FindText(replay, m_pageNumber, m_textId);
        // A text that is no longer arched is left alone, since arch values and an arch layout
        // would not suit its present form.
        if (!text || NuboTextServices::GetTextLayout(*text) != kTextLayoutArched)
            return;
        // The comparison is made before the first value is stored, so it sees the text as it was
        // before this replay.
        const NuboArchChange change = PlanArchChange(ArchOf(*text), wanted);
        if (change.setRadius)
            NuboTextServices::StoreArchRadius(*text, wanted.radius);
        // Whole turns are dropped and the sign is kept: 450 becomes 90, and -30 stays -30. Unlike
        // the radius and the direction, the angle is stored without comparing it first.
        NuboTextServices::StoreArchAngle(*text, wanted.angle % 360);
        if (change.setDirection)
            NuboTextServices::StoreArchDirection(*text, wanted.direction);
        // One layout after all the values are stored, so the glyphs are never placed from a
        // mixture of old and new ones.
        NuboTextServices::LayoutGlyphs(*text);
        CountObjectChange();
    }
};

// ---- Types 16 and 17: Bezier paths ------------------------------------------------------------------------------------

class CZR_UndoActionItem_Nubo_DrawBezierPath : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_DrawBezierPath() : CZR_UndoActionItem_Nubo(kUndoItemDrawBezierPath) {}

    void Undo(NuboUndoReplay& replay) override { Apply(replay, m_before); }
    void Redo(NuboUndoReplay& replay) override { Apply(replay, m_after); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4&) override
    {
        if (!m_live)
            return;
        WriteStart(writer);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "oid", m_objectId);
        writer.WriteNarrow(">\n<path0 pts=\"");
        // A path that had no sub-path before the change writes an empty "pts", which reads back as
        // no recorded path.
        if (m_before)
            writer.WriteNarrow(WriteSubPathText(*m_before).c_str());
        writer.WriteNarrow("\" />\n<path1 pts=\"");
        // The after state is the live object's first sub-path at the time of writing.
        const auto& subPaths = m_live->OwnPathList().SubPaths();
        if (!subPaths.empty() && subPaths.front())
            writer.WriteNarrow(WriteSubPathText(*subPaths.front()).c_str());
        writer.WriteNarrow("\" />\n</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay&) override
    {
        ReadIntAttribute(element, "pg", m_pageNumber);
        XmlValue probe;
        // Tells a missing attribute from an unreadable one: without "oid" the id keeps its default
        // of 0, while an "oid" that does not read as a number gives -1.
        if (XmlElement(element).GetAttribute("oid", probe) && !ReadIntAttribute(element, "oid", m_objectId))
            m_objectId = -1;
        ForEachChild(element, [&](const XmlValue& child) {
            const bool before = NameIs(child, u"path0");
            if (!before && !NameIs(child, u"path1"))
                return;
            std::string text;
            AttributeText(child, "pts", text);
            // Empty or malformed text gives null here, so the node count may be asked only after
            // the null check. A sub-path of a single node is kept whole, as dropping its last
            // segment would leave no start to draw on from.
            std::unique_ptr<CZR_NuboSubPath> subPath = ParseSubPathText(text);
            // The Draw tool adds its moving point again when the path is applied.
            if (subPath && subPath->NodeCount() > 1)
                subPath->RemoveLastSegment();
            (before ? m_before : m_after) = std::move(subPath);
        });
        return true;
    }

    CZR_NuboObject* m_live = nullptr;
    int32_t m_objectId = 0;
    std::unique_ptr<CZR_NuboSubPath> m_before, m_after;

protected:
    explicit CZR_UndoActionItem_Nubo_DrawBezierPath(int32_t type) : CZR_UndoActionItem_Nubo(type) {}

private:
    void Apply(NuboUndoReplay& replay, std::unique_ptr<CZR_NuboSubPath>& recorded)
    {
        CZR_NuboObject* object = FindObject(FindPage(replay.document, m_pageNumber), m_objectId);
        if (!object)
            return;
        CZR_NuboPathList& paths = object->OwnPathList();
        if (recorded) {
            paths.Clear();
            // The item gives up the sub-path here, leaving the recorded pointer null. The list is
            // cleared first so that the recorded path replaces the drawn one, and the bounds are
            // updated afterwards because they depend on the new nodes.
            paths.AddSubPath(recorded.release());
            object->UpdateBounds();
            CountObjectChange();
        }
        CZR_NuboToolData& tools = replay.document->GetToolData();
        // Hands the path back to the pen as one being drawn, so that the next click continues it.
        tools.penPath = object;
        tools.clickCount = 1;
        // The Draw tool goes on from the path's last node.
        const auto& subPaths = paths.SubPaths();
        CZR_NuboSubPath* first = subPaths.empty() ? nullptr : subPaths.front();
        CZR_NuboPathNode* last = first ? first->LastNode() : nullptr;
        if (!last)
            return;
        // A last node with a successor but no predecessor is linked as a beginning. Reversing the
        // sub-path turns the links round, and the last node must then be fetched again because it
        // is a different one.
        if (last->next && !last->prev) {
            first->Reverse();
            last = first->LastNode();
        }
        // The anchor has to be set before the point is added, since the new point goes after the
        // current one. It starts at the last node's own position, so the path looks unchanged
        // until the pointer moves.
        first->editAnchor = last;
        first->AddPointAfterCurrent(last->x, last->y, false);
    }
};

// The node-editing tool's step: DrawBezierPath under its own code.
class CZR_UndoActionItem_Nubo_DrawBezierPathEdit : public CZR_UndoActionItem_Nubo_DrawBezierPath {
public:
    CZR_UndoActionItem_Nubo_DrawBezierPathEdit() : CZR_UndoActionItem_Nubo_DrawBezierPath(kUndoItemDrawBezierPathEdit)
    {
    }
};

} // namespace

// Gives an empty item that is meant to be filled by Read. Types handled elsewhere, such as 7 (an
// edited object), give null, so the result must be checked.
std::unique_ptr<CZR_UndoActionItem_Nubo> undo_items::CreateTextItem(int32_t type)
{
    switch (type) {
    case kUndoItemAddGlyph:
        return std::make_unique<CZR_UndoActionItem_Nubo_AddGlyph>();
    case kUndoItemDeleteGlyph:
        return std::make_unique<CZR_UndoActionItem_Nubo_DeleteGlyph>();
    case kUndoItemEditText:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditText>();
    case kUndoItemEditTextArchProperties:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditTextArchProperties>();
    case kUndoItemDrawBezierPath:
        return std::make_unique<CZR_UndoActionItem_Nubo_DrawBezierPath>();
    case kUndoItemDrawBezierPathEdit:
        return std::make_unique<CZR_UndoActionItem_Nubo_DrawBezierPathEdit>();
    default:
        return nullptr;
    }
}

// ---- Live constructors ------------------------------------------------------------------------------------------------

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeAddGlyphItem(CZR_NuboObject& glyph)
{
    // The glyph must already be in its text, because the text, its id and the index are all taken
    // from that parent link. A loose glyph gives no item.
    CZR_NuboObject* text = glyph.GetParent();
    if (!text)
        return nullptr;
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_AddGlyph>();
    item->m_live = &glyph;
    // The text's page stays outside the common field: typing adds nothing to the selection record.
    item->m_textPage = PageNumberOf(*text);
    item->m_textId = text->GetObjectId();
    item->m_index = static_cast<int32_t>(text->IndexOfChild(&glyph));
    // Typing names the text after its letters once the glyph is in: the name until then.
    item->m_textNameBefore = text->GetName();
    item->m_hasTextNames = true;
    return item;
}

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDeleteGlyphItem(std::unique_ptr<CZR_NuboObject> glyph,
                                                             CZR_NuboObject& text, long index)
{
    if (!glyph)
        return nullptr;
    // The glyph is already out of the text, so its former index has to come from the caller. The
    // text's names are not recorded, which leaves m_hasTextNames false.
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_DeleteGlyph>();
    item->m_owned = std::move(glyph);
    item->m_textPage = PageNumberOf(text);
    item->SetPageNumber(item->m_textPage);
    item->m_textId = text.GetObjectId();
    item->m_index = static_cast<int32_t>(index);
    return item;
}

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditTextItem(CZR_NuboObject& text)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditText>();
    item->m_live = &text;
    item->m_textId = text.GetObjectId();
    item->SetPageNumber(PageNumberOf(text));
    // The clone must be made before the text is edited, as it is the only record of the earlier
    // content. Without it the step could not be undone, so a failed clone gives no item.
    item->m_beforeCopy = text.Clone(kCloneGeometry | kCloneKeepId, kAllProperties);
    if (!item->m_beforeCopy)
        return nullptr;
    return item;
}

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditTextArchPropertiesItem(CZR_NuboObject& text)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditTextArchProperties>();
    item->m_live = &text;
    item->m_textId = text.GetObjectId();
    item->SetPageNumber(PageNumberOf(text));
    item->m_before = ArchOf(text);
    return item;
}

namespace {

// The first sub-path as it is before the tool changes it.
std::unique_ptr<CZR_UndoActionItem_Nubo> RecordPath(std::unique_ptr<CZR_UndoActionItem_Nubo_DrawBezierPath> item,
                                                    CZR_NuboObject& path)
{
    // Shared by both path items. The before state is a copy of the nodes, not a pointer to them,
    // because the tool goes on to change the live sub-path.
    item->m_live = &path;
    item->m_objectId = path.GetObjectId();
    item->SetPageNumber(PageNumberOf(path));
    const auto& subPaths = path.OwnPathList().SubPaths();
    if (!subPaths.empty() && subPaths.front())
        item->m_before = subPaths.front()->Copy(0);
    return item;
}

} // namespace

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDrawBezierPathItem(CZR_NuboObject& path)
{
    return RecordPath(std::make_unique<CZR_UndoActionItem_Nubo_DrawBezierPath>(), path);
}

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDrawBezierPathEditItem(CZR_NuboObject& path)
{
    return RecordPath(std::make_unique<CZR_UndoActionItem_Nubo_DrawBezierPathEdit>(), path);
}

// ---- Path text -----------------------------------------------------------------------------------------------------------

namespace {

// Indexed by node type, 0 to 3. Both the writer and the parser use this table, and the letters are
// stored in item files, so changing their order would change the meaning of files already written.
constexpr char kKindLetters[4] = {'p', 'c', 's', 'y'};

char KindLetter(const CZR_NuboPathNode& node)
{
    // A type outside the table is written as 'p', so the text never holds a letter that the parser
    // would refuse.
    return node.nodeType >= 0 && node.nodeType < 4 ? kKindLetters[node.nodeType] : 'p';
}

int32_t KindOfLetter(char letter)
{
    for (int32_t i = 0; i < 4; ++i)
        if (kKindLetters[i] == letter)
            return i;
    // Makes the parser reject the whole text, rather than guess a node type.
    return -1;
}

// Fixed notation: an exponent would not read back, and six decimals keep 1e-5 and 2e6 alike.
void AppendNumber(std::string& out, double value)
{
    // Infinity and NaN would be written as words, which the parser cannot read, so they become 0.
    if (!std::isfinite(value))
        value = 0.0;
    // Room for the longest case: the largest double has 309 digits before the point, and the sign,
    // the point and six decimals bring that to 317 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    // Zeros are cut only behind a decimal point: 2.500000 becomes 2.5 and 100.000000 becomes 100.
    // Cutting without a point would turn 100 into 1.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A tiny negative such as -0.0000001 rounds to -0.000000 and is trimmed to "-0"; it is written
    // as plain 0.
    if (text == "-0")
        text = "0";
    out += text.empty() ? "0" : text;
}

void AppendPoint(std::string& out, const CZR_NuboPathNode& node)
{
    AppendNumber(out, node.x);
    out += ',';
    AppendNumber(out, node.y);
}

// Reads one sub-path from left to right and is used once. Any malformed command makes Parse return
// null, so a damaged text never gives part of a path.
class PathTextParser {
public:
    explicit PathTextParser(const std::string& text) : m_text(text) {}

    std::unique_ptr<CZR_NuboSubPath> Parse()
    {
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        bool started = false;
        while (m_at < m_text.size()) {
            SkipSpace();
            if (m_at >= m_text.size())
                break;
            const char command = m_text[m_at++];
            // Ends an open path. Whatever follows the semicolon is not read.
            if (command == ';')
                break;
            if (command == 'Z') {
                // Written closed: closed again as it stood, not trimmed at its end or opened.
                if (!subPath->IsEmpty())
                    subPath->closed = 1;
                break;
            }
            // Characters that start no command are stepped over one at a time, while an error
            // inside a command rejects the text.
            if (command != 'M' && command != 'L' && command != 'C')
                continue;
            if (m_at >= m_text.size())
                return nullptr;
            const int32_t kind = KindOfLetter(m_text[m_at]);
            // The kind letter stands right after the command and the numbers begin after the
            // colon. In "Cs:1,2,3,4,5,6" the kind is 2, the two control points are 1,2 and 3,4,
            // and the new anchor is 5,6.
            const size_t colon = m_text.find(':', m_at);
            if (kind < 0 || colon == std::string::npos)
                return nullptr;
            m_at = colon + 1;
            const int points = command == 'C' ? 3 : 1;
            double values[6] = {};
            for (int i = 0; i < points * 2; ++i)
                if (!Number(values[i]))
                    return nullptr;
            if (command == 'M') {
                // A text holds a single sub-path, so a second M is an error, as is an L or C
                // before the first M.
                if (started)
                    return nullptr;
                started = true;
                subPath->AppendNode(std::make_unique<CZR_NuboPathNode>(values[0], values[1],
                                                                       CZR_NuboPathNode::kAnchor, kind));
            } else if (!started) {
                return nullptr;
            } else if (command == 'L') {
                subPath->AppendNode(std::make_unique<CZR_NuboPathNode>(values[0], values[1],
                                                                       CZR_NuboPathNode::kAnchor, kind));
            } else {
                subPath->CubicToPoints(
                    std::make_unique<CZR_NuboPathNode>(values[0], values[1], CZR_NuboPathNode::kControl),
                    std::make_unique<CZR_NuboPathNode>(values[2], values[3], CZR_NuboPathNode::kControl),
                    std::make_unique<CZR_NuboPathNode>(values[4], values[5], CZR_NuboPathNode::kAnchor, kind));
            }
        }
        // Covers an empty text as well as one that holds only "Z" or ";".
        if (!started)
            return nullptr;
        return subPath;
    }

private:
    void SkipSpace()
    {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }
    // Digits, "." and "-" only, ended by "," or white space (or the end of a command).
    bool Number(double& out)
    {
        SkipSpace();
        const size_t start = m_at;
        while (m_at < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '.' || m_text[m_at] == '-'))
            ++m_at;
        if (m_at == start)
            return false;
        const size_t end = m_at;
        if (m_at < m_text.size()) {
            // A comma belongs to the number and is consumed, while ";" and "Z" are left for the
            // command loop. Any other character is an error, so "1e5" is refused at the "e".
            const char next = m_text[m_at];
            if (next == ',')
                ++m_at;
            else if (!std::isspace(static_cast<unsigned char>(next)) && next != ';' && next != 'Z')
                return false;
        }
        double value = 0.0;
        const auto result = std::from_chars(m_text.data() + start, m_text.data() + end, value);
        // The scan above also lets through groups such as "1-2" or "1.2.3". from_chars stops early
        // on these, and requiring it to reach the end refuses them.
        if (result.ec != std::errc() || result.ptr != m_text.data() + end || !std::isfinite(value))
            return false;
        out = value;
        return true;
    }

    // Only a reference, so the text must outlive the parser; ParseSubPathText creates and uses the
    // parser in a single expression.
    const std::string& m_text;
    size_t m_at = 0;
};

} // namespace

// Two anchors of type 0 at 0,0 and 10,5.5 in an open path give "Mp:0,0 Lp:10,5.5 ;". A sub-path
// without nodes gives an empty text, which the parser turns back into null.
std::string WriteSubPathText(const CZR_NuboSubPath& subPath)
{
    std::string out;
    const auto& nodes = subPath.Nodes();
    if (nodes.empty())
        return out;
    out += 'M';
    out += KindLetter(*nodes[0]);
    out += ':';
    AppendPoint(out, *nodes[0]);
    for (size_t i = 1; i < nodes.size(); ++i) {
        const CZR_NuboPathNode& node = *nodes[i];
        // A curve takes three nodes at once: two controls and the anchor that ends it, whose type
        // supplies the letter. With a control at index 1 the nodes 1, 2 and 3 are written, i moves
        // to 3, and the loop goes on at 4. The bound keeps i + 2 inside the list.
        if (node.IsControl() && i + 2 < nodes.size()) {
            out += " C";
            out += KindLetter(*nodes[i + 2]);
            out += ':';
            AppendPoint(out, node);
            out += ',';
            AppendPoint(out, *nodes[i + 1]);
            out += ',';
            AppendPoint(out, *nodes[i + 2]);
            i += 2;
        } else {
            out += " L";
            out += KindLetter(node);
            out += ':';
            AppendPoint(out, node);
        }
    }
    // The closed flag is kept only as this Z; without it the path would read back open.
    out += subPath.closed ? " Z;" : " ;";
    return out;
}

std::unique_ptr<CZR_NuboSubPath> ParseSubPathText(const std::string& text)
{
    return PathTextParser(text).Parse();
}

NuboArchChange PlanArchChange(const NuboArchValues& current, const NuboArchValues& wanted)
{
    NuboArchChange change;
    // With a current radius of 50, a wanted 80 is set, while a wanted 50 or 0 leaves the radius as
    // it is. The comparison is exact, so even a small difference counts as a change.
    change.setRadius = wanted.radius > 0.0 && wanted.radius != current.radius;
    change.setDirection = wanted.direction != current.direction;
    return change;
}
