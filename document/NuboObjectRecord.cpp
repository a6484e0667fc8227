// The binary object record that design files keep in their contents: name, cut type, fill,
// stroke, line style, matrix and outline, with the counts, coordinates and node kinds masked by
// two key words the record carries.
//
// The masks are exact in both directions: integers are XORed, coordinates have the low half of
// their bits XORed (the exponent is never touched, so a finite value stays finite). Reading never
// trusts a count beyond the bytes that are left, refuses values that are not finite, and reports
// a record that ends early as a failure.

#include "document/NuboObject.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/DocumentUnits.h"
#include "document/LineStyle.h"
#include "document/NuboObjectPattern.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>

namespace {

constexpr uint32_t kRecordMarker = 0xAABBCCDD;
constexpr int kRecordLineStyleLengths = 8;
// Bytes of one node in the current form: x, y (f64) and its kind (u16).
constexpr uint64_t kNodeBytes = 18;
// The earlier form: x, y (f64) and its kind (u32).
constexpr uint64_t kNodeBytesV1 = 20;

uint32_t RotateLeft(uint32_t value, unsigned count)
{
    return std::rotl(value, static_cast<int>(count % 32));
}

uint32_t ScaleMask(uint32_t key1)
{
    return key1 ^ 0x5BD1E995u;
}
uint32_t CoordinateMask(uint32_t key1, uint32_t key2, uint32_t flags, size_t subPath)
{
    return key1 ^ RotateLeft(key2, static_cast<unsigned>(subPath)) ^ flags;
}
uint16_t NodeKindMask(uint32_t key2, size_t subPath)
{
    return static_cast<uint16_t>(key2 >> (subPath % 16));
}

double MaskDouble(double value, uint32_t mask)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits ^= mask;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t NewKey()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator();
}

uint64_t Remaining(const CZR_BitReader& reader)
{
    const uint64_t end = std::max(reader.GetTotalLength(), reader.GetValidLength());
    return end > reader.GetPosition() ? end - reader.GetPosition() : 0;
}

bool AllFinite(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Reads a sub-path's nodes: coordinates unmasked and, with a matrix, taken back through it; the
// kind read by readKind. False for a coordinate that is not finite.
template <class ReadKind>
bool ReadNodes(CZR_BitReader& reader, uint32_t count, uint32_t mask, const CZR_Matrix2D* inverse,
               const ReadKind& readKind, std::vector<PointD>& points, std::vector<bool>& control)
{
    points.resize(count);
    control.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const double x = MaskDouble(reader.ReadDouble(), mask);
        const double y = MaskDouble(reader.ReadDouble(), mask);
        control[i] = (readKind() & CZR_NuboPathNode::kControl) != 0;
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        points[i] = {x, y};
        if (inverse)
            inverse->Apply(x, y, points[i].x, points[i].y);
    }
    return true;
}

// One sub-path from read points: the first starts it, a control point starts a curve with the
// next two, any other point ends a line. A curve cut short by the count ends the sub-path.
std::unique_ptr<CZR_NuboSubPath> BuildSubPath(const std::vector<PointD>& points, const std::vector<bool>& control)
{
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size();) {
        if (control[i]) {
            if (i + 2 >= points.size())
                break;
            subPath->CubicTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x,
                             points[i + 2].y);
            i += 3;
        } else {
            subPath->LineTo(points[i].x, points[i].y);
            ++i;
        }
    }
    return subPath;
}

