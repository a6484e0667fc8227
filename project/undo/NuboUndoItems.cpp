/*
 * Writes recorded edits of pages, layers and objects as item elements and replays such elements as
 * undo or redo. An item from a Make function points at the live page or object, or holds what was
 * taken out; Write takes the later state from the live object at that moment, so the object must
 * still exist then. Create makes an empty item from a type number, Read fills it with owned data,
 * and Undo and Redo look their target up afresh by page number and object id.
 * ScanTransformStepFile builds the transform items straight from a file's text, or refuses the
 * whole file.
 */
#include "project/undo/NuboUndoItems.h"

#include "core/Gradient.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/services/UndoRecorder.h"
#include "geometry/path/NuboPathList.h"
#include "project/NuboZorpAttributes.h"
#include "project/NuboZorpV4.h"
#include "project/undo/NuboUndoItemSupport.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The undo items of pages, layers and objects, the item base and the factory; the items of
// glyphs, texts and Bezier paths are in NuboUndoItemsText.cpp.

namespace {

// std::from_chars reads the same in any locale but accepts neither leading blanks nor a plus sign,
// so those are skipped first. Text behind the number is ignored: "12.5mm" gives 12.5. An empty
// range, an infinity or a NaN is refused, and out then keeps the caller's value.
bool ParseDouble(const char* begin, const char* end, double& out)
{
    while (begin < end && (*begin == ' ' || *begin == '+'))
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr == begin || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

} // namespace

namespace undo_items {

// ---- Element helpers ----------------------------------------------------------------------------------

bool AttributeText(const XmlValue& element, const char* name, std::string& out)
{
    XmlValue value;
    if (!XmlElement(element).GetAttribute(name, value))
        return false;
    // Plain ASCII (every number the items write, most names) is its own text: a step of many
    // objects reads hundreds of thousands of these. Anything else goes through the reader's
    // decoding, which stops at a zero and mends what is not UTF-8.
    const char* text = value.value;
    // An empty value passes this test too, because all_of holds for no characters; the result is
    // then true with an empty string. True therefore means that the attribute exists, not that it
    // has text.
    if (text && std::all_of(text, text + value.valueLength,
                            [](char c) { return c != 0 && static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(text, value.valueLength);
        return true;
    }
    out = value.Text().ToUtf8String();
    return true;
}

// A whole decimal, hexadecimal or octal number inside the 32-bit range; anything else leaves out.
bool ReadIntAttribute(const XmlValue& element, const char* name, int32_t& out)
{
    std::string text;
    if (!AttributeText(element, name, text) || text.empty())
        return false;
    // strtoll sets errno when a number overflows but does not clear it on success, so an ERANGE
    // left by earlier code would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "31" and "0x1F" both give 31, while "010" is octal
    // and gives 8. The result is wider than 32 bits, so the range can be tested before the cast.
    const long long value = std::strtoll(text.c_str(), &end, 0);
    // On failure out is left as it was. The Read methods count on this: a missing attribute leaves
    // the field at its default, such as -1 for an id.
    if (end == text.c_str() || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Read from the reader's own bytes: a number is plain ASCII and ends at the first byte that is
// not part of it, so the text need not be decoded first (a step over many objects reads
// hundreds of thousands of these).
bool ReadDoubleAttribute(const XmlValue& element, const char* name, double& out)
{
    XmlValue value;
    if (!XmlElement(element).GetAttribute(name, value) || !value.value)
        return false;
    return ParseDouble(value.value, value.value + value.valueLength, out);
}

// An element whose name cannot be read matches no name, so the Read loops pass over it like an
// unknown element.
bool NameIs(const XmlValue& element, const char16_t* name)
{
    WideStringBuffer text;
    return element.GetName(text) && text.Equals(name, true);
}

// The leading blank separates the attribute from the tag name or the attribute before it, so this
// can be called in any sequence between opening a start tag and writing its closing bracket.
void WriteIntAttribute(CZR_XmlWriter& writer, const char* name, int32_t value)
{
    writer.WriteNarrow(" ").WriteNarrow(name).WriteNarrow("=\"");
    writer.WriteInt(value).WriteNarrow("\"");
}

void WriteDoubleAttribute(CZR_XmlWriter& writer, const char* name, double value)
{
    writer.WriteNarrow(" ").WriteNarrow(name).WriteNarrow("=\"");
    writer.WriteDouble(value).WriteNarrow("\"");
}

// ---- Finding the targets ---------------------------------------------------------------------------------

CZR_NuboPage* FindPage(CZR_NuboDocument* document, int32_t number)
{
    return document ? document->FindPage(number) : nullptr;
}

// A null page gives a null object, so callers nest FindObject(FindPage(...), id) and test the
// result once for a missing document, page, root or object.
CZR_NuboObject* FindObject(CZR_NuboPage* page, int32_t id)
{
    if (!page || !page->GetRoot())
        return nullptr;
    CZR_NuboObject* root = page->GetRoot();
    if (root->GetObjectId() == id)
        return root;
    return root->FindById(id);
}

// -1 stands for an object that is on no page.
int32_t PageNumberOf(const CZR_NuboObject& object)
{
    return object.GetPage() ? object.GetPage()->GetPageNumber() : -1;
}

// A changed property shows once its layer (or the object, when it is a layer) is rebuilt.
void RefreshAfterPropertyChange(NuboUndoReplay& replay, CZR_NuboObject& object)
{
    // An object without a parent, or one directly below the page root, is refreshed itself. For
    // anything deeper the layer is the target; if no layer is found the object stays the target.
    CZR_NuboObject* target = &object;
    if (object.GetParent() && object.GetParent()->GetKind() != kObjectKindPageRoot)
        if (CZR_NuboObject* layer = object.GetLayerObject())
            target = layer;
    if (replay.deferRefresh) {
        // The key is a page number and an object id, not a pointer, because a later item of the
        // same replay may delete the object before the refresh is run.
        const std::pair<int32_t, int32_t> key{PageNumberOf(*target), target->GetObjectId()};
        // Many changed members of one layer need one rebuild: twenty objects in the same layer
        // leave a single entry here.
        if (std::find(replay.pendingRefresh.begin(), replay.pendingRefresh.end(), key) == replay.pendingRefresh.end())
            replay.pendingRefresh.push_back(key);
        return;
    }
    target->Refresh(0);
    target->UpdateBounds();
}

// Run this after the items of the step have been replayed. Each entry is looked up again, and one
// whose page or object has gone in the meantime is skipped.
void RefreshPendingLayers(NuboUndoReplay& replay)
{
    std::vector<std::pair<int32_t, int32_t>> pending;
    // Swapping empties the replay's list before any work is done, so the loop does not walk a list
    // that a refresh could still add to, and a second call finds nothing left to do.
    pending.swap(replay.pendingRefresh);
    for (const auto& [page, id] : pending)
        if (CZR_NuboObject* target = FindObject(FindPage(replay.document, page), id)) {
            target->Refresh(0);
            target->UpdateBounds();
        }
}

} // namespace undo_items

namespace {

using namespace undo_items;

// Copies the recorded copy's properties onto target, then child by child (matched by id).
void CopyTree(const CZR_NuboObject& recorded, CZR_NuboObject& target, uint32_t mask)
{
    recorded.CopyAppearance(target, mask);
    for (const auto& child : recorded.GetChildren()) {
        // Matching by id and not by position keeps members paired when their order has changed. A
        // recorded child without a match is skipped and extra children of target stay as they are:
        // this copies properties and neither adds nor removes objects.
        if (CZR_NuboObject* match = target.FindChildById(child->GetObjectId(), nullptr))
            CopyTree(*child, *match, mask);
    }
}

// Keeps an object's properties apart from the object, so that they survive the edit that follows.
// A plain shape serves as the holder whatever kind the object is; children are not copied.
std::unique_ptr<CZR_NuboObject> MakeHolder(const CZR_NuboObject& object, uint32_t mask)
{
    auto holder = std::make_unique<CZR_NuboObjectShape>();
    object.CopyAppearance(*holder, mask);
    holder->SetObjectId(object.GetObjectId());
    return holder;
}

// The two property bits of the layer attributes, 0x100 and 0x10, together.
// LayerAttributesItem::Mask gives either or both of them for an object's own layer attributes.
constexpr uint32_t kLayerProperties = 0x110;

// The objects an element of attr0 or attr1 names, built by the project reader; none when the
// element names no object.
std::unique_ptr<CZR_NuboObject> ReadObjectChild(const XmlValue& element, NuboUndoReplay& replay)
{
    std::unique_ptr<CZR_NuboObject> result;
    ForEachChild(element, [&](const XmlValue& child) {
        // The first child that yields an object wins, and later ones are not built. Without a
        // project reader the result stays null, and the item then has no state to apply.
        if (result || !replay.zorp)
            return;
        WideStringBuffer name;
        if (!child.GetName(name))
            return;
        result = replay.zorp->CreateObjectFromElement(name, child);
    });
    if (result)
        result->UpdateBounds();
    return result;
}

// ---- Types 1 and 2: pages ----------------------------------------------------------------------------------

class CZR_UndoActionItem_Nubo_AddPage : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_AddPage() : CZR_UndoActionItem_Nubo(kUndoItemAddPage) {}

    // Undo and Redo differ just in the direction, so the work sits in Remove and Insert and the
    // delete item can swap the two.
    void Undo(NuboUndoReplay& replay) override { Remove(replay); }
    void Redo(NuboUndoReplay& replay) override { Insert(replay); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) override
    {
        WriteStart(writer);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "i", m_index);
        writer.WriteNarrow(">\n");
        // A recorded added page is still in the document and is written through m_live; a page
        // that was taken out is owned by the item. With neither, the element is written without a
        // page inside.
        if (CZR_NuboPage* page = m_live ? m_live : m_owned.get())
            zorp.WritePage(*page, writer);
        writer.WriteNarrow("</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay& replay) override
    {
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "i", m_index);
        bool ok = true;
        ForEachChild(element, [&](const XmlValue& child) {
            // After one failed page the remaining children are ignored, so ok stays false and the
            // caller learns that the item could not be read.
            if (!ok || !NameIs(child, u"page") || !replay.document || !replay.zorp)
                return;
            // Building a page takes the document's next page number and name; the read page keeps
            // its own.
            const int32_t next = replay.document->GetNextPageNumber();
            const int32_t nextName = replay.document->GetNextPageNameNumber();
            auto page = std::make_unique<CZR_NuboPage>(replay.document);
            // Put back before ReadPage runs, so that the counters are restored even when reading
            // the page fails and the page built here is thrown away.
            replay.document->SetNextPageNumber(next);
            replay.document->SetNextPageNameNumber(nextName);
            if (!replay.zorp->ReadPage(*page, child)) {
                ok = false;
                return;
            }
            // An item without a page element is still accepted: Remove works from the page number
            // alone, and Insert does nothing while m_owned is empty.
            m_owned = std::move(page);
        });
        return ok;
    }

    // Set on a recorded item and not owned, so the page must stay alive until Write has run. An
    // item that was read leaves it null and uses m_owned.
    CZR_NuboPage* m_live = nullptr;
    std::unique_ptr<CZR_NuboPage> m_owned;
    int32_t m_index = -1;

protected:
    explicit CZR_UndoActionItem_Nubo_AddPage(int32_t type) : CZR_UndoActionItem_Nubo(type) {}

    // By the page's number: a stored position may name another page by now.
    void Remove(NuboUndoReplay& replay)
    {
        CZR_NuboPage* page = FindPage(replay.document, m_pageNumber);
        if (!page)
            return;
        // The last page may go: the replay gives the document a page to show when none is back
        // by its end.
        replay.document->DeletePage(page, nullptr);
        CountObjectChange();
    }
    void Insert(NuboUndoReplay& replay)
    {
        // A page whose number is already in the document is not inserted again, so a replay that
        // is run twice does not double it.
        if (!m_owned || !replay.document || replay.document->FindPage(m_owned->GetPageNumber()))
            return;
        if (!replay.document->AppendPage(m_owned, true))
            return;
        // The page goes back to where it stood (the end when that is past the pages there now).
        const long last = static_cast<long>(replay.document->GetPageCount()) - 1;
        // The page was appended, so it now stands at last. With three pages before it, last is 3:
        // an m_index of 1 moves it from 3 to 1, while -1, 3 or anything larger leaves it at the
        // end.
        if (m_index >= 0 && m_index < last)
            replay.document->MovePage(last, m_index);
        CountObjectChange();
    }
};

// The page an action took out: AddPage with undo and redo exchanged.
class CZR_UndoActionItem_Nubo_DeletePage : public CZR_UndoActionItem_Nubo_AddPage {
public:
    CZR_UndoActionItem_Nubo_DeletePage() : CZR_UndoActionItem_Nubo_AddPage(kUndoItemDeletePage) {}

    void Undo(NuboUndoReplay& replay) override { Insert(replay); }
    void Redo(NuboUndoReplay& replay) override { Remove(replay); }
};

// ---- Type 3: page name and colour ----------------------------------------------------------------------------

class CZR_UndoActionItem_Nubo_EditPage : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_EditPage() : CZR_UndoActionItem_Nubo(kUndoItemEditPage) {}

    // Each call sets a complete state, name and colour together, so applying the same direction
    // twice ends in the same page.
    void Undo(NuboUndoReplay& replay) override { Apply(replay, m_nameBefore, m_colorBefore); }
    void Redo(NuboUndoReplay& replay) override { Apply(replay, m_nameAfter, m_colorAfter); }
    bool Read(const XmlValue& element, NuboUndoReplay&) override
    {
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "i", m_index);
        ForEachChild(element, [&](const XmlValue& child) {
            // One flag covers both elements: attr0 fills the state before the edit, attr1 the
            // state after it, and any other child is skipped.
            const bool before = NameIs(child, u"attr0");
            if (!before && !NameIs(child, u"attr1"))
                return;
            XmlValue value;
            if (XmlElement(child).GetAttribute("name", value))
                (before ? m_nameBefore : m_nameAfter) = value.Text();
            int32_t color = 0;
            // The number is read as signed and converted back to unsigned modulo 2 to the power
            // 32, so "-1" becomes 0xffffffff. Without the attribute the colour stays 0.
            if (ReadIntAttribute(child, "color", color))
                (before ? m_colorBefore : m_colorAfter) = static_cast<uint32_t>(color);
        });
        return true;
    }

private:
    void Apply(NuboUndoReplay& replay, const WideStringBuffer& name, uint32_t color)
    {
        CZR_NuboPage* page = FindPage(replay.document, m_pageNumber);
        if (!page)
            return;
        page->SetName(name);
        // Just a real colour change is set and counted as an object change; the name above is set
        // without being counted.
        if (page->GetColor() != color) {
            page->SetColor(color);
            CountObjectChange();
        }
    }
    int32_t m_index = -1;
    WideStringBuffer m_nameBefore, m_nameAfter;
    uint32_t m_colorBefore = 0, m_colorAfter = 0;
};

// ---- Types 4 and 6: layers added and taken out -------------------------------------------------------------

class CZR_UndoActionItem_Nubo_AddLayer : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_AddLayer() : CZR_UndoActionItem_Nubo(kUndoItemAddLayer) {}

    void Undo(NuboUndoReplay& replay) override { Remove(replay); }
    void Redo(NuboUndoReplay& replay) override { Insert(replay); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) override
    {
        CZR_NuboObject* object = m_live ? m_live : m_owned.get();
        // With neither an object nor a kept element there is nothing to bring back, so no item is
        // written at all. This has to be decided before WriteStart, or an unclosed start tag would
        // be left in the file.
        if (!object && m_element.empty())
            return;
        WriteStart(writer);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "p", m_parentId);
        WriteDoubleAttribute(writer, "cx", m_cx);
        WriteDoubleAttribute(writer, "cy", m_cy);
        WriteIntAttribute(writer, "i", m_position);
        writer.WriteNarrow(">\n");
        if (object)
            zorp.WriteObject(*object, writer);
        else
            writer.WriteBytes(m_element.data(), m_element.size());
        writer.WriteNarrow("</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay& replay) override
    {
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "p", m_parentId);
        ReadDoubleAttribute(element, "cx", m_cx);
        ReadDoubleAttribute(element, "cy", m_cy);
        ReadIntAttribute(element, "i", m_position);
        bool ok = true;
        ForEachChild(element, [&](const XmlValue& child) {
            if (!ok || !replay.zorp)
                return;
            WideStringBuffer name;
            child.GetName(name);
            std::unique_ptr<CZR_NuboObject> object = replay.zorp->CreateObjectFromElement(name, child);
            if (!object) {
                ok = false;
                return;
            }
            object->UpdateBounds();
            m_owned = std::move(object);
        });
        // Unlike a page item, a layer item needs its object in both directions: Insert puts it
        // back, and Remove takes the id to look for from it. An element without one is therefore
        // refused.
        return ok && m_owned;
    }

    // The object in the document for a recorded addition, not owned. It has to outlive Write,
    // which saves its state as it is then.
    CZR_NuboObject* m_live = nullptr;
    std::unique_ptr<CZR_NuboObject> m_owned;
    // Instead of an object: its element as written before the step, and its id.
    std::string m_element;
    // Lets Remove find its target when the item holds markup instead of an object; m_owned and
    // m_live come before it as sources of the id.
    int32_t m_elementId = -1;
    // The id of the container the object stood in. A negative value means no container was
    // recorded, and Insert then does nothing.
    int32_t m_parentId = -1;
    int32_t m_position = -1;
    double m_cx = 0.0;
    double m_cy = 0.0;

protected:
    explicit CZR_UndoActionItem_Nubo_AddLayer(int32_t type) : CZR_UndoActionItem_Nubo(type) {}

    void Insert(NuboUndoReplay& replay)
    {
        CZR_NuboPage* page = FindPage(replay.document, m_pageNumber);
        if (!page || !m_owned || m_parentId < 0)
            return;
        // An object of that id already there (a replay run twice) is not doubled.
        if (FindObject(page, m_owned->GetObjectId()))
            return;
        CZR_NuboObject* parent = FindObject(page, m_parentId);
        long at = m_position;
        if (!parent) {
            // The object is never dropped: without its container it comes back as a layer of its
            // own, on top.
            parent = page->GetRoot();
            at = -1;
            if (!parent)
                return;
            std::fprintf(stderr, "nubovant: an undone object's container is missing; it is put back as a layer\n");
        }
        // The object was built away from this page, so it and its descendants are given the page
        // before it joins the tree.
        m_owned->SetPageRecursive(page);
        // A position outside the children there now means the end: among three children, 5 and -1
        // both become 3, while 3 itself is valid and also appends.
        if (at < 0 || at > static_cast<long>(parent->GetChildren().size()))
            at = static_cast<long>(parent->GetChildren().size());
        // InsertChild takes the ownership, so the plain pointer is kept for the refresh below.
        // m_owned is empty from here on, and another Insert on this item returns at its first
        // test.
        CZR_NuboObject* inserted = m_owned.get();
        parent->InsertChild(std::move(m_owned), at);
        // The outline it was read with knows only its own matrices: the layer it is back in
        // lays the matrices of every container on the way down over it again.
        if (CZR_NuboObject* layer = inserted->GetContainingLayer())
            layer->Refresh(0);
        else
            inserted->Refresh(0);
        // The insertion point recorded with the place is put back in both directions, here and in
        // Remove.
        replay.document->SetInsertionPoint(m_cx, m_cy);
        CountObjectChange();
    }
    void Remove(NuboUndoReplay& replay)
    {
        CZR_NuboPage* page = FindPage(replay.document, m_pageNumber);
        // On an item that was read, m_owned is the stored copy and not the object in the page; it
        // serves here to give the id under which the page's own object is found.
        const int32_t id = m_owned ? m_owned->GetObjectId() : (m_live ? m_live->GetObjectId() : m_elementId);
        CZR_NuboObject* object = page ? FindObject(page, id) : nullptr;
        // The page root holds the whole tree and is never taken out, even when the stored id
        // happens to be the root's.
        if (!object || object == page->GetRoot())
            return;
        // The pen tool and the selection hold plain pointers to objects. Both must let go of this
        // one before it is destroyed below, or they would point at freed memory.
        CZR_NuboToolData& tools = replay.document->GetToolData();
        if (tools.penPath == object) {
            tools.penPath = nullptr;
            tools.penPathGone = 1;
        }
        page->GetSelection().Forget(object);
        // Detach hands the object over, and resetting it destroys it together with its subtree.
        // The stored copy goes too, so to insert again the item has to be read again from its
        // element.
        std::unique_ptr<CZR_NuboObject> taken = object->Detach();
        taken.reset();
        m_owned.reset();
        replay.document->SetInsertionPoint(m_cx, m_cy);
        CountObjectChange();
    }
};

// The object an action took out of its page: AddLayer with undo and redo exchanged.
class CZR_UndoActionItem_Nubo_DeleteLayer : public CZR_UndoActionItem_Nubo_AddLayer {
public:
    CZR_UndoActionItem_Nubo_DeleteLayer() : CZR_UndoActionItem_Nubo_AddLayer(kUndoItemDeleteLayer) {}

