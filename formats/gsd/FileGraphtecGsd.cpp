/*
 * Checks a 16-byte signature, then walks a stream of tagged records and turns them into drawing
 * callbacks. Parse reads a record's tag and kind, ReadValue loads its value into queues in the
 * shared state, and the handler for that tag takes the numbers off in file order. Object records
 * go to the one open shape or image, which gathers points, angles, knots or strings until a
 * particular tag completes it and makes it call back. The order of records therefore matters: page
 * height, counts and closed flags have to arrive before the record that triggers the drawing. A
 * shared event budget in the state limits the output and ends the loop when it runs out.
 */
#include "formats/gsd/FileGraphtecGsd.h"

#include "core/BitReader.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "geometry/math/BSpline.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr char kSignature[] = "GRAPHTEC PRT&CUT";
// The array above also holds the terminating zero, 17 bytes in all, so the compared length is
// given separately and leaves it out.
constexpr size_t kSignatureSize = 16;
constexpr uint32_t kHeaderSize = 128;
// These are values of a record's second byte, the kind, and the first byte, the tag, has meaning
// only within a kind. The number 16 shows it: as a kind it ends the stream, as an object tag it is
// a spline point, and as a style tag it is the fill colour.
constexpr int kKindPage = 3;
constexpr int kKindObject = 4;
constexpr int kKindStyle = 5;
constexpr int kKindEnd = 16;

} // namespace

// ---- Parse state -------------------------------------------------------------------------------

uint32_t CZR_FileGraphtecGsd_State::TakeInteger()
{
    // An empty queue yields 0 instead of failing, so a record with too few values, or with doubles
    // where integers are expected, reads as zeros and the handlers need no checks of their own.
    if (integers.empty())
        return 0;
    const uint32_t value = integers.front();
    integers.pop_front();
    return value;
}

double CZR_FileGraphtecGsd_State::TakeDouble()
{
    if (doubles.empty())
        return 0.0;
    const double value = doubles.front();
    doubles.pop_front();
    return value;
}

// Asking for more than is left empties the budget as well as refusing: with 3 left, Spend(5)
// returns false and leaves 0. That zero is what Parse tests after a record, so one refused path
// ends the whole read. Spend(3) would succeed and also leave 0, making that record the last one
// handled.
bool CZR_FileGraphtecGsd_State::Spend(uint64_t events)
{
    if (events > eventsLeft) {
        eventsLeft = 0;
        return false;
    }
    eventsLeft -= events;
    return true;
}

// ---- Shapes ------------------------------------------------------------------------------------

CZR_FileGraphtecGsd_Shape::~CZR_FileGraphtecGsd_Shape() = default;

void CZR_FileGraphtecGsd_Shape::Reset()
{
    points.clear();
    count = 0;
    closed = false;
}

bool CZR_FileGraphtecGsd_Shape::AppendPoint(CZR_FileGraphtecGsd_State& state)
{
    // x and y are taken in separate statements because the queue gives them in file order; as
    // arguments of one call their order would not be fixed.
    const double x = state.TakeDouble();
    const double y = state.TakeDouble();
    if (points.size() >= kMaxPoints)
        return false;
    // The turn uses the page height known at this moment: with a height of 297, a file y of 10 is
    // stored as 287. A page record that comes later does not move points already stored.
    points.push_back(CZR_GsdPoint{x, state.pageHeight - y});
    return true;
}

// Needs at least one point and pointCount no larger than the list, which the callers ensure by
// testing the size first. The whole path is paid for before its first callback, so it is sent
// complete or not at all; the extra event covers the closing call.
void CZR_FileGraphtecGsd_Shape::SendPath(CZR_FileGraphtecGsd_State& state, size_t pointCount, bool close)
{
    const CZR_FileGraphtecGsd_Callbacks& c = *state.callbacks;
    if (!state.Spend(pointCount + 1))
        return;
    if (c.moveTo)
        c.moveTo(points[0].x, points[0].y, state.user);
    for (size_t i = 1; i < pointCount; ++i)
        if (c.lineTo)
            c.lineTo(points[i].x, points[i].y, state.user);
    if (close) {
        if (c.endClosedPath)
            c.endClosedPath(state.user);
    } else if (c.endOpenPath) {
        c.endOpenPath(state.user);
    }
}

