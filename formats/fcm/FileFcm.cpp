#include "formats/fcm/FileFcm.h"

#include "core/TextConversion.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kMillimetresPerInch = 25.4;
// The fixed values of the cut-data header; the reader of this program ignores them.
constexpr uint32_t kCutHeaderFirst = 16;
constexpr uint32_t kMatWidth = 29667;
constexpr uint32_t kMatLength = 29880;
constexpr uint32_t kCutHeaderFixed = 700;

} // namespace

int32_t RoundFcmUnits(double value)
{
    const double rounded = value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    if (!(rounded > -2147483648.0))
        return INT32_MIN;
    if (!(rounded < 2147483647.0))
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

namespace {

// Truncation that stays inside an unsigned 32-bit field.
uint32_t TruncatedU32(double value)
{
    if (!(value > 0))
        return 0;
    if (value >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

class ByteWriter {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Bytes(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    void Append(const ByteWriter& other) { bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end()); }
    std::vector<uint8_t> bytes;
};

// A bounded cursor: every read checks the bytes left and a short read ends the whole read.
class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Has(size_t count) const { return m_ok && count <= m_size - m_pos; }
    size_t Left() const { return m_ok ? m_size - m_pos : 0; }
    size_t Position() const { return m_pos; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    bool Skip(size_t count)
    {
        if (!Has(count))
            return Fail(), false;
        m_pos += count;
        return true;
    }
    bool SeekTo(size_t position)
    {
        if (!m_ok || position > m_size)
            return Fail(), false;
        m_pos = position;
        return true;
    }
    uint8_t U8()
    {
        if (!Has(1))
            return Fail(), 0;
        return m_data[m_pos++];
    }
    uint16_t U16()
    {
        if (!Has(2))
            return Fail(), 0;
        const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    uint32_t U32()
    {
        if (!Has(4))
            return Fail(), 0;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | m_data[m_pos + i];
        m_pos += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

void SerializePath(const CZR_FileFcmPath& path, ByteWriter& out)
{
    out.U32(4);
    out.U32(static_cast<uint32_t>(path.flags));
    if (path.flags & kFcmFlagPoint) {
        out.U32(0);
        out.U32(1);
        out.U32(static_cast<uint32_t>(path.radius));
        out.I32(path.x);
        out.I32(path.y);
        return;
    }
    out.U32(static_cast<uint32_t>(path.segments.size()));
    out.U32(0);
    out.U8(0);
    out.U8(0);
    out.U8(0);
    out.U8((path.flags & kFcmFlagOpen) ? 0 : 63);
    out.I32(path.x);
    out.I32(path.y);
    for (const auto& segment : path.segments) {
        out.U32(static_cast<uint32_t>(segment->type));
        const size_t count = segment->type == kFcmSegmentCurves ? segment->points.size() / 3 : segment->points.size();
        out.U32(static_cast<uint32_t>(count));
        const size_t written = segment->type == kFcmSegmentCurves ? count * 3 : count;
        for (size_t i = 0; i < written; ++i) {
            out.I32(segment->points[i].x);
            out.I32(segment->points[i].y);
        }
    }
}

} // namespace

bool CZR_FileFcmSegment::AddPoint(double x, double y)
{
    if (!owner || !owner->owner)
        return false;
    const CZR_FileFcmPiece& piece = *owner->owner;
    points.push_back({RoundFcmUnits((x * kMillimetresPerInch - piece.CenterX()) * 100.0),
                      RoundFcmUnits((y * kMillimetresPerInch - piece.CenterY()) * 100.0)});
    return true;
}

bool CZR_FileFcmPath::AddSegment(std::unique_ptr<CZR_FileFcmSegment> segment)
{
    if (!segment)
        return false;
    segment->owner = this;
    segments.push_back(std::move(segment));
    return true;
}

bool CZR_FileFcmPiece::AddPath(std::unique_ptr<CZR_FileFcmPath> path)
{
    if (!path)
        return false;
    path->owner = this;
    paths.push_back(std::move(path));
    return true;
}

bool CZR_FileFcm::AddPiece(std::unique_ptr<CZR_FileFcmPiece> piece)
{
    if (!piece)
        return false;
    pieces.push_back(std::move(piece));
    return true;
}

std::string CZR_FileFcm::PieceName(int32_t counter)
{
    if (counter < 0)
        counter = 0;
    const int letter = 'A' + (counter / 100) % 26;
    const int number = counter % 100;
    std::string name(1, static_cast<char>(letter));
    name += static_cast<char>('0' + number / 10);
    name += static_cast<char>('0' + number % 10);
    return name;
}

std::vector<uint8_t> CZR_FileFcm::Serialize()
{
    m_pieceNameCounter = 1;
    ByteWriter out;
    out.Bytes("#FCM", 4);
    out.Bytes("0100", 4);
    out.U32(0x17D78401);

    // The one-byte length carries at most 255 units; a pair of surrogates is never split.
    std::u16string shownTitle = title;
    if (shownTitle.size() > kMaxTitleUnits) {
        size_t keep = kMaxTitleUnits;
        if (shownTitle[keep - 1] >= 0xD800 && shownTitle[keep - 1] <= 0xDBFF)
            --keep;
        shownTitle.resize(keep);
    }
    size_t previewSize = 0;
    std::unique_ptr<uint8_t[]> preview;
    if (!previewPath.IsEmpty())
        preview = previewPath.ReadAllBytes(previewSize);
    if (preview && previewSize <= UINT32_MAX / 2) {
        ByteWriter section;
        char shortTitle[8] = {};
        const std::string utf8 = Utf16ToUtf8(shownTitle);
        std::memcpy(shortTitle, utf8.data(), std::min<size_t>(utf8.size(), sizeof shortTitle));
        section.Bytes(shortTitle, sizeof shortTitle);
        section.U8(static_cast<uint8_t>(shownTitle.size()));
        for (char16_t unit : shownTitle)
            section.U16(static_cast<uint16_t>(unit));
        static const uint8_t kSeparator[8] = {0x01, 0x20, 0x00, 0x01, 0x20, 0x00, 0x03, 0x03};
        section.Bytes(kSeparator, sizeof kSeparator);
        section.U32(static_cast<uint32_t>(previewSize));
        section.Bytes(preview.get(), previewSize);
        section.Bytes("1WEB", 4);
        section.U32(100);
        out.U32(static_cast<uint32_t>(section.bytes.size()));
        out.Append(section);
    }

    out.U32(kCutHeaderFirst);
    out.U32(0);
    out.U32(kMatWidth);
    out.U32(kMatLength); // mat kind 0, the only kind written
    out.U32(kCutHeaderFixed);
    out.U32(static_cast<uint32_t>(pieces.size()));
    out.U32(0);

    std::vector<ByteWriter> records(pieces.size());
    uint32_t end = 0;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const CZR_FileFcmPiece& piece = *pieces[p];
        ByteWriter& record = records[p];
        record.U32(0);
        record.U32(0);
        record.U32(TruncatedU32((piece.right - piece.left) * 100.0));
        record.U32(TruncatedU32((piece.bottom - piece.top) * 100.0));
        record.U32(1);
        record.F32(1.0f);
        record.F32(0.0f);
        record.F32(0.0f);
        record.F32(1.0f);
        record.F32(static_cast<float>(piece.CenterX() * 100.0));
        record.F32(static_cast<float>(piece.CenterY() * 100.0));
        record.U32(0);
        record.U32(0);
        record.U32(4);
        record.U32(4);
        record.U8(1);
        const std::string name = PieceName(m_pieceNameCounter++);
        record.Bytes(name.data(), 3);
        record.U32(static_cast<uint32_t>(piece.paths.size()));
        for (const auto& path : piece.paths) {
            ByteWriter pathBytes;
            SerializePath(*path, pathBytes);
            record.U32(static_cast<uint32_t>(pathBytes.bytes.size()));
            record.Append(pathBytes);
        }
        end += static_cast<uint32_t>(record.bytes.size());
        out.U32(end);
    }
    out.U32(static_cast<uint32_t>(pieces.size()));
    for (size_t p = 0; p < pieces.size(); ++p)
        out.U16(static_cast<uint16_t>(p));
    for (const ByteWriter& record : records)
        out.Append(record);
    return std::move(out.bytes);
}

bool CZR_FileFcm::Write(const FilePath& path)
{
    if (path.IsEmpty())
        return false;
    const std::vector<uint8_t> bytes = Serialize();
    return path.WriteAllBytes(bytes.data(), bytes.size());
}

namespace {

// What the cut data says the file is for: plain cutting, or print-and-cut with registration marks,
// whose header carries the mark block.
constexpr uint32_t kFileTypePrintAndCut = 0x38;
constexpr size_t kAlignMarkBlockBytes = 4 + 4 + 4 * 8;
// The smallest piece record: its fixed fields and the path count.
constexpr size_t kMinPieceRecordBytes = 5 * 4 + 6 * 4 + 4 * 4 + 4 + 4;

// The piece's matrix as the file stores it: x' = a x + c y + e, y' = b x + d y + f.
struct PieceMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    void Apply(int32_t x, int32_t y, double& outX, double& outY) const
    {
        outX = a * x + c * y + e;
        outY = b * x + d * y + f;
    }
};

bool ReadPieceMatrix(ByteCursor& in, PieceMatrix& m)
{
    double v[6];
    for (double& value : v) {
        const uint32_t bits = in.U32();
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        // A matrix that is no number cannot place anything.
        if (!std::isfinite(f))
            return false;
        value = f;
    }
    m = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return in.Ok();
}

// One path record. Its leading size field is not trusted: files from the cutters carry sizes smaller
// than the record, so the record is read by its own counts.
bool ReadPath(ByteCursor& in, const PieceMatrix& m, const CZR_FileFcmCallbacks& callbacks)
{
    in.Skip(4 + 4);
    const uint32_t flags = in.U32();
    const uint32_t segmentCount = in.U32();
    const uint32_t pointCount = in.U32();
    // The radius of points; for an outline, three zero bytes and the closed mark.
    const uint32_t extra = in.U32();
    if (!in.Ok())
        return false;
    if (segmentCount > 0) {
        // Every segment has at least its type and count.
        if (segmentCount > in.Left() / 8)
            return false;
        const int32_t sx = in.I32();
        const int32_t sy = in.I32();
        if (!in.Ok())
            return false;
        double x = 0, y = 0;
        m.Apply(sx, sy, x, y);
        if (callbacks.moveTo)
            callbacks.moveTo(callbacks.user, x, y);
        for (uint32_t s = 0; s < segmentCount; ++s) {
            const uint32_t type = in.U32();
            const uint32_t count = in.U32();
            if (!in.Ok() || (type != kFcmSegmentLines && type != kFcmSegmentCurves))
                return false;
            const uint64_t points = type == kFcmSegmentCurves ? uint64_t(count) * 3 : count;
            if (points > in.Left() / 8)
                return false;
            if (type == kFcmSegmentLines) {
                for (uint64_t i = 0; i < points; ++i) {
                    const int32_t px = in.I32();
                    const int32_t py = in.I32();
                    m.Apply(px, py, x, y);
                    if (callbacks.lineTo)
                        callbacks.lineTo(callbacks.user, x, y);
                }
            } else {
                for (uint32_t i = 0; i < count; ++i) {
                    double v[6];
                    for (int j = 0; j < 6; j += 2) {
                        const int32_t px = in.I32();
                        const int32_t py = in.I32();
                        m.Apply(px, py, v[j], v[j + 1]);
                    }
                    if (callbacks.curveTo)
                        callbacks.curveTo(callbacks.user, v[0], v[1], v[2], v[3], v[4], v[5]);
                }
            }
        }
        const bool closed = (extra >> 24) == 63 && !(flags & kFcmFlagOpen);
        if (closed && callbacks.closePath)
            callbacks.closePath(callbacks.user);
    }
    if (pointCount > in.Left() / 8)
        return false;
    // A point's radius is a length and is scaled like one; a matrix that turns or mirrors a
    // circle leaves it a circle.
    const double scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    for (uint32_t i = 0; i < pointCount; ++i) {
        const int32_t px = in.I32();
        const int32_t py = in.I32();
        double x = 0, y = 0;
        m.Apply(px, py, x, y);
        if (in.Ok() && callbacks.point)
            callbacks.point(callbacks.user, extra * scale, x, y);
    }
    return in.Ok();
}

} // namespace

namespace {

bool ReadFrom(const uint8_t* data, size_t size, bool withPreview, const CZR_FileFcmCallbacks& callbacks);

} // namespace

bool CZR_FileFcm::Read(const uint8_t* data, size_t size, const CZR_FileFcmCallbacks& callbacks)
{
    if (!data || size < 16 || std::memcmp(data, "#FCM", 4) != 0)
        return false;
    // A file without a preview section (only this program writes those) goes straight on with the
    // cut data, whose first field is the file type 16. The preview section's first field may hold
    // 16 as well: where the file does not read whole without a preview but does with one, it has
    // one. A damaged file keeps the first reading, to give what it can.
    const uint32_t first = data[12] | (data[13] << 8) | (data[14] << 16) | (uint32_t(data[15]) << 24);
    if (first != kCutHeaderFirst)
        return ReadFrom(data, size, true, callbacks);
    const CZR_FileFcmCallbacks silent;
    const bool withPreview = !ReadFrom(data, size, false, silent) && ReadFrom(data, size, true, silent);
    return ReadFrom(data, size, withPreview, callbacks);
}

namespace {

bool ReadFrom(const uint8_t* data, size_t size, bool withPreview, const CZR_FileFcmCallbacks& callbacks)
{
    ByteCursor in(data, size);
    in.Skip(12);
    if (withPreview) {
        in.Skip(4 + 8);
        // Name, author and copyright, each a length byte and that many UTF-16 units; any may be
        // empty. Then the thumbnail's two block-size bytes, its length and its bytes, the machine
        // model and the version.
        for (int text = 0; text < 3; ++text) {
            const uint8_t units = in.U8();
            in.Skip(size_t(units) * 2);
        }
        in.Skip(2);
        const uint32_t imageLength = in.U32();
        if (!in.Ok() || !in.Skip(imageLength) || !in.Skip(8))
            return false;
    }
    const uint32_t fileType = in.U32();
    in.Skip(4 * 4); // mat, cut area width and height, seam allowance
    if (fileType == kFileTypePrintAndCut)
        in.Skip(kAlignMarkBlockBytes);
    const uint32_t pieceCount = in.U32();
    // Every piece has its offset, an order entry and a record.
    if (!in.Ok() || pieceCount > in.Left() / (4 + 2 + kMinPieceRecordBytes))
        return false;
    std::vector<uint32_t> offsets(pieceCount);
    for (uint32_t& offset : offsets)
        offset = in.U32();
    in.Skip(4); // the end of the last piece
    const uint32_t orderCount = in.U32();
    if (!in.Ok() || orderCount > in.Left() / 2)
        return false;
    in.Skip(size_t(orderCount) * 2);
    if (!in.Ok())
        return false;
    // Piece offsets count from the first record. A piece starts no earlier than the one before it
    // ended: offsets that point back into read pieces would read the same bytes again and again.
    const size_t records = in.Position();
    for (uint32_t p = 0; p < pieceCount; ++p) {
        if (offsets[p] > size - records || records + offsets[p] < in.Position() || !in.SeekTo(records + offsets[p]))
            return false;
        in.Skip(5 * 4);
        PieceMatrix matrix;
        if (!ReadPieceMatrix(in, matrix))
            return false;
        in.Skip(5 * 4);
        const uint32_t pathCount = in.U32();
        if (!in.Ok() || pathCount > in.Left() / 24)
            return false;
        if (callbacks.beginPiece)
            callbacks.beginPiece(callbacks.user);
        for (uint32_t k = 0; k < pathCount; ++k)
            if (!ReadPath(in, matrix, callbacks))
                return false;
        if (callbacks.endPiece)
            callbacks.endPiece(callbacks.user);
    }
    return in.Ok();
}

} // namespace