// Reads count sub-paths into list: per sub-path its node count and nodes of nodeBytes each, the
// kind read by readKind(sub-path index). Never trusts a count beyond the bytes that are left.
template <class ReadKind>
bool ReadSubPaths(CZR_BitReader& reader, uint64_t count, uint64_t nodeBytes, uint32_t key1, uint32_t key2,
                  uint32_t flags, const CZR_Matrix2D* inverse, const ReadKind& readKind, CZR_NuboPathList& list)
{
    if (count * 4 > Remaining(reader))
        return false;
    for (size_t s = 0; s < count; ++s) {
        if (Remaining(reader) < 4)
            return false;
        const uint32_t nodeCount = reader.ReadUInt32();
        if (uint64_t(nodeCount) * nodeBytes > Remaining(reader))
            return false;
        std::vector<PointD> points;
        std::vector<bool> control;
        if (!ReadNodes(
                reader, nodeCount, CoordinateMask(key1, key2, flags, s), inverse, [&] { return readKind(s); }, points,
                control))
            return false;
        if (points.empty())
            continue;
        std::unique_ptr<CZR_NuboSubPath> subPath = BuildSubPath(points, control);
        if (list.AddSubPath(subPath.get()))
            subPath.release();
    }
    return true;
}

} // namespace

uint32_t CZR_NuboObject::RecordChildCountMask(uint32_t key1, uint32_t flags)
{
    return key1 * 2654435761u ^ flags;
}

// ---- Writing -------------------------------------------------------------------------------------

bool CZR_NuboObject::WriteRecord(CZR_BitStream& stream, uint32_t flags)
{
    if (Extra().rhinestoneObject)
        return Extra().rhinestoneObject->WriteRecord(stream, flags);
    if (Extra().latticeObject)
        return Extra().latticeObject->WriteRecord(stream, flags);
    const uint32_t key1 = NewKey();
    const uint32_t key2 = NewKey();
    stream.WriteUInt32(key1);
    stream.WriteStringUtf8Len16(m_name);
    stream.WriteUInt32(key2);
    stream.WriteUInt8(static_cast<uint8_t>(m_kind));
    stream.WriteUInt8(static_cast<uint8_t>(m_cutDrawType));
    // A pattern fill without its pattern object has nothing to write; it is kept as a colour fill,
    // which is how it draws.
    const int32_t fillType = (m_fillType == kFillPattern && !Extra().patternObject) ? kFillColor : m_fillType;
    stream.WriteUInt8(static_cast<uint8_t>(fillType));
    stream.WriteUInt32(m_fillColor);
    stream.WriteFloat(static_cast<float>(m_fillAlpha));
    stream.WriteUInt32(kRecordMarker);
    if (fillType == kFillPattern)
        static_cast<const CZR_NuboObjectPattern&>(*Extra().patternObject).GetRecord().WriteBinary(stream);
    stream.WriteUInt8(static_cast<uint8_t>(m_strokeType));
    stream.WriteUInt32(m_strokeColor);
    stream.WriteFloat(static_cast<float>(m_strokeAlpha));
    stream.WriteFloat(static_cast<float>(m_strokeWidth));
    stream.WriteUInt8(static_cast<uint8_t>(m_strokeCap));
    stream.WriteUInt8(static_cast<uint8_t>(m_strokeJoin));
    if (m_lineStyle) {
        stream.WriteUInt16(static_cast<uint16_t>(m_lineStyle->count));
        stream.WriteUInt8(m_lineStyle->custom ? 1 : 0);
        for (int i = 0; i < kRecordLineStyleLengths; ++i)
            stream.WriteDouble(m_lineStyle->lengths[i]);
    } else {
        stream.WriteUInt16(0);
    }
    stream.WriteUInt32(kRecordMarker);
    const bool matrixWritten = WriteRecordMatrix(stream);
    stream.WriteUInt32(static_cast<uint32_t>(m_children.size()) ^ RecordChildCountMask(key1, flags));
    bool written = WriteRecordPath(stream, flags, key1, key2) && matrixWritten;
    for (auto& child : m_children) {
        stream.WriteUInt8(static_cast<uint8_t>(child->m_kind));
        written = child->WriteRecord(stream, flags) && written;
    }
    return written;
}

bool CZR_NuboObject::WriteRecordMatrix(CZR_BitStream& stream)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            stream.WriteDouble(m_matrix.m[row][column]);
    return true;
}