// Handles the tags that several shapes have in common; the derived handlers pass on what they
// don't know. Returning false matters to HandleObjectRecord, which then looks at the tag itself.
// No shape may claim tags 0 or 1, or a new object could not start while an old shape is still
// held.
bool CZR_FileGraphtecGsd_Shape::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    switch (tag) {
    case 4: {
        const int32_t color = static_cast<int32_t>(state.TakeInteger());
        if (state.callbacks->strokeColor)
            state.callbacks->strokeColor(color, state.user);
        return true;
    }
    case 10:
        AppendPoint(state);
        return true;
    case 22:
        closed = state.TakeInteger() != 0;
        return true;
    case 64:
    case 65:
    case 66:
    case 67: {
        const double x = state.TakeDouble();
        const double y = state.TakeDouble();
        // The tag selects the slot, so tag 66 fills corners[2].
        corners[tag - 64] = CZR_GsdPoint{x, state.pageHeight - y};
        return true;
    }
    default:
        return false;
    }
}

bool CZR_FileGraphtecGsd_Line::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    if (tag != 10)
        return CZR_FileGraphtecGsd_Shape::HandleTag(tag, state);
    // Nothing can be sent until the second point is in, and a point refused by a full list sends
    // nothing.
    if (AppendPoint(state) && points.size() >= 2)
        SendPath(state, points.size(), false);
    return true;
}

// Unlike the line and the rectangle, vertices under tag 12 are not stored but passed on one by
// one, so the point limit does not apply to them. Tag 11 has to come first with the number of
// vertices, and tag 22 before the last vertex, since the closed flag is read when the path ends.
bool CZR_FileGraphtecGsd_Polyline::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    if (tag == 11) {
        count = static_cast<int32_t>(state.TakeInteger());
        return true;
    }
    if (tag != 12)
        return CZR_FileGraphtecGsd_Shape::HandleTag(tag, state);
    const double x = state.TakeDouble();
    const double y = state.TakeDouble();
    const CZR_FileGraphtecGsd_Callbacks& c = *state.callbacks;
    if (state.Spend(1) && c.lineTo)
        c.lineTo(x, state.pageHeight - y, state.user);
    // The value before the decrement is tested: a count of 3 is seen as 3, 2, 1, so the third
    // vertex ends the path. The countdown runs even when the budget refuses the vertex. Further
    // vertices see 0 and below and do not end it again.
    const int32_t before = count--;
    if (before == 1) {
        if (closed) {
            if (c.endClosedPath)
                c.endClosedPath(state.user);
        } else if (c.endOpenPath) {
            c.endOpenPath(state.user);
        }
    }
    return true;
}

bool CZR_FileGraphtecGsd_Rect::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    if (tag != 10)
        return CZR_FileGraphtecGsd_Shape::HandleTag(tag, state);
    // Four points are needed, and the fourth side comes from closing the path, not from a fifth
    // point.
    if (AppendPoint(state) && points.size() >= 4)
        SendPath(state, 4, true);
    return true;
}

void CZR_FileGraphtecGsd_Arc::Reset()
{
    CZR_FileGraphtecGsd_Shape::Reset();
    ratio = 1.0;
    angles.clear();
}

// Tag 22 does the drawing here, so the centre, radii, ratio and angles must all have been read by
// then. It replaces the base class's handling of the same tag, which only stores the flag.
bool CZR_FileGraphtecGsd_Arc::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    switch (tag) {
    case 10: {
        const double x = state.TakeDouble();
        const double y = state.TakeDouble();
        // The first point is the centre and is turned over like any position. The second holds the
        // two radii, which are lengths, so it must stay as read; subtracting it from the page
        // height would ruin the second radius.
        if (points.size() < kMaxPoints)
            points.push_back(points.empty() ? CZR_GsdPoint{x, state.pageHeight - y} : CZR_GsdPoint{x, y});
        return true;
    }
    case 20:
        if (angles.size() < kMaxPoints)
            angles.push_back(state.TakeDouble());
        return true;
    case 21:
        ratio = state.TakeDouble();
        return true;
    case 22: {
        closed = state.TakeInteger() != 0;
        if (points.size() < 2)
            return true;
        const double r1 = points[1].x;
        // A second radius of zero means a circle before the ratio is applied. A pair (20, 0) with
        // ratio 0.5 gives r1 = 20 and r2 = 20, then r2 = 10.
        double r2 = points[1].y != 0.0 ? points[1].y : r1;
        if (ratio != 1.0)
            r2 *= ratio;
        const CZR_FileGraphtecGsd_Callbacks& c = *state.callbacks;
        if (!state.Spend(1))
            return true;
        if (closed) {
            if (c.ellipse)
                c.ellipse(points[0].x, points[0].y, r1, r2, state.user);
        } else if (angles.size() >= 2 && c.arc) {
            c.arc(points[0].x, points[0].y, r1, r2, angles[0], angles[1], ratio, state.user);
        }
        return true;
    }
    default:
        return CZR_FileGraphtecGsd_Shape::HandleTag(tag, state);
    }
}

