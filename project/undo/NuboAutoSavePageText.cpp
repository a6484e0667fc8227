#include "project/undo/NuboAutoSavePageText.h"

#include "core/XmlWriter.h"
#include "document/LineStyle.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/PenLibrary.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "project/NuboZorp.h"

#include <cstring>
#include <exception>
#include <functional>
#include <utility>

namespace {

uint64_t Bits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t Mix(uint64_t hash, uint64_t value)
{
    hash ^= value * 0x9E3779B97F4A7C15ull;
    hash = (hash << 31) | (hash >> 33);
    return hash * 0xBF58476D1CE4E5B9ull;
}

uint64_t Text(const WideStringBuffer& text)
{
    if (text.IsEmpty())
        return 0x84222325CBF29CE4ull;
    const char16_t* units = text.GetText();
    const uint32_t length = text.Length();
    uint64_t hash = Mix(0xCBF29CE484222325ull, length);
    for (uint32_t i = 0; units && i < length; ++i)
        hash = Mix(hash, units[i]);
    return hash;
}

} // namespace

AutoSavePageText::~AutoSavePageText() = default;

void AutoSavePageText::NoteChanged(const int32_t* ids, size_t count)
{
    if (!m_valid)
        return;
    for (size_t i = 0; i < count; ++i)
        m_changedIds.insert(ids[i]);
}

void AutoSavePageText::NoteUnnamedChange()
{
    m_unnamed = true;
}

void AutoSavePageText::Forget()
{
    m_valid = false;
    m_unnamed = true;
    m_changedIds.clear();
    m_pieces.clear();
    m_text.reset();
    m_replaced.reset();
    m_document = nullptr;
    m_page = nullptr;
    m_pageNumber = -1;
}

void AutoSavePageText::Begin(CZR_NuboPage& page, bool reuse, bool keep, std::function<size_t()> position,
                             std::function<std::string_view(size_t)> madeSince)
{
    m_reuse = reuse && m_valid && !m_unnamed && m_document == page.GetDocument() && m_page == &page &&
              m_pageNumber == page.GetPageNumber();
    m_keep = keep;
    m_broken = false;
    m_reused = 0;
    m_verified = false;
    m_runBegin = 0;
    m_runLength = 0;
    m_cursor = 0;
    m_pieceOf.clear();
    m_next.clear();
    m_position = std::move(position);
    m_madeSince = std::move(madeSince);
    m_nextDocument = page.GetDocument();
    m_nextPage = &page;
    m_nextPageNumber = page.GetPageNumber();
    if (m_keep) {
        try {
            m_next.reserve(page.GetRoot() ? page.GetRoot()->GetChildCount() : 0);
        } catch (const std::exception&) {
            m_broken = true;
        }
    }
}

uint64_t AutoSavePageText::Fingerprint(const CZR_NuboObject& object, bool& named, bool& unkept) const
{
    return ObjectFingerprint(object, &m_changedIds, named, unkept);
}