    void Undo(NuboUndoReplay& replay) override { Insert(replay); }
    void Redo(NuboUndoReplay& replay) override { Remove(replay); }
};

// ---- Types 5 and 14: layer attributes --------------------------------------------------------------------------

// What EditLayer and EditObjectLayerAttributes share: the layer attributes before and after. They
// differ in the attributes of their element ("p" or "e") and in the properties they copy back.
class LayerAttributesItem : public CZR_UndoActionItem_Nubo {
public:
    void Undo(NuboUndoReplay& replay) override { Apply(replay, m_before.get()); }
    void Redo(NuboUndoReplay& replay) override { Apply(replay, m_after.get()); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) override
    {
        // Writing needs both the live object and the earlier copy. An item that was read has no
        // live object, so it writes nothing.
        if (!m_live || !m_before)
            return;
        WriteStart(writer);
        if (m_type == kUndoItemEditObjectLayerAttributes)
            WriteIntAttribute(writer, "e", m_edit);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        if (m_type == kUndoItemEditLayer)
            WriteIntAttribute(writer, "p", m_parentId);
        WriteIntAttribute(writer, "i", m_objectId);
        writer.WriteNarrow(">\n<attr0");
        zorp.WriteLayerAttributes(*m_before, writer);
        writer.WriteNarrow(" />\n<attr1");
        zorp.WriteLayerAttributes(*m_live, writer);
        writer.WriteNarrow(" />\n</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay& replay) override
    {
        if (m_type == kUndoItemEditObjectLayerAttributes)
            ReadIntAttribute(element, "e", m_edit);
        ReadIntAttribute(element, "pg", m_pageNumber);
        if (m_type == kUndoItemEditLayer)
            ReadIntAttribute(element, "p", m_parentId);
        ReadIntAttribute(element, "i", m_objectId);
        ForEachChild(element, [&](const XmlValue& child) {
            const bool before = NameIs(child, u"attr0");
            if ((!before && !NameIs(child, u"attr1")) || !replay.zorp)
                return;
            std::unique_ptr<CZR_NuboObject>& holder = before ? m_before : m_after;
            // The holder is made on first use and then kept, so a repeated attr0 or attr1 adds to
            // the values read before instead of replacing the holder.
            if (!holder)
                holder = std::make_unique<CZR_NuboObjectShape>();
            replay.zorp->ReadLayerAttributes(*holder, child);
        });
        return true;
    }
    // Turns the edit code into the properties to copy back. Bit 0 asks for 0x10 and any of the
    // bits 1 to 3 asks for 0x100: code 1 gives 0x10, code 4 gives 0x100, code 3 gives 0x110 and
    // code 0 gives nothing, which makes Apply return early. An EditLayer item has no code and
    // takes both.
    uint32_t Mask() const
    {
        if (m_type == kUndoItemEditLayer)
            return kLayerProperties;
        const uint32_t e = static_cast<uint32_t>(m_edit);
        if (e & 0xe)
            return 0x100 | ((e & 1) ? 0x10 : 0);
        return (e & 1) ? 0x10 : 0;
    }

    CZR_NuboObject* m_live = nullptr;
    // m_before is filled when the edit is recorded or read; m_after comes from reading alone,
    // since Write takes the later state from m_live.
    std::unique_ptr<CZR_NuboObject> m_before, m_after;
    int32_t m_edit = 0;
    int32_t m_objectId = -1;
    int32_t m_parentId = -1;

protected:
    explicit LayerAttributesItem(int32_t type) : CZR_UndoActionItem_Nubo(type) {}

private:
    void Apply(NuboUndoReplay& replay, const CZR_NuboObject* holder)
    {
        CZR_NuboObject* object = FindObject(FindPage(replay.document, m_pageNumber), m_objectId);
        const uint32_t mask = Mask();
        if (!object || !holder || mask == 0)
            return;
        holder->CopyAppearance(*object, mask);
        RefreshAfterPropertyChange(replay, *object);
        CountObjectChange();
    }
};

class CZR_UndoActionItem_Nubo_EditLayer : public LayerAttributesItem {
public:
    CZR_UndoActionItem_Nubo_EditLayer() : LayerAttributesItem(kUndoItemEditLayer) {}
};

class CZR_UndoActionItem_Nubo_EditObjectLayerAttributes : public LayerAttributesItem {
public:
    CZR_UndoActionItem_Nubo_EditObjectLayerAttributes() : LayerAttributesItem(kUndoItemEditObjectLayerAttributes) {}
};

// ---- Types 7 and 9: whole objects --------------------------------------------------------------------------------

class CZR_UndoActionItem_Nubo_EditObject : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_EditObject() : CZR_UndoActionItem_Nubo(kUndoItemEditObject) {}

    // A recorded item has no trees yet, so undo and redo have an effect after the item has been
    // written and read back.
    void Undo(NuboUndoReplay& replay) override { Apply(replay, m_beforeTree.get()); }
    void Redo(NuboUndoReplay& replay) override { Apply(replay, m_afterTree.get()); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) override
    {
        // The earlier state comes from the copy made before the edit, the later one from the
        // object as it stands at this moment. Any further change made before Write would end up in
        // attr1.
        if (!m_live || !m_beforeCopy)
            return;
        WriteStart(writer);
        if (m_type == kUndoItemEditObjectAppearance)
            WriteIntAttribute(writer, "e", m_edit);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "i", m_objectId);
        writer.WriteNarrow(">\n<attr0>\n");
        zorp.WriteObject(*m_beforeCopy, writer);
        writer.WriteNarrow("</attr0>\n<attr1>\n");
        zorp.WriteObject(*m_live, writer);
        writer.WriteNarrow("</attr1>\n</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay& replay) override
    {
        if (m_type == kUndoItemEditObjectAppearance)
            ReadIntAttribute(element, "e", m_edit);
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "i", m_objectId);
        ForEachChild(element, [&](const XmlValue& child) {
            // Each state is a whole object with its members, built by the project reader. A state
            // that cannot be built stays null, and replay in that direction then leaves the object
            // alone.
            if (NameIs(child, u"attr0"))
                m_beforeTree = ReadObjectChild(child, replay);
            else if (NameIs(child, u"attr1"))
                m_afterTree = ReadObjectChild(child, replay);
        });
        return true;
    }

    CZR_NuboObject* m_live = nullptr;
    // Used for writing, whereas the two trees below are used for replay; a recorded item fills
    // this one and a read item fills those.
    std::unique_ptr<CZR_NuboObject> m_beforeCopy;
    std::unique_ptr<CZR_NuboObject> m_beforeTree, m_afterTree;
    int32_t m_objectId = -1;
    int32_t m_edit = 0;

protected:
    explicit CZR_UndoActionItem_Nubo_EditObject(int32_t type) : CZR_UndoActionItem_Nubo(type) {}

private:
    void Apply(NuboUndoReplay& replay, const CZR_NuboObject* tree)
    {
        CZR_NuboObject* object = FindObject(FindPage(replay.document, m_pageNumber), m_objectId);
        if (!object || !tree)
            return;
        // The properties of the object and of the members with matching ids are copied, whatever
        // the edit code m_edit says. The code is kept so that it can be read and written with the
        // item.
        CopyTree(*tree, *object, kAllProperties);
        RefreshAfterPropertyChange(replay, *object);
        CountObjectChange();
    }
};

// EditObject with the edit code "e" in front and the before copy made when it is recorded.
class CZR_UndoActionItem_Nubo_EditObjectAppearance : public CZR_UndoActionItem_Nubo_EditObject {
public:
    CZR_UndoActionItem_Nubo_EditObjectAppearance() : CZR_UndoActionItem_Nubo_EditObject(kUndoItemEditObjectAppearance)
    {
    }
};

// ---- Type 8: transforms -----------------------------------------------------------------------------------------

constexpr const char* kBeforeCells[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
// The names of the later matrix are those of the earlier one with a "2" behind. TransformCellOf
// takes them apart by this pattern, so a change here has to be made there as well.
constexpr const char* kAfterCells[9] = {"a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2", "i2"};
constexpr const char* kGradientBeforeCells[9] = {"ga", "gb", "gc", "gd", "ge", "gf", "gg", "gh", "gi"};
constexpr const char* kGradientAfterCells[9] = {"ga2", "gb2", "gc2", "gd2", "ge2", "gf2", "gg2", "gh2", "gi2"};

// Nine cells of -1 stand for the identity.
CZR_Matrix2D MatrixOfCells(const double cells[9])
{
    CZR_Matrix2D matrix;
    // One cell that differs from -1 is enough to take the matrix as it stands, so a mirroring
    // matrix with a single -1 in it is not mistaken for the identity.
    bool allMinusOne = true;
    for (int i = 0; i < 9; ++i) {
        matrix.m[i / 3][i % 3] = cells[i];
        allMinusOne = allMinusOne && cells[i] == -1.0;
    }
    if (allMinusOne)
        return CZR_Matrix2D();
    return matrix;
}

// A gradient's geometries as 24 numbers: display, initial and applied set, each its start, end
// and two radius points, x before y. Their attributes are named as the project file names the
// same numbers, with "g" in front, and "_2" behind for the after state.
constexpr int kGeometryNumbers = 24;
constexpr GradientGeometry GradientGeometries::* kGeometrySets[3] = {
    &GradientGeometries::display, &GradientGeometries::initial, &GradientGeometries::applied};
constexpr GradientPoint GradientGeometry::* kGeometryPoints[4] = {&GradientGeometry::start, &GradientGeometry::end,
                                                                  &GradientGeometry::radius1, &GradientGeometry::radius2};

// Maps 0 to 23 onto a member: index / 8 picks the set, index / 2 % 4 the point and index % 2 the
// coordinate. For 13 this gives set 1, point 2 and an odd index, which is initial.radius1.y. The
// result is a reference, so the same function serves reading and writing.
double& GeometryNumber(GradientGeometries& geometries, int index)
{
    GradientPoint& point = geometries.*kGeometrySets[index / 8].*kGeometryPoints[index / 2 % 4];
    return index % 2 ? point.y : point.x;
}

// The attribute names, before (0) and after (1).
const std::string& GeometryName(int which, int index)
{
    // Built once, on the first call, because the names are needed for each gradient of a step that
    // may hold thousands. The before names fill places 0 to 23 and the after names 24 to 47.
    static const auto names = [] {
        std::vector<std::string> out(2 * kGeometryNumbers);
        constexpr const char* kPoints[4] = {"x1", "x2", "rx1", "rx2"};
        constexpr const char* kSets[3] = {"", "a", "d"};
        for (int i = 0; i < kGeometryNumbers; ++i) {
            // Index 13 starts as "g" + "rx1" + "a"; being odd, it has its first "x" turned into
            // "y", which gives "gry1a" and, for the after state, "gry1a_2". No part in front of
            // the point name contains an "x", so the first one found is the coordinate.
            std::string name = std::string("g") + kPoints[i / 2 % 4] + kSets[i / 8];
            if (i % 2)
                name[name.find('x')] = 'y';
            out[i] = name;
            out[kGeometryNumbers + i] = name + "_2";
        }
        return out;
    }();
    return names[which * kGeometryNumbers + index];
}

// Which geometry number an attribute names, before (which 0) or after (1).
bool GeometryNumberOf(std::string_view name, int& which, int& index)
{
    // A cheap test that turns most foreign names away before up to 48 string comparisons are made.
    // The shortest geometry name has three characters, such as "gx1".
    if (name.size() < 3 || name[0] != 'g' || (name[1] != 'x' && name[1] != 'y' && name[1] != 'r'))
        return false;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kGeometryNumbers; ++i)
            if (GeometryName(w, i) == name) {
                which = w;
                index = i;
                return true;
            }
    return false;
}

// One object's matrices before and after the edit, with its members below it in the order of the
// object's children. The nodes carry no ids, so that order is the sole link between a node and its
// object.
struct TransformNode {
    CZR_Matrix2D before, after;
    GradientMatrix gradientBefore, gradientAfter;
    // Whether the element carried every geometry number of the state; without them the
    // gradient gets its matrix back alone.
    bool hasGeometries[2] = {false, false};
    GradientGeometries geometries[2];
    std::vector<TransformNode> children;
};

// The object's own gradient: a group's answer folds its members', which have nodes of their own.
CZR_NuboGradient* OwnGradient(const CZR_NuboObject& object)
{
    CZR_NuboGradient* gradient = nullptr;
    // The qualified name calls the base class version directly and so goes round any override. The
    // pointer is set to null first, and null means the object has no gradient of its own.
    object.CZR_NuboObject::GetGradient(gradient);
    return gradient;
}

// The nine names run row by row: "a", "b", "c" are the first row, and index 5, "f", is row 1,
// column 2. MatrixOfCells reads them back in the same order.
void WriteCells(CZR_XmlWriter& writer, const char* const names[9], const double cells[3][3])
{
    for (int i = 0; i < 9; ++i)
        WriteDoubleAttribute(writer, names[i], cells[i / 3][i % 3]);
}

// Writes the object and its members recursively, both states of each. Nothing was copied when the
// edit was recorded: the earlier matrix is the object's saved one, so the item must be written
// while the saved matrix still holds the state before the edit.
void WriteTransformElement(CZR_XmlWriter& writer, const CZR_NuboObject& object)
{
    writer.WriteNarrow("<transform");
    WriteCells(writer, kBeforeCells, object.GetSavedMatrix().m);
    WriteCells(writer, kAfterCells, object.GetMatrix().m);
    // Gradient attributes are written just when there is a gradient, and their presence tells the
    // reader whether to take them.
    if (CZR_NuboGradient* gradient = OwnGradient(object)) {
        WriteCells(writer, kGradientBeforeCells, gradient->resetMatrix.m);
        WriteCells(writer, kGradientAfterCells, gradient->matrix.m);
        // Both states are copied to locals because GeometryNumber needs an object it may change.
        // State 0 is the one kept for a reset and state 1 is the current one, in line with the
        // before and after names.
        GradientGeometries states[2] = {gradient->resetGeometries, gradient->GetGeometries()};
        for (int which = 0; which < 2; ++which)
            for (int i = 0; i < kGeometryNumbers; ++i)
                WriteDoubleAttribute(writer, GeometryName(which, i).c_str(), GeometryNumber(states[which], i));
    }
    writer.WriteNarrow(" >\n");
    for (const auto& child : object.GetChildren())
        WriteTransformElement(writer, *child);
    writer.WriteNarrow("</transform>\n");
}

void ReadTransformNode(const XmlValue& element, TransformNode& node, int depth)
{
    node.before = ReadTransformCells(element, kBeforeCells);
    node.after = ReadTransformCells(element, kAfterCells);
    XmlValue probe;
    // The first cell's name stands for the whole matrix. Without it the node keeps its default
    // gradient matrix; reading on would instead give nine zeros, since ReadTransformCells turns
    // missing cells into 0.
    if (XmlElement(element).GetAttribute("ga", probe)) {
        const CZR_Matrix2D cells = ReadTransformCells(element, kGradientBeforeCells);
        // The two matrix types are copied as raw bytes, which relies on both storing nine doubles
        // in the same order.
        std::memcpy(node.gradientBefore.m, cells.m, sizeof cells.m);
    }
    if (XmlElement(element).GetAttribute("ga2", probe)) {
        const CZR_Matrix2D cells = ReadTransformCells(element, kGradientAfterCells);
        std::memcpy(node.gradientAfter.m, cells.m, sizeof cells.m);
    }
    for (int which = 0; which < 2; ++which) {
        // All or nothing: a state with a number missing is not one the writer wrote.
        bool complete = true;
        // Reading ends at the first number that is missing or unreadable. What was stored before
        // that stays in the node, but hasGeometries is false and ApplyTransformNode does not use
        // it.
        for (int i = 0; i < kGeometryNumbers && complete; ++i)
            complete = ReadDoubleAttribute(element, GeometryName(which, i).c_str(),
                                           GeometryNumber(node.geometries[which], i));
        node.hasGeometries[which] = complete;
    }
    // The project reader bounds nesting the same way; a deeper tree is not an object's.
    if (depth > 256)
        return;
    ForEachChild(element, [&](const XmlValue& child) {
        if (!NameIs(child, u"transform"))
            return;
        // The new node is filled in place. The reference to it stays valid during the recursion,
        // because deeper calls add to the new node's own list and not to this one.
        node.children.emplace_back();
        ReadTransformNode(child, node.children.back(), depth + 1);
    });
}

// Puts one state back on an object and its members. When the number of children no longer matches
// the recorded one, nodes and members cannot be paired by position, so the members are left alone
// and just the object's own matrix and gradient are set.
void ApplyTransformNode(CZR_NuboObject& object, const TransformNode& node, bool after)
{
    // Children first, matrices only: the object's own matrix then carries them along.
    if (object.GetChildren().size() == node.children.size())
        for (size_t i = 0; i < node.children.size(); ++i)
            ApplyTransformNode(*object.GetChildren()[i], node.children[i], after);
    object.SetMatrix(after ? node.after : node.before, kMatrixCommit | kMatrixNoAncestors);
    if (CZR_NuboGradient* gradient = OwnGradient(object)) {
        // The matrix goes back even if the geometries are incomplete. When they are complete they
        // are set after it, from the same state.
        gradient->matrix = after ? node.gradientAfter : node.gradientBefore;
        if (node.hasGeometries[after ? 1 : 0])
            gradient->SetGeometries(node.geometries[after ? 1 : 0]);
    }
}

class CZR_UndoActionItem_Nubo_EditObjectTransform : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_EditObjectTransform() : CZR_UndoActionItem_Nubo(kUndoItemEditObjectTransform) {}