void CZR_FileGraphtecGsd_Spline::Reset()
{
    CZR_FileGraphtecGsd_Shape::Reset();
    unknown13 = unknown15 = knotCount = 0;
    controlPoints.clear();
    knots.clear();
}

// The knots come last and set off the drawing, so tag 17 with their number and the tag 14 control
// points have to precede them. Points under tag 16 are kept in the shape's list but play no part
// in Draw.
bool CZR_FileGraphtecGsd_Spline::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    switch (tag) {
    case 13:
        unknown13 = static_cast<int32_t>(state.TakeInteger());
        return true;
    case 14: {
        const double x = state.TakeDouble();
        const double y = state.TakeDouble();
        if (controlPoints.size() < kMaxPoints)
            controlPoints.push_back(CZR_GsdPoint{x, state.pageHeight - y});
        return true;
    }
    case 15:
        unknown15 = static_cast<int32_t>(state.TakeInteger());
        return true;
    case 16:
        AppendPoint(state);
        return true;
    case 17:
        knotCount = static_cast<int32_t>(state.TakeInteger());
        return true;
    case 18:
        // The limit is four above that of the control points because a cubic curve needs n + 4
        // knots: a full list of 4096 points can still get its 4100.
        if (knots.size() < kMaxPoints + 4)
            knots.push_back(state.TakeDouble());
        // A negative count never draws. The sign is tested first because the cast to size_t would
        // turn it into a huge number.
        if (knotCount >= 0 && knots.size() >= static_cast<size_t>(knotCount))
            Draw(state);
        return true;
    default:
        return CZR_FileGraphtecGsd_Shape::HandleTag(tag, state);
    }
}

// Converts the B-spline into cubic Bezier pieces and sends those. The budget is charged twice: n +
// 2 before the curve is built, so that refused work is not done, and then one per piece, as their
// number is known only after the conversion.
void CZR_FileGraphtecGsd_Spline::Draw(CZR_FileGraphtecGsd_State& state)
{
    // A cubic B-spline needs four control points and n + 4 knots; anything less draws nothing.
    const size_t n = controlPoints.size();
    if (n < 4 || knots.size() < n + 4 || !state.Spend(n + 2))
        return;
    CZR_NuboBSplineCurve curve(static_cast<int64_t>(n));
    // The fills below write n + 4 knots without further checks, so the curve must have been given
    // exactly that many.
    if (curve.GetStatus() != 0 || curve.spline.knotCount != n + 4)
        return;
    for (size_t i = 0; i < n + 4; ++i)
        curve.spline.knots[i] = static_cast<float>(knots[i]);
    for (size_t i = 0; i < n; ++i) {
        // Control points lie flat as x, y pairs, so point 3 occupies floats 6 and 7.
        curve.spline.controlPoints[2 * i] = static_cast<float>(controlPoints[i].x);
        curve.spline.controlPoints[2 * i + 1] = static_cast<float>(controlPoints[i].y);
    }
    CZR_NuboBSplineCurve beziers(curve);
    if (beziers.GetStatus() != 0 || beziers.ToBeziers() != 0)
        return;
    const float* p = beziers.spline.controlPoints.get();
    const uint32_t groups = beziers.spline.controlPointCount / 4;
    if (groups == 0 || !state.Spend(groups))
        return;
    const CZR_FileGraphtecGsd_Callbacks& c = *state.callbacks;
    if (c.moveTo)
        c.moveTo(p[0], p[1], state.user);
    for (uint32_t g = 0; g < groups; ++g) {
        // A piece has four points, that is eight floats: 8 control points make 2 pieces, the
        // second starting at float 8. Its first point, q[0] and q[1], is not sent, because the
        // path already stands where the previous piece ended.
        const float* q = p + 8 * g;
        if (c.cubicTo)
            c.cubicTo(q[2], q[3], q[4], q[5], q[6], q[7], state.user);
    }
    if (closed) {
        if (c.endClosedPath)
            c.endClosedPath(state.user);
    } else if (c.endOpenPath) {
        c.endOpenPath(state.user);
    }
}