uint64_t AutoSavePageText::ObjectFingerprint(const CZR_NuboObject& object, const std::unordered_set<int32_t>* changedIds,
                                             bool& named, bool& unkept)
{
    if (!named && changedIds && !changedIds->empty() && changedIds->count(object.GetObjectId()) > 0)
        named = true;
    // Only the kinds whose whole text comes from the values digested below may keep their text:
    // texts, images and the other kinds, and objects carrying effects or fills of their own, read
    // more (glyph layouts, image files, library records) and are written every time.
    const int32_t kind = object.GetKind();
    CZR_NuboGradient* gradient = nullptr;
    CZR_NuboFillPattern* pattern = nullptr;
    object.GetGradient(gradient);
    object.GetFillPattern(pattern);
    if ((kind != kObjectKindShape && kind != kObjectKindGroup && kind != kObjectKindLayerFolder) || gradient ||
        pattern || object.GetRhinestoneSettings() || object.GetLatticeSettings() || object.GetLineFillSettings() ||
        object.GetPierceSettings() || object.GetCutMaterialPreset() || object.GetGuidePath()) {
        unkept = true;
        return 0;
    }

    // Everything the object's element is written from, so that a change no step named is seen.
    uint64_t hash = Mix(0x6A09E667F3BCC909ull, reinterpret_cast<uintptr_t>(&object));
    hash = Mix(hash, static_cast<uint32_t>(object.GetObjectId()) | (static_cast<uint64_t>(kind) << 32));
    hash = Mix(hash, object.GetChildCount());
    hash = Mix(hash, Text(object.GetName()));
    hash = Mix(hash, Text(object.GetLibrary()));
    hash = Mix(hash, object.GetLayerColor());
    hash = Mix(hash, (object.IsSelected() ? 1u : 0u) | (object.IsVisible() ? 2u : 0u) | (object.IsLocked() ? 4u : 0u) |
                         (object.IsExpanded() ? 8u : 0u) | (object.GetKeepAspectRatio() ? 16u : 0u) |
                         (object.IsPermanentGroup() ? 32u : 0u));
    int32_t value = 0;
    double number = 0.0;
    COLORREF color = 0;
    bool flag = false;
    object.GetFillType(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    object.GetFillColor(color);
    hash = Mix(hash, color);
    object.GetFillAlpha(number);
    hash = Mix(hash, Bits(number));
    object.GetStrokeType(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    object.GetStrokeColor(color);
    hash = Mix(hash, color);
    object.GetStrokeAlpha(number);
    hash = Mix(hash, Bits(number));
    object.GetStrokeWidth(number);
    hash = Mix(hash, Bits(number));
    object.GetMiterLimit(number);
    hash = Mix(hash, Bits(number));
    object.GetLineCap(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    object.GetLineJoin(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    CZR_NuboPen* pen = nullptr;
    object.GetPen(pen);
    if (pen) {
        hash = Mix(hash, pen->color);
        hash = Mix(hash, Text(pen->name));
        hash = Mix(hash, Text(pen->setName));
    }
    object.GetCutDrawType(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    object.GetStyle(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    object.GetShadowType(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    object.GetShadowSize(number);
    hash = Mix(hash, Bits(number));
    object.GetWeld(flag);
    hash = Mix(hash, flag ? 1u : 0u);
    object.GetTool(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    hash = Mix(hash, static_cast<uint32_t>(object.GetRotateType()));
    if (const CZR_NuboLineStyle* style = object.GetLineStyle()) {
        hash = Mix(hash, static_cast<uint32_t>(style->count) | (style->custom ? 1ull << 32 : 0));
        for (double length : style->lengths)
            hash = Mix(hash, Bits(length));
    }
    object.GetClipMode(value);
    hash = Mix(hash, static_cast<uint32_t>(value));
    const CZR_Matrix2D& matrix = object.GetMatrix();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            hash = Mix(hash, Bits(matrix.m[row][column]));
    hash = Mix(hash, Bits(object.GetRecordScaleX()));
    hash = Mix(hash, Bits(object.GetRecordScaleY()));
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        if (!subPath)
            continue;
        hash = Mix(hash, static_cast<uint32_t>(subPath->role) | (static_cast<uint64_t>(subPath->closed) << 32));
        hash = Mix(hash, subPath->Nodes().size());
        for (const auto& node : subPath->Nodes()) {
            hash = Mix(hash, Bits(node->baseX));
            hash = Mix(hash, Bits(node->baseY));
            hash = Mix(hash, static_cast<uint32_t>(node->kind) | (static_cast<uint64_t>(node->nodeType) << 32));
        }
    }
    for (const auto& child : object.GetChildren()) {
        if (!child) {
            unkept = true;
            return 0;
        }
        hash = Mix(hash, ObjectFingerprint(*child, changedIds, named, unkept));
        if (unkept)
            return 0;
    }
    return hash;
}

const AutoSavePageText::Piece* AutoSavePageText::Reusable(const CZR_NuboObject& object, uint64_t fingerprint,
                                                          bool changed)
{
    if (!m_reuse)
        return nullptr;
    size_t at = m_cursor;
    // A few objects deleted just before this one are stepped over.
    for (size_t skip = 1; skip <= 4 && at < m_pieces.size() && m_pieces[at].object != &object; ++skip)
        if (m_cursor + skip < m_pieces.size() && m_pieces[m_cursor + skip].object == &object)
            at = m_cursor + skip;
    if (at >= m_pieces.size() || m_pieces[at].object != &object) {
        // Objects went, came or moved since: the pieces are found by object from here on.
        if (m_pieceOf.empty()) {
            try {
                m_pieceOf.reserve(m_pieces.size());
                for (size_t i = 0; i < m_pieces.size(); ++i)
                    m_pieceOf.emplace(m_pieces[i].object, i);
            } catch (const std::exception&) {
                m_reuse = false;
                return nullptr;
            }
        }
        const auto found = m_pieceOf.find(&object);
        if (found == m_pieceOf.end())
            return nullptr;
        at = found->second;
    }
    m_cursor = at + 1;
    const Piece& piece = m_pieces[at];
    if (changed || piece.id != object.GetObjectId() || piece.fingerprint != fingerprint ||
        !m_text || piece.begin + piece.length > m_text->size())
        return nullptr;
    return &piece;
}

void AutoSavePageText::WriteTopObject(CZR_NuboObject& object, CZR_XmlWriter& writer, CZR_NuboZorp& zorp)
{
    bool named = false;
    bool unkept = false;
    const uint64_t fingerprint = m_reuse || m_keep ? Fingerprint(object, named, unkept) : 0;
    const Piece* kept = Reusable(object, fingerprint, named || unkept);
    size_t begin = 0;
    size_t length = 0;
    if (kept && m_verified) {
        // Kept pieces that follow each other in the old text are copied as one run.
        if (m_runLength > 0 && m_runBegin + m_runLength != kept->begin)
            FlushRun(writer);
        begin = (m_position ? m_position() : 0) + m_runLength;
        if (m_runLength == 0)
            m_runBegin = kept->begin;
        m_runLength += kept->length;
        length = kept->length;
        ++m_reused;
    } else {
        FlushRun(writer);
        begin = m_position ? m_position() : 0;
        zorp.WriteObject(object, writer);
        const size_t end = m_position ? m_position() : 0;
        if (end < begin)
            m_broken = true;
        else
            length = end - begin;
        if (kept) {
            // The first piece that could stand in was written afresh and is compared: the
            // writer's own settings (number forms, path masks) must still give the text it gave.
            const std::string_view made = m_madeSince ? m_madeSince(begin) : std::string_view();
            m_verified =
                made.size() == kept->length && std::memcmp(made.data(), m_text->data() + kept->begin, made.size()) == 0;
            if (m_verified)
                ++m_reused; // its text is the kept one
            else
                m_reuse = false;
        }
    }
    if (m_keep && !m_broken && m_position) {
        Piece piece;
        piece.object = &object;
        piece.id = object.GetObjectId();
        piece.fingerprint = fingerprint;
        piece.begin = begin;
        piece.length = length;
        m_next.push_back(piece);
    }
}

void AutoSavePageText::EndTopObjects(CZR_XmlWriter& writer)
{
    FlushRun(writer);
}

void AutoSavePageText::FlushRun(CZR_XmlWriter& writer)
{
    if (m_runLength == 0)
        return;
    // A run that cannot be copied stays waiting, which fails the whole text.
    if (!m_text || m_runBegin + m_runLength > m_text->size()) {
        m_broken = true;
        return;
    }
    writer.WriteBytes(m_text->data() + m_runBegin, m_runLength);
    m_runLength = 0;
}

void AutoSavePageText::Finish(const std::shared_ptr<const std::string>& text)
{
    m_position = nullptr;
    m_madeSince = nullptr;
    m_pieceOf.clear();
    if (!text || text->empty() || m_runLength > 0) {
        // The text could not be made: what was kept may no longer match what the steps named.
        m_runLength = 0;
        Forget();
        return;
    }
    if (!m_keep)
        return;
    bool ok = !m_broken;
    for (const Piece& piece : m_next)
        ok = ok && piece.begin + piece.length <= text->size();
    if (!ok) {
        Forget();
        return;
    }
    m_replaced = std::move(m_text);
    m_text = text;
    m_pieces.swap(m_next);
    m_next.clear();
    m_valid = true;
    m_unnamed = false;
    m_changedIds.clear();
    m_document = m_nextDocument;
    m_page = m_nextPage;
    m_pageNumber = m_nextPageNumber;
}

std::shared_ptr<const std::string> AutoSavePageText::TakeReplaced()
{
    return std::move(m_replaced);
}

void AutoSavePageDigest::WriteTopObject(CZR_NuboObject& object, CZR_XmlWriter&, CZR_NuboZorp&)
{
    if (m_unkept)
        return;
    bool named = false;
    const uint64_t fingerprint = AutoSavePageText::ObjectFingerprint(object, nullptr, named, m_unkept);
    m_hash = Mix(Mix(m_hash, fingerprint), ++m_objects);
}

void AutoSavePageDigest::AddText(std::string_view text)
{
    m_hash = Mix(Mix(m_hash, text.size()), std::hash<std::string_view>()(text));
}

bool AutoSavePageDigest::Get(uint64_t& digest) const
{
    digest = m_hash;
    return !m_unkept;
}