    void Undo(NuboUndoReplay& replay) override { Apply(replay, false); }
    void Redo(NuboUndoReplay& replay) override { Apply(replay, true); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4&) override
    {
        if (!m_live)
            return;
        WriteStart(writer);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "i", m_objectId);
        // The aspect ratio flags are written when the item recorded a change of that setting. The
        // later value is taken from the live object, like its matrices.
        if (m_hasKeep) {
            WriteIntAttribute(writer, "ka0", m_keepBefore ? 1 : 0);
            WriteIntAttribute(writer, "ka1", m_live->GetKeepAspectRatio() ? 1 : 0);
        }
        writer.WriteNarrow(">\n");
        WriteTransformElement(writer, *m_live);
        writer.WriteNarrow("</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay&) override
    {
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "i", m_objectId);
        int32_t before = 0;
        int32_t after = 0;
        // Both attributes are needed, since with one alone undo or redo would have no value to
        // set. m_hasKeep then stays false and Apply leaves the setting untouched.
        m_hasKeep = ReadIntAttribute(element, "ka0", before) && ReadIntAttribute(element, "ka1", after);
        m_keepBefore = before != 0;
        m_keepAfter = after != 0;
        ForEachChild(element, [&](const XmlValue& child) {
            // Further transform elements in the same item are ignored: one item describes one
            // object, and its members are nested inside the first element.
            if (!m_hasNode && NameIs(child, u"transform")) {
                ReadTransformNode(child, m_node, 0);
                m_hasNode = true;
            }
        });
        return true;
    }