void CZR_FileGraphtecGsd_Text::Reset()
{
    CZR_FileGraphtecGsd_Shape::Reset();
    box[0] = box[1] = CZR_GsdPoint{};
    content.clear();
    faceName.clear();
    std::memset(values, 0, sizeof values);
}

// Tag 38 completes the text and hands the whole object over by reference, so the box, the string
// and the face name must be read before it. The strings are copied out of state.text at once
// because the next string record overwrites it.
bool CZR_FileGraphtecGsd_Text::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    switch (tag) {
    case 32: {
        const double w = state.TakeDouble();
        const double h = state.TakeDouble();
        box[0] = CZR_GsdPoint{};
        box[1] = CZR_GsdPoint{w, h};
        return true;
    }
    case 33:
        values[0] = static_cast<int32_t>(state.TakeInteger());
        return true;
    case 34:
        content = state.text;
        return true;
    case 35:
        faceName = state.text;
        return true;
    case 37:
        values[1] = static_cast<int32_t>(state.TakeInteger());
        return true;
    case 38:
        values[2] = static_cast<int32_t>(state.TakeInteger());
        values[3] = static_cast<int32_t>(state.TakeInteger());
        if (state.Spend(1) && state.callbacks->text)
            state.callbacks->text(*this, state.user);
        return true;
    default:
        return CZR_FileGraphtecGsd_Shape::HandleTag(tag, state);
    }
}

void CZR_FileGraphtecGsd_Image::Reset()
{
    CZR_FileGraphtecGsd_Shape::Reset();
    width = height = bitsPerPixel = 0;
    sizeX = sizeY = positionX = positionY = 0.0;
    unknown49 = 0;
    image.reset();
}

bool CZR_FileGraphtecGsd_Image::HandleTag(int tag, CZR_FileGraphtecGsd_State& state)
{
    switch (tag) {
    case 10: {
        const double x = state.TakeDouble();
        const double y = state.TakeDouble();
        // The position is turned into inches here, while sizeX and sizeY stay in millimetres; a
        // receiver has to convert only the size.
        positionX = x / 25.4;
        positionY = (state.pageHeight - y) / 25.4;
        break;
    }
    case 48:
        sizeX = state.TakeDouble();
        sizeY = state.TakeDouble();
        break;
    case 49:
        unknown49 = static_cast<int32_t>(state.TakeInteger());
        break;
    // The pixel block follows this record's value directly in the stream, outside the usual value
    // encoding, so it has to be read here before Parse goes on to the next tag. The callback runs
    // even if no picture came of it, with a null image.
    case 50:
        (void)state.TakeInteger();
        ReadPixels(state);
        if (state.Spend(1) && state.callbacks->image)
            state.callbacks->image(*this, state.user);
        break;
    default:
        break; // every other record is taken without effect
    }
    return true;
}

