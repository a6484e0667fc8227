// The nested object tree of versions 4 and 5: the kind dispatch, groups and layer folders, shapes
// with their path lists, the common attribute run and transforms.

#include "project/NuboZorp.h"

#include "core/Gradient.h"
#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboClipGroup.h"
#include "document/NuboFillPattern.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectRhinestone.h"
#include "document/NuboObjectShape.h"
#include "document/LineStyle.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "operations/clipper/ClipperBridge.h"
#include "project/NuboZorpAttributes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>
#include <string>
#include <string_view>

using namespace zorp;

// The masking offsets. Every part is a product with a key, so files whose keys are zero (or
// absent) hold their coordinates as they are.
struct MaskParts {
    // The offset shared by all nodes of one sub-path; NodeX and NodeY add a part that changes with
    // the node's position. Writer and reader must build the same parts from the same keys, index,
    // position and version, or the coordinates come back shifted.
    double pathX = 0.0;
    double pathY = 0.0;
    uint32_t listKey = 0;
    uint32_t pathKey = 0;
    int32_t version = 4;
    double NodeX(uint32_t position) const
    {
        // With list key 10 and position 2 this gives 10 * (2 * 7 + 1) = 150 in version 4 and 10 *
        // (2 * 13 + 1) = 270 in version 5. A product that wraps at 32 bits does no harm, since
        // 4096 divides 2^32 and the remainder stays the same.
        const uint32_t factor = version >= 5 ? 13u : 7u;
        return static_cast<double>((listKey * (position * factor + 1u)) % 4096u) * (listKey ? 1.0 : 0.0);
    }
    double NodeY(uint32_t position) const
    {
        // The vertical part depends on both keys: with keys 10 and 20, position 2 in version 4
        // gives 30 * (2 * 5 + 3) = 390. It is zero for every position when both keys are zero.
        const uint32_t sum = listKey + pathKey;
        const uint32_t factor = version >= 5 ? 11u : 5u;
        return static_cast<double>((sum * (position * factor + 3u)) % 4096u);
    }
};

namespace {

// Containers deeper than this are not read: a hostile file cannot exhaust the stack.
constexpr int32_t kMostNesting = 256;
// The range of the shadow size box (inches).
constexpr double kMostShadowSizeInches = 10.0;

// The masking keys follow what the file stores exactly of the path list they mask (the object's
// id and kind, and each sub-path's nodes: how many, their kinds and types, whether it is closed,
// its role), never the coordinates, which come back only to the stored precision. So a path list
// is stored alike at every save, also after the file was read again, and a project saved twice is
// the same file. Random keys would hide nothing more: the keys are stored beside the coordinates
// they mask, and every reader takes them from there.
uint64_t g_maskSalt = 0x9E3779B97F4A7C15ull;

// Spreads each input bit over the whole word. Every step can be undone (a shift folded in by xor,
// a product with an odd number), so different inputs give different results; 0 stays 0, which is
// why HashInto adds a constant first.
uint64_t MixBits(uint64_t value)
{
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Chains one value into a running hash. The old hash goes in shifted as well as plain, so the
// order of the values counts. Changing the order of the calls below changes the keys that are
// written, but not what existing files read as, since their keys are stored.
uint64_t HashInto(uint64_t hash, uint64_t value)
{
    return MixBits(hash ^ (value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2)));
}

uint64_t HashSubPath(const CZR_NuboSubPath& subPath)
{
    uint64_t hash = HashInto(g_maskSalt, subPath.closed);
    hash = HashInto(hash, static_cast<uint32_t>(subPath.role));
    hash = HashInto(hash, subPath.Nodes().size());
    // Kind and type share one 64-bit value, the kind in the upper half, so a change in either
    // gives another value. The casts through uint32_t keep a negative number from spreading its
    // sign over the other half.
    for (const auto& node : subPath.Nodes())
        hash = HashInto(hash, (static_cast<uint64_t>(static_cast<uint32_t>(node->kind)) << 32) |
                                  static_cast<uint32_t>(node->nodeType));
    return hash;
}

// A key the readers take: a positive whole number of 16 bits.
uint32_t MaskKeyOf(uint64_t hash)
{
    // The remainder runs from 0 to 65534 and the result from 1 to 65535. So a key is never zero,
    // which would mean unmasked, and it passes the 16-bit cut in MakeMask unchanged.
    return static_cast<uint32_t>(MixBits(hash) % 0xFFFFu) + 1u;
}

// The keys of one path-list element: the list key, then one key for each sub-path.
struct MaskKeys {
    uint32_t listKey = 0;
    std::vector<uint32_t> pathKeys;
};

// Zero keys, which store the coordinates unmasked, for a file written exactly: an offset added
// and taken away again need not give back the same double.
MaskKeys MaskKeysFor(const CZR_NuboObject& object, bool exact)
{
    MaskKeys keys;
    const auto& subPaths = object.OwnPathList().SubPaths();
    // One key for each sub-path is there even on the early return, because the writers index this
    // list without a check.
    keys.pathKeys.assign(subPaths.size(), 0u);
    if (exact)
        return keys;
    std::vector<uint64_t> hashes;
    hashes.reserve(subPaths.size());
    // The list key covers the object's id and kind, the number of sub-paths and each sub-path's
    // hash. Copies of one outline under different ids are thus hashed from different values.
    uint64_t list = HashInto(g_maskSalt, static_cast<uint32_t>(object.GetObjectId()));
    list = HashInto(list, static_cast<uint32_t>(object.GetKind()));
    list = HashInto(list, subPaths.size());
    for (const CZR_NuboSubPath* subPath : subPaths) {
        hashes.push_back(HashSubPath(*subPath));
        list = HashInto(list, hashes.back());
    }
    keys.listKey = MaskKeyOf(list);
    // The position i + 1 goes into the hash, so two sub-paths with the same nodes do not start
    // from the same value. The list key has to be final before this loop, since each path key is
    // derived from it.
    for (size_t i = 0; i < hashes.size(); ++i)
        keys.pathKeys[i] = MaskKeyOf(HashInto(HashInto(hashes[i], i + 1), keys.listKey));
    return keys;
}

MaskParts MakeMask(uint32_t listKey, uint32_t pathKey, int32_t index, int32_t version)
{
    // Builds the offsets of one sub-path. With keys 10 and 20, index 1 and version 4, pathX is 10
    // * (20 + 19 + 1) = 400 and pathY is 20 * (10 + 3 + 2) = 300. The first node of a points text
    // adds 10 and 90, so the point (1, 2) is stored as 411,392.
    MaskParts mask;
    mask.listKey = listKey & 0xFFFFu;
    mask.pathKey = pathKey & 0xFFFFu;
    mask.version = version;
    // The keys and the index are cut to 16 bits here for writer and reader alike, so an index
    // beyond 65535, or any number a file holds, still gives both sides the same offsets.
    const uint32_t i = static_cast<uint32_t>(index) & 0xFFFFu;
    const uint32_t mix = version >= 5 ? 29u : 19u;
    mask.pathX = static_cast<double>((mask.listKey * (mask.pathKey + i * mix + 1u)) % 4096u);
    mask.pathY = static_cast<double>((mask.pathKey * (mask.listKey + i * 3u + 2u)) % 4096u);
    return mask;
}

// Fixed notation with six significant digits, or with as many as the value needs to read back
// unchanged: the points text has no exponent form.
void AppendFixed(std::string& out, double value, bool exact)
{
    // A value that is not finite has no form the points text could hold and is written as 0; this
    // also keeps zero out of the logarithm below.
    if (value == 0.0 || !std::isfinite(value)) {
        out += '0';
        return;
    }
    // A whole number is its digits in this form; it skips the logarithm and the conversion.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        // Below 1e15 the conversion to a 64-bit integer is exact and the text has at most 16
        // characters with its sign, so this buffer cannot run short and the result needs no check.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
        out.append(digits, written.ptr);
        return;
    }
    char buffer[400];
    std::to_chars_result written;
    if (exact) {
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    } else {
        // The magnitude is the power of ten of the first digit. For 123.456 it is 2, giving 3
        // decimals; for 0.00123456789 it is -3, giving 8 decimals and 0.00123457. From a million
        // up the precision is held at 0, so all digits before the point are kept.
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        const int precision = std::clamp(5 - magnitude, 0, 17);
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    }
    auto [end, ec] = written;
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    // The shortest text that reads back has no trailing zeros after its point and is never "-0"
    // (zero and whole numbers were written above): there is nothing to trim.
    if (exact) {
        out.append(buffer, end);
        return;
    }
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    // Zeros are trimmed only behind a decimal point. Without this test a rounded value such as
    // 1234570 would lose a digit that counts.
    if (text.find('.') != std::string_view::npos) {
        while (!text.empty() && text.back() == '0')
            text.remove_suffix(1);
        if (!text.empty() && text.back() == '.')
            text.remove_suffix(1);
    }
    // A tiny value can round away entirely: -1e-20 gets 17 decimals, all zero, and is trimmed to
    // "-0". It is written as plain 0.
    if (text == "-0" || text.empty())
        text = "0";
    out.append(text);
}