    // The first transform element, as Read takes it.
    void SetNode(TransformNode node)
    {
        m_node = std::move(node);
        m_hasNode = true;
    }

    CZR_NuboObject* m_live = nullptr;
    int32_t m_objectId = -1;
    bool m_hasKeep = false;
    bool m_keepBefore = false;
    bool m_keepAfter = false;

private:
    void Apply(NuboUndoReplay& replay, bool after)
    {
        CZR_NuboObject* object = FindObject(FindPage(replay.document, m_pageNumber), m_objectId);
        // Without a transform element there is no state to apply, and the default matrices of an
        // empty node must not overwrite the object's.
        if (!object || !m_hasNode)
            return;
        if (m_hasKeep)
            object->SetKeepAspectRatio(after ? m_keepAfter : m_keepBefore);
        ApplyTransformNode(*object, m_node, after);
        // One refresh for the whole tree, after the matrices and gradients of all its nodes are in
        // place. It runs at once and does not use the replay's deferred list.
        object->Refresh(0);
        object->UpdateBounds();
        CountObjectChange();
    }
    TransformNode m_node;
    bool m_hasNode = false;
};

// ---- Step files of transforms, read straight from their text ----------------------------------------

// A step over every object of a big page is a file of many thousand transform items: it is read
// without building the file's tree when it is exactly what the writer makes of transforms and
// selection lists (elements, attributes of plain names and values, white space between them).
// Anything else, down to a value holding a reference or a second attribute of one name, leaves the
// whole file to the XML reader, so both give the same items.
class StepFileScanner {
public:
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };
    // A gradient-filled object's transform carries 84.
    static constexpr size_t kMostAttributes = 96;
    static constexpr size_t kLongestValue = 64;

