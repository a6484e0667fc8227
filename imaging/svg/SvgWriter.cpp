/*
 * Builds an SVG document as text in memory and puts it on disk in one step at the end. Open checks
 * the target, writes the prologue and root start tag, then lets each root child write itself.
 * Containers pass the same writer down to their children, and further elements can be written to
 * it until Close adds the end tag and stores the file. All output passes through WriteText, which
 * drops text while no document is open. Elements refer to clip paths, masks and gradients by raw
 * pointer, so those objects have to be alive when the referring element is written.
 */
#include "imaging/svg/SvgWriter.h"

#include "core/Base64.h"
#include "core/TextConversion.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImagePng.h"

#include <charconv>
#include <cstring>

namespace svgtk {

namespace {

// Both counters run for the whole process and are not reset per document, so generated names stay
// distinct across documents. The increments are plain, so these objects have to be created on one
// thread at a time.
int g_nextClipPath = 1;
int g_nextGradient = 1;

void WriteHex(CZR_SvgWriter& writer, const uint8_t colour[3])
{
    // Six digits and the terminator fit. {255, 128, 0} gives FF8000.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour[0], colour[1], colour[2]);
    writer.WriteText(text);
}

void WriteReference(CZR_SvgWriter& writer, const char* before, const CZR_SvgObj* object, const char* after)
{
    writer.WriteText(before);
    // The name is escaped in the same way as the id attribute itself, so both read back as the
    // same text. An object whose Id() is null leaves the name blank.
    if (const std::u16string* id = object->Id())
        writer.WriteEscaped(*id);
    writer.WriteText(after);
}

// The four root or image coordinates: a space, the name, and the quoted value with its unit.
void WriteBox(CZR_SvgWriter& writer, const double values[4], int unit, bool forRoot)
{
    static const char* const names[4] = {"x", "y", "width", "height"};
    // Image boxes carry no unit and stay in user units. For the root, a unit outside 1 to 3 is
    // written as px, but only unit 0 is rounded.
    const char* unitText = !forRoot ? "" : unit == 1 ? "in" : unit == 2 ? "cm" : unit == 3 ? "mm" : "px";
    for (int i = 0; i < 4; ++i) {
        writer.WriteText(std::string(" ") + names[i] + "=\"");
        // Adding a half before the cut to an integer rounds pixel sizes: 99.6 becomes 100.1 and is
        // written as 100.
        if (forRoot && unit == 0)
            writer.WriteInt(static_cast<long long>(values[i] + 0.5));
        else
            writer.WriteDouble(values[i]);
        writer.WriteText(unitText);
        writer.WriteText("\"");
    }
}

} // namespace

CZR_SvgObj::~CZR_SvgObj() = default;

// The parameter owns the child, so a refused child is destroyed with it and the caller's pointer
// is already empty.
void CZR_SvgObj::Add(std::unique_ptr<CZR_SvgObj>) {}

void CZR_SvgObj::SetId(const WideStringBuffer&) {}

CZR_SvgPathCommand::~CZR_SvgPathCommand() = default;

// The number is fixed at construction. The id written here and the fill reference in
// CZR_SvgStyle::Write both append it to "grad", so the two have to keep the same prefix.
CZR_SvgGradient::CZR_SvgGradient(int gradientKind) : kind(gradientKind), number(g_nextGradient++) {}

void CZR_SvgGradient::AddStop(uint32_t colour, double offset, double opacity)
{
    // 0x336699 gives red 153, green 102, blue 51; the top byte is ignored. Stops are written in
    // the order they were added, and SVG expects their offsets not to decrease.
    stops.push_back({offset, uint8_t(colour & 255), uint8_t(colour >> 8 & 255), uint8_t(colour >> 16 & 255), opacity});
}

void CZR_SvgGradient::Write(CZR_SvgWriter& writer)
{
    // The constructor takes any kind, so an unknown one is stopped here before a tag is begun.
    if (kind != 0 && kind != 1)
        return;
    writer.WriteText(kind == 0 ? "<linearGradient id=\"grad" : "<radialGradient id=\"grad");
    writer.WriteInt(number);
    writer.WriteText("\" gradientUnits=\"userSpaceOnUse");
    // Each name passed in starts with the quote that closes the attribute before it. The last
    // attribute is therefore still open after the final value and is closed by the quote before
    // the tag's end.
    const auto value = [&](const char* name, double v) {
        writer.WriteText(name);
        writer.WriteDouble(v);
    };
    if (kind == 0) {
        value("\" x1=\"", x1);
        value("\" y1=\"", y1);
        value("\" x2=\"", x2);
        value("\" y2=\"", y2);
    } else {
        value("\" cx=\"", cx);
        value("\" cy=\"", cy);
        value("\" r=\"", r);
    }
    if (transformed) {
        value("\" gradientTransform=\"matrix(", transform[0]);
        // The first matrix number went out with the attribute name; the other three follow with a
        // comma each, and a zero translation completes the six that SVG's matrix() takes.
        for (int i = 1; i < 4; ++i)
            value(",", transform[i]);
        writer.WriteText(",0,0)");
    }
    writer.WriteText("\">");
    for (const Stop& stop : stops) {
        writer.WriteText("<stop offset=\"");
        writer.WriteDouble(stop.offset);
        char rgb[40];
        std::snprintf(rgb, sizeof rgb, "rgb(%d,%d,%d)", stop.red, stop.green, stop.blue);
        writer.WriteText(std::string("\" style=\"stop-color:") + rgb + ";stop-opacity:");
        writer.WriteDouble(stop.opacity);
        writer.WriteText("\" />");
    }
    writer.WriteText(kind == 0 ? "</linearGradient>" : "</radialGradient>");
}

void CZR_SvgStyle::Write(CZR_SvgWriter& writer)
{
    // The whole style is one attribute, so each property ends in a semicolon and the quote is
    // closed only at the end.
    writer.WriteText("style=\"fill-rule:evenodd;");
    // A plain fill wins when both fill flags are set. Without a usable fill, "none" has to be
    // spelled out, because SVG fills shapes with black by default.
    if (flags & kFill) {
        writer.WriteText("fill:#");
        WriteHex(writer, fill);
        writer.WriteText(";");
    } else if ((flags & kGradientFill) && gradient) {
        writer.WriteText("fill:url(#grad");
        writer.WriteInt(gradient->number);
        writer.WriteText(");");
    } else {
        writer.WriteText("fill:none;");
    }
    if (flags & kStroke) {
        writer.WriteText("stroke:#");
        WriteHex(writer, stroke);
        writer.WriteText(";");
    }
    if (flags & kStrokeWidth) {
        writer.WriteText("stroke-width:");
        writer.WriteDouble(strokeWidth);
        writer.WriteText(";");
    }
    // The range test guards the table index; a value outside it writes no property, which leaves
    // the viewer's inherited or default cap.
    if ((flags & kLineCap) && lineCap >= 0 && lineCap <= 2) {
        static const char* const caps[] = {"butt", "round", "square"};
        writer.WriteText(std::string("stroke-linecap:") + caps[lineCap] + ";");
    }
    if ((flags & kLineJoin) && lineJoin >= 0 && lineJoin <= 2) {
        static const char* const joins[] = {"miter", "round", "bevel"};
        writer.WriteText(std::string("stroke-linejoin:") + joins[lineJoin] + ";");
    }
    // SVG refuses a miter limit below 1.
    if ((flags & kMiterLimit) && miterLimit >= 1) {
        writer.WriteText("stroke-miterlimit:");
        writer.WriteDouble(miterLimit);
        writer.WriteText(";");
    }
    if (flags & kFontSize) {
        writer.WriteText("font-size:");
        writer.WriteInt(fontSize);
        writer.WriteText(";");
    }
    if (flags & kFontFamily) {
        writer.WriteText("font-family:");
        writer.WriteEscaped(fontFamily);
        writer.WriteText(";");
    }
    if (flags & kDashArray) {
        writer.WriteText("stroke-dasharray:");
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (i)
                writer.WriteText(",");
            writer.WriteDouble(dashes[i]);
        }
        writer.WriteText(";");
    }
    // The trailing space separates the style from the attribute that follows, such as the path's
    // d.
    writer.WriteText("\" ");
}

