/*
 * Decodes the archive strictly front to back and reports the drawing as it goes. ParseReader takes
 * the header and then the top-level objects; ReadObject turns a tag into a record and calls its
 * Read, and a picture's Read calls ReadObject again for its children. There is no resynchronising,
 * so a record must consume its whole layout, unused fields included, or the next tag is read from
 * the wrong place. The schema number selects that layout. Failures return false up through the
 * calls, after earlier callbacks have already run.
 */
#include "formats/wpc/NuboWpcReader.h"

#include "core/BitReader.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"

#include <algorithm>
#include <string_view>

namespace {

// Smallest number of bytes a text run can take, so a run count is checked against the data.
constexpr uint64_t kMinRunBytes = 400;
constexpr size_t kMaxFontName = 256;

// A new image, or null for a depth whose pixels are not 3 or 4 bytes or a size beyond the limit.
std::unique_ptr<CZR_Image> NewImage(uint32_t width, uint32_t height, uint32_t depth)
{
    // The product is formed in 64 bits so it cannot wrap, and the pixel limit also keeps both
    // sides small enough for the casts to int.
    if (width == 0 || height == 0 || (depth != 24 && depth != 32) ||
        uint64_t(width) * height > CZR_NuboWpcReader::kMaxPixels)
        return nullptr;
    auto image = std::make_unique<CZR_Image>();
    if (!image->Create(static_cast<int>(width), static_cast<int>(height), static_cast<int>(depth)))
        return nullptr;
    return image;
}

// Stores the pixel (three bytes in reverse order) when it lies inside the image.
void PutPixel(CZR_Image* image, uint32_t x, uint32_t y, const uint8_t* bgr)
{
    // A null image is accepted so that callers can go on consuming pixel bytes after an image was
    // refused.
    if (!image || x >= uint32_t(image->GetWidth()) || y >= uint32_t(image->GetHeight()))
        return;
    const int bytes = image->GetBitsPerPixel() / 8;
    uint8_t* d = image->GetPixels() + size_t(y) * image->GetRowBytes() + size_t(x) * bytes;
    d[0] = bgr[2];
    d[1] = bgr[1];
    d[2] = bgr[0];
    if (bytes == 4)
        d[3] = 0xFF;
}

// Moves past a font block and keeps nothing; a run's face name is the separate string that follows
// the block.
bool ReadFontBlock(CZR_NuboWpcReader& r)
{
    r.Skip32(8);
    // The name is zero-terminated within 256 bytes; a longer one stops there.
    for (size_t i = 0; i < kMaxFontName && r.Left() > 0; ++i)
        if (r.U8() == 0)
            break;
    r.U8();
    r.Skip32(6);
    return true;
}

} // namespace

// ---- Reading primitives --------------------------------------------------------------------------

uint8_t CZR_NuboWpcReader::U8()
{
    // m_reader is set only while Parse or ParseBuffer runs, so these primitives may be called only
    // from within a read.
    return m_reader->ReadByte();
}
uint16_t CZR_NuboWpcReader::U16()
{
    return m_reader->ReadUInt16();
}
uint32_t CZR_NuboWpcReader::U32()
{
    return m_reader->ReadUInt32();
}
double CZR_NuboWpcReader::F64()
{
    return m_reader->ReadDouble();
}

// Counts 4-byte words, not bytes. A skip past the end stops at the end without failing the read:
// Skip32(5) with 12 bytes left moves 12.
void CZR_NuboWpcReader::Skip32(uint32_t count)
{
    if (!m_reader->Skip(uint32_t(std::min<uint64_t>(uint64_t(count) * 4, Left()))))
        return;
}

uint64_t CZR_NuboWpcReader::Left() const
{
    return m_reader->GetValidLength() > m_reader->GetPosition() ? m_reader->GetValidLength() - m_reader->GetPosition()
                                                                : 0;
}

bool CZR_NuboWpcReader::Fits(uint64_t count, uint64_t itemSize)
{
    // The second test matters when the product wraps: a bitmap's width times height can nearly
    // fill 64 bits before it is multiplied by 3.
    if (count * itemSize <= Left() && count <= Left())
        return true;
    Fail(kStatusBadData);
    return false;
}