    explicit StepFileScanner(std::string_view text) : m_text(text) {}

    void SkipSpace()
    {
        while (m_at < m_text.size() && IsSpace(m_text[m_at]))
            ++m_at;
    }
    bool AtEnd() const { return m_at == m_text.size(); }
    // "</name>" at the cursor.
    bool EndTag(std::string_view name)
    {
        // The comparison is exact and allows no blank before the bracket. "</item>" has seven
        // characters, the name's four and three more; the cursor moves just on a match, so callers
        // can try an end tag and then go on to a start tag.
        const std::string_view rest = m_text.substr(m_at);
        if (rest.size() < name.size() + 3 || rest.substr(0, 2) != "</" || rest.substr(2, name.size()) != name ||
            rest[2 + name.size()] != '>')
            return false;
        m_at += name.size() + 3;
        return true;
    }
    // A start tag at the cursor: its name, its attributes and whether it closes itself.
    bool StartTag(std::string_view& name, bool& empty)
    {
        // The attribute list belongs to the latest start tag. Callers must take what they need
        // from it before they scan the next tag, as its entries are overwritten then.
        m_count = 0;
        if (m_at >= m_text.size() || m_text[m_at] != '<')
            return false;
        ++m_at;
        name = Name();
        if (name.empty())
            return false;
        for (;;) {
            // Remembering the cursor shows whether any white space was skipped. An attribute that
            // directly follows the name or the value before it is not well formed, so the file is
            // refused.
            const size_t spaceFrom = m_at;
            SkipSpace();
            if (m_at >= m_text.size())
                return false;
            if (m_text[m_at] == '>') {
                ++m_at;
                empty = false;
                return true;
            }
            if (m_text.substr(m_at, 2) == "/>") {
                m_at += 2;
                empty = true;
                return true;
            }
            // The count is tested before the slot is used, which keeps the write inside the fixed
            // array; one more attribute than it holds sends the file to the XML reader.
            if (m_at == spaceFrom || m_count == kMostAttributes)
                return false;
            Attribute& attribute = m_attributes[m_count];
            attribute.name = Name();
            if (attribute.name.empty() || m_text.substr(m_at, 2) != "=\"")
                return false;
            m_at += 2;
            const size_t from = m_at;
            // Stops at the first character that is not plain. Unless that is the closing quote, as
            // it is not in a value with a blank or a reference in it, the tag is refused.
            while (m_at < m_text.size() && IsPlainValue(m_text[m_at]))
                ++m_at;
            // Numbers and words are short; a long value is left to the reader and its limits.
            if (m_at >= m_text.size() || m_text[m_at] != '"' || m_at - from > kLongestValue)
                return false;
            attribute.value = m_text.substr(from, m_at - from);
            ++m_at;
            // The new attribute is not counted yet, so the loop compares it with the earlier ones
            // alone. Length and first letter are compared first to save work, as a gradient's tag
            // takes some 3,500 of these comparisons.
            for (size_t i = 0; i < m_count; ++i) {
                const std::string_view other = m_attributes[i].name;
                if (other.size() == attribute.name.size() && other[0] == attribute.name[0] && other == attribute.name)
                    return false;
            }
            ++m_count;
        }
    }
    size_t Count() const { return m_count; }
    const Attribute& At(size_t i) const { return m_attributes[i]; }
    const Attribute* Find(std::string_view name) const
    {
        for (size_t i = 0; i < m_count; ++i)
            if (m_attributes[i].name == name)
                return &m_attributes[i];
        return nullptr;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    static bool IsNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    // What a value may hold to be taken as it stands; white space, '&' and '<', which the reader
    // changes or refuses, leave the file to it.
    static bool IsPlainValue(char c) { return IsNameChar(c) || c == '.' || c == '-' || c == '+'; }
    // A name starts with a letter or '_', as the reader wants it to.
    std::string_view Name()
    {
        const size_t from = m_at;
        const bool starts = m_at < m_text.size() && IsNameChar(m_text[m_at]) && !(m_text[m_at] >= '0' && m_text[m_at] <= '9');
        if (starts)
            while (m_at < m_text.size() && IsNameChar(m_text[m_at]))
                ++m_at;
        return m_text.substr(from, m_at - from);
    }

    // Names and attribute values are views into this text and not copies, so the text must outlive
    // the scanner and whatever still uses those views.
    std::string_view m_text;
    size_t m_at = 0;
    Attribute m_attributes[kMostAttributes];
    size_t m_count = 0;
};

// A decimal integer as the writer writes it ("0", "-12"): the XML reading takes numbers in any
// base, so any other form is left to it.
bool PlainInt(std::string_view text, int32_t& out)
{
    // Just one minus sign is set aside for the form test; from_chars below reads the full text and
    // handles the sign itself.
    const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    // Turns away "", "-", "007", "-012", "0x10" and "-0". A leading zero matters because the XML
    // reading would take "010" as octal 8, where a decimal reading gives 10.
    if (digits.empty() || (digits[0] == '0' && digits.size() > 1) || text == "-0")
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up, and a number outside the 32-bit range is an error, so "12.5"
    // and "3000000000" both fail.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Which cell an attribute of a transform element names: "a" to "i" before (set 0), "a2" to "i2"
// after (1), "ga" to "gi" and "ga2" to "gi2" the gradient's (2 and 3).
bool TransformCellOf(std::string_view name, int& set, int& cell)
{
    auto isCell = [](char c) { return c >= 'a' && c <= 'i'; };
    // The length alone nearly decides the set. The outputs count just when the result is true,
    // since they are written before the letters are tested.
    switch (name.size()) {
    case 1:
        set = 0;
        cell = name[0] - 'a';
        return isCell(name[0]);
    case 2:
        // Both "g2" and "ga" have two characters and begin with "g". The digit is tested first:
        // "g2" is cell 6 of the after matrix, and "ga" is cell 0 of the gradient's before matrix.
        if (isCell(name[0]) && name[1] == '2') {
            set = 1;
            cell = name[0] - 'a';
            return true;
        }
        set = 2;
        cell = name[1] - 'a';
        return name[0] == 'g' && isCell(name[1]);
    case 3:
        set = 3;
        cell = name[1] - 'a';
        return name[0] == 'g' && isCell(name[1]) && name[2] == '2';
    default:
        return false;
    }
}

// Reads one transform element with its nested ones, matching what ReadTransformNode builds from a
// tree. A false result abandons the whole file, so half-filled nodes do no harm.
bool ScanTransformNode(StepFileScanner& scanner, TransformNode& node, int depth)
{
    std::string_view name;
    bool empty = false;
    // Deeper than the XML reader goes by default: that file is left to it.
    if (depth > 200 || !scanner.StartTag(name, empty) || name != "transform")
        return false;
    // A cell that is missing or unreadable stays 0, the same value that ReadTransformCells gives
    // it.
    double cells[4][9] = {};
    bool gradientBefore = false;
    bool gradientAfter = false;
    int geometryCount[2] = {0, 0};
    for (size_t a = 0; a < scanner.Count(); ++a) {
        const StepFileScanner::Attribute& attribute = scanner.At(a);
        int set = 0;
        int cell = 0;
        // Cells are tried first because they are cheap to recognise. The two groups cannot be
        // confused: the second letter of a geometry name is "x", "y" or "r", and none of these is
        // a cell letter.
        if (!TransformCellOf(attribute.name, set, cell)) {
            int which = 0;
            int index = 0;
            double value = 0.0;
            if (GeometryNumberOf(attribute.name, which, index) &&
                ParseDouble(attribute.value.data(), attribute.value.data() + attribute.value.size(), value)) {
                GeometryNumber(node.geometries[which], index) = value;
                ++geometryCount[which];
            }
            continue;
        }
        double value = 0.0;
        if (ParseDouble(attribute.value.data(), attribute.value.data() + attribute.value.size(), value))
            cells[set][cell] = value;
        // Just cell 0, "ga" or "ga2", switches a gradient matrix on, and it does so even if its
        // value is unreadable. This follows the attribute test in ReadTransformNode.
        gradientBefore = gradientBefore || (set == 2 && cell == 0);
        gradientAfter = gradientAfter || (set == 3 && cell == 0);
    }
    node.before = MatrixOfCells(cells[0]);
    node.after = MatrixOfCells(cells[1]);
    if (gradientBefore) {
        const CZR_Matrix2D matrix = MatrixOfCells(cells[2]);
        std::memcpy(node.gradientBefore.m, matrix.m, sizeof matrix.m);
    }
    if (gradientAfter) {
        const CZR_Matrix2D matrix = MatrixOfCells(cells[3]);
        std::memcpy(node.gradientAfter.m, matrix.m, sizeof matrix.m);
    }
    // Each name once (the scanner refuses a second), so a full count is every number.
    for (int which = 0; which < 2; ++which)
        node.hasGeometries[which] = geometryCount[which] == kGeometryNumbers;
    // A self-closing element has no members and no end tag to look for.
    if (empty)
        return true;
    for (;;) {
        scanner.SkipSpace();
        if (scanner.EndTag("transform"))
            return true;
        // Whatever is not the end tag must be a nested transform; another element or loose text
        // makes the call below fail.
        node.children.emplace_back();
        if (!ScanTransformNode(scanner, node.children.back(), depth + 1))
            return false;
    }
}

// An item of type 8 as Read takes it from its element.
bool ScanTransformItem(StepFileScanner& scanner, bool empty, std::unique_ptr<CZR_UndoActionItem_Nubo>& out)
{
    // Other item types are refused here, so one of them anywhere in the file sends the whole file
    // to the XML reader.
    const StepFileScanner::Attribute* type = scanner.Find("t");
    int32_t number = 0;
    if (!type || !PlainInt(type->value, number) || number != kUndoItemEditObjectTransform)
        return false;
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditObjectTransform>();
    int32_t keep[2] = {0, 0};
    bool hasKeep[2] = {false, false};
    for (size_t a = 0; a < scanner.Count(); ++a) {
        const StepFileScanner::Attribute& attribute = scanner.At(a);
        int32_t value = 0;
        const bool known = attribute.name == "pg" || attribute.name == "i" || attribute.name == "ka0" ||
                           attribute.name == "ka1";
        if (!known)
            continue;
        // An attribute the item uses must have the plain form, or the two ways of reading could
        // disagree on its value. Unknown attributes are skipped without looking at them.
        if (!PlainInt(attribute.value, value))
            return false;
        if (attribute.name == "pg")
            item->SetPageNumber(value);
        else if (attribute.name == "i")
            item->m_objectId = value;
        else {
            const int which = attribute.name == "ka0" ? 0 : 1;
            keep[which] = value;
            hasKeep[which] = true;
        }
    }
    // As in Read, one flag without the other does not count.
    item->m_hasKeep = hasKeep[0] && hasKeep[1];
    item->m_keepBefore = keep[0] != 0;
    item->m_keepAfter = keep[1] != 0;
    if (!empty) {
        scanner.SkipSpace();
        // An item may close without a transform; it then has no node and replays as nothing. After
        // a transform the end tag must follow, so an item with two of them goes to the XML reader.
        if (!scanner.EndTag("item")) {
            TransformNode node;
            if (!ScanTransformNode(scanner, node, 0))
                return false;
            item->SetNode(std::move(node));
            scanner.SkipSpace();
            if (!scanner.EndTag("item"))
                return false;
        }
    }
    out = std::move(item);
    return true;
}

// ---- Type 10: one appearance group ------------------------------------------------------------------------------

class CZR_UndoActionItem_Nubo_EditObjectAppearanceSimple : public CZR_UndoActionItem_Nubo {
public:
    CZR_UndoActionItem_Nubo_EditObjectAppearanceSimple() : CZR_UndoActionItem_Nubo(kUndoItemEditObjectAppearanceSimple)
    {
    }

    void Undo(NuboUndoReplay& replay) override { Apply(replay, m_before.get()); }
    void Redo(NuboUndoReplay& replay) override { Apply(replay, m_after.get()); }
    void Write(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp) override
    {
        if (!m_live || !m_before)
            return;
        WriteStart(writer);
        WriteIntAttribute(writer, "e", m_edit);
        WriteIntAttribute(writer, "pg", m_pageNumber);
        WriteIntAttribute(writer, "i", m_objectId);
        writer.WriteNarrow(">\n");
        WriteHolder(writer, zorp, "attr0", *m_before);
        WriteHolder(writer, zorp, "attr1", *m_live);
        writer.WriteNarrow("</item>\n");
    }
    bool Read(const XmlValue& element, NuboUndoReplay& replay) override
    {
        ReadIntAttribute(element, "e", m_edit);
        ReadIntAttribute(element, "pg", m_pageNumber);
        ReadIntAttribute(element, "i", m_objectId);
        ForEachChild(element, [&](const XmlValue& child) {
            const bool before = NameIs(child, u"attr0");
            // Without the project reader the attributes cannot be decoded, so the state stays null
            // and Apply returns without a change.
            if ((!before && !NameIs(child, u"attr1")) || !replay.zorp)
                return;
            // A new holder for each element: if attr0 appears twice, the later one replaces the
            // earlier, and no values are mixed.
            auto holder = std::make_unique<CZR_NuboObjectShape>();
            replay.zorp->ReadObjectAttributes(*holder, child);
            (before ? m_before : m_after) = std::move(holder);
        });
        return true;
    }
    // Weld, cut or draw and the cutting tool travel with every copy of the appearance; drawing
    // with a pen also switches the outline to the pen and may give a material preset.
    static constexpr uint32_t kWeldCutDrawAndTool = 0x80000000u;
    // Chooses the properties an edit code covers. Code 5, for example, gives the tool bit together
    // with kCopyStroke and kCopyCutMaterial. An unknown code gives 0, and Apply then changes
    // nothing.
    static uint32_t MaskOf(int32_t edit)
    {
        switch (edit) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 4:
        case 6:
            return kWeldCutDrawAndTool;
        case 5:
            return kWeldCutDrawAndTool | kCopyStroke | kCopyCutMaterial;
        case 7:
            return 0x1000;
        default:
            return 0;
        }
    }

    CZR_NuboObject* m_live = nullptr;
    std::unique_ptr<CZR_NuboObject> m_before, m_after;
    int32_t m_edit = 0;
    int32_t m_objectId = -1;

private:
    static void WriteHolder(CZR_XmlWriter& writer, CZR_NuboZorpV4& zorp, const char* name, CZR_NuboObject& object)
    {
        // The same layout serves both states. Pattern and gradient are child elements, so the
        // start tag has to be closed after the attributes and before they are written.
        writer.WriteNarrow("<").WriteNarrow(name);
        zorp.WriteObjectAttributes(object, writer);
        writer.WriteNarrow(" >\n");
        zorp.WritePatternFill(object, writer);
        zorp.WriteGradientFill(object, writer);
        writer.WriteNarrow("</").WriteNarrow(name).WriteNarrow(">\n");
    }
    // A container's own values only. Every member has an item of its own in the same step, and the
    // group setters hand a value down to every member: redo applies the container after its
    // members, so a handed-down value would overwrite each member's own.
    static void CopyOwnAppearance(const CZR_NuboObject& from, CZR_NuboObject& to, uint32_t mask)
    {
        if (mask & kCopyFill) {
            int32_t type = 0;
            COLORREF colour = 0;
            CZR_NuboGradient* gradient = nullptr;
            double alpha = 1.0;
            from.GetFillType(type);
            from.GetFillColor(colour);
            from.GetGradient(gradient);
            from.GetFillAlpha(alpha);
            // The qualified calls run the base class setters on this one object. An unqualified
            // call could reach a group's override and hand the value down to its members.
            to.CZR_NuboObject::SetFillType(type);
            to.CZR_NuboObject::SetFillColor(colour);
            to.CZR_NuboObject::SetGradient(gradient, nullptr);
            to.CZR_NuboObject::SetFillAlpha(alpha);
        }
        if (mask & kCopyStroke) {
            int32_t type = 0;
            COLORREF colour = 0;
            CZR_NuboPen* pen = nullptr;
            double width = 1.0;
            double alpha = 1.0;
            int32_t cap = 0;
            int32_t join = 0;
            double miter = 10.0;
            from.GetStrokeType(type);
            from.GetStrokeColor(colour);
            from.GetPen(pen);
            from.GetStrokeWidth(width);
            from.GetStrokeAlpha(alpha);
            from.GetLineCap(cap);
            from.GetLineJoin(join);
            from.GetMiterLimit(miter);
            to.CZR_NuboObject::SetStrokeType(type);
            to.CZR_NuboObject::SetStrokeColor(colour);
            to.CZR_NuboObject::SetPen(pen);
            to.CZR_NuboObject::SetStrokeWidth(width);
            to.CZR_NuboObject::SetStrokeAlpha(alpha);
            to.CZR_NuboObject::SetLineCap(cap);
            to.CZR_NuboObject::SetLineJoin(join);
            to.CZR_NuboObject::SetMiterLimit(miter);
        }
        // The locals hold defaults, so a getter that has no answer leaves a defined value to be
        // set.
        if (mask & kWeldCutDrawAndTool) {
            bool weld = false;
            int32_t cutDraw = 0;
            int32_t tool = 0;
            from.GetWeld(weld);
            from.GetCutDrawType(cutDraw);
            from.GetTool(tool);
            to.CZR_NuboObject::SetWeld(weld);
            to.CZR_NuboObject::SetCutDrawType(cutDraw);
            to.CZR_NuboObject::SetTool(tool);
        }
    }
    void Apply(NuboUndoReplay& replay, const CZR_NuboObject* holder)
    {
        CZR_NuboObject* object = FindObject(FindPage(replay.document, m_pageNumber), m_objectId);
        const uint32_t mask = MaskOf(m_edit);
        // The test is on the full mask, with the tool bit in it. Codes 4 and 6 consist of that bit
        // alone and would be dropped if it were removed before this point.
        if (!object || !holder || mask == 0)
            return;
        // The tool bit has a meaning just inside this class, so it is taken out before
        // CopyAppearance sees the mask. For code 4 the mask passed on is 0, and the call still
        // matters because tool, weld and cut type travel with any such copy.
        if (object->IsContainer())
            CopyOwnAppearance(*holder, *object, mask);
        else
            holder->CopyAppearance(*object, mask & ~kWeldCutDrawAndTool);
        RefreshAfterPropertyChange(replay, *object);
        CountObjectChange();
    }
};

} // namespace

// ---- Base -------------------------------------------------------------------------------------------------------------

void CZR_UndoActionItem_Nubo::Undo(NuboUndoReplay&) {}
void CZR_UndoActionItem_Nubo::Redo(NuboUndoReplay&) {}
void CZR_UndoActionItem_Nubo::Write(CZR_XmlWriter&, CZR_NuboZorpV4&) {}
// The base versions of Undo, Redo and Write do nothing and this one succeeds, so an item type
// overrides just what it needs.
bool CZR_UndoActionItem_Nubo::Read(const XmlValue&, NuboUndoReplay&)
{
    return true;
}

// Leaves the start tag open so that the caller can add its attributes and then the closing
// bracket. The type comes from m_type, so a subclass that hands its own type to the constructor is
// written under its own number.
void CZR_UndoActionItem_Nubo::WriteStart(CZR_XmlWriter& writer) const
{
    writer.WriteNarrow("<item t=\"");
    writer.WriteInt(m_type).WriteNarrow("\"");
}

// The counterpart of the number WriteStart puts in "t". The item is empty until Read fills it, and
// an unknown number gives null, which the caller has to test for.
std::unique_ptr<CZR_UndoActionItem_Nubo> CZR_UndoActionItem_Nubo::Create(int32_t type)
{
    switch (type) {
    case kUndoItemAddPage:
        return std::make_unique<CZR_UndoActionItem_Nubo_AddPage>();
    case kUndoItemDeletePage:
        return std::make_unique<CZR_UndoActionItem_Nubo_DeletePage>();
    case kUndoItemEditPage:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditPage>();
    case kUndoItemAddLayer:
        return std::make_unique<CZR_UndoActionItem_Nubo_AddLayer>();
    case kUndoItemEditLayer:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditLayer>();
    case kUndoItemDeleteLayer:
        return std::make_unique<CZR_UndoActionItem_Nubo_DeleteLayer>();
    case kUndoItemEditObject:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditObject>();
    case kUndoItemEditObjectTransform:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditObjectTransform>();
    case kUndoItemEditObjectAppearance:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditObjectAppearance>();
    case kUndoItemEditObjectAppearanceSimple:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditObjectAppearanceSimple>();
    case kUndoItemAddGlyph:
    case kUndoItemDeleteGlyph:
    case kUndoItemEditText:
        return undo_items::CreateTextItem(type);
    case kUndoItemEditObjectLayerAttributes:
        return std::make_unique<CZR_UndoActionItem_Nubo_EditObjectLayerAttributes>();
    case kUndoItemEditTextArchProperties:
    case kUndoItemDrawBezierPath:
    case kUndoItemDrawBezierPathEdit:
        return undo_items::CreateTextItem(type);
    default:
        return nullptr;
    }
}

// ---- Live constructors ------------------------------------------------------------------------------------------------

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeAddPageItem(CZR_NuboPage& page, int32_t pageNumber, long position)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_AddPage>();
    // Just a pointer: the page stays with the document and is written as it is when Write runs,
    // not as it is now.
    item->m_live = &page;
    item->m_index = static_cast<int32_t>(position);
    item->SetPageNumber(pageNumber);
    return item;
}

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDeletePageItem(std::unique_ptr<CZR_NuboPage> page, int32_t pageNumber,
                                                            long position)
{
    if (!page)
        return nullptr;
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_DeletePage>();
    // The item takes the page over, and this may be the last owner: when the item is destroyed,
    // the page goes with it.
    item->m_owned = std::move(page);
    item->m_index = static_cast<int32_t>(position);
    item->SetPageNumber(pageNumber);
    return item;
}