// The position in each table is the stored value: role 1 is "e" and type 2 is "s". ReadPathHead
// and TypeOfLetter turn the letters back, so a change here has to be made there too.
constexpr const char* kRoleLetters[] = {"u", "e", "i"};
constexpr const char* kTypeLetters[] = {"p", "c", "s", "y"};

const char* TypeLetter(int32_t type)
{
    return type >= 0 && type < 4 ? kTypeLetters[type] : "";
}

int32_t TypeOfLetter(char16_t letter)
{
    switch (letter) {
    case u'p':
        return 0;
    case u'c':
        return 1;
    case u's':
        return 2;
    case u'y':
        return 3;
    default:
        return -1;
    }
}

// The cursor over one points text.
class PointsCursor {
public:
    // The cursor keeps only a pointer and a count, so the text has to outlive it. It moves forward
    // only; nothing read is ever given back.
    PointsCursor(const char16_t* text, uint32_t length) : m_text(text), m_left(length) {}
    bool AtEnd() const { return m_left == 0; }
    // Does not test for the end. The callers make sure that something is left, since the unsigned
    // count would otherwise wrap round.
    char16_t Take()
    {
        --m_left;
        return *m_text++;
    }
    void SkipSpaces()
    {
        while (m_left && IsSpace(*m_text))
            Take();
    }
    // Reads the type letter and then passes over everything up to the colon, so "p:" and "pxx:"
    // give the same type. An unknown letter, or a text that ends before the colon, is a failure.
    bool ReadNodeTypePrefix(int32_t& type)
    {
        if (!m_left)
            return false;
        type = TypeOfLetter(Take());
        if (type < 0)
            return false;
        while (m_left)
            if (Take() == u':')
                return true;
        return false;
    }
    bool ReadCoordinatePair(double& x, double& y)
    {
        // Spaces are skipped only in front of the first number. Each number takes the one
        // separator behind it, so the comma between two pairs of a curve is already gone when the
        // next pair starts.
        SkipSpaces();
        return ReadNumber(x) && ReadNumber(y);
    }

private:
    static bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
    // A number and the one separator after it.
    bool ReadNumber(double& out)
    {
        char buffer[128];
        size_t used = 0;
        // This only collects characters; whether they form a number is decided by from_chars
        // below. "1-2" is collected whole and then refused, because the conversion stops after the
        // 1.
        while (m_left && ((*m_text >= u'0' && *m_text <= u'9') || *m_text == u'.' || *m_text == u'-')) {
            if (used + 1 >= sizeof buffer)
                return false; // longer than any number the writer makes
            buffer[used++] = static_cast<char>(Take());
        }
        // A number has to be followed by a separator, so a text that ends right behind a digit is
        // refused. The writer's closing " ;" or " Z;" supplies that space.
        if (!m_left)
            return false;
        const char16_t separator = Take();
        if (separator != u',' && !IsSpace(separator))
            return false;
        out = 0.0;
        // Nothing between two separators counts as 0: ",5 " reads as the pair 0 and 5.
        if (used == 0)
            return true;
        // from_chars does not depend on the locale, so the point is the decimal sign on every
        // system. Reaching the end of the buffer is required, which refuses a number with a second
        // point.
        auto [end, ec] = std::from_chars(buffer, buffer + used, out, std::chars_format::fixed);
        if (ec != std::errc() || end != buffer + used || !std::isfinite(out))
            return false;
        return true;
    }

    const char16_t* m_text;
    uint32_t m_left;
};

// The start tag and scale attributes of a path list with its list key.
void WritePathListHead(CZR_NuboObject& object, CZR_XmlWriter& writer, const char* start, uint32_t listKey)
{
    writer.WriteNarrow(start);
    WriteDoubleAttribute(writer, "emw", object.GetRecordScaleX());
    WriteDoubleAttribute(writer, "emh", object.GetRecordScaleY());
    WriteIntAttribute(writer, "emx", static_cast<int32_t>(listKey));
    writer.WriteNarrow(" >\n");
}

// The start of a path element with its path key; the tag stays open.
void WritePathHead(const CZR_NuboSubPath& subPath, int32_t index, CZR_XmlWriter& writer, const char* start,
                   uint32_t pathKey)
{
    // The stored index and path key are what ReadPathHead needs to rebuild the offsets. They have
    // to be the same two values the caller gives to MakeMask.
    writer.WriteNarrow(start);
    WriteIntAttribute(writer, "i", index);
    WriteKeywordAttribute(writer, "t", subPath.role >= 0 && subPath.role < 3 ? kRoleLetters[subPath.role] : "");
    WriteIntAttribute(writer, "s", static_cast<int32_t>(pathKey));
}

// The attributes of a path (or pth) element that both path-list forms share.
struct PathHead {
    int32_t index = 0;
    uint32_t pathKey = 0;
    int32_t role = 0;
};

PathHead ReadPathHead(const XmlValue& element)
{
    PathHead head;
    // An attribute that is missing leaves its zero. A zero path key together with a zero list key
    // means that the coordinates are not masked.
    ReadInt(element, "i", head.index);
    ReadUInt(element, "s", head.pathKey);
    // One letter, compared as it is stored: no text is made for it.
    XmlValue role;
    if (GetAttribute(element, "t", role)) {
        // The stored text may be absent, so a null pointer becomes an empty view. Every letter
        // other than "e" and "i", the written "u" among them, gives role 0.
        const std::string_view text(role.value ? role.value : "", role.value ? role.valueLength : 0);
        head.role = text == "e" ? 1 : text == "i" ? 2 : 0;
    }
    return head;
}

// The scale attributes of a path list into the object; the list key.
uint32_t ReadPathListHead(CZR_NuboObject& object, const XmlValue& element)
{
    // Each scale is set only when a finite number was read; otherwise the object keeps its own.
    // One variable can serve both reads because it is used only right after a successful one.
    double em = 0.0;
    if (ReadFiniteDouble(element, "emw", em) == ReadResult::Read)
        object.SetRecordScaleX(em);
    if (ReadFiniteDouble(element, "emh", em) == ReadResult::Read)
        object.SetRecordScaleY(em);
    uint32_t listKey = 0;
    ReadUInt(element, "emx", listKey);
    return listKey;
}

// The rhinestones of the settings read, built once the outline is in place.
void RebuildRhinestones(CZR_NuboObject& object)
{
    // The settings are copied first because the pointer leads into the object that the call is
    // about to change.
    if (const CZR_NuboRhinestoneSettings* own = object.GetRhinestoneSettings()) {
        CZR_NuboRhinestoneSettings copy = *own;
        object.SetRhinestoneSettings(&copy, true);
    }
}

CZR_NuboObjectGroup* AsGroup(CZR_NuboObject& object)
{
    return dynamic_cast<CZR_NuboObjectGroup*>(&object);
}

} // namespace

void CZR_NuboZorp::SeedMaskKeys(uint32_t seed)
{
    // The salt is shared by every writer in the process, so the seed has to be set before a file
    // is written, not during it: one seed gives the same keys for the same paths at each save.
    // Reading does not use the salt.
    g_maskSalt = MixBits(0x9E3779B97F4A7C15ull ^ seed);
}

namespace {

// Whether every effect the objects read ask for can be built: an outline too long for one keeps
// its effect's settings (so the file saves as it came) but gets no shadow, line fill or lattice,
// and the read says that something was left out.
bool EffectsFit(const CZR_NuboObject& object)
{
    // An explicit list of pending objects replaces recursion, so a deep tree does not use up the
    // call stack. The first object that does not fit ends the search.
    std::vector<const CZR_NuboObject*> pending{&object};
    while (!pending.empty()) {
        const CZR_NuboObject* next = pending.back();
        pending.pop_back();
        // An object with children is not checked itself, only what lies below it; the tests
        // further down see leaf objects alone.
        if (next->GetChildCount() > 0) {
            for (const auto& child : next->GetChildren())
                pending.push_back(child.get());
            continue;
        }
        int32_t style = kStyleNormal;
        next->GetStyle(style);
        const bool shadow = style == kStyleShadow || style == kStyleShadowBlackout;
        if (!shadow && !next->GetLineFillSettings() && !next->GetLatticeSettings())
            continue;
        const CZR_NuboPathList* outline = next->GetPathList(0);
        if (outline && !OutlineFitsEffects(*outline))
            return false;
        // Settings that would make too many bars or lines are refused by the builders too.
        if (next->GetLineFillSettings() && !next->GetLineFillSettings()->Fits(*next))
            return false;
        if (next->GetLatticeSettings() && !next->GetLatticeSettings()->Fits(*next))
            return false;
        // A shadow is tested on the object's own path list too, besides the outline that
        // GetPathList(0) gave, which may be null and is then passed over.
        if (shadow && !OutlineFitsEffects(next->OwnPathList()))
            return false;
    }
    return true;
}

} // namespace