std::u16string CZR_NuboWpcReader::String8()
{
    const uint8_t length = U8();
    if (length == 0)
        return {};
    uint32_t got = 0;
    // Fewer bytes than the length byte states may arrive near the end; only those received are
    // converted.
    CZR_ReaderBytes bytes = m_reader->ReadBytes(length, &got, false);
    return bytes ? AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.get()), got)) : u"";
}

// ---- Records -------------------------------------------------------------------------------------

CZR_FileFuntimeWpc_ETagBase::~CZR_FileFuntimeWpc_ETagBase() = default;

void CZR_FileFuntimeWpc_ETagBase::AddChildTag(std::unique_ptr<CZR_FileFuntimeWpc_ETagBase> child)
{
    children.push_back(std::move(child));
}

bool CZR_FileFuntimeWpc_ETagBase::Read(CZR_NuboWpcReader&)
{
    return false;
}

// Schema 100 takes 54 bytes, and 104, 107 and 108 take 58 because of one leading word. Any other
// schema consumes nothing, succeeds and leaves the box at zero.
bool CZR_FileFuntimeWpc_ETagBase::ReadCommon(uint32_t s, CZR_NuboWpcReader& r)
{
    if (s == 104 || s == 107 || s == 108)
        r.U32();
    else if (s != 100)
        return true;
    r.Skip32(5);
    r.U8();
    box.left = r.F64();
    box.top = r.F64();
    box.right = r.F64();
    box.bottom = r.F64();
    r.U8();
    return true;
}

bool CZR_FileFuntimeWpc_ETagBase::ReadFillData(CZR_NuboWpcReader& r)
{
    r.U32();
    fillWords[0] = r.U32();
    // An entry is a double and two words, hence 16 bytes. The entries are passed over and just
    // their number is kept.
    const uint16_t n = r.U16();
    if (!r.Fits(n, 16))
        return false;
    fillEntryCount = n;
    for (uint16_t i = 0; i < n; ++i) {
        r.F64();
        r.U32();
        r.U32();
    }
    fillWords[1] = r.U32();
    fillKind = r.U32();
    fillG = r.U32();
    if (fillKind != 5)
        return true;
    r.Skip32(3);
    fillWidth = r.U32();
    fillHeight = r.U32();
    fillDepth = r.U32();
    r.U32();
    r.U32();
    r.U32();
    // Each row starts with a 2-byte length, so this bounds the row loop before it starts.
    if (!r.Fits(fillHeight, 2))
        return false;
    // A picture with more pixels than the data left has bytes is not believed.
    if (uint64_t(fillWidth) * fillHeight <= r.Left())
        fillBitmap = NewImage(fillWidth, fillHeight, fillDepth);
    // Rows are read even if no image was made, to keep the position right. The row length is in
    // bytes: 12 means 4 pixels, and PutPixel drops those beyond the width.
    for (uint32_t y = 0; y < fillHeight; ++y) {
        const uint16_t m = r.U16();
        if (!r.Fits(m, 1))
            return false;
        uint8_t pixel[3];
        for (uint32_t x = 0; x < m / 3u; ++x) {
            pixel[0] = r.U8();
            pixel[1] = r.U8();
            pixel[2] = r.U8();
            PutPixel(fillBitmap.get(), x, y, pixel);
        }
    }
    return true;
}

// The optional fill data sits between the fixed words and the trailing ones, so the trailing skip
// has to come after it. Its length depends on record kind and schema and is passed in.
bool CZR_FileFuntimeWpc_ETagBase::ReadStyleBody(CZR_NuboWpcReader& r, uint32_t trailingSkips)
{
    styleA = r.U32();
    styleB = r.U32();
    r.U32();
    styleC = r.U32();
    fillType = r.U32();
    fillColor = r.U32();
    r.U32();
    fillFlag = r.U32();
    if (fillFlag && !ReadFillData(r))
        return false;
    r.Skip32(trailingSkips);
    return true;
}