namespace {

// Fills in the place that the added, deleted and kept layer items have in common; what each of
// them holds is set by its caller.
template <typename Item>
std::unique_ptr<Item> MakeLayer(const NuboLayerPlace& place)
{
    auto item = std::make_unique<Item>();
    item->SetPageNumber(place.pageNumber);
    // Without a parent the id becomes -1, which Insert reads as nowhere to put the object.
    item->m_parentId = place.hasParent ? place.parentId : -1;
    item->m_position = static_cast<int32_t>(place.index);
    item->m_cx = place.insertionX;
    item->m_cy = place.insertionY;
    return item;
}

} // namespace

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeAddLayerItem(CZR_NuboObject& object, const NuboLayerPlace& place)
{
    auto item = MakeLayer<CZR_UndoActionItem_Nubo_AddLayer>(place);
    item->m_live = &object;
    return item;
}

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeDeleteLayerItem(std::unique_ptr<CZR_NuboObject> object,
                                                             const NuboLayerPlace& place)
{
    if (!object)
        return nullptr;
    auto item = MakeLayer<CZR_UndoActionItem_Nubo_DeleteLayer>(place);
    item->m_owned = std::move(object);
    return item;
}

// Records a removed object by its markup instead of by the object. The item cannot bring anything
// back by itself, as m_owned is empty: Write copies the text into the step file, and Read builds
// the object from it. The text must be one complete object element.
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeKeptLayerItem(std::string element, int32_t objectId,
                                                           const NuboLayerPlace& place)
{
    if (element.empty())
        return nullptr;
    auto item = MakeLayer<CZR_UndoActionItem_Nubo_DeleteLayer>(place);
    item->m_element = std::move(element);
    item->m_elementId = objectId;
    return item;
}