bool CZR_NuboObject::WriteRecordPath(CZR_BitStream& stream, uint32_t flags, uint32_t key1, uint32_t key2)
{
    stream.WriteDouble(MaskDouble(m_recordScaleX, ScaleMask(key1)));
    stream.WriteDouble(MaskDouble(m_recordScaleY, ScaleMask(key1)));
    const CZR_NuboPathList* list = GetPathList(kOutlineDisplayed);
    // The count field has 16 bits: a larger outline is cut there rather than written wrongly.
    const size_t count = std::min<size_t>(list->Count(), 0xFFFF);
    stream.WriteUInt16(static_cast<uint16_t>(count));
    for (size_t s = 0; s < count; ++s) {
        const CZR_NuboSubPath* subPath = list->SubPathAt(s);
        stream.WriteUInt32(static_cast<uint32_t>(subPath->NodeCount()));
        const uint32_t mask = CoordinateMask(key1, key2, flags, s);
        for (const auto& node : subPath->Nodes()) {
            stream.WriteDouble(MaskDouble(node->x, mask));
            stream.WriteDouble(MaskDouble(node->y, mask));
            stream.WriteUInt16(static_cast<uint16_t>(node->kind) ^ NodeKindMask(key2, s));
        }
    }
    return count == list->Count();
}

// ---- Reading -------------------------------------------------------------------------------------

bool CZR_NuboObject::ReadRecord(CZR_BitReader& reader, uint32_t flags)
{
    if (Remaining(reader) < 4)
        return false;
    const uint32_t key1 = reader.ReadUInt32();
    reader.ReadStringLen16(m_name);
    const uint32_t key2 = reader.ReadUInt32();
    reader.ReadByte(); // the kind: the caller chose the class already
    const uint8_t cutDraw = reader.ReadByte();
    if (cutDraw >= kCutDrawMixed)
        return false;
    m_cutDrawType = cutDraw;
    if (!ReadRecordAppearance(reader) || !ReadRecordMatrix(reader))
        return false;
    if (Remaining(reader) < 4)
        return false;
    reader.ReadUInt32(); // the child count: the container classes read their children
    if (!ReadRecordPath(reader, flags, key1, key2))
        return false;
    Refresh(kMatrixNoAncestors);
    UpdateBounds();
    if (m_cutDrawType == kCutDrawScore) {
        // Scoring became cutting with a dashed line: the user's second line style.
        m_cutDrawType = kCutDrawCut;
        CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
        SetLineStyle(group && group->styles.size() >= 2 ? group->styles[1].get() : nullptr, false);
    }
    return true;
}

bool CZR_NuboObject::ReadRecordAppearance(CZR_BitReader& reader)
{
    // Fill part up to the marker (10 bytes), then the stroke part and the empty line style (15).
    if (Remaining(reader) < 25)
        return false;
    const uint8_t fillType = reader.ReadByte();
    const uint32_t fillColor = reader.ReadUInt32();
    const float fillAlpha = reader.ReadFloat();
    if (reader.ReadUInt32() != kRecordMarker || fillType > kFillGradient)
        return false;
    std::unique_ptr<CZR_NuboFillPattern> pattern;
    if (fillType == kFillPattern) {
        pattern = std::make_unique<CZR_NuboFillPattern>();
        if (!pattern->ReadBinary(reader) || Remaining(reader) < 15)
            return false;
    }
    const uint8_t strokeType = reader.ReadByte();
    const uint32_t strokeColor = reader.ReadUInt32();
    const float strokeAlpha = reader.ReadFloat();
    const float strokeWidth = reader.ReadFloat();
    const uint8_t cap = reader.ReadByte();
    const uint8_t join = reader.ReadByte();
    if (strokeType > kStrokePen || cap > 2 || join > 2 || !std::isfinite(fillAlpha) || !std::isfinite(strokeAlpha) ||
        !std::isfinite(strokeWidth))
        return false;
    const uint16_t styleCount = reader.ReadUInt16();
    CZR_NuboLineStyle* lineStyle = nullptr;
    if (styleCount != 0) {
        if (Remaining(reader) < 1 + 8 * kRecordLineStyleLengths + 4)
            return false;
        auto style = std::make_unique<CZR_NuboLineStyle>();
        style->custom = reader.ReadByte() != 0;
        for (int i = 0; i < kRecordLineStyleLengths; ++i)
            style->lengths[i] = reader.ReadDouble();
        if (!AllFinite(style->lengths, kRecordLineStyleLengths))
            return false;
        style->Normalize();
        if (CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup()) {
            lineStyle = group->FindEqual(*style);
            if (!lineStyle && style->custom) {
                lineStyle = style.get();
                group->AddStyle(std::move(style));
            }
        }
    }
    if (Remaining(reader) < 4 || reader.ReadUInt32() != kRecordMarker)
        return false;
    m_fillType = fillType;
    m_fillColor = fillColor;
    m_fillAlpha = fillAlpha;
    m_strokeType = strokeType;
    m_strokeColor = strokeColor;
    m_strokeAlpha = strokeAlpha;
    m_strokeWidth = strokeWidth;
    m_strokeCap = cap;
    m_strokeJoin = join;
    SetLineStyle(lineStyle, false);
    SetFillPattern(pattern.get());
    return true;
}