// Leading and trailing words by schema: 100 has 1 and 2, 104 has 1 and 23, 107 and 108 have 2 and
// 23. Other schemas have no style block.
bool CZR_FileFuntimeWpc_ETagBase::ReadStyle(uint32_t s, CZR_NuboWpcReader& r)
{
    if (s == 107 || s == 108)
        r.U32();
    else if (s != 100 && s != 104)
        return true;
    r.U32();
    return ReadStyleBody(r, s == 100 ? 2 : 23);
}

// Circles differ from the base layout: 1 leading and 1 trailing word for schema 100, 2 and 21 for
// the later ones.
bool CZR_FileFuntimeWpc_ECircle::ReadStyle(uint32_t s, CZR_NuboWpcReader& r)
{
    if (s == 100) {
        r.U32();
        return ReadStyleBody(r, 1);
    }
    if (s != 104 && s != 107 && s != 108)
        return true;
    r.Skip32(2);
    return ReadStyleBody(r, 21);
}

// Ellipses match circles for schema 100 only; 104 has 1 and 21 words, 107 and 108 have 2 and 22.
bool CZR_FileFuntimeWpc_EEllipse::ReadStyle(uint32_t s, CZR_NuboWpcReader& r)
{
    if (s == 100) {
        r.U32();
        return ReadStyleBody(r, 1);
    }
    if (s == 104) {
        r.U32();
        return ReadStyleBody(r, 21);
    }
    if (s != 107 && s != 108)
        return true;
    r.Skip32(2);
    return ReadStyleBody(r, 22);
}

bool CZR_FileFuntimeWpc_EPicture::Read(CZR_NuboWpcReader& r)
{
    const CZR_NuboWpcCallbacks& c = r.Callbacks();
    // Sent before the schema is checked. A failure below returns without endGroup, so a receiver
    // must cope with groups left open.
    if (c.beginGroup)
        c.beginGroup(r.User());
    if (schema == 104 || schema == 107) {
        r.Skip32(3);
        r.String8();
        r.Skip32(2);
        r.U8();
        r.Skip32(3);
        r.String8();
        r.Skip32(2);
    } else if (schema == 100) {
        r.Skip32(2);
    } else {
        r.Fail(CZR_NuboWpcReader::kStatusBadData);
        return false;
    }
    const uint32_t count = r.U32();
    // A child needs at least its 2-byte tag. As depth starts at 0, 32 nested pictures are read and
    // the 33rd fails, whether or not it has children.
    if (!r.Fits(count, 2) || r.depth >= CZR_NuboWpcReader::kMaxDepth) {
        r.Fail(CZR_NuboWpcReader::kStatusBadData);
        return false;
    }
    ++r.depth;
    for (uint32_t i = 0; i < count; ++i)
        if (!r.ReadObject(this)) {
            --r.depth;
            return false;
        }
    --r.depth;
    // The same layout as ReadCommon, but placed after the children; the picture's own box is
    // consumed without being stored.
    if (schema != 100)
        r.U32();
    r.Skip32(5);
    r.U8();
    for (int i = 0; i < 4; ++i)
        r.F64();
    r.U8();
    if (c.endGroup)
        c.endGroup(r.User());
    return true;
}