// Copies no matrices. Both states are taken from the object in Write, so this can be called before
// or after the change, provided the saved matrix still holds the earlier state when the item is
// written.
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectTransformItem(CZR_NuboObject& object)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditObjectTransform>();
    item->m_live = &object;
    item->m_objectId = object.GetObjectId();
    item->SetPageNumber(PageNumberOf(object));
    return item;
}

// The earlier setting is handed in, because the object holds just the current one. The item is a
// transform item, so the matrices are written and replayed as well.
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeKeepAspectItem(CZR_NuboObject& object, bool before)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditObjectTransform>();
    item->m_live = &object;
    item->m_objectId = object.GetObjectId();
    item->m_hasKeep = true;
    item->m_keepBefore = before;
    item->SetPageNumber(PageNumberOf(object));
    return item;
}

std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectAppearanceItem(CZR_NuboObject& object, int32_t editCode)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditObjectAppearance>();
    item->m_live = &object;
    item->m_objectId = object.GetObjectId();
    item->m_edit = editCode;
    item->SetPageNumber(PageNumberOf(object));
    // Call this before the edit, as the copy is the state undo returns to. It keeps the ids
    // because CopyTree pairs the members by id at replay. If the object cannot be copied there is
    // no item, and the caller gets null.
    item->m_beforeCopy = object.Clone(kCloneGeometry | kCloneKeepId, kAllProperties);
    if (!item->m_beforeCopy)
        return nullptr;
    return item;
}

