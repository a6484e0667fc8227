/*
 * Holds the program-wide list of line style groups and the dash patterns in them, and turns a
 * pattern into preview lines or custom_strokes.xml elements. Normalize sets the count that the
 * preview, the comparison and the saved file go by, so it has to run after lengths change;
 * MakeStyle and LoadCustom both end with it. A new group starts without styles. ResetToDefaults
 * empties the group before filling it, so LoadCustom, which appends, has to come after it. Groups
 * own their styles, and pointers handed out die with them.
 */
#include "document/LineStyle.h"

#include "platform/window/Gdi.h"

#include "core/XmlReader.h"
#include "core/XmlWriter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The line style library: every group, owned.
std::vector<std::unique_ptr<CZR_NuboLineStyleGroup>> g_lineStyleGroups;

constexpr char16_t kCustomFileName[] = u"custom_strokes.xml";

// Each piece first closes the quote of the value before it: the p0 piece ends the sz value, the p1
// piece ends p0, and SaveCustom's closing text ends p9. The order here must match that of
// kLengthAttributes, or saved lengths come back in other places.
constexpr const char* kLengthPieces[kLineStyleLengths] = {
    "\" p0=\"", "\" p1=\"", "\" p2=\"", "\" p3=\"", "\" p4=\"",
    "\" p5=\"", "\" p6=\"", "\" p7=\"", "\" p8=\"", "\" p9=\"",
};
constexpr const char* kLengthAttributes[kLineStyleLengths] = {"p0", "p1", "p2", "p3", "p4",
                                                              "p5", "p6", "p7", "p8", "p9"};

bool NameIs(const XmlValue& value, const char16_t* name)
{
    WideStringBuffer actual;
    return value.GetName(actual) && actual.Equals(name, true);
}

// Slots the pattern doesn't fill keep their default 0, which is where Normalize stops counting:
// {6, 3} gives count 2, and an empty pattern gives count 0, the solid line.
std::unique_ptr<CZR_NuboLineStyle> MakeStyle(std::initializer_list<double> pattern, bool custom)
{
    auto style = std::make_unique<CZR_NuboLineStyle>();
    std::copy(pattern.begin(), pattern.end(), style->lengths);
    style->custom = custom;
    style->Normalize();
    return style;
}

} // namespace

// Slots from the eleventh on keep what they held in this style.
void CZR_NuboLineStyle::Copy(const CZR_NuboLineStyle& other)
{
    custom = other.custom;
    count = other.count;
    std::copy(other.lengths, other.lengths + kLineStyleLengths, lengths);
}

void CZR_NuboLineStyle::Normalize()
{
    count = 0;
    while (count < kLineStyleLengths && lengths[count] != 0.0)
        ++count;
    // An odd count is at most 9, so the repeated length lands at index 9 at the latest. Lengths 5,
    // 2, 3 followed by 0 become 5, 2, 3, 3 with count 4.
    if (count % 2 == 1) {
        lengths[count] = lengths[count - 1];
        ++count;
    }
}

std::vector<CZR_NuboLineStyle::PreviewDash> CZR_NuboLineStyle::GetPreviewDashes(const RECT& rect) const
{
    std::vector<PreviewDash> dashes;
    const int y = (rect.bottom - rect.top) / 2 + rect.top;
    const int64_t start = int64_t(rect.left) + 4;
    const int64_t end = int64_t(rect.right) - 4;
    // The count is a public field that may hold anything, so it is held to the lengths in use
    // before it serves as a bound and as a divisor.
    const int used = std::clamp(count, 0, kLineStyleLengths);
    if (used == 0) {
        dashes.push_back(PreviewDash{int(start), int(end), y});
        return dashes;
    }
    int64_t x = start;
    bool down = true;
    int index = 0;
    // The end only decides whether another stretch starts; a dash begun before it keeps its full
    // length. With (6, 3) in a rectangle from 0 to 30 the dashes are 4 to 10, 13 to 19 and 22 to
    // 28.
    while (x < end) {
        const double length = lengths[index];
        // Lengths under a pixel (or no number at all) would never get the pen past the end.
        const double reached = std::isfinite(length) ? std::trunc(double(x) + length) : double(x);
        // The cap keeps a huge length within int for the casts to PreviewDash; a stretch that
        // would not move the pen is one pixel long.
        const int64_t next = reached > double(x) ? int64_t(std::min(reached, double(INT32_MAX))) : x + 1;
        if (down)
            dashes.push_back(PreviewDash{int(x), int(next), y});
        x = next;
        down = !down;
        index = (index + 1) % used;
    }
    return dashes;
}