// The file stores all segment kinds first, then the point count, then the points, so the kinds are
// collected before any coordinate can be interpreted.
bool CZR_FileFuntimeWpc_EPath::Read(CZR_NuboWpcReader& r)
{
    const CZR_NuboWpcCallbacks& c = r.Callbacks();
    void* user = r.User();
    if (c.beginShape)
        c.beginShape(user);
    if (!ReadCommon(schema, r) || !ReadStyle(schema, r))
        return false;
    const uint32_t s = r.U32();
    if (!r.Fits(s, 4))
        return false;
    std::vector<uint32_t> kinds(s);
    for (uint32_t& kind : kinds)
        kind = r.U32();
    uint64_t points = r.U32();
    for (uint32_t kind : kinds) {
        if (kind >= 4) {
            r.Fail(CZR_NuboWpcReader::kStatusBadSegment);
            return false;
        }
        // Moves and lines take one point, cubics and arcs three; an arc's are its centre, a pair
        // beginning with the flag, and its end.
        const uint64_t need = kind < 2 ? 1 : 3;
        // With kinds 0, 1, 2 and a point count of 4, the cubic finds 2 points left and fails. Fits
        // has set kStatusBadData by then if the bytes ran out; the Fail below replaces it.
        if (need > points || !r.Fits(need, 16)) {
            r.Fail(CZR_NuboWpcReader::kStatusTooFewPoints);
            return false;
        }
        points -= need;
        double v[6];
        for (uint64_t i = 0; i < need * 2; ++i)
            v[i] = r.F64();
        if (kind == 0 && c.moveTo)
            c.moveTo(v[0], v[1], user);
        else if (kind == 1 && c.lineTo)
            c.lineTo(v[0], v[1], user);
        else if (kind == 2 && c.cubicTo)
            c.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5], user);
        else if (kind == 3 && c.arc)
            c.arc(v[0], v[1], v[2], v[3], v[4], v[5], user);
    }
    if (c.endSubPath)
        c.endSubPath(user);
    if (c.style)
        c.style(styleA, styleB, styleC, user);
    // Fill values were read before the segments but are reported after them, once the shape is
    // complete.
    if (c.fill)
        c.fill(fillType, fillColor, user);
    if (fillFlag && fillKind == 5 && fillBitmap && c.bitmapFill)
        c.bitmapFill(*fillBitmap, fillG, user);
    return true;
}

// Also serves ellipses: the virtual ReadStyle picks the layout and GetKind the callback. The shape
// is reported from the common box; the word and four doubles after the style are only consumed.
bool CZR_FileFuntimeWpc_ECircle::Read(CZR_NuboWpcReader& r)
{
    if (!ReadCommon(schema, r) || !ReadStyle(schema, r))
        return false;
    r.U32();
    for (int i = 0; i < 4; ++i)
        r.F64();
    const CZR_NuboWpcCallbacks& c = r.Callbacks();
    if (GetKind() == 3 && c.circle)
        c.circle(box, r.User());
    else if (GetKind() == 4 && c.ellipse)
        c.ellipse(box, r.User());
    return true;
}

bool CZR_FileFuntimeWpc_CPointDrille::Read(CZR_NuboWpcReader& r)
{
    if (!ReadCommon(schema, r))
        return false;
    if (schema == 104 || schema == 107 || schema == 108)
        r.Skip32(5);
    if (r.Callbacks().drillMark)
        r.Callbacks().drillMark(box, r.User());
    return true;
}

// Unlike the other drawn records, a bitmap has its common part, and so its box, after the pixel
// data.
bool CZR_FileFuntimeWpc_EBitmap::Read(CZR_NuboWpcReader& r)
{
    r.U8();
    r.Skip32(2);
    r.String8();
    r.U8();
    r.Skip32(23);
    depth = r.U32();
    width = r.U32();
    height = r.U32();
    r.Skip32(7);
    const uint32_t compressed = r.U32();
    words[0] = r.U32();
    words[1] = r.U32();
    if (compressed) {
        r.U32();
        const uint32_t size = r.U32();
        if (!r.Fits(size, 1))
            return false;
        // Whole words first, then the rest: 10 bytes are 2 words and 2 single bytes.
        r.Skip32(size / 4);
        for (uint32_t i = 0; i < size % 4; ++i)
            r.U8();
        // Its pixel values are not read; a stated size far beyond its data is not believed.
        if (uint64_t(width) * height <= uint64_t(size) * CZR_NuboWpcReader::kMaxPixelsPerCompressedByte)
            image = NewImage(width, height, depth);
    } else {
        if (!r.Fits(uint64_t(width) * height, 3))
            return false;
        image = NewImage(width, height, depth);
        uint8_t pixel[3];
        // With width 0 the size check passes for any height, so the width test keeps the loop from
        // running through billions of empty rows.
        for (uint32_t y = 0; width != 0 && y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                pixel[0] = r.U8();
                pixel[1] = r.U8();
                pixel[2] = r.U8();
                PutPixel(image.get(), x, y, pixel);
            }
    }
    r.Skip32(2);
    if (!ReadCommon(schema, r))
        return false;
    // Called even when the image is null, so the receiver has to test it.
    if (r.Callbacks().image)
        r.Callbacks().image(image.get(), box, r.User());
    return true;
}