// Building a line fill takes the object's fill away (the gradient and pattern with it), and gives
// an object without an outline one in its fill colour: right when the user lays the hatch, wrong
// for objects read, whose file already holds the fill and outline chosen after it.
bool CZR_NuboZorp::RebuildEffectsAsRead(CZR_NuboObject& object)
{
    // What a leaf object looked like before the rebuild. The gradient and pattern are deep copies,
    // because the originals belong to the object and may go when its line fill is built.
    struct Kept {
        CZR_NuboObject* object = nullptr;
        int32_t fillType = kFillNone;
        int32_t strokeType = kStrokeNone;
        COLORREF strokeColor = 0;
        std::unique_ptr<CZR_NuboGradient> gradient;
        std::unique_ptr<CZR_NuboFillPattern> pattern;
    };
    std::vector<Kept> kept;
    std::vector<CZR_NuboObject*> pending{&object};
    while (!pending.empty()) {
        CZR_NuboObject* next = pending.back();
        pending.pop_back();
        if (next->GetChildCount() > 0) {
            for (const auto& child : next->GetChildren())
                pending.push_back(child.get());
            continue;
        }
        // Only objects with a line fill are remembered; the others go through the rebuild with
        // nothing to put back.
        if (!next->GetLineFillSettings())
            continue;
        Kept one;
        one.object = next;
        next->GetFillType(one.fillType);
        next->GetStrokeType(one.strokeType);
        next->GetStrokeColor(one.strokeColor);
        CZR_NuboGradient* gradient = nullptr;
        if (next->GetGradient(gradient) == kResultOne && gradient) {
            one.gradient = std::make_unique<CZR_NuboGradient>();
            one.gradient->CopyFrom(*gradient);
        }
        CZR_NuboFillPattern* pattern = nullptr;
        if (next->GetFillPattern(pattern) == kResultOne && pattern) {
            one.pattern = std::make_unique<CZR_NuboFillPattern>();
            one.pattern->CopyFrom(*pattern);
        }
        kept.push_back(std::move(one));
    }
    // Everything above must be recorded before this call and is compared after it. The plain
    // pointers in kept are used again below, so the rebuild has to leave these leaf objects in
    // place.
    object.RebuildEffects();
    for (const Kept& one : kept) {
        CZR_NuboObject& again = *one.object;
        int32_t now = kFillNone;
        again.GetFillType(now);
        if (now != one.fillType)
            again.SetFillType(one.fillType);
        // The comma form calls the getter for its output alone and then tests the pointer. A
        // gradient that survived the rebuild is left as it is; only a lost one is set again from
        // the copy. The pattern below follows the same rule.
        CZR_NuboGradient* gradient = nullptr;
        if (one.gradient && (again.GetGradient(gradient), !gradient))
            again.SetGradient(one.gradient.get(), nullptr);
        CZR_NuboFillPattern* pattern = nullptr;
        if (one.pattern && (again.GetFillPattern(pattern), !pattern))
            again.SetFillPattern(one.pattern.get());
        // The outline is taken back only where the object had none before and the rebuild gave it
        // one. Its colour is restored as well, since the rebuild may have replaced it with the
        // fill colour.
        again.GetStrokeType(now);
        if (now != one.strokeType && one.strokeType == kStrokeNone) {
            again.SetStrokeType(kStrokeNone);
            again.SetStrokeColor(one.strokeColor);
        }
    }
    return EffectsFit(object);
}

// ---- The kind dispatch ---------------------------------------------------------------------------------

void CZR_NuboZorp::WriteObjectNested(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    switch (object.GetKind()) {
    case kObjectKindGroup:
        WriteGroup(object, writer);
        break;
    case kObjectKindShape:
        WriteShape(object, writer);
        break;
    case kObjectKindGlyph:
        WriteGlyph(object, writer);
        break;
    case kObjectKindTextGroup:
        WriteGroupText(object, writer);
        break;
    case kObjectKindImage:
        WriteImage(object, writer);
        break;
    case kObjectKindLayerFolder:
        WriteGroupFolderElement(object, writer);
        break;
    case kObjectKindTextOnPath:
        WriteGroupPath(object, writer);
        break;
    case kObjectKindCanvas:
        // Before version 5 there is no element for a canvas: with children it is written as
        // object_group, and CreateObjectNested makes a group of it when the file is read.
        if (m_version >= 5)
            WriteGroupCanvasElement(object, writer);
        else
            WriteObjectElement(object, writer);
        break;
    default:
        WriteObjectElement(object, writer);
        break;
    }
}

bool CZR_NuboZorp::ReadObjectsNested(CZR_NuboObject& parent, const XmlValue& element)
{
    // At the limit the children are left out with a note, but the container that holds them stays.
    // The same counter is raised in ReadContainerChildren and ReadObjectElementBody, so all ways
    // down are counted together.
    if (m_nesting >= kMostNesting) {
        NotePartlyRead();
        return true;
    }
    ++m_nesting;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        // A nubo_kept element stands for objects that are still in memory and is honoured only
        // when the context supplies them. Without that list the name gets no special treatment
        // here.
        if (m_context.keptObjects && name.Equals(u"nubo_kept", true)) {
            TakeKeptObjects(parent, child);
            return;
        }
        std::unique_ptr<CZR_NuboObject> object = CreateObjectFromElement(name, child);
        if (!object)
            return;
        // The children of this object went through the same step while its element was being read,
        // so the waiting ids are matched from the inside out. TakeKeptObjects depends on this
        // order.
        m_context.ResolvePendingSelection(object.get());
        parent.AddChild(std::move(object));
    });
    --m_nesting;
    return true;
}

void CZR_NuboZorp::TakeKeptObjects(CZR_NuboObject& parent, const XmlValue& element)
{
    int32_t first = -1;
    int32_t count = 0;
    std::vector<std::unique_ptr<CZR_NuboObject>>& kept = *m_context.keptObjects;
    // Both numbers are known to be positive or zero before they are cast, and the sum of two
    // 32-bit values fits size_t. With n = 2 and count = 3 the entries 2, 3 and 4 are taken, so at
    // least five must be kept. Anything else takes nothing and marks the result as inexact.
    if (!ReadInt(element, "n", first) || !ReadInt(element, "count", count) || first < 0 || count < 1 ||
        static_cast<size_t>(first) + static_cast<size_t>(count) > kept.size()) {
        m_context.keptInexact = true;
        return;
    }
    std::vector<const CZR_NuboObject*> stack;
    for (size_t index = static_cast<size_t>(first); index < static_cast<size_t>(first) + count; ++index) {
        // The object moves out of the list and leaves a null behind, so a second element that
        // names the same entry finds nothing and marks the result as inexact.
        std::unique_ptr<CZR_NuboObject> object = std::move(kept[index]);
        if (!object) {
            m_context.keptInexact = true;
            continue;
        }
        // Read from its element, each member would have met the waiting selected ids before the
        // object itself; the object stands in exactly only when none of them is waiting.
        for (const auto& child : object->GetChildren())
            stack.push_back(child.get());
        // Walks all descendants with an explicit stack. The stack is empty again when the loop
        // ends and can serve the next object. A waiting id is only noticed here, not resolved.
        while (!stack.empty()) {
            const CZR_NuboObject* member = stack.back();
            stack.pop_back();
            if (m_context.pendingSelectedIds.IsWaiting(member->GetObjectId()))
                m_context.keptInexact = true;
            for (const auto& child : member->GetChildren())
                stack.push_back(child.get());
        }
        m_context.ResolvePendingSelection(object.get());
        parent.AddChild(std::move(object));
    }
}

std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::CreateObjectNested(const WideStringBuffer& name, const XmlValue& element)
{
    std::unique_ptr<CZR_NuboObject> object;
    if (name.Equals(u"shape_rhinestone", true))
        object = std::make_unique<CZR_NuboObjectRhinestone>();
    else if (name.Equals(u"group", true))
        object = std::make_unique<CZR_NuboObjectGroup>();
    else if (name.Equals(u"group_folder", true))
        object = std::make_unique<CZR_NuboObjectGroupFolder>();
    else if (name.Equals(u"object_group", true))
        // Its children would be lost on a shape: it comes back as the group it was.
        object = std::make_unique<CZR_NuboObjectGroup>();
    else if (name.Equals(u"image", true))
        object = std::make_unique<CZR_NuboObjectImage>();
    else if (m_version >= 5 && name.Equals(u"group_canvas", true))
        object = std::make_unique<CZR_NuboObjectCanvas>();
    else if (name.Equals(u"group_path", true))
        object = CreateGroupPathObject();
    else
        object = CreateTextObject(name);
    // Any other name is read as a shape.
    if (!object)
        object = std::make_unique<CZR_NuboObjectShape>();
    // This element holds its outline and children directly, without an objects wrapper, so it
    // needs the reader of the object element. ReadObject would go by the kind, which is group, and
    // take the reader for group elements.
    if (name.Equals(u"object_group", true)) {
        ReadObjectElement(*object, element);
        return object;
    }
    // An object whose reader fails is dropped here as a whole, and ReadObjectsNested then goes on
    // with the next element.
    if (!ReadObject(*object, element))
        return nullptr;
    // Files of earlier versions of the program keep a clip group's mask folder first.
    PutClipPathLast(*object);
    return object;
}