// Must run before the edit. The full set of properties is kept whatever the edit code is; the code
// narrows it down at replay, in MaskOf.
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectAppearanceSimpleItem(CZR_NuboObject& object, int32_t editCode)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditObjectAppearanceSimple>();
    item->m_live = &object;
    item->m_objectId = object.GetObjectId();
    item->m_edit = editCode;
    item->SetPageNumber(PageNumberOf(object));
    item->m_before = MakeHolder(object, kAllProperties);
    return item;
}

// Like the appearance item, this has to be made before the edit. The edit code is stored as "e"
// and decides in Mask which properties come back.
std::unique_ptr<CZR_UndoActionItem_Nubo> MakeEditObjectLayerAttributesItem(CZR_NuboObject& object, int32_t editCode)
{
    auto item = std::make_unique<CZR_UndoActionItem_Nubo_EditObjectLayerAttributes>();
    item->m_live = &object;
    item->m_objectId = object.GetObjectId();
    item->m_edit = editCode;
    item->SetPageNumber(PageNumberOf(object));
    item->m_before = MakeHolder(object, kAllProperties);
    return item;
}

// Nine attributes become one matrix. A missing or unreadable cell counts as 0, and nine cells of
// -1 give the identity, so an element with none of the names gives nine zeros and not the
// identity.
CZR_Matrix2D ReadTransformCells(const XmlValue& element, const char* const names[9])
{
    double cells[9];
    for (int i = 0; i < 9; ++i)
        if (!undo_items::ReadDoubleAttribute(element, names[i], cells[i]))
            cells[i] = 0.0;
    return MatrixOfCells(cells);
}

// Expects an xml element holding one nubo_undo element with items and selection lists in file
// order. On false the entries found so far may still be in the list, so the caller must drop them
// and have the XML reader read the whole file.
bool ScanTransformStepFile(std::string_view text, std::vector<NuboStepFileEntry>& entries)
{
    entries.clear();
    StepFileScanner scanner(text);
    std::string_view name;
    bool empty = false;
    scanner.SkipSpace();
    if (!scanner.StartTag(name, empty) || name != "xml" || empty)
        return false;
    scanner.SkipSpace();
    if (!scanner.StartTag(name, empty) || name != "nubo_undo")
        return false;
    // A self-closing nubo_undo skips the loop and leaves the list empty, which is a valid step
    // without entries.
    for (bool open = !empty; open;) {
        scanner.SkipSpace();
        if (scanner.EndTag("nubo_undo"))
            break;
        if (!scanner.StartTag(name, empty))
            return false;
        // A new entry each round, so the page number and ids of one selection list cannot leak
        // into the next entry.
        NuboStepFileEntry entry;
        if (name == "item") {
            if (!ScanTransformItem(scanner, empty, entry.item))
                return false;
        } else if (name == "select0" || name == "select1") {
            entry.which = name == "select0" ? 0 : 1;
            // The page must be read before the loop below scans a select tag, because that
            // overwrites the scanner's attributes.
            if (const StepFileScanner::Attribute* page = scanner.Find("pg")) {
                if (!PlainInt(page->value, entry.pageNumber))
                    return false;
                entry.hasPage = true;
            }
            while (!empty) {
                scanner.SkipSpace();
                if (scanner.EndTag(name))
                    break;
                // The inner tag has variables of its own: name must keep "select0" or "select1" so
                // that the loop recognises the matching end tag, and empty must keep the outer
                // element's state.
                bool selectEmpty = false;
                std::string_view selectName;
                if (!scanner.StartTag(selectName, selectEmpty) || selectName != "select" || !selectEmpty)
                    return false;
                // A select without an id adds nothing, while an id that is not a plain number
                // refuses the file. The ids keep the order they have in the file.
                if (const StepFileScanner::Attribute* id = scanner.Find("id")) {
                    int32_t value = 0;
                    if (!PlainInt(id->value, value))
                        return false;
                    entry.ids.push_back(value);
                }
            }
        } else {
            return false;
        }
        entries.push_back(std::move(entry));
    }
    // The rest of the file is its end, as a damaged file is refused by the reader.
    scanner.SkipSpace();
    if (!scanner.EndTag("xml"))
        return false;
    scanner.SkipSpace();
    // Anything but white space after the closing tag makes the result false, even though the
    // entries have all been read by then.
    return scanner.AtEnd();
}