bool CZR_FileFuntimeWpc_ETextLine::Read(CZR_NuboWpcReader& r)
{
    if (!ReadCommon(schema, r) || !CZR_FileFuntimeWpc_ETagBase::ReadStyle(schema, r))
        return false;
    r.Skip32(10);
    r.U8();
    ReadFontBlock(r);
    const uint32_t count = r.U32();
    // By the reads below a run takes at least 408 bytes, so the 400-byte limit does not turn away
    // a count that fits.
    if (!r.Fits(count, kMinRunBytes))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        CZR_WpcTextRun run;
        r.U32();
        ReadFontBlock(r);
        run.faceName = r.String8();
        r.Skip32(7);
        r.U8();
        run.code = static_cast<uint16_t>(r.U32() & 0xFFFF);
        r.Skip32(4);
        // Run boxes are integers in ten-thousandths of an inch, unlike the doubles of the common
        // box: 25000 becomes 2.5.
        run.box.left = r.U32() / 10000.0;
        run.box.top = r.U32() / 10000.0;
        run.box.right = r.U32() / 10000.0;
        run.box.bottom = r.U32() / 10000.0;
        r.Skip32(51);
        for (int k = 0; k < 4; ++k)
            r.F64();
        run.size = r.F64();
        for (int k = 0; k < 3; ++k)
            r.F64();
        r.Skip32(3);
        runs.push_back(std::move(run));
    }
    r.Skip32(10);
    r.String8();
    r.Skip32(5);
    r.U32();
    r.U8();
    if (r.Callbacks().textLine)
        r.Callbacks().textLine(runs, r.User());
    return true;
}

// ---- Reader --------------------------------------------------------------------------------------

bool CZR_NuboWpcReader::Parse(const FilePath& path)
{
    CZR_BitReaderLittleEndian reader;
    if (!reader.OpenFile(path, CZR_BitReader::FlagLoadWhole)) {
        m_status = kStatusNotOpened;
        return false;
    }
    // Points at a local object, so it must be reset before this function returns.
    m_reader = &reader;
    const bool parsed = ParseReader();
    reader.CloseFile();
    m_reader = nullptr;
    return parsed;
}

bool CZR_NuboWpcReader::ParseBuffer(const uint8_t* bytes, size_t size)
{
    CZR_BitReaderLittleEndian reader;
    // The bit reader takes a 32-bit size, so larger buffers are refused instead of cut short. The
    // bytes stay the caller's and must outlive the call.
    if (!bytes || size > UINT32_MAX ||
        !reader.OpenBuffer(const_cast<uint8_t*>(bytes), static_cast<uint32_t>(size), CZR_BitReader::FlagBorrowed)) {
        m_status = kStatusNotOpened;
        return false;
    }
    m_reader = &reader;
    const bool parsed = ParseReader();
    m_reader = nullptr;
    return parsed;
}