// Mirrors WriteObjectNested: the kind fixed by the object's class picks the reader, not the
// element name. An object therefore has to be made with the right class before it comes here.
bool CZR_NuboZorp::ReadObjectNested(CZR_NuboObject& object, const XmlValue& element)
{
    switch (object.GetKind()) {
    case kObjectKindGroup:
        return ReadGroup(object, element);
    case kObjectKindShape:
        return ReadShape(object, element);
    case kObjectKindLayerFolder:
        return ReadGroupFolderElement(object, element);
    case kObjectKindImage:
        return ReadImage(object, element);
    case kObjectKindGlyph:
        return ReadGlyph(object, element);
    case kObjectKindTextGroup:
        return ReadGroupText(object, element);
    case kObjectKindTextOnPath:
        return ReadGroupPath(object, element);
    case kObjectKindCanvas:
        // Below version 5 a canvas goes through the plain object reader, just as the writer treats
        // it.
        return m_version >= 5 ? ReadGroupCanvasElement(object, element) : ReadObjectElement(object, element);
    default:
        return ReadObjectElement(object, element);
    }
}

// ---- Containers -----------------------------------------------------------------------------------------

void CZR_NuboZorp::WriteChildren(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    for (const auto& child : object.GetChildren())
        WriteObject(*child, writer);
}

void CZR_NuboZorp::WriteGroupElement(CZR_NuboObject& group, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<group ");
    WriteObjectAttributes(group, writer);
    writer.WriteNarrow(" >\n");
    // The transform and the cmpreset stand outside the objects wrapper, where
    // ReadContainerChildren looks for them with withTransform set.
    WriteTransform(group, writer);
    WriteCmpreset(group, writer);
    writer.WriteNarrow("<objects>\n");
    WriteChildren(group, writer);
    writer.WriteNarrow("</objects>\n</group>\n");
}

// Reads what groups, folders and canvases share. withTransform is false for a layer folder, whose
// writer stores neither transform nor cmpreset, so such elements are passed over there.
void CZR_NuboZorp::ReadContainerChildren(CZR_NuboObject& container, const XmlValue& element, bool withTransform)
{
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (withTransform && name.Equals(u"transform", true)) {
            ReadTransform(container, child);
        } else if (withTransform && name.Equals(u"cmpreset", true)) {
            ReadDecorationChild(container, name, child);
        } else if (name.Equals(u"objects", true)) {
            ReadObjects(container, child);
        } else if (name.Equals(u"shape", true) || name.Equals(u"group", true)) {
            // A shape or group directly in the container, without the objects wrapper, is accepted
            // as well. This way down does not pass through ReadObjectsNested, so the depth is
            // tested and counted here.
            if (m_nesting >= kMostNesting) {
                NotePartlyRead();
                return;
            }
            std::unique_ptr<CZR_NuboObject> made;
            if (name.Equals(u"shape", true))
                made = std::make_unique<CZR_NuboObjectShape>();
            else
                made = std::make_unique<CZR_NuboObjectGroup>();
            ++m_nesting;
            ReadObject(*made, child);
            --m_nesting;
            container.AddChild(std::move(made));
        }
    });
}

bool CZR_NuboZorp::ReadGroupElement(CZR_NuboObject& group, const XmlValue& element)
{
    // The id list is emptied before reading, so that ids from an earlier use of the object do not
    // mix with the file's.
    if (auto* members = AsGroup(group))
        members->GetMemberIds().clear();
    ReadObjectAttributes(group, element);
    ReadContainerChildren(group, element, true);
    return true;
}

void CZR_NuboZorp::WriteGroupFolderElement(CZR_NuboObject& folder, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<group_folder ");
    WriteObjectAttributes(folder, writer);
    writer.WriteNarrow(" >\n<objects>\n");
    WriteChildren(folder, writer);
    writer.WriteNarrow("</objects>\n</group_folder>\n");
}

bool CZR_NuboZorp::ReadGroupFolderElement(CZR_NuboObject& folder, const XmlValue& element)
{
    ReadObjectAttributes(folder, element);
    ReadContainerChildren(folder, element, false);
    // Runs once all members are in place. The rebuild walks everything below the folder, so
    // effects in nested groups are covered by this one call.
    if (!RebuildEffectsAsRead(folder))
        NoteEffectsUnbuilt();
    return true;
}

void CZR_NuboZorp::WriteObjectElementBody(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    // The child count picks the element name, and on reading the name picks the class: object
    // comes back as a shape, object_group as a group. An object with children must therefore not
    // be written as object.
    const bool withChildren = object.GetChildCount() > 0;
    writer.WriteNarrow(withChildren ? "<object_group " : "<object ");
    WriteObjectAttributes(object, writer);
    writer.WriteNarrow(" >\n");
    WriteTransform(object, writer);
    WritePathList(object, writer);
    WriteDecorations(object, writer, true);
    WriteChildren(object, writer);
    writer.WriteNarrow(withChildren ? "</object_group>\n" : "</object>\n");
}

bool CZR_NuboZorp::ReadObjectElementBody(CZR_NuboObject& object, const XmlValue& element)
{
    ReadObjectAttributes(object, element);
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"outlines", true) || name.Equals(u"path_list", true)) {
            ReadPathList(object, child);
        } else if (name.Equals(u"transform", true)) {
            ReadTransform(object, child);
        } else if (ReadDecorationChild(object, name, child)) {
        } else if (name.Equals(u"object", true) || name.Equals(u"object_group", true)) {
            if (m_nesting >= kMostNesting) {
                NotePartlyRead();
                return;
            }
            std::unique_ptr<CZR_NuboObject> made;
            if (name.Equals(u"object", true))
                made = std::make_unique<CZR_NuboObjectShape>();
            else
                made = std::make_unique<CZR_NuboObjectGroup>();
            ++m_nesting;
            // A nested object_group needs the same reader as its parent, since its outline and
            // children stand in it without a wrapper; ReadObject would choose by the kind group
            // instead.
            if (made->GetKind() == kObjectKindGroup)
                ReadObjectElement(*made, child);
            else
                ReadObject(*made, child);
            --m_nesting;
            object.AddChild(std::move(made));
        }
    });
    // ReadTransformElement stored the matrix as bookkeeping only. Setting the same matrix again
    // with no flags, after all children are read, makes the result independent of whether the
    // transform or the outline came first in the file.
    object.SetMatrix(object.GetMatrix(), 0);
    int32_t style = kStyleNormal;
    object.GetStyle(style);
    // The attribute run passed false with the style because no outline existed yet; the second
    // call with true comes when the path list, matrix and settings are complete.
    object.SetStyle(style, true);
    if (!EffectsFit(object))
        NoteEffectsUnbuilt();
    // Rhinestones come last, since they are laid on the finished outline.
    RebuildRhinestones(object);
    return true;
}

// ---- Shapes and path lists --------------------------------------------------------------------------

void CZR_NuboZorp::WriteShapeElement(CZR_NuboObject& shape, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<shape ");
    WriteObjectAttributes(shape, writer);
    writer.WriteNarrow(" >\n");
    WriteTransform(shape, writer);
    WritePathList(shape, writer);
    WriteDecorations(shape, writer, true);
    writer.WriteNarrow("</shape>\n");
}

bool CZR_NuboZorp::ReadShapeElement(CZR_NuboObject& shape, const XmlValue& element)
{
    ReadObjectAttributes(shape, element);
    bool pathsRead = true;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        // The call stands in front of the &&, so every path list is read even after an earlier one
        // failed.
        if (name.Equals(u"path_list", true) || name.Equals(u"outlines", true))
            pathsRead = ReadPathList(shape, child) && pathsRead;
        else if (name.Equals(u"transform", true))
            ReadTransform(shape, child);
        else if (!(LayerForm() && name.Equals(u"gradient_fill", true))) // the layer form never reads it back
            ReadDecorationChild(shape, name, child);
    });
    // A failed path list ends the reading before any effect is built. CreateObjectNested then
    // drops the shape, while ReadContainerChildren keeps it as far as it was read.
    if (!pathsRead)
        return false;
    shape.SetMatrix(shape.GetMatrix(), 0);
    int32_t style = kStyleNormal;
    shape.GetStyle(style);
    shape.SetStyle(style, true);
    if (!EffectsFit(shape))
        NoteEffectsUnbuilt();
    // In the layer form the rhinestones are not built at this point; for version 2,
    // ReadGroupLayerForm does it for a group's direct children.
    if (!LayerForm())
        RebuildRhinestones(shape);
    return true;
}