void CZR_SvgTransform::Write(CZR_SvgWriter& writer)
{
    writer.WriteText("transform=\"matrix(");
    // The third column is not written, as SVG takes it to be 0, 0, 1. A shift by (10, 20) sits in
    // m[2][0] and m[2][1] and gives matrix(1,0,0,1,10,20).
    const double values[6] = {m[0][0], m[0][1], m[1][0], m[1][1], m[2][0], m[2][1]};
    for (int i = 0; i < 6; ++i) {
        if (i)
            writer.WriteText(",");
        writer.WriteDouble(values[i]);
    }
    writer.WriteText(")\"");
}

// A clip path can be referred to without a call to SetId: the first one gets CLIP1, the next
// CLIP2.
CZR_SvgClipPath::CZR_SvgClipPath() : id(u"CLIP" + Utf8ToUtf16(std::to_string(g_nextClipPath++))) {}

void CZR_SvgClipPath::Add(std::unique_ptr<CZR_SvgObj> child)
{
    // Null children are dropped here, so Write can call each child without a test.
    if (child)
        children.push_back(std::move(child));
}

void CZR_SvgClipPath::SetId(const WideStringBuffer& text)
{
    // Null text clears the id, since a std::u16string cannot be built from a null pointer.
    id = text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

void CZR_SvgClipPath::Write(CZR_SvgWriter& writer)
{
    writer.WriteText("<clipPath id=\"");
    writer.WriteEscaped(id);
    writer.WriteText("\">\n");
    for (const auto& child : children)
        child->Write(writer);
    writer.WriteText("</clipPath>\n");
}

bool CZR_SvgImage::SetImage(const CZR_Image& image)
{
    png.clear();
    // The size is taken before encoding, so it changes even when encoding fails. In that case png
    // stays empty and Write falls back to the reference.
    width = image.GetWidth();
    height = image.GetHeight();
    std::vector<uint8_t> data;
    if (!EncodePngToMemory(image, data))
        return false;
    png = std::move(data);
    return true;
}

void CZR_SvgImage::Write(CZR_SvgWriter& writer)
{
    writer.WriteText("<image ");
    // The tag name already ends in a space, so this attribute has none in front, while the mask
    // and the box bring their own.
    if (clipPath)
        WriteReference(writer, "clip-path=\"url(#", clipPath, ")\"");
    if (mask)
        WriteReference(writer, " mask=\"url(#", mask, ")\"");
    const double box[4] = {x, y, width, height};
    WriteBox(writer, box, 0, false);
    writer.WriteText(" preserveAspectRatio=\"none\" ");
    if (transform)
        transform->Write(writer);
    if (!png.empty()) {
        CZR_Base64 base64;
        writer.WriteText(" xlink:href=\"data:image/png;base64,");
        // If encoding fails the data stays empty, but the attribute is still closed below and the
        // element remains well formed.
        if (base64.Encode(png.data(), png.size()))
            writer.WriteText(std::string(base64.Bytes().begin(), base64.Bytes().end()));
    } else {
        // The same attribute as with data: a quote before it would leave the element unreadable.
        writer.WriteText(" xlink:href=\"");
        writer.WriteEscaped(reference);
    }
    writer.WriteText("\"/>\n");
}

void CZR_SvgPathCommandMoveTo::Write(CZR_SvgWriter& writer)
{
    writer.WriteText(absolute ? "M " : "m ");
    writer.WriteDouble(x);
    writer.WriteText(" ");
    writer.WriteDouble(y);
    // The trailing space parts this number from whatever the next command writes.
    writer.WriteText(" ");
}

void CZR_SvgPathCommandLineTo::Write(CZR_SvgWriter& writer)
{
    writer.WriteText(absolute ? "L " : "l ");
    writer.WriteDouble(x);
    writer.WriteText(" ");
    writer.WriteDouble(y);
    writer.WriteText(" ");
}

void CZR_SvgPathCommandCubicCurve::Write(CZR_SvgWriter& writer)
{
    writer.WriteText(absolute ? "C " : "c ");
    // SVG's order for a cubic curve: first control point, second control point, end point.
    for (double value : {x1, y1, x2, y2, x, y}) {
        writer.WriteDouble(value);
        writer.WriteText(" ");
    }
}

void CZR_SvgPathCommandClosePath::Write(CZR_SvgWriter& writer)
{
    // No separator is needed, because the next command begins with a letter.
    writer.WriteText("z");
}

void CZR_SvgBasicShape::SetId(const WideStringBuffer& text)
{
    id = text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

void CZR_SvgPath::Write(CZR_SvgWriter& writer)
{
    writer.WriteText("<path ");
    if (!id.empty()) {
        writer.WriteText("id=\"");
        writer.WriteEscaped(id);
        writer.WriteText("\" ");
    }
    if (clipPath)
        WriteReference(writer, "clip-path=\"url(#", clipPath, ")\" ");
    if (mask)
        WriteReference(writer, "mask=\"url(#", mask, ")\" ");
    if (style)
        style->Write(writer);
    writer.WriteText("d=\"");
    // The commands are called without a test, and AddCommand does not filter them, so null must
    // not be added.
    for (const auto& command : commands)
        command->Write(writer);
    writer.WriteText("\"/>\n");
}

void CZR_SvgGroup::Add(std::unique_ptr<CZR_SvgObj> child)
{
    if (child)
        children.push_back(std::move(child));
}

void CZR_SvgGroup::SetId(const WideStringBuffer& text)
{
    id = text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

void CZR_SvgGroup::Write(CZR_SvgWriter& writer)
{
    writer.WriteText("<g id=\"");
    writer.WriteEscaped(id);
    // As with the gradient, each piece closes the quote before it and leaves its own open. The
    // quote before the tag's end closes the last one, whether that is the id, the clip path or the
    // mask.
    if (clipPath)
        WriteReference(writer, "\" clip-path=\"url(#", clipPath, ")");
    if (mask)
        WriteReference(writer, "\" mask=\"url(#", mask, ")");
    writer.WriteText("\">\n");
    for (const auto& child : children)
        child->Write(writer);
    writer.WriteText("</g>\n");
}

CZR_SvgWriter::~CZR_SvgWriter()
{
    // The result is lost here, so a caller that needs to know whether the file was written has to
    // call Close itself.
    Close();
}

bool CZR_SvgWriter::Open(const FilePath& path, CZR_SvgHeader& header)
{
    // Close also empties rootChildren, so children meant for the new document have to be added
    // after the earlier one is closed.
    if (m_open)
        (void)Close();
    m_failed = false;
    m_buffer.clear();
    if (path.IsEmpty() || path.IsFolder())
        return false;
    const FilePath folder(path.GetFolder(false));
    // An empty folder part is let through; only a named folder that is not there refuses the path.
    if (!folder.IsEmpty() && !folder.IsFolder())
        return false;
    // The document is kept until Close, which replaces the target only with the whole file.
    m_path = path;
    // Has to be set before the first WriteText, which would otherwise drop the text.
    m_open = true;
    WriteText("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    if (!comment.empty()) {
        WriteText("<!-- ");
        WriteText(Utf16ToUtf8(comment));
        WriteText(" -->\n");
    }
    WriteText("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
              "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n");
    // The xlink namespace is declared here because images write their data or reference as
    // xlink:href.
    WriteText("<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
    // Each extra attribute is copied unescaped after a space, so it has to be a complete
    // name="value".
    for (const std::string* extra : {&extraAttribute1, &extraAttribute2})
        if (!extra->empty())
            WriteText(" " + *extra);
    const double box[4] = {header.x, header.y, header.width, header.height};
    WriteBox(*this, box, header.unit, true);
    const double viewWidth = header.width * header.viewBoxFactor;
    const double viewHeight = header.height * header.viewBoxFactor;
    header.viewBoxX = 0;
    header.viewBoxY = 0;
    // The header gets the view box cut to whole numbers, while the text keeps the fraction: a
    // width of 8.5 with factor 2.5 stores 21 and writes 21.25.
    header.viewBoxWidth = double(static_cast<long long>(viewWidth));
    header.viewBoxHeight = double(static_cast<long long>(viewHeight));
    WriteText(" viewBox=\"0 0 ");
    WriteDouble(viewWidth);
    WriteText(" ");
    WriteDouble(viewHeight);
    WriteText("\" xml:space=\"preserve\">\n");
    // Root children are written once, at this point; one added later does not reach the document.
    for (const auto& child : rootChildren)
        child->Write(*this);
    return true;
}

bool CZR_SvgWriter::Close()
{
    rootChildren.clear();
    if (!m_open)
        return !m_failed;
    // The end tag has to go out while m_open is still true, or WriteText would drop it.
    WriteText("\n</svg>");
    m_open = false;
    const bool written = m_path.WriteAllBytes(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    return written && !m_failed;
}

void CZR_SvgWriter::WriteText(const char* text)
{
    if (!m_open || !text)
        return;
    m_buffer.append(text);
}

void CZR_SvgWriter::WriteText(const std::string& text)
{
    if (m_open)
        m_buffer.append(text);
}

void CZR_SvgWriter::WriteDouble(double value)
{
    char text[64];
    // to_chars ignores the locale, so the decimal sign stays a point, and it writes no terminator.
    // Six significant digits are kept: 1234567 becomes 1.23457e+06.
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
    *result.ptr = '\0';
    WriteText(text);
}

void CZR_SvgWriter::WriteInt(long long value)
{
    WriteText(std::to_string(value));
}

void CZR_SvgWriter::WriteEscaped(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The index then stands
            // on the second half, which is why the pair is later taken from i - 1 and i.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            continue; // half a pair is no character
        }
        // Inside the switch, continue moves on to the next character of the loop. Line breaks
        // become references because a parser would turn raw ones in an attribute into spaces.
        switch (c) {
        case '\n':
            out += "&#x0a;";
            continue;
        case '\r':
            out += "&#x0d;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '&':
            out += "&amp;";
            continue;
        case '\'':
            out += "&apos;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        default:
            break;
        }
        // This has to come before the bit 7 test, which 0xFFFE and 0xFFFF would pass and so be
        // written as references.
        if ((c < 0x20 && c != '\t') || c == 0xFFFE || c == 0xFFFF)
            continue; // XML 1.0 has no such characters, not even as references
        // Only bit 7 is tested, not the size of the code point: U+00E9 becomes &#xe9; while U+0100
        // has the bit clear and goes out as UTF-8.
        if (c & 0x80) {
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#x%02x;", unsigned(c));
            out += reference;
        } else {
            out += Utf16ToUtf8(c > 0xFFFF ? std::u16string{text[i - 1], text[i]} : std::u16string(1, char16_t(c)));
        }
    }
    WriteText(out);
}

} // namespace svgtk