bool CZR_NuboObject::ReadRecordMatrix(CZR_BitReader& reader)
{
    if (Remaining(reader) < 72)
        return false;
    double values[9];
    for (double& value : values)
        value = reader.ReadDouble();
    if (!AllFinite(values, 9))
        return false;
    for (int i = 0; i < 9; ++i)
        m_matrix.m[i / 3][i % 3] = values[i];
    return true;
}

bool CZR_NuboObject::ReadRecordPath(CZR_BitReader& reader, uint32_t flags, uint32_t key1, uint32_t key2)
{
    if (Remaining(reader) < 18)
        return false;
    const double scaleX = MaskDouble(reader.ReadDouble(), ScaleMask(key1));
    const double scaleY = MaskDouble(reader.ReadDouble(), ScaleMask(key1));
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY))
        return false;
    m_recordScaleX = scaleX;
    m_recordScaleY = scaleY;
    m_scalePerUnit = 1.0;
    m_recordScaleUnitsX = scaleX;
    m_recordScaleUnitsY = scaleY;
    const uint16_t subPathCount = reader.ReadUInt16();
    // The points are read as shown; the matrix read with them maps base points to those, so the
    // base points are the read points taken back through it.
    CZR_Matrix2D inverse = m_matrix;
    if (!inverse.Invert()) {
        inverse = CZR_Matrix2D();
        m_matrix = CZR_Matrix2D();
    }
    return ReadSubPaths(
        reader, subPathCount, kNodeBytes, key1, key2, flags, &inverse,
        [&](size_t s) { return uint32_t(reader.ReadUInt16() ^ NodeKindMask(key2, s)); }, m_pathList);
}

bool CZR_NuboObject::ReadRecordV1(CZR_BitReader& reader, uint32_t flags)
{
    if (Remaining(reader) < 4)
        return false;
    const uint32_t key1 = reader.ReadUInt32();
    reader.ReadStringLen16(m_name);
    if (Remaining(reader) < 28)
        return false;
    const uint32_t key2 = reader.ReadUInt32();
    reader.ReadUInt32();
    const double scaleX = MaskDouble(reader.ReadDouble(), ScaleMask(key1));
    const double scaleY = MaskDouble(reader.ReadDouble(), ScaleMask(key1));
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY))
        return false;
    m_recordScaleX = scaleX;
    m_recordScaleY = scaleY;
    m_scalePerUnit = kUnitsPerInch;
    m_recordScaleUnitsX = scaleX * kUnitsPerInch / 72.0;
    m_recordScaleUnitsY = scaleY * kUnitsPerInch / 72.0;
    if (Remaining(reader) < 4)
        return false;
    const uint32_t subPathCount = reader.ReadUInt32();
    if (!ReadSubPaths(
            reader, subPathCount, kNodeBytesV1, key1, key2, flags, nullptr,
            [&](size_t s) { return reader.ReadUInt32() ^ (key2 + static_cast<uint32_t>(s)); }, m_pathList))
        return false;
    Scale(scaleX, scaleY, 0);
    return true;
}