// Writes each sub-path as one text of commands. With keys 10 and 20 in version 4, an open first
// sub-path from (1, 2) of type 0 to (3, 4) of type 1 becomes "Mp:411,392 Lc:483,544 ;". Each
// command carries the type letter of the anchor it ends in.
void CZR_NuboZorp::WritePathListElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    if (LayerForm()) {
        WriteOutlinesElement(object, writer);
        return;
    }
    const bool exact = writer.WritesExactNumbers();
    const MaskKeys keys = MaskKeysFor(object, exact);
    const uint32_t listKey = keys.listKey;
    WritePathListHead(object, writer, "<path_list", listKey);
    const char* pathName = m_version >= 5 ? "<pth" : "<path";
    std::string points;
    int32_t index = 0;
    for (CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        // Keys are counted from 0, but the stored index starts at 1. The increment must come
        // before the head and the mask, which both need the new value.
        const uint32_t pathKey = keys.pathKeys[static_cast<size_t>(index)];
        ++index;
        WritePathHead(*subPath, index, writer, pathName, pathKey);
        const auto& nodes = subPath->Nodes();
        if (!nodes.empty()) {
            const MaskParts mask = MakeMask(listKey, pathKey, index, m_version);
            uint32_t position = 0;
            // Adds one pair and moves to the next position. Positions count all nodes, control
            // points included, in the order of the text; ParsePointsText counts the same way, so
            // the order of these calls must not change.
            auto appendPair = [&](const CZR_NuboPathNode& node) {
                AppendFixed(points, node.baseX + mask.pathX + mask.NodeX(position), exact);
                points += ',';
                AppendFixed(points, node.baseY + mask.pathY + mask.NodeY(position), exact);
                ++position;
            };
            // The buffer is shared by all sub-paths to save allocations and has to be emptied for
            // each one.
            points.clear();
            points += 'M';
            points += TypeLetter(nodes[0]->nodeType);
            points += ':';
            appendPair(*nodes[0]);
            for (size_t n = 1; n < nodes.size(); ++n) {
                const CZR_NuboPathNode& node = *nodes[n];
                if (node.kind == CZR_NuboPathNode::kControl) {
                    // A curve needs two control nodes and an anchor. Control nodes at the end
                    // without an anchor behind them cannot be expressed and end the text.
                    if (n + 2 >= nodes.size())
                        break;
                    points += " C";
                    points += TypeLetter(nodes[n + 2]->nodeType);
                    points += ':';
                    appendPair(node);
                    points += ',';
                    appendPair(*nodes[n + 1]);
                    points += ',';
                    appendPair(*nodes[n + 2]);
                    // Together with the loop's own step this moves past the second control node
                    // and the anchor, which have just been written.
                    n += 2;
                } else {
                    points += " L";
                    points += TypeLetter(node.nodeType);
                    points += ':';
                    appendPair(node);
                }
            }
            // The space in front is the separator that has to follow the last number; without it
            // the reader would refuse the whole text.
            points += subPath->closed ? " Z;" : " ;";
            BeginAttribute(writer, "pts");
            writer.WriteBytes(points.data(), points.size());
            writer.WriteBytes("\"", 1);
        }
        writer.WriteNarrow(" />\n");
    }
    writer.WriteNarrow("</path_list>\n");
}

bool CZR_NuboZorp::ReadPathListElement(CZR_NuboObject& object, const XmlValue& element)
{
    if (LayerForm())
        return ReadOutlinesElement(object, element);
    const uint32_t listKey = ReadPathListHead(object, element);
    const char16_t* pathName = m_version >= 5 ? u"pth" : u"path";
    bool any = false;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        // Any child element counts here, whatever its name; only those with the name of this
        // version are read as paths.
        any = true;
        if (name.Equals(pathName, true))
            ReadPathElement(object, child, listKey);
    });
    // A sub-path a points text left under construction is finished here, not lost.
    CZR_NuboPathList& list = object.OwnPathList();
    if (list.CurrentSubPath())
        list.EndSubPath(0);
    return any || m_version != 3;
}

// Rebuilds one sub-path from its points text. An element without pts, which the writer makes for a
// sub-path without nodes, gives null and is not counted as a loss. A text that fails, or that
// never starts a sub-path, is noted as one.
CZR_NuboSubPath* CZR_NuboZorp::ReadPathElement(CZR_NuboObject& object, const XmlValue& element, uint32_t listKey)
{
    const auto [index, pathKey, role] = ReadPathHead(element);
    WideStringBuffer points;
    if (!ReadText(element, "pts", points) || points.IsEmpty())
        return nullptr;
    const MaskParts mask = MakeMask(listKey, pathKey, index, m_version);
    CZR_NuboSubPath* subPath = ParsePointsText(object, points, mask);
    // The role belongs to the element, so only the sub-path that the parser returns gets it. The
    // parser may already have finished it, but it still stands in the object's list.
    if (subPath)
        subPath->role = role;
    else
        NotePartlyRead();
    return subPath;
}

CZR_NuboSubPath* CZR_NuboZorp::ParsePointsText(CZR_NuboObject& object, const WideStringBuffer& text,
                                               const MaskParts& mask)
{
    CZR_NuboPathList& list = object.OwnPathList();
    PointsCursor cursor(text.GetText(), text.Length());
    CZR_NuboSubPath* result = nullptr;
    uint32_t position = 0;
    // Nodes of a text that fails part-way stay out of the object.
    std::vector<std::unique_ptr<CZR_NuboSubPath>> built;
    // Takes back the sub-path this text was building. EndSubPath with kEndDetach hands it out of
    // the list, and it is deleted here. A sub-path that an earlier M of the same text had
    // completed stays in the object.
    auto fail = [&]() -> CZR_NuboSubPath* {
        if (m_version >= 4)
            m_context.dataError = 1;
        if (list.CurrentSubPath() && list.CurrentSubPath() == result)
            delete list.EndSubPath(CZR_NuboPathList::kEndDetach);
        return nullptr;
    };
    // Makes one node with its offsets taken off and counts the position. In the example of the
    // writer, 411 less 400 and 10 gives 1 again. The position is raised only after both
    // coordinates have used it.
    auto node = [&](double x, double y, int32_t kind, int32_t type) {
        auto made = std::make_unique<CZR_NuboPathNode>(x - mask.pathX - mask.NodeX(position),
                                                       y - mask.pathY - mask.NodeY(position), kind, type);
        ++position;
        return made;
    };
    cursor.SkipSpaces();
    // One command is handled in each turn. A character that is no command is passed over, so stray
    // text between commands does no harm.
    while (!cursor.AtEnd()) {
        const char16_t command = cursor.Take();
        int32_t type = 0;
        double x = 0, y = 0;
        if (command == u'M' || command == u'L') {
            if (!cursor.ReadNodeTypePrefix(type) || !cursor.ReadCoordinatePair(x, y))
                return fail();
            if (command == u'M') {
                // A second M in one text finishes the sub-path before it and counts positions from
                // 0 again, as the mask expects for a new start.
                if (list.CurrentSubPath()) {
                    list.CurrentSubPath()->CloseIfEndsMeet();
                    list.EndSubPath(0);
                }
                position = 0;
                result = list.BeginSubPathAtNode(node(x, y, CZR_NuboPathNode::kAnchor, type), 0);
            } else {
                if (!list.CurrentSubPath())
                    position = 0;
                list.AddPoint(node(x, y, CZR_NuboPathNode::kAnchor, type));
            }
        } else if (command == u'C') {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!cursor.ReadNodeTypePrefix(type) || !cursor.ReadCoordinatePair(x1, y1) ||
                !cursor.ReadCoordinatePair(x2, y2) || !cursor.ReadCoordinatePair(x, y))
                return fail();
            // The three nodes are made in separate statements on purpose. Each call raises the
            // position, and the order in which C++ evaluates the arguments of one call is not
            // fixed.
            auto c1 = node(x1, y1, CZR_NuboPathNode::kControl, 0);
            auto c2 = node(x2, y2, CZR_NuboPathNode::kControl, 0);
            auto anchor = node(x, y, CZR_NuboPathNode::kAnchor, type);
            // A curve without a sub-path to join is dropped, yet its three positions have been
            // counted.
            if (CZR_NuboSubPath* current = list.CurrentSubPath())
                current->CubicToPoints(std::move(c1), std::move(c2), std::move(anchor));
        } else if (command == u';') {
            // The semicolon ends an open outline. After a Z the method has already returned, so
            // the semicolon of " Z;" is never looked at.
            if (list.CurrentSubPath())
                list.EndSubPath(0);
            return result;
        } else if (command == u'Z') {
            if (m_version == 3) {
                list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
            } else if (CZR_NuboSubPath* current = list.CurrentSubPath()) {
                // The outline was closed when it was written: it comes back closed as it stood,
                // with its nodes and any gap between its ends. Closing it again with a node of
                // its own would grow it by one at every read of a snapshot or auto-save.
                current->closed = 1;
                list.EndSubPath(0);
            }
            return result;
        }
        // A text may stop without a closing command. Its sub-path then stays under construction
        // until the next M or the end of ReadPathListElement finishes it.
        if (cursor.AtEnd())
            return result;
        cursor.SkipSpaces();
    }
    return result;
}