bool CZR_NuboLineStyle::DrawPreview(HDC dc, const RECT& rect) const
{
    if (!dc)
        return false;
    // Stays false when there is no dash to draw, so an area too narrow for a dashed pattern
    // reports false.
    bool drawn = false;
    for (const PreviewDash& dash : GetPreviewDashes(rect)) {
        drawn = MoveToEx(dc, dash.x1, dash.y, nullptr) && LineTo(dc, dash.x2, dash.y);
        if (!drawn)
            return false;
    }
    return drawn;
}

// The old styles are deleted, custom ones included, so no pointer to one of them may be used
// afterwards.
bool CZR_NuboLineStyleGroup::ResetToDefaults()
{
    styles.clear();
    styles.push_back(MakeStyle({}, false));
    styles.push_back(MakeStyle({6, 6}, false));
    styles.push_back(MakeStyle({6, 3}, false));
    styles.push_back(MakeStyle({5, 2}, false));
    styles.push_back(MakeStyle({4, 4}, false));
    styles.push_back(MakeStyle({2, 2}, false));
    return true;
}

CZR_NuboLineStyle* CZR_NuboLineStyleGroup::FindEqual(const CZR_NuboLineStyle& style) const
{
    const int used = std::clamp(style.count, 0, kLineStyleLengths);
    for (const auto& candidate : styles) {
        // Equal counts make the clamped count valid for both patterns, so the lengths compared
        // below are in use in each.
        if (candidate->custom != style.custom || candidate->count != style.count)
            continue;
        if (std::equal(style.lengths, style.lengths + used, candidate->lengths))
            return candidate.get();
    }
    return nullptr;
}

bool CZR_NuboLineStyleGroup::AddStyle(std::unique_ptr<CZR_NuboLineStyle> style)
{
    if (!style)
        return false;
    styles.push_back(std::move(style));
    return true;
}

bool CZR_NuboLineStyleGroup::GetCustomFile(FilePath& out) const
{
    if (folder.IsEmpty())
        return false;
    out.JoinFolder(kCustomFileName, folder);
    return true;
}

bool CZR_NuboLineStyleGroup::SaveCustom()
{
    FilePath path;
    if (!GetCustomFile(path))
        return false;
    XmlWriterOptions options;
    options.header = true;
    CZR_XmlWriter writer;
    if (!writer.Open(path, options, true))
        return false;
    for (const auto& style : styles) {
        if (!style->custom)
            continue;
        // The sz value is written for the file's sake only: LoadCustom doesn't read it but counts
        // the lengths again.
        writer.WriteNarrow("<custom_stroke sz=\"").WriteInt(style->count);
        for (int k = 0; k < kLineStyleLengths; ++k)
            writer.WriteNarrow(kLengthPieces[k]).WriteDouble(style->lengths[k]);
        writer.WriteNarrow("\" />\n");
    }
    // Single writes aren't checked on the way; Close gives the result of the whole save.
    return writer.Close();
}

bool CZR_NuboLineStyleGroup::LoadCustom()
{
    FilePath path;
    CZR_XmlReader reader;
    XmlValue root;
    if (!GetCustomFile(path) || !reader.OpenFile(path) || !reader.GetRoot(root))
        return false;
    XmlChildList children;
    children.Attach(root.node);
    // A damaged or hostile file may list millions of styles; no one picks among more than these.
    constexpr size_t kMostCustomStyles = 1000;
    size_t added = 0;
    for (int32_t i = 0; i < children.count && added < kMostCustomStyles; ++i) {
        XmlValue strokeValue;
        if (!children.GetChild(i, strokeValue) || !NameIs(strokeValue, u"custom_stroke"))
            continue;
        const XmlElement stroke(strokeValue);
        auto style = std::make_unique<CZR_NuboLineStyle>();
        for (int k = 0; k < kLineStyleLengths; ++k) {
            XmlValue value;
            // A missing attribute reads as 0 and so ends the pattern: p0 = 4 and p1 = 2 alone give
            // (4, 2).
            stroke.GetAttribute(kLengthAttributes[k], value);
            const double length = value.GetDouble(0.0);
            // A length that is negative or no number has no meaning as a dash; it ends the pattern.
            style->lengths[k] = std::isfinite(length) && length > 0.0 ? length : 0.0;
        }
        style->custom = true;
        style->Normalize();
        styles.push_back(std::move(style));
        ++added;
    }
    return true;
}

CZR_NuboLineStyleGroup* CreateUserLineStyleGroup()
{
    if (GetUserLineStyleGroup())
        return nullptr;
    // The default kind is 0, so GetUserLineStyleGroup finds this group from now on and a second
    // call here returns none.
    g_lineStyleGroups.push_back(std::make_unique<CZR_NuboLineStyleGroup>());
    return g_lineStyleGroups.back().get();
}

CZR_NuboLineStyleGroup* GetUserLineStyleGroup()
{
    for (const auto& group : g_lineStyleGroups) {
        if (group->kind == 0)
            return group.get();
    }
    return nullptr;
}

void ClearLineStyleGroups()
{
    g_lineStyleGroups.clear();
}