// Sets image only as its last step, so a return on the way leaves it null while width, height and
// depth still show what the file said.
void CZR_FileGraphtecGsd_Image::ReadPixels(CZR_FileGraphtecGsd_State& state)
{
    CZR_BitReader& reader = *state.reader;
    width = static_cast<int32_t>(reader.ReadUInt32());
    height = static_cast<int32_t>(reader.ReadUInt32());
    bitsPerPixel = static_cast<int32_t>(reader.ReadUInt32());
    (void)reader.ReadUInt16();
    image.reset();
    // Pixels are copied at their own depth; other depths, and sizes the data left cannot hold,
    // are skipped whole.
    if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return;
    const uint64_t b = static_cast<uint64_t>(bitsPerPixel) / 8;
    // Rows in the file are padded to a multiple of 4 bytes, while rows in the picture are packed:
    // 5 pixels of 24 bits take 15 bytes but occupy 16 in the file. The arithmetic is 64-bit
    // because the dimensions can each reach 31 bits.
    const uint64_t fileRow = (static_cast<uint64_t>(width) * b + 3) / 4 * 4;
    const uint64_t left = reader.GetValidLength() > reader.GetPosition() ? reader.GetValidLength() - reader.GetPosition() : 0;
    // This has to come before Create, or a few header bytes could ask for an enormous picture that
    // the data cannot fill.
    if (fileRow * static_cast<uint64_t>(height) > left)
        return;
    auto picture = std::make_unique<CZR_Image>();
    if (!picture->Create(width, height, bitsPerPixel))
        return;
    uint8_t* destination = picture->GetPixels();
    const size_t rowBytes = static_cast<size_t>(width) * b;
    for (int32_t row = 0; row < height; ++row) {
        uint32_t got = 0;
        CZR_ReaderBytes bytes = reader.ReadBytes(static_cast<uint32_t>(fileRow), &got, false);
        if (!bytes || got < fileRow)
            continue;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* s = bytes.get() + x * b;
            uint8_t* d = destination + x * b;
            // The first and third bytes of a pixel change places between file and picture; a
            // fourth byte, present at 32 bits, is carried over as it is.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            if (b == 4)
                d[3] = s[3];
        }
        destination += rowBytes;
    }
    image = std::move(picture);
}

// ---- Reader ------------------------------------------------------------------------------------

bool CZR_FileGraphtecGsd::ParseFile(const FilePath& path)
{
    CZR_BitReaderLittleEndian reader;
    if (!reader.OpenFile(path, CZR_BitReader::FlagLoadWhole))
        return false;
    const bool parsed = Parse(reader);
    reader.CloseFile();
    return parsed;
}

bool CZR_FileGraphtecGsd::ParseBuffer(const uint8_t* bytes, size_t size)
{
    // The reader takes a 32-bit length. Without this test a buffer of 4 GiB plus 10 bytes would be
    // opened as one of 10 bytes.
    if (!bytes || size > UINT32_MAX)
        return false;
    CZR_BitReaderLittleEndian reader;
    if (!reader.OpenBuffer(const_cast<uint8_t*>(bytes), static_cast<uint32_t>(size),
                           CZR_BitReader::FlagBorrowed))
        return false;
    return Parse(reader);
}

// The numbers of the previous record are cleared first, so leftovers cannot slip into this one;
// the text is not, and stays until the next string record. After the type comes a count byte, for
// example type 4 with count 2 followed by 16 bytes for a point.
bool CZR_FileGraphtecGsd::ReadValue(CZR_BitReader& reader, CZR_FileGraphtecGsd_State& state)
{
    state.integers.clear();
    state.doubles.clear();
    const uint8_t type = reader.ReadByte();
    if (type > 5)
        return false; // the count byte is read as the next record's tag
    const uint8_t count = reader.ReadByte();
    switch (type) {
    case 0:
        // Type 0 has no data after it: the count byte is itself the value.
        state.integers.push_back(count);
        break;
    case 1:
        for (int i = 0; i < count; ++i)
            state.integers.push_back(reader.ReadByte());
        break;
    case 2:
        for (int i = 0; i < count; ++i)
            state.integers.push_back(reader.ReadUInt16());
        break;
    case 3:
        for (int i = 0; i < count; ++i)
            state.integers.push_back(reader.ReadUInt32());
        break;
    case 4:
        for (int i = 0; i < count; ++i)
            state.doubles.push_back(reader.ReadDouble());
        break;
    case 5: {
        uint32_t got = 0;
        CZR_ReaderBytes bytes = count ? reader.ReadBytes(count, &got, false) : nullptr;
        state.text = bytes ? AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.get()), got)) : u"";
        break;
    }
    }
    return true;
}