// ---- The attribute run -------------------------------------------------------------------------------

namespace {

// In all these tables the position is the value: the writer looks words up by value and
// FindKeyword returns the position it found. New words belong at the end, because a reorder would
// change what existing files mean and older versions use only the first few entries.
constexpr const char* kFillTypes[] = {"none", "color", "pattern", "gradient"};
constexpr const char* kStrokeTypes[] = {"none", "color", "pen"};
constexpr const char* kCaps[] = {"b", "r", "s"};
constexpr const char* kJoins[] = {"m", "r", "b"};
constexpr const char* kCutDrawTypes[] = {
    "cut", "draw", "score", "printcut_cut", "printcut_print", "colorlayerkey_cut", "flexcut"};
constexpr const char* kStyles[] = {"normal", "shadow", "blackout", "shadow_blackout", "mixed"};
constexpr const char* kShadowTypes[] = {"straight", "rounded", "pointed"};
constexpr const char* kRotateTypes[] = {"angle", "skew", "mixed"};
constexpr const char* kClipModes[] = {"n", "p", "m"};
constexpr const char* kLineStyleLengthNames[] = {"stroke_d1", "stroke_g1", "stroke_d2", "stroke_g2",
                                                 "stroke_d3", "stroke_g3", "stroke_d4", "stroke_g4"};

// The pen of the user's library with the stored colour, name and set name; none when the file
// names no pen or the library has no such pen.
void ReadPenAttributes(CZR_NuboObject& object, const XmlValue& element)
{
    uint32_t color = 0;
    if (!ReadUInt(element, "stroke_pen_color", color))
        return;
    WideStringBuffer name;
    WideStringBuffer setName;
    if (!ReadText(element, "stroke_pen_name", name) || !ReadText(element, "stroke_pen_set_name", setName))
        return;
    const CZR_NuboPenLibrary* library = GetUserPenSet();
    // The pen stays owned by the library; the object is only given a pointer. All three attributes
    // have to be present to get here, otherwise the object keeps the pen it had.
    object.SetPen(library ? library->FindPenByName(color, name.GetText(), setName.GetText()) : nullptr);
}

// The stored dash pattern as one of the user's line styles: an equal one when the group has it,
// a custom one added to the group, none for a built-in pattern the group lacks.
void ReadLineStyleAttributes(CZR_NuboObject& object, const XmlValue& element, bool& refused)
{
    int32_t size = 0;
    // The stored count only says whether there is a dash pattern at all. The lengths always come
    // from the eight attributes below, and one that is missing stays 0.
    if (!ReadInt(element, "stroke_sz", size) || size <= 0)
        return;
    auto style = std::make_unique<CZR_NuboLineStyle>();
    bool custom = false;
    ReadBool(element, "stroke_custom", custom);
    style->custom = custom;
    for (int i = 0; i < 8; ++i) {
        double length = 0.0;
        const ReadResult read = ReadFiniteDouble(element, kLineStyleLengthNames[i], length);
        // A dash of no length, or a negative one, would never advance along the outline.
        if (read == ReadResult::Refused || length < 0.0)
            refused = true;
        else
            style->lengths[i] = length;
    }
    // The pattern is brought into its normal form before the search, so that FindEqual compares
    // like with like.
    style->Normalize();
    CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
    if (!group)
        return;
    CZR_NuboLineStyle* equal = group->FindEqual(*style);
    // An equal style is reused, so reading the same file twice does not add it twice. For a
    // built-in pattern that the group lacks, equal is null and the object gets no line style.
    if (!style->custom || equal) {
        object.SetLineStyle(equal, false);
        return;
    }
    // The pointer is taken before the move, which empties style. The group then owns the new
    // style, and if it refuses it the object's line style is not touched.
    CZR_NuboLineStyle* added = style.get();
    if (group->AddStyle(std::move(style)))
        object.SetLineStyle(added, false);
}

// The array size comes from the type, so the check follows the table when it grows. A value
// outside gives an empty text instead of reading past the end.
template <size_t N> const char* Keyword(const char* const (&keywords)[N], int32_t value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? keywords[value] : "";
}

// A name cut to the first 127 characters, never inside a surrogate pair.
WideStringBuffer CutName(const WideStringBuffer& name)
{
    const uint32_t length = name.Length();
    if (length < 128)
        return name;
    // If the 127th character is the first half of a surrogate pair, its other half would be cut
    // off, so only 126 are kept.
    uint32_t keep = 127;
    const char16_t* text = name.GetText();
    if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep;
    WideStringBuffer cut;
    cut.AppendRaw(text, keep);
    return cut;
}

} // namespace

void CZR_NuboZorp::WriteLayerAttributesRun(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    // Only a long name is copied to be cut.
    auto writeName = [&](const char* attribute, const WideStringBuffer& text) {
        if (m_version >= 4 && text.Length() >= 128)
            WriteTextAttribute(writer, attribute, CutName(text));
        else
            WriteTextAttribute(writer, attribute, text);
    };
    writeName("name", object.GetName());
    writeName("library", object.GetLibrary());
    WriteUIntAttribute(writer, "layer_color", object.GetLayerColor());
    WriteBoolAttribute(writer, "visible", object.IsVisible());
    WriteBoolAttribute(writer, "locked", object.IsLocked());
    WriteBoolAttribute(writer, "expanded", object.IsExpanded());
}

bool CZR_NuboZorp::ReadLayerAttributesRun(CZR_NuboObject& object, const XmlValue& element)
{
    // Versions 4 and 5 never write 128 characters or more; a longer text leaves the field.
    auto fits = [&](const WideStringBuffer& text) { return m_version < 4 || text.Length() < 128; };
    // Most objects carry neither text: no buffer is made for them.
    XmlValue present;
    if (GetAttribute(element, "name", present) || GetAttribute(element, "library", present)) {
        WideStringBuffer text;
        if (ReadText(element, "name", text) && fits(text))
            object.SetName(text);
        if (ReadText(element, "library", text) && fits(text))
            object.SetLibrary(text);
    }
    uint32_t color = 0;
    if (ReadUInt(element, "layer_color", color))
        object.SetLayerColor(color);
    // The flags below are set only when the file has them; an absent attribute keeps the object's
    // own state.
    bool flag = false;
    if (ReadBool(element, "visible", flag))
        object.SetVisible(flag);
    if (ReadBool(element, "locked", flag))
        object.SetLocked(flag);
    if (ReadBool(element, "expanded", flag))
        object.SetExpanded(flag);
    return true;
}

double CZR_NuboZorp::ShadowUnit(const CZR_NuboObject& object) const
{
    // The number of stored units in one inch. A shadow of 0.5 inch is stored as 36 in version 2,
    // as 180 on a glyph there, as 10 in version 3 and as 0.5 later. Reader and writer both call
    // this, so they cannot drift apart.
    if (m_version == 2)
        return object.GetKind() == kObjectKindGlyph ? 360.0 : 72.0;
    return m_version == 3 ? 20.0 : 1.0;
}

