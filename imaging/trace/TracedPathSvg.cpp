/*
 * Walks a potrace path tree and appends it as SVG path commands inside a fixed document frame,
 * which can then be written to a file. The writer's fields act as a pen: each command is expressed
 * relative to currentX and currentY and then moves them, and lastCommand decides whether a letter
 * is needed. A move must therefore come before the segments of a curve.
 */
#include "imaging/trace/TracedPathSvg.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"

#include <charconv>
#include <cstdio>
#include <potracelib.h>

void AppendFixed3(std::string& out, double value)
{
    char buffer[64];
    // The text is not null-terminated, so it is appended by its end pointer. A number too long for
    // the buffer, such as 1e70, is written as 0.000.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 3);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
    else
        out += "0.000";
}

namespace {

void AppendPair(std::string& out, double x, double y)
{
    AppendFixed3(out, x);
    out += ' ';
    AppendFixed3(out, y);
    out += ' ';
}

int SizeOf(double value)
{
    // The range is tested before the cast because converting a double that int cannot hold is
    // undefined. 99.9 gives 99; 0.5, NaN and values too large give 1.
    const int size = (value >= 1.0 && value < 2147483647.0) ? int(value) : 0;
    return size == 0 ? 1 : size;
}

} // namespace

void TracedPathSvgWriter::MoveTo(std::string& out, double x, double y)
{
    out += 'M';
    AppendPair(out, x, y);
    currentX = x;
    currentY = y;
    lastCommand = 'M';
}

void TracedPathSvgWriter::MoveToRelative(std::string& out, double x, double y)
{
    out += 'm';
    AppendPair(out, x - currentX, y - currentY);
    currentX = x;
    currentY = y;
    lastCommand = 'm';
}

void TracedPathSvgWriter::CurveTo(std::string& out, double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (lastCommand != 'c')
        out += 'c';
    // All three points are relative to the start of the curve, so the pen may move only after the
    // last pair is written.
    AppendPair(out, x1 - currentX, y1 - currentY);
    AppendPair(out, x2 - currentX, y2 - currentY);
    AppendPair(out, x3 - currentX, y3 - currentY);
    currentX = x3;
    currentY = y3;
    lastCommand = 'c';
}

void TracedPathSvgWriter::LineTo(std::string& out, double x, double y)
{
    if (lastCommand != 'l')
        out += 'l';
    AppendPair(out, x - currentX, y - currentY);
    currentX = x;
    currentY = y;
    lastCommand = 'l';
}

void TracedPathSvgWriter::Segments(std::string& out, const potrace_curve_s& curve)
{
    const double s = Scale();
    for (int i = 0; i < curve.n; ++i) {
        const potrace_dpoint_t* c = curve.c[i];
        // A potrace corner has its vertex in c[1] and its end in c[2], with c[0] unused; a curve
        // segment has two control points and its end.
        if (curve.tag[i] == POTRACE_CORNER) {
            LineTo(out, c[1].x * s, c[1].y * s);
            LineTo(out, c[2].x * s, c[2].y * s);
        } else {
            CurveTo(out, c[0].x * s, c[0].y * s, c[1].x * s, c[1].y * s, c[2].x * s, c[2].y * s);
        }
    }
    // Closing returns the SVG pen to the start of the sub-path. That is the end point of the last
    // segment, which currentX and currentY already hold, so they need no update.
    out += "z ";
}

void TracedPathSvgWriter::WriteCurve(std::string& out, const potrace_curve_s& curve)
{
    if (curve.n <= 0)
        return;
    const double s = Scale();
    MoveToRelative(out, curve.c[curve.n - 1][2].x * s, curve.c[curve.n - 1][2].y * s);
    Segments(out, curve);
}

// Children of an outline are its holes, and children of a hole are islands, which are outlines
// again and handled by recursion. Only depth 0 opens and closes the element, so deeper calls add
// to the same path data.
void TracedPathSvgWriter::WritePathTree(std::string& out, const potrace_path_s* list, int depth)
{
    if (depth == 0)
        out += "<path d=\"";
    const double s = Scale();
    for (const potrace_path_t* p = list; p; p = p->sibling) {
        const potrace_curve_t& curve = p->curve;
        if (curve.n > 0) {
            MoveTo(out, curve.c[curve.n - 1][2].x * s, curve.c[curve.n - 1][2].y * s);
            Segments(out, curve);
        }
        for (const potrace_path_t* hole = p->childlist; hole; hole = hole->sibling)
            WriteCurve(out, hole->curve);
        for (const potrace_path_t* hole = p->childlist; hole; hole = hole->sibling)
            WritePathTree(out, hole->childlist, depth + 1);
    }
    if (depth == 0)
        out += "\"/>\n";
}

// Height comes before width, and both are doubles, so swapped arguments would still compile.
std::string TracedPathSvgWriter::Document(const potrace_path_s* tree, double height, double width, bool flipped)
{
    lastCommand = 0;
    const int w = SizeOf(width);
    const int h = SizeOf(height);
    std::string out;
    out += "<?xml version=\"1.0\" standalone=\"no\"?>\n";
    out += "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n";
    out += " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n";
    out += "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n";
    const std::string ws = std::to_string(w);
    const std::string hs = std::to_string(h);
    out += " width=\"" + ws + "pt\" height=\"" + hs + "pt\" viewBox=\"0 0 " + ws + " " + hs + "\"\n";
    out += " >\n";
    out += "<g transform=\"";
    // Maps y to height - y: with height 100, y = 0 lands at 100 and y = 100 at 0.
    if (flipped)
        out += "translate(0," + hs + ") scale(1.000000,-1.000000)";
    else
        out += "scale(1.000000,1.000000)";
    out += "\"\n";
    out += "fill=\"#000000\" stroke=\"none\">\n";
    WritePathTree(out, tree, 0);
    out += "</g>\n";
    out += "</svg>\n";
    return out;
}

bool TracedPathSvgWriter::WriteFile(const FilePath& path, const potrace_path_s* tree, double height, double width,
                                    bool flipped)
{
    const std::string text = Document(tree, height, width, flipped);
    const std::string name = Utf16ToUtf8(path.GetText());
    if (name.empty())
        return false;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a failed write, and a failed close counts as failure because
    // buffered text may be written only then.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