// Tag 0xFFFF introduces a class with schema and name; other tags refer by index to a class seen
// earlier. Inside a picture a reference to an unknown index, such as a zero tag, is passed over
// and not counted as an object; at the top level it fails.
bool CZR_NuboWpcReader::ReadObject(CZR_FileFuntimeWpc_ETagBase* picture)
{
    static const char* const kNames[] = {"EPicture", "EPath", "ECircle", "EEllipse", "EBitmap", "ETextLine", "CPointDrille"};
    // Parallel to kNames. Text lines are 7 and drill marks 6, so the numbers do not follow the
    // order of the names.
    static const int kKinds[] = {1, 2, 3, 4, 5, 7, 6};
    const uint16_t tag = U16();
    int kind = 0;
    uint32_t schema = 0;
    bool newClass = false;
    if (tag == 0xFFFF) {
        schema = U16();
        const uint16_t length = U16();
        if (!Fits(length, 1))
            return false;
        std::string name;
        for (uint16_t i = 0; i < length; ++i)
            name.push_back(static_cast<char>(U8()));
        // Inside a picture the first name is left out: a nested picture is accepted only as a
        // reference to a class already introduced.
        for (size_t i = picture ? 1 : 0; i < 7; ++i)
            if (name == kNames[i])
                kind = kKinds[i];
        if (kind == 0) {
            Fail(kStatusBadData);
            return false;
        }
        newClass = true;
    } else {
        const uint32_t index = tag & 0x7FFF;
        const auto found = m_classes.find(index);
        if (found == m_classes.end()) {
            if (picture)
                return true; // passed over without reading
            Fail(kStatusBadData);
            return false;
        }
        kind = found->second;
        schema = m_schemas[index];
    }

    std::unique_ptr<CZR_FileFuntimeWpc_ETagBase> record;
    switch (kind) {
    case 1:
        record = std::make_unique<CZR_FileFuntimeWpc_EPicture>();
        break;
    case 2:
        record = std::make_unique<CZR_FileFuntimeWpc_EPath>();
        break;
    case 3:
        record = std::make_unique<CZR_FileFuntimeWpc_ECircle>();
        break;
    case 4:
        record = std::make_unique<CZR_FileFuntimeWpc_EEllipse>();
        break;
    case 5:
        record = std::make_unique<CZR_FileFuntimeWpc_EBitmap>();
        break;
    case 6:
        record = std::make_unique<CZR_FileFuntimeWpc_CPointDrille>();
        break;
    default:
        record = std::make_unique<CZR_FileFuntimeWpc_ETextLine>();
        break;
    }
    record->schema = schema;
    ++m_objectCount;
    // Classes and objects share one numbering, with a class numbered just before its first object.
    // If a new class has two objects, it is 1 and they are 2 and 3, so the next new class is 4:
    // object count 3 plus class count 1. This must be done before Read, since children may refer
    // to the class and advance the counters.
    if (newClass) {
        const uint32_t index = m_objectCount + m_classCount;
        m_classes[index] = kind;
        m_schemas[index] = schema;
        ++m_classCount;
    }
    // Stays valid after the move, since the record itself is not relocated when the owning vector
    // grows.
    CZR_FileFuntimeWpc_ETagBase* raw = record.get();
    if (picture)
        picture->AddChildTag(std::move(record));
    else
        m_records.push_back(std::move(record));
    return raw->Read(*this);
}

bool CZR_NuboWpcReader::ParseReader()
{
    m_status = kStatusOk;
    m_records.clear();
    m_classes.clear();
    m_schemas.clear();
    // Class indices are computed from these counters, so they must be reset together with the maps
    // for a reader to be used again.
    m_objectCount = m_classCount = 0;
    depth = 0;

    // Prologue.
    U32();
    U32();
    String8();
    U32();
    // Document header.
    U32();
    F64();
    F64();
    U8();
    U32();
    const uint32_t v = U32();
    U32();
    // (1 - v) entries: one for v = 0, none for v = 1; any other value is not a document.
    if (v > 1) {
        Fail(kStatusBadData);
        return false;
    }
    for (uint32_t i = 0; i < 1 - v; ++i) {
        F64();
        U32();
        String8();
        String8();
        F64();
    }
    U8();
    F64();
    m_title = String8();
    String8();
    for (int i = 0; i < 5; ++i)
        U8();
    m_subject = String8();
    Skip32(7);
    U8();
    U8();
    U8();
    const uint16_t count = U16();
    // Each top-level object needs at least its 2-byte tag.
    if (!Fits(count, 2))
        return false;
    for (uint16_t i = 0; i < count; ++i)
        if (!ReadObject(nullptr))
            return false;
    U32();
    U32();
    return true;
}