void CZR_NuboZorp::WriteObjectAttributesRun(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    WriteIntAttribute(writer, "id", object.GetObjectId());
    if (m_version == 2) {
        WriteTextAttribute(writer, "name", object.GetName());
        WriteTextAttribute(writer, "library", object.GetLibrary());
    } else {
        WriteLayerAttributes(object, writer);
    }
    int32_t value = 0;
    double number = 0.0;
    COLORREF color = 0;
    // value, number and color are reused for each getter, so every write has to follow its own
    // getter directly; moving one line alone would store another attribute's value.
    object.GetFillType(value);
    WriteKeywordAttribute(writer, "fill_type",
                          m_version == 2 && value == kFillGradient ? "" : Keyword(kFillTypes, value));
    object.GetFillColor(color);
    WriteIntAttribute(writer, "fill_color", static_cast<int32_t>(color));
    if (m_version >= 4) {
        object.GetFillAlpha(number);
        WriteDoubleAttribute(writer, "fill_alpha", number);
    }
    object.GetStrokeType(value);
    WriteKeywordAttribute(writer, "stroke_type", Keyword(kStrokeTypes, value));
    object.GetStrokeColor(color);
    WriteIntAttribute(writer, "stroke_color", static_cast<int32_t>(color));
    if (m_version >= 4) {
        object.GetStrokeAlpha(number);
        WriteDoubleAttribute(writer, "stroke_alpha", number);
        object.GetStrokeWidth(number);
        WriteDoubleAttribute(writer, "stroke_width", number);
        object.GetMiterLimit(number);
        WriteDoubleAttribute(writer, "stroke_miter", number);
        object.GetLineCap(value);
        WriteKeywordAttribute(writer, "stroke_cap", Keyword(kCaps, value));
        object.GetLineJoin(value);
        WriteKeywordAttribute(writer, "stroke_join", Keyword(kJoins, value));
    }
    CZR_NuboPen* pen = nullptr;
    object.GetPen(pen);
    if (pen) {
        WriteIntAttribute(writer, "stroke_pen_color", static_cast<int32_t>(pen->color));
        WriteTextAttribute(writer, "stroke_pen_name", pen->name);
        WriteTextAttribute(writer, "stroke_pen_set_name", pen->setName);
    }
    object.GetCutDrawType(value);
    // Each version knows only the first 5, 6 or 7 words. A type beyond that is written as an empty
    // text, and the reader uses the same counts.
    const int32_t cutDrawKnown = m_version >= 4 ? 7 : m_version == 3 ? 6 : 5;
    WriteKeywordAttribute(writer, "cutdraw_type", value < cutDrawKnown ? Keyword(kCutDrawTypes, value) : "");
    object.GetStyle(value);
    WriteKeywordAttribute(writer, "style", Keyword(kStyles, value));
    object.GetShadowType(value);
    WriteKeywordAttribute(writer, "shadow_type", Keyword(kShadowTypes, value));
    object.GetShadowSize(number);
    // Versions 2 and 3 read the size divided by their own unit: it is stored in that unit, so it
    // comes back as it was.
    WriteDoubleAttribute(writer, "shadow_size", number * ShadowUnit(object));
    WriteBoolAttribute(writer, "keep_aspect_ratio", object.GetKeepAspectRatio());
    WriteBoolAttribute(writer, "selected", object.IsSelected());
    if (m_version == 2) {
        WriteBoolAttribute(writer, "visible", object.IsVisible());
        WriteBoolAttribute(writer, "locked", object.IsLocked());
    }
    bool flag = false;
    object.GetWeld(flag);
    WriteBoolAttribute(writer, "weld", flag);
    if (m_version >= 4) {
        // Tool, opacities, stroke width, miter limit, cap and join are stored from version 4 on;
        // the reader asks for them under the same condition.
        object.GetTool(value);
        WriteIntAttribute(writer, "tool", value);
    }
    WriteBoolAttribute(writer, "perm_group", object.IsPermanentGroup());
    WriteBoolAttribute(writer, "path_object", object.GetGuidePath() != nullptr);
    WriteKeywordAttribute(writer, "rotate_type", Keyword(kRotateTypes, object.GetRotateType()));
    // A style without dashes is a solid line, which every reader takes a count of 0 for anyway:
    // it is left out, so that a file read and saved again is the same file.
    if (const CZR_NuboLineStyle* style = object.GetLineStyle(); style && style->count > 0) {
        WriteIntAttribute(writer, "stroke_sz", style->count);
        WriteBoolAttribute(writer, "stroke_custom", style->custom);
        for (int i = 0; i < 8; ++i)
            WriteDoubleAttribute(writer, kLineStyleLengthNames[i], style->lengths[i]);
    }
    // A clipped group keeps its clip in the current version too: without it a saved, undone or
    // recovered clip group draws its clip outline as artwork. Groups without a clip write nothing,
    // so their files stay as they were.
    object.GetClipMode(value);
    if (m_version >= 5 || (m_version == 4 && value != 0))
        WriteKeywordAttribute(writer, "clip", Keyword(kClipModes, value));
}

bool CZR_NuboZorp::ReadObjectAttributesRun(CZR_NuboObject& object, const XmlValue& element)
{
    int32_t id = 0;
    if (ReadInt(element, "id", id)) {
        object.SetObjectId(id);
        // Keeps the highest id of the objects read so far: after 4, 9 and 7 it is 9, whatever the
        // order in the file.
        m_context.highestObjectId = std::max(m_context.highestObjectId, id);
    }
    if (m_version == 2) {
        WideStringBuffer text;
        if (ReadText(element, "name", text))
            object.SetName(text);
        if (ReadText(element, "library", text))
            object.SetLibrary(text);
        bool shown = false;
        if (ReadBool(element, "visible", shown))
            object.SetVisible(shown);
        if (ReadBool(element, "locked", shown))
            object.SetLocked(shown);
    } else {
        ReadLayerAttributes(object, element);
    }
    // Looks a word up and hands its position on as the value. An absent or unknown word gives a
    // negative result, and the object keeps what it had.
    auto keyword = [&](const char* name, const auto& keywords, auto apply) {
        const int32_t found = FindKeyword(element, name, keywords, static_cast<int32_t>(std::size(keywords)));
        if (found >= 0)
            apply(found);
    };
    // A value that is not a finite number keeps the object's own.
    auto finite = [&](const char* name, auto apply) {
        double value = 0.0;
        const ReadResult read = ReadFiniteDouble(element, name, value);
        if (read == ReadResult::Read)
            apply(value);
        else if (read == ReadResult::Refused)
            NotePartlyRead();
    };
    uint32_t color = 0;
    // Version 2 searches only the first three words, so "gradient" is unknown there, in line with
    // its writer, which stores an empty text for it.
    const int32_t fillType = FindKeyword(element, "fill_type", kFillTypes, m_version == 2 ? 3 : 4);
    if (fillType >= 0)
        object.SetFillType(fillType);
    if (ReadUInt(element, "fill_color", color))
        object.SetFillColor(color);
    keyword("stroke_type", kStrokeTypes, [&](int32_t v) { object.SetStrokeType(v); });
    if (ReadUInt(element, "stroke_color", color))
        object.SetStrokeColor(color);
    if (m_version >= 4) {
        finite("fill_alpha", [&](double v) { object.SetFillAlpha(v); });
        finite("stroke_alpha", [&](double v) { object.SetStrokeAlpha(v); });
        finite("stroke_width", [&](double v) { object.SetStrokeWidth(v); });
        finite("stroke_miter", [&](double v) { object.SetMiterLimit(v); });
        keyword("stroke_cap", kCaps, [&](int32_t v) { object.SetLineCap(v); });
        keyword("stroke_join", kJoins, [&](int32_t v) { object.SetLineJoin(v); });
        int32_t tool = 0;
        if (ReadInt(element, "tool", tool))
            object.SetTool(tool);
    }
    const int32_t cutDrawCount = m_version >= 4 ? 7 : m_version == 3 ? 6 : 5;
    const int32_t cutDraw = FindKeyword(element, "cutdraw_type", kCutDrawTypes, cutDrawCount);
    // A score line becomes a cut line here. The found value is kept in cutDraw, because the line
    // style that belongs to it is set only further down.
    if (cutDraw >= 0)
        object.SetCutDrawType(cutDraw == kCutDrawScore ? kCutDrawCut : cutDraw);
    ReadPenAttributes(object, element);
    // Style, shadow type and size arrive before any outline exists, so the false says not to build
    // yet. The element readers set the style again with true once the outline is there.
    keyword("style", kStyles, [&](int32_t v) { object.SetStyle(v, false); });
    keyword("shadow_type", kShadowTypes, [&](int32_t v) { object.SetShadowType(v, false); });
    finite("shadow_size", [&](double v) {
        // No larger shadow than the style section lets a user set: a size far beyond it makes
        // an outline that takes minutes to build and covers nothing a page can show.
        const double inches = v / ShadowUnit(object);
        // In version 3 a stored 300 is 15 inches and becomes 10, and a negative size becomes 0.
        // Either change is noted as a partial read.
        const double bounded = std::clamp(inches, 0.0, kMostShadowSizeInches);
        if (bounded != inches)
            NotePartlyRead();
        object.SetShadowSize(bounded);
    });
    bool flag = false;
    if (ReadBool(element, "keep_aspect_ratio", flag))
        object.SetKeepAspectRatio(flag);
    // Objects come in unselected, whatever the selected attribute says; the waiting ids in the
    // context are matched separately.
    object.SetSelected(false, false);
    if (ReadBool(element, "weld", flag))
        object.SetWeld(flag);
    if (ReadBool(element, "perm_group", flag))
        object.SetPermanentGroup(flag);
    keyword("rotate_type", kRotateTypes, [&](int32_t v) { object.SetRotateType(v); });
    bool refused = false;
    ReadLineStyleAttributes(object, element, refused);
    if (refused)
        NotePartlyRead();
    // A score line is cut along the user's second line style.
    if (cutDraw == kCutDrawScore) {
        // This comes after ReadLineStyleAttributes and so replaces any dash pattern stored with
        // the score line. With fewer than two user styles the object gets none.
        const CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
        object.SetLineStyle(group && group->styles.size() >= 2 ? group->styles[1].get() : nullptr, false);
    }
    if (m_version >= 4)
        keyword("clip", kClipModes, [&](int32_t v) { object.SetClipMode(v); });
    return true;
}

// ---- Transforms ------------------------------------------------------------------------------------------

void CZR_NuboZorp::WriteTransformElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    static constexpr const char* kCells[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    const CZR_Matrix2D& matrix = object.GetMatrix();
    writer.WriteNarrow("<transform");
    // The nine cells go row by row: cell 5, stored as "f", is row 1, column 2. ReadTransformCells
    // uses the same order and letters.
    for (int cell = 0; cell < 9; ++cell)
        WriteDoubleAttribute(writer, kCells[cell], matrix.m[cell / 3][cell % 3]);
    writer.WriteNarrow(" />\n");
}