// An open image gets every record until tag 53 closes it, including tags 0 and 1, so no other
// object can begin meanwhile. Otherwise the current shape is asked first, and only tags it
// declines can announce an object (0) or choose its shape (1).
void CZR_FileGraphtecGsd::HandleObjectRecord(int tag, CZR_FileGraphtecGsd_State& state)
{
    if (m_image) {
        if (tag == 53)
            m_image.reset();
        else
            m_image->HandleTag(tag, state);
        return;
    }
    if (m_shape && m_shape->HandleTag(tag, state))
        return;
    if (tag == 0) {
        (void)state.TakeInteger();
        if (state.Spend(1) && m_callbacks.beginObject)
            m_callbacks.beginObject(m_user);
    } else if (tag == 1) {
        // The old shape goes before the type is looked at, so an unknown type leaves no shape and
        // the records that follow are ignored instead of being added to the previous one.
        m_shape.reset();
        switch (state.TakeInteger()) {
        case 0:
            m_shape = std::make_unique<CZR_FileGraphtecGsd_Line>();
            break;
        case 1:
            m_shape = std::make_unique<CZR_FileGraphtecGsd_Polyline>();
            break;
        case 4:
            m_shape = std::make_unique<CZR_FileGraphtecGsd_Arc>();
            break;
        case 5:
            m_shape = std::make_unique<CZR_FileGraphtecGsd_Spline>();
            break;
        case 6:
            m_shape = std::make_unique<CZR_FileGraphtecGsd_Text>();
            break;
        case 7:
            m_shape = std::make_unique<CZR_FileGraphtecGsd_Rect>();
            break;
        case 8:
            m_image = std::make_unique<CZR_FileGraphtecGsd_Image>();
            m_image->Reset();
            break;
        case 9:
            m_shape = std::make_unique<CZR_FileGraphtecGsd_RoundedRect>();
            break;
        default:
            break;
        }
        if (m_shape)
            m_shape->Reset();
    }
}

bool CZR_FileGraphtecGsd::Parse(CZR_BitReader& reader)
{
    uint32_t got = 0;
    CZR_ReaderBytes signature = reader.ReadBytes(kSignatureSize, &got, false);
    if (!signature || got != kSignatureSize || std::memcmp(signature.get(), kSignature, kSignatureSize) != 0)
        return false;
    // The records start at a fixed offset, whatever the header holds after the signature.
    if (!reader.Seek(kHeaderSize))
        return true; // a header alone holds no drawing
    CZR_FileGraphtecGsd_State state;
    state.reader = &reader;
    state.callbacks = &m_callbacks;
    state.user = m_user;
    state.eventsLeft = kMaxEvents;
    m_shape.reset();
    m_image.reset();

    while (reader.GetPosition() < reader.GetValidLength()) {
        const int tag = reader.ReadByte();
        const int kind = reader.ReadByte();
        // The end record is recognised by its kind alone, before any attempt to read a value for
        // it.
        if (kind == kKindEnd)
            break;
        if (!ReadValue(reader, state))
            continue;
        switch (kind) {
        case kKindPage:
            if (tag == 3) {
                const double w = state.TakeDouble();
                const double h = state.TakeDouble();
                // An infinite or NaN height would spread to every y computed later, so such a page
                // is ignored and the earlier size stays.
                if (std::isfinite(w) && std::isfinite(h)) {
                    state.pageWidth = w;
                    state.pageHeight = h;
                }
            }
            break;
        case kKindObject:
            HandleObjectRecord(tag, state);
            break;
        case kKindStyle:
            if (tag == 5) {
                // This style record carries an extra block after its value: a length byte and that
                // many bytes. They must be stepped over, or they would be taken for records. If
                // the skip fails, moving to the end makes the loop stop.
                const uint8_t length = reader.ReadByte();
                if (length && !reader.Skip(length))
                    (void)reader.Seek(reader.GetValidLength());
            } else if (tag == 16) {
                const int32_t color = static_cast<int32_t>(state.TakeInteger());
                if (state.Spend(1) && m_callbacks.fillColor)
                    m_callbacks.fillColor(color, m_user);
            }
            break;
        default:
            break; // kinds 6, 8, 9 and unknown ones: the value is read and nothing kept is used
        }
        if (state.eventsLeft == 0)
            break;
    }
    m_shape.reset();
    m_image.reset();
    return true;
}