bool CZR_NuboZorp::ReadTransformCells(CZR_Matrix2D& matrix, const XmlValue& element, bool allMinusOneIsIdentity)
{
    static constexpr const char* kCells[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // The copy starts from the caller's matrix, so a cell that the element leaves out keeps its
    // value there. The caller's matrix changes only at the end, in one step.
    CZR_Matrix2D read = matrix;
    for (int cell = 0; cell < 9; ++cell)
        if (ReadFiniteDouble(element, kCells[cell], read.m[cell / 3][cell % 3]) == ReadResult::Refused)
            NotePartlyRead();
    bool allMinusOne = true;
    for (int cell = 0; cell < 9; ++cell)
        allMinusOne = allMinusOne && read.m[cell / 3][cell % 3] == -1.0;
    // Nine cells of -1 are taken as a mark for no transform when the caller allows it. One cell of
    // another value is enough to keep the matrix as read.
    matrix = allMinusOne && allMinusOneIsIdentity ? CZR_Matrix2D() : read;
    return true;
}

bool CZR_NuboZorp::ReadTransformElement(CZR_NuboObject& object, const XmlValue& element)
{
    CZR_Matrix2D matrix = object.GetMatrix();
    ReadTransformCells(matrix, element, true);
    // The flags record the matrix without working on the outline, which may not have been read
    // yet. The readers of shapes and plain objects set it again afterwards.
    object.SetMatrix(matrix, kMatrixCommit | kMatrixBookkeepingOnly);
    return true;
}

// ---- Text on a path and canvas groups --------------------------------------------------------------------

void CZR_NuboZorp::WriteGroupCanvasElement(CZR_NuboObject& canvas, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<group_canvas ");
    WriteObjectAttributes(canvas, writer);
    FilePath source;
    // An object that reports the canvas kind but is of another class leaves source empty, and an
    // empty path is written.
    if (const auto* own = dynamic_cast<const CZR_NuboObjectCanvas*>(&canvas))
        source = own->GetSourcePath();
    WriteTextAttribute(writer, "srcpath", WideStringBuffer(source.GetText()));
    writer.WriteNarrow(" >\n");
    WriteTransform(canvas, writer);
    writer.WriteNarrow("<objects>\n");
    WriteChildren(canvas, writer);
    writer.WriteNarrow("</objects>\n</group_canvas>\n");
}

bool CZR_NuboZorp::ReadGroupCanvasElement(CZR_NuboObject& canvas, const XmlValue& element)
{
    if (auto* members = AsGroup(canvas))
        members->GetMemberIds().clear();
    ReadObjectAttributes(canvas, element);
    WideStringBuffer source;
    if (ReadText(element, "srcpath", source))
        if (auto* own = dynamic_cast<CZR_NuboObjectCanvas*>(&canvas))
            own->SetSourcePath(FilePath(source.GetText()));
    // As in a group, transform, cmpreset and members are read from the child elements; the source
    // path, an attribute, was taken before.
    ReadContainerChildren(canvas, element, true);
    return true;
}

// ---- The layer form's outlines -------------------------------------------------------------------------

namespace {

// Indexed by the node kind, so the order has to agree with KindOfLetters: "co" is a control node,
// an empty text is kind 1, and any other text reads as an anchor.
constexpr const char* kKindLetters[] = {"l", "", "co"};

int32_t KindOfLetters(const WideStringBuffer& text)
{
    if (text.EqualsAnsi("co"))
        return CZR_NuboPathNode::kControl;
    if (text.IsEmpty())
        return 1;
    return CZR_NuboPathNode::kAnchor;
}

} // namespace

// Writes the outline with one element for each node instead of one text. The keys and the index,
// counted from 1, work as in WritePathListElement, but the node positions differ.
void CZR_NuboZorp::WriteOutlinesElement(CZR_NuboObject& object, CZR_XmlWriter& writer)
{
    const MaskKeys keys = MaskKeysFor(object, writer.WritesExactNumbers());
    const uint32_t listKey = keys.listKey;
    WritePathListHead(object, writer, "<outlines", listKey);
    int32_t index = 0;
    for (CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        const uint32_t pathKey = keys.pathKeys[static_cast<size_t>(index)];
        ++index;
        WritePathHead(*subPath, index, writer, "<path", pathKey);
        const MaskParts mask = MakeMask(listKey, pathKey, index, m_version);
        writer.WriteNarrow(" >\n");
        uint32_t position = 0;
        for (const auto& node : subPath->Nodes()) {
            // Positions start at 1 here, not at 0 as in the points text, and each is stored with
            // its node. With keys 10 and 20 in version 3 the first node adds 400 + 80 and 300 +
            // 240, so (1, 2) is stored as 481 and 542.
            ++position;
            writer.WriteNarrow("<pt");
            WriteIntAttribute(writer, "i", static_cast<int32_t>(position));
            WriteDoubleAttribute(writer, "x", node->baseX + mask.pathX + mask.NodeX(position));
            WriteDoubleAttribute(writer, "y", node->baseY + mask.pathY + mask.NodeY(position));
            WriteKeywordAttribute(writer, "t", node->kind >= 0 && node->kind < 3 ? kKindLetters[node->kind] : "l");
            WriteKeywordAttribute(writer, "a", TypeLetter(node->nodeType));
            writer.WriteNarrow(" />\n");
        }
        writer.WriteNarrow("</path>\n");
    }
    writer.WriteNarrow("</outlines>\n");
}

bool CZR_NuboZorp::ReadOutlinesElement(CZR_NuboObject& object, const XmlValue& element)
{
    const uint32_t listKey = ReadPathListHead(object, element);
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (name.Equals(u"path", true))
            ReadOutlinesPath(object, child, listKey);
    });
    return true;
}

// Builds one sub-path from its pt elements. Control nodes wait in pending until the anchor that
// ends their curve arrives.
void CZR_NuboZorp::ReadOutlinesPath(CZR_NuboObject& object, const XmlValue& element, uint32_t listKey)
{
    const auto [index, pathKey, role] = ReadPathHead(element);
    WideStringBuffer text;
    // The offsets come off only when the file has both keys.
    const MaskParts mask = MakeMask(listKey, pathKey, index, m_version);
    const bool masked = (listKey & 0xFFFFu) != 0 && (pathKey & 0xFFFFu) != 0;
    CZR_NuboPathList& list = object.OwnPathList();
    CZR_NuboSubPath* current = nullptr;
    std::vector<std::unique_ptr<CZR_NuboPathNode>> pending;
    bool refused = false;
    ForEachChildElement(element, [&](const WideStringBuffer& name, const XmlValue& child) {
        if (!name.Equals(u"pt", true))
            return;
        // The position comes from the element, not from a count, so a node left out does not shift
        // the offsets of those behind it.
        int32_t position = 0;
        ReadInt(child, "i", position);
        double x = 0.0;
        double y = 0.0;
        // A node needs both coordinates. One with a refused number is skipped, and the loss is
        // noted once after the loop, however many there were.
        if (!ReadFiniteDoubles(child, {{"x", &x}, {"y", &y}})) {
            refused = true;
            return;
        }
        if (masked) {
            x -= mask.pathX + mask.NodeX(static_cast<uint32_t>(position));
            y -= mask.pathY + mask.NodeY(static_cast<uint32_t>(position));
        }
        int32_t kind = CZR_NuboPathNode::kAnchor;
        if (ReadText(child, "t", text))
            kind = KindOfLetters(text);
        int32_t type = 0;
        // Only the first letter counts, and an unknown one gives type 0 instead of -1.
        if (ReadText(child, "a", text) && text.Length() > 0)
            type = std::max<int32_t>(TypeOfLetter(text.GetText()[0]), 0);
        auto node = std::make_unique<CZR_NuboPathNode>(x, y, kind, type);
        // The first node that can be read starts the sub-path, whatever its kind. Until one has
        // started, each further node tries again.
        if (!current) {
            current = list.BeginSubPathAtNode(std::move(node), CZR_NuboPathList::kEndCloseIfEndsMeet);
            if (current)
                current->role = role;
            pending.clear();
        } else if (kind == CZR_NuboPathNode::kControl) {
            pending.push_back(std::move(node));
        } else {
            // No waiting control node makes a straight line and two make a curve. With any other
            // number the control nodes and this anchor are all left out, and the next segment
            // starts from the last node that was added.
            if (pending.empty())
                list.AddPoint(std::move(node));
            else if (pending.size() == 2)
                current->CubicToPoints(std::move(pending[0]), std::move(pending[1]), std::move(node));
            pending.clear();
        }
    });
    if (refused)
        NotePartlyRead();
    // Ends the sub-path only if it is still the one under construction in the list, so that a
    // sub-path started elsewhere is not closed by mistake.
    if (current && list.CurrentSubPath() == current)
        list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
}
