// PDF and EPS artwork inks what the reference readers ink: each file is imported, drawn by the
// program's own picture exporter and its inked pixels compared (intersection over union) with
// pdftocairo's picture of the same file. The reference goes through Ghostscript first (EPS into
// PDF; a PDF rewritten), with text filtered out and every line width set to 0, so both pictures
// show strokes as hairlines and no text. The files are made at test time by rsvg-convert and by
// Ghostscript's own writers.
//
// By hand, over a whole corpus: NUBO_IMPORT_INK_CORPUS=1 also builds files from the placement
// fixtures, Ghostscript's EPS output of them and the PDF and EPS files Debian installed under
// /usr/share; NUBO_IMPORT_INK_DIR=<folder> adds every .pdf, .eps, .ps and .ai file below a folder.
// The per-file IoU and the count per kind at IoU 0.95 are printed; nothing is asserted.
// NUBO_IMPORT_INK_PICTURES=<folder> keeps both pictures of every file there.
// NUBO_IMPORT_INK_SECOND=1 also measures each file against a second opinion (poppler reading the
// PDF itself; Ghostscript's own rasteriser for EPS) and the two references against each other.

#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/PdfTestDocuments.h"
#include "tests/formats/SvgPlacementFixtures.h"

#include "cutjob/export/NuboImageExporter.h"
#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "tests/support/TestSandbox.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace unity_ImportInkReferenceTest {

namespace {

constexpr double kMatch = 0.95;
// A pixel darker than this (of 255) holds ink: any paint, light colours included, against the
// white paper; the faint fringe of an anti-aliased edge does not.
constexpr double kInkLevel = 224.0;
// Ink of one picture is matched by any mark darker than this in the other: a line thinner than a
// pixel is ink on one side of the threshold or the other depending on where the pixel grid cuts
// it, and two renderers cut it at different places.
constexpr double kMarkLevel = 240.0;
// Both pictures are lined up by the boxes of their marks; a rounding of either box is taken up
// by trying shifts of up to this many pixels.
constexpr int kShift = 2;

enum class Kind { Pdf, Eps };

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink; // one byte per pixel, 1 = inked
    std::vector<uint8_t> marked; // 1 = darker than kMarkLevel
    int left = 0, top = 0, right = -1, bottom = -1; // ink box, inclusive; empty when right < left
    int markLeft = 0, markTop = 0; // the marks' box, which lines the pictures up
    bool Empty() const { return right < left; }
};

Picture InkOf(cairo_surface_t* surface)
{
    Picture picture;
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    picture.ink.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    picture.marked.assign(picture.ink.size(), 0);
    picture.left = picture.markLeft = picture.width;
    picture.top = picture.markTop = picture.height;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = data + y * stride + x * 4;
            double b = p[0], g = p[1], r = p[2];
            if (format == CAIRO_FORMAT_ARGB32) {
                // Premultiplied over white paper.
                const double a = p[3];
                b += 255.0 - a;
                g += 255.0 - a;
                r += 255.0 - a;
            }
            const double level = 0.114 * b + 0.587 * g + 0.299 * r;
            if (level >= kMarkLevel)
                continue;
            picture.marked[static_cast<size_t>(y) * picture.width + x] = 1;
            picture.markLeft = std::min(picture.markLeft, x);
            picture.markTop = std::min(picture.markTop, y);
            if (level >= kInkLevel)
                continue;
            picture.ink[static_cast<size_t>(y) * picture.width + x] = 1;
            picture.left = std::min(picture.left, x);
            picture.right = std::max(picture.right, x);
            picture.top = std::min(picture.top, y);
            picture.bottom = std::max(picture.bottom, y);
        }
    return picture;
}

// The marks grown by one pixel in every direction.
std::vector<uint8_t> Grown(const Picture& picture)
{
    std::vector<uint8_t> grown(picture.marked.size(), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!picture.marked[static_cast<size_t>(y) * picture.width + x])
                continue;
            for (int gy = std::max(0, y - 1); gy <= std::min(picture.height - 1, y + 1); ++gy)
                for (int gx = std::max(0, x - 1); gx <= std::min(picture.width - 1, x + 1); ++gx)
                    grown[static_cast<size_t>(gy) * picture.width + gx] = 1;
        }
    return grown;
}

// How many inked pixels of one picture have a mark of the other within one pixel, the other moved
// by (dx, dy): its pixel (x + dx, y + dy) lies over our (x, y).
long Matched(const Picture& one, const Picture& other, const std::vector<uint8_t>& otherGrown, int dx, int dy)
{
    long matched = 0;
    for (int y = one.top; y <= one.bottom; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= other.height)
            continue;
        const uint8_t* a = &one.ink[static_cast<size_t>(y) * one.width];
        const uint8_t* b = &otherGrown[static_cast<size_t>(ty) * other.width];
        for (int x = one.left; x <= one.right; ++x) {
            const int tx = x + dx;
            if (tx >= 0 && tx < other.width)
                matched += a[x] & b[tx];
        }
    }
    return matched;
}

// The IoU of the two pictures' ink, lined up by the boxes of their marks (best over small shifts). An
// inked pixel counts as shared when the other picture has a mark within one pixel of it, so that a
// hairline that the two renderers put on neighbouring pixels of the grid is the same line; for
// pictures that agree exactly this is the plain IoU.
double InkIoU(const Picture& ours, const Picture& theirs)
{
    if (ours.Empty() && theirs.Empty())
        return 1.0;
    if (ours.Empty() || theirs.Empty())
        return 0.0;
    long theirCount = 0, ourCount = 0;
    for (uint8_t v : theirs.ink)
        theirCount += v;
    for (uint8_t v : ours.ink)
        ourCount += v;
    const std::vector<uint8_t> ourGrown = Grown(ours);
    const std::vector<uint8_t> theirGrown = Grown(theirs);
    double best = 0.0;
    for (int sy = -kShift; sy <= kShift; ++sy)
        for (int sx = -kShift; sx <= kShift; ++sx) {
            const int dx = theirs.markLeft - ours.markLeft + sx;
            const int dy = theirs.markTop - ours.markTop + sy;
            const long shared = Matched(ours, theirs, theirGrown, dx, dy) + Matched(theirs, ours, ourGrown, -dx, -dy);
            // The shared share of both counts is Dice's coefficient; IoU = D / (2 - D).
            const double dice = double(shared) / double(ourCount + theirCount);
            best = std::max(best, dice / (2.0 - dice));
        }
    return best;
}

// Line widths of an uncompressed content stream set to 0, each number blanked in place so that
// every byte offset of the file stays where it was.
void ZeroLineWidths(std::string& pdf)
{
    size_t at = 0;
    while ((at = pdf.find(" w", at)) != std::string::npos) {
        const size_t end = at;
        at += 2;
        if (at < pdf.size() && !std::isspace(static_cast<unsigned char>(pdf[at])))
            continue;
        size_t begin = end;
        while (begin > 0 && (std::isdigit(static_cast<unsigned char>(pdf[begin - 1])) || pdf[begin - 1] == '.' ||
                             pdf[begin - 1] == '-'))
            --begin;
        if (begin == end || (begin > 0 && !std::isspace(static_cast<unsigned char>(pdf[begin - 1]))))
            continue;
        pdf[begin] = '0';
        for (size_t i = begin + 1; i < end; ++i)
            pdf[i] = ' ';
    }
}

bool IsPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsPdfDelimiter(char c)
{
    return IsPdfSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

// The text objects (BT to ET) of the content streams written without a filter blanked in place, as
// the line widths are. Ghostscript's own text filter drops text before the glyphs advance the
// current point, so that artwork placed after text (a box round a word) would land elsewhere.
void BlankTextObjects(std::string& pdf)
{
    size_t at = 0;
    while ((at = pdf.find("stream", at)) != std::string::npos) {
        const size_t keyword = at;
        at += 6;
        if (keyword >= 3 && pdf.compare(keyword - 3, 3, "end") == 0)
            continue;
        const size_t dictionary = pdf.rfind("obj", keyword);
        if (dictionary == std::string::npos || pdf.substr(dictionary, keyword - dictionary).find("/Filter") != std::string::npos)
            continue;
        const size_t end = pdf.find("endstream", at);
        if (end == std::string::npos)
            return;
        size_t textStart = std::string::npos;
        for (size_t i = at; i < end;) {
            const char c = pdf[i];
            if (c == '(') { // a string, with nested brackets and escapes
                int depth = 0;
                for (; i < end; ++i) {
                    if (pdf[i] == '\\')
                        ++i;
                    else if (pdf[i] == '(')
                        ++depth;
                    else if (pdf[i] == ')' && --depth == 0)
                        break;
                }
                ++i;
            } else if (c == '%') {
                while (i < end && pdf[i] != '\n' && pdf[i] != '\r')
                    ++i;
            } else if (IsPdfDelimiter(c)) {
                ++i;
            } else {
                size_t tokenEnd = i;
                while (tokenEnd < end && !IsPdfDelimiter(pdf[tokenEnd]))
                    ++tokenEnd;
                const std::string token = pdf.substr(i, tokenEnd - i);
                if (token == "ID") { // an inline picture's data runs to EI
                    const size_t data = pdf.find("EI", tokenEnd);
                    tokenEnd = data == std::string::npos || data > end ? end : data + 2;
                } else if (token == "BT") {
                    textStart = i;
                } else if (token == "ET" && textStart != std::string::npos) {
                    for (size_t k = textStart; k < tokenEnd; ++k)
                        if (pdf[k] != '\n' && pdf[k] != '\r')
                            pdf[k] = ' ';
                    textStart = std::string::npos;
                }
                i = tokenEnd;
            }
        }
        at = end + 9;
    }
}

// The reference picture at 96 dots per inch (one pixel a document unit), from Ghostscript's PDF
// of the file with its text filtered out, drawn by pdftocairo.
bool ReferencePicture(const std::filesystem::path& file, Kind kind, const std::filesystem::path& work,
                      Picture& picture)
{
    const std::filesystem::path pdf = work / "reference.pdf";
    std::vector<std::string> gs = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                   "-dCompressPages=false", "-dFirstPage=1", "-dLastPage=1"};
    // PostScript text moves the current point as it is shown: it is written and blanked afterwards.
    if (kind == Kind::Pdf)
        gs.push_back("-dFILTERTEXT");
    if (kind == Kind::Eps) {
        gs.push_back("-dEPSCrop");
        // A file without a bounding box is drawn on the importer's page, not on whatever paper
        // the machine's settings give Ghostscript.
        gs.push_back("-sPAPERSIZE=letter");
        // Ghostscript draws a page the way it is set up; only its PDF writer turns pages whose text
        // runs sideways, and the text is filtered out of the reference anyway.
        gs.push_back("-dAutoRotatePages=/None");
    }
    gs.push_back("-o");
    gs.push_back(pdf.string());
    gs.push_back(file.string());
    if (RunCapturing(gs, work / "gs.out", work / "gs.err") != 0)
        return false;
    std::string bytes = ReadFileText(pdf);
    if (kind == Kind::Eps)
        BlankTextObjects(bytes);
    ZeroLineWidths(bytes);
    WriteFileText(pdf, bytes);
    const std::filesystem::path stem = work / "reference";
    if (RunCapturing({"pdftocairo", "-png", "-r", "96", "-singlefile", pdf.string(), stem.string()},
                     work / "cairo.out", work / "cairo.err") != 0)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create_from_png((stem.string() + ".png").c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    if (const char* keep = std::getenv("NUBO_IMPORT_INK_PICTURES"))
        cairo_surface_write_to_png(surface, (std::filesystem::path(keep) / (file.filename().string() + "-ref.png")).c_str());
    picture = InkOf(surface);
    cairo_surface_destroy(surface);
    return true;
}

// A second opinion, from a reader other than the one the reference goes through: a PDF read by
// poppler itself (only unpacked by qpdf, so its text and line widths can be blanked as above); an
// EPS drawn by Ghostscript's own rasteriser, text filtered and every line width 0, in place of its
// PDF writer and pdftocairo.
bool SecondReferencePicture(const std::filesystem::path& file, Kind kind, const std::filesystem::path& work,
                            Picture& picture)
{
    const std::filesystem::path png = work / "second.png";
    std::filesystem::remove(png);
    if (kind == Kind::Pdf) {
        const std::filesystem::path unpacked = work / "second.pdf";
        // qpdf says 3 for a file it read with warnings.
        const int unpackedStatus = RunCapturing({"qpdf", "--decrypt", "--qdf", "--object-streams=disable",
                                                 "--decode-level=generalized", file.string(), unpacked.string()},
                                                work / "qpdf.out", work / "qpdf.err");
        if (unpackedStatus != 0 && unpackedStatus != 3)
            return false;
        std::string bytes = ReadFileText(unpacked);
        BlankTextObjects(bytes);
        ZeroLineWidths(bytes);
        WriteFileText(unpacked, bytes);
        const std::filesystem::path stem = work / "second";
        if (RunCapturing({"pdftocairo", "-png", "-r", "96", "-f", "1", "-l", "1", "-singlefile", unpacked.string(),
                          stem.string()},
                         work / "cairo.out", work / "cairo.err") != 0)
            return false;
    } else {
        // Strokes drawn as hairlines where they are drawn, so strokepath still outlines the real
        // width; an EPS without showpage is shown by the one after it, pages after the first
        // dropped.
        for (int page = 1; page <= 2; ++page)
            std::filesystem::remove(work / ("second-" + std::to_string(page) + ".png"));
        if (RunCapturing({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pnggray", "-r96", "-dEPSCrop",
                          "-sPAPERSIZE=letter", "-dFILTERTEXT", "-o", (work / "second-%d.png").string(), "-c",
                          "/stroke { gsave 0 systemdict /setlinewidth get exec systemdict /stroke get exec grestore "
                          "newpath } bind def",
                          "-f", file.string(), "-c", "showpage"},
                         work / "gs.out", work / "gs.err") != 0)
            return false;
        std::error_code moved;
        std::filesystem::rename(work / "second-1.png", png, moved);
        if (moved)
            return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    if (const char* keep = std::getenv("NUBO_IMPORT_INK_PICTURES"))
        cairo_surface_write_to_png(surface,
                                   (std::filesystem::path(keep) / (file.filename().string() + "-second.png")).c_str());
    picture = InkOf(surface);
    cairo_surface_destroy(surface);
    return true;
}

// Who wrote the file, as it says in its first few kilobytes.
std::string ProducerOf(const std::filesystem::path& file)
{
    const std::string head = ReadFileText(file).substr(0, 8192);
    for (const char* key : {"%%Creator:", "/Producer", "/Creator"}) {
        const size_t at = head.find(key);
        if (at == std::string::npos)
            continue;
        std::string value = head.substr(at + std::strlen(key), 60);
        value = value.substr(0, value.find_first_of("\r\n"));
        for (char& c : value)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
                c = '?';
        return value;
    }
    return "?";
}

void InstallRasterImporters()
{
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
}

// Our picture: the file imported, put on a page and drawn by the picture exporter at 96 dots per
// inch, cropped to the objects. An import that gives nothing is an empty picture.
bool OurPicture(const std::filesystem::path& file, Kind kind, Picture& picture)
{
    std::unique_ptr<CZR_NuboObject> result;
    if (kind == Kind::Pdf) {
        CZR_NuboObjectImporterPdf importer;
        result = importer.ImportPage(PathOf(file), 0, 0);
    } else {
        CZR_NuboObjectImporterPs importer;
        result = importer.Import(PathOf(file), 0);
    }
    if (!result) {
        picture = Picture{};
        return true;
    }
    CZR_NuboDocument document;
    document.SetOrientation(kMatVertical, false);
    CZR_NuboPage* page = document.AddPage(true);
    if (!page->AddObject(result, 0, nullptr))
        return false;
    InstallRasterImporters();
    CZR_NuboImageRenderOptions options;
    options.cropToObjects = true;
    options.marginX = options.marginY = 0.1;
    CZR_NuboImageExporter exporter;
    if (!exporter.Setup(&document, page, options) || !exporter.Render())
        return false;
    cairo_surface_t* surface = exporter.GetContext().GetSurface();
    if (const char* keep = std::getenv("NUBO_IMPORT_INK_PICTURES"))
        cairo_surface_write_to_png(surface, (std::filesystem::path(keep) / (file.filename().string() + "-ours.png")).c_str());
    picture = InkOf(surface);
    return true;
}

struct Measured {
    bool ok = false;
    bool blank = false; // the reference holds no ink (a program, not a page, or only text)
    double iou = 0.0;
    // With a second opinion: whether it could be made, ours against it, and the two references.
    bool second = false;
    double iouSecond = 0.0;
    double references = 0.0;
};

Measured Measure(const std::filesystem::path& file, Kind kind, const std::filesystem::path& work,
                 bool secondOpinion = false)
{
    Measured measured;
    Picture theirs, ours;
    if (!ReferencePicture(file, kind, work, theirs) || !OurPicture(file, kind, ours))
        return measured;
    measured.ok = true;
    measured.blank = theirs.Empty();
    measured.iou = InkIoU(ours, theirs);
    Picture second;
    if (secondOpinion && SecondReferencePicture(file, kind, work, second)) {
        measured.second = true;
        measured.iouSecond = InkIoU(ours, second);
        measured.references = InkIoU(theirs, second);
    }
    return measured;
}

std::string SvgDocument(const std::string& size, const std::string& content)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' " + size + ">" + content + "</svg>";
}

// The table of the suite: small drawings that cover fills (coloured, even-odd, curved), strokes,
// transforms and a clipped slice, each written by cairo as PDF and as EPS.
std::vector<SvgFixture> TableDrawings()
{
    return {
        {"fills", SvgDocument("width='220' height='160'",
                              "<rect x='10' y='10' width='90' height='60' fill='#c03030'/>"
                              "<circle cx='160' cy='50' r='40' fill='#3050ff'/>"
                              "<path d='M20 90 L120 90 L70 150 Z' fill='#f0d020'/>"
                              "<path fill-rule='evenodd' d='M140 100 h60 v50 h-60 z M155 110 h30 v30 h-30 z'/>")},
        {"strokes-and-turns", SvgDocument("width='200' height='180'",
                                          "<g transform='rotate(15 100 90)'><rect x='30' y='30' width='120' "
                                          "height='40' fill='none' stroke='black' stroke-width='3'/>"
                                          "<path d='M20 120 C60 60 120 180 180 110' fill='none' stroke='green' "
                                          "stroke-width='2'/></g><ellipse cx='100' cy='150' rx='60' ry='15'/>")},
        // A viewport that shows a slice of its drawing: cairo writes all of it and clips to its box.
        {"slice", SvgDocument("width='90' height='180' viewBox='0 0 65 65' preserveAspectRatio='xMidYMin slice'",
                              "<path d='M5 5 L60 5 L60 20 L20 20 L20 60 L5 60 Z'/><circle cx='45' cy='45' r='12'/>")},
    };
}

// A PostScript page for Ghostscript's own writers: procedures, loops and a turned square.
constexpr const char* kPostScriptPage = "%!PS-Adobe-3.0 EPSF-3.0\n"
                                        "%%BoundingBox: 0 0 220 160\n"
                                        "%%EndComments\n"
                                        "/box { newpath 0 0 moveto 40 0 lineto 40 40 lineto 0 40 lineto closepath } def\n"
                                        "0.2 0.4 0.8 setrgbcolor\n"
                                        "gsave 20 20 translate box fill grestore\n"
                                        "gsave 120 40 translate 30 rotate box fill grestore\n"
                                        "0 setgray 0 1 4 { 20 mul 10 add 120 moveto 10 30 rlineto 10 -30 rlineto "
                                        "closepath fill } for\n"
                                        "showpage\n%%EOF\n";

bool ToolsAvailable()
{
    return ProgramAvailable("gs") && ProgramAvailable("pdftocairo") && ProgramAvailable("rsvg-convert");
}

struct CorpusFile {
    std::filesystem::path path;
    Kind kind;
    std::string origin;
};

// Files of another program made from the SVG drawings: cairo's PDF and EPS, and Ghostscript's EPS
// (eps2write), PostScript (ps2write) and PDF (ps2pdf) of cairo's EPS.
void AddMadeFiles(const std::vector<SvgFixture>& drawings, const std::filesystem::path& folder, bool withGhostscript,
                  std::vector<CorpusFile>& files)
{
    int index = 0;
    for (const SvgFixture& drawing : drawings) {
        const std::string stem = std::to_string(index++) + "-" + drawing.name;
        const std::filesystem::path svg = folder / (stem + ".svg");
        WriteFileText(svg, drawing.svg);
        const std::filesystem::path pdf = folder / (stem + "-cairo.pdf");
        const std::filesystem::path eps = folder / (stem + "-cairo.eps");
        if (ProgramSucceeds({"rsvg-convert", "-f", "pdf", "-o", pdf.string(), svg.string()}))
            files.push_back({pdf, Kind::Pdf, "cairo"});
        if (!ProgramSucceeds({"rsvg-convert", "-f", "eps", "-o", eps.string(), svg.string()}))
            continue;
        files.push_back({eps, Kind::Eps, "cairo"});
        if (!withGhostscript)
            continue;
        const std::filesystem::path gsEps = folder / (stem + "-eps2write.eps");
        const std::filesystem::path gsPdf = folder / (stem + "-ps2pdf.pdf");
        if (ProgramSucceeds({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=eps2write", "-o", gsEps.string(),
                             eps.string()}))
            files.push_back({gsEps, Kind::Eps, "eps2write"});
        // ps2write's PostScript places its page by the page device's size.
        const std::filesystem::path gsPs = folder / (stem + "-ps2write.ps");
        if (ProgramSucceeds({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ps2write", "-dEPSCrop", "-o",
                             gsPs.string(), eps.string()}))
            files.push_back({gsPs, Kind::Eps, "ps2write"});
        if (ProgramSucceeds({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-dEPSCrop", "-o",
                             gsPdf.string(), eps.string()}))
            files.push_back({gsPdf, Kind::Pdf, "ps2pdf"});
    }
}

bool KindOfName(const std::filesystem::path& path, Kind& kind)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".pdf") {
        kind = Kind::Pdf;
        return true;
    }
    if (ext == ".eps" || ext == ".ps" || ext == ".ai" || ext == ".epsf") {
        kind = Kind::Eps;
        return true;
    }
    return false;
}

void AddFolder(const std::filesystem::path& root, const std::string& origin, const std::filesystem::path& unpackTo,
               std::vector<CorpusFile>& files)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        std::filesystem::path path = it->path();
        Kind kind;
        if (path.extension() == ".gz" && KindOfName(path.stem(), kind)) {
            const std::filesystem::path unpacked = unpackTo / (std::to_string(files.size()) + "-" + path.stem().string());
            if (std::system(("gzip -dc '" + path.string() + "' > '" + unpacked.string() + "'").c_str()) != 0)
                continue;
            path = unpacked;
        } else if (!KindOfName(path, kind)) {
            continue;
        }
        // Ghostscript's and the fonts' own resources are programs, not pages.
        const std::string text = path.string();
        if (text.find("/Resource/") != std::string::npos || text.find("/vim") != std::string::npos)
            continue;
        files.push_back({path, kind, origin});
    }
}

} // namespace

TEST(ImportInkReference, CairoAndGhostscriptFilesInkWhatPdftocairoInks)
{
    if (!ToolsAvailable())
        GTEST_SKIP() << "needs gs (ghostscript), pdftocairo (poppler-utils) and rsvg-convert (librsvg2-bin)";
    const std::filesystem::path folder = TestFolder();
    std::vector<CorpusFile> files;
    AddMadeFiles(TableDrawings(), folder, false, files);
    // Ghostscript's own EPS and PDF of a PostScript page.
    const std::filesystem::path page = folder / "page.eps";
    WriteFileText(page, kPostScriptPage);
    const std::filesystem::path gsEps = folder / "page-eps2write.eps";
    const std::filesystem::path gsPdf = folder / "page-ps2pdf.pdf";
    ASSERT_TRUE(ProgramSucceeds(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=eps2write", "-o", gsEps.string(), page.string()}));
    ASSERT_TRUE(ProgramSucceeds({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-dEPSCrop", "-o",
                                 gsPdf.string(), page.string()}));
    files.push_back({page, Kind::Eps, "written"});
    files.push_back({gsEps, Kind::Eps, "eps2write"});
    files.push_back({gsPdf, Kind::Pdf, "ps2pdf"});
    // ps2write's PostScript reads the page device's size to place its page.
    const std::filesystem::path gsPs = folder / "page-ps2write.ps";
    ASSERT_TRUE(ProgramSucceeds(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ps2write", "-o", gsPs.string(), page.string()}));
    files.push_back({gsPs, Kind::Eps, "ps2write"});
    ASSERT_EQ(files.size(), 10u);
    for (const CorpusFile& file : files) {
        SCOPED_TRACE(file.path.filename().string());
        const Measured measured = Measure(file.path, file.kind, folder);
        ASSERT_TRUE(measured.ok) << "the reference or our picture could not be made";
        EXPECT_GE(measured.iou, kMatch);
    }
}

// What the prologues of other producers ask of the interpreter, one small file each made after
// their constructs: a Windows printer driver's (the device's product and rendering dictionary,
// forms drawn with execform), CorelDRAW's (overprint queries, user paths filled and stroked) and
// MATLAB's (ISOLatin1Encoding, findencoding, arrays defined with bind def) and the barcode
// writer's (a resource category of its own, its procedures found as resources) and dvips's with a
// pstricks figure (TeX's prologue asking the product, a special's saved state and dictionaries,
// Ghostscript's opacity operators looked for and not found). Each inks what Ghostscript inks.
TEST(ImportInkReference, ProducerProloguesInkWhatGhostscriptInks)
{
    if (!ToolsAvailable())
        GTEST_SKIP() << "needs gs (ghostscript), pdftocairo (poppler-utils) and rsvg-convert (librsvg2-bin)";
    const struct {
        const char* name;
        const char* text;
    } files[] = {
        {"pscript5.eps", R"PS(%!PS-Adobe-3.0 EPSF-3.0
%%Creator: PScript5.dll Version 5.2.2
%%BoundingBox: 0 0 200 100
%%EndComments
%%BeginProlog
/NTPSOct95 100 dict dup begin/t{true}bind def/f{false}bind def/d{def}bind def
statusdict begin product pop revision pop serialnumber pop end
/setjobname where{pop(drawing)setjobname}if
/findcolorrendering where{pop/RelativeColorimetric findcolorrendering pop pop}if
realtime pop
end def
%%EndProlog
%%Page: 1 1
NTPSOct95 begin
/Form1 << /FormType 1 /BBox [0 0 50 50] /Matrix [1 0 0 1 10 10] /PaintProc { pop 0 0 1 setrgbcolor 0 0 50 50 rectfill } bind >> def
Form1 execform
gsave 100 20 translate Form1 execform grestore
end
showpage
%%EOF
)PS"},
        {"coreldraw.eps", R"PS(%!PS-Adobe-3.0 EPSF-3.0
%%Creator: CorelDRAW
%%BoundingBox: 0 0 200 100
%%EndComments
%%BeginProlog
/wCorel13Dict 300 dict def wCorel13Dict begin
/@ss{currentoverprint currentoverprintmode}bind def
/@sv{/$ov currentoverprint def}bind def
/$shared currentshared def
end
%%EndProlog
wCorel13Dict begin
@sv
0 setgray {0 0 200 100 setbbox 10 10 moveto 90 10 lineto 50 80 lineto closepath} ufill
{0 0 200 100 setbbox 110 10 moveto 190 10 lineto 150 80 lineto closepath} 4 setlinewidth [1 0 0 1 0 0] ustroke
end
showpage
%%EOF
)PS"},
        {"matlab.eps", R"PS(%!PS-Adobe-2.0 EPSF-1.2
%%Creator: MATLAB, The MathWorks, Inc.
%%BoundingBox: 0 0 200 100
%%EndComments
/MathWorks 160 dict begin
/bdef {bind def} bind def
/ISOLatin1Encoding where {pop /WindowsLatin1Encoding 256 array bdef
 ISOLatin1Encoding WindowsLatin1Encoding copy pop} if
/FMS {/Helvetica findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall
 /Encoding ISOLatin1Encoding def currentdict end /Helvetica-ISO exch definefont pop} bdef
/MP {gsave newpath moveto lineto lineto closepath fill grestore} bdef
currentdict end def
MathWorks begin
FMS
1 0 0 setrgbcolor 10 10 190 10 100 90 MP
/Helvetica-ISO findfont 12 scalefont setfont 20 40 moveto (x) show
/StandardEncoding findencoding pop
end
showpage
%%EOF
)PS"},
        {"bwipp.eps", R"PS(%!PS-Adobe-3.0 EPSF-3.0
%%Creator: Barcode Writer in Pure PostScript
%%BoundingBox: 0 0 200 100
%%EndComments
%%BeginProlog
%%BeginResource: Category uk.co.terryburton.bwipp 0.0 2024010100 0 0
currentglobal
true setglobal
/Generic /Category findresource dup length 1 add dict copy dup /InstanceType /packedarraytype put
/uk.co.terryburton.bwipp exch /Category defineresource pop
setglobal
%%EndResource
%%BeginResource: uk.co.terryburton.bwipp renlinear 0.0 2024010100 0 0
/setpacking where {pop currentpacking true setpacking} if
10 dict
dup /renlinear {
    20 dict begin
    /args exch def
    args {def} forall
    /x 10 def
    bars {
        dup cvi 48 sub 2 mul /w exch def
        x 10 w 60 rectfill
        /x x w add 2 add def
    } forall
    end
} bind put
begin
/renlinear dup load /uk.co.terryburton.bwipp defineresource pop
end
/setpacking where {pop setpacking} if
%%EndResource
%%BeginResource: uk.co.terryburton.bwipp code2of5 0.0 2024010100 0 0
/setpacking where {pop currentpacking true setpacking} if
10 dict
dup /renlinear dup /uk.co.terryburton.bwipp findresource put
begin
/code2of5 {
    20 dict begin
    /barcode exch def
    /codes [ barcode { 48 sub 1 add 10 2 string cvrs } forall ] def
    << /bars (12131412314213121) >>
    //renlinear exec
    end
} bind def
/code2of5 dup load /uk.co.terryburton.bwipp defineresource pop
end
/setpacking where {pop setpacking} if
%%EndResource
%%EndProlog
gsave
(0123) /code2of5 /uk.co.terryburton.bwipp findresource exec
grestore
showpage
%%EOF
)PS"},
        {"dvips.eps", R"PS(%!PS-Adobe-2.0 EPSF-2.0
%%Creator: dvips(k) 2022.1 Copyright 2022 Radical Eye Software
%%BoundingBox: 72 600 200 720
%%DocumentFonts:
%%EndComments
%%BeginProcSet: tex.pro 0 0
/TeXDict 300 dict def TeXDict begin/N{def}def/B{bind def}N/S{exch}N/X{S
N}B/A{dup}B/TR{translate}N/isls false N/vsize 11 72 mul N/hsize 8.5 72
mul N/landplus90{false}def/@rigin{isls{[0 1 -1 0 0 0]concat}if 72
Resolution div 72 VResolution div neg scale isls{landplus90{VResolution
72 div vsize mul 0 exch}{Resolution -72 div hsize mul 0}ifelse TR}if
Resolution VResolution vsize -72 div 1 add mul TR[matrix currentmatrix{A
A round sub abs 0.00001 lt{round}if}forall round exch round exch]
setmatrix}N/@landscape{/isls true N}B/@manualfeed{statusdict/manualfeed
true put}B/@copies{/#copies X}B/@start{userdict/start-hook known{
start-hook}if pop/VResolution X/Resolution X 1000 div/DVImag X/IEn 256
array N 2 string 0 1 255{IEn S A 360 add 36 4 index cvrs cvn put}for pop
65781.76 div/vsize X 65781.76 div/hsize X}N/RMat[1 0 0 -1 0 0]N/BDot 260
string N/Rx 0 N/Ry 0 N/V{}B/RV statusdict begin/product where{pop false[
(Display)(NeXT)(LaserWriter 16/600)]{A length product length le{A length
product exch 0 exch getinterval eq{pop true exit}if}{pop}ifelse}forall}{
false}ifelse end{{gsave TR -.1 .1 TR 1 1 scale Rx Ry false RMat{BDot}
imagemask grestore}}{{gsave TR -.1 .1 TR Rx Ry scale 1 1 false RMat{BDot}
imagemask grestore}}ifelse B/QV{gsave newpath transform round exch round
exch itransform moveto Rx 0 rlineto 0 Ry neg rlineto Rx neg 0 rlineto
fill grestore}B/a{moveto}B/bos{/SS save N}B/eos{SS restore}B/bop{userdict
/bop-hook known{bop-hook}if/SI save N @rigin 0 0 moveto/V matrix
currentmatrix A 1 get A mul exch 0 get A mul add .99 lt{/QV}{/RV}ifelse
load def pop pop}N/eop{SI restore userdict/eop-hook known{eop-hook}if
showpage}N/v{/Ry X/Rx X currentpoint V}B end
%%EndProcSet
%%BeginProcSet: special.pro 0 0
TeXDict begin/SDict 200 dict N SDict begin/@SpecialDefaults{/hs 612 N
/vs 792 N/ho 0 N/vo 0 N/hsc 1 N/vsc 1 N/ang 0 N/CLIP 0 N/rwiSeen false N
/rhiSeen false N/letter{}N/note{}N/a4{}N/legal{}N}B/@scaleunit 100 N
/normalscale{Resolution 72 div VResolution 72 div neg scale}N end
/@beginspecial{SDict begin/SpecialSave save N gsave normalscale
currentpoint TR @SpecialDefaults count/ocount X/dcount countdictstack N}
N/@setspecial{CLIP 1 eq{newpath 0 0 moveto hs 0 rlineto 0 vs rlineto hs
neg 0 rlineto closepath clip}if ho vo TR hsc vsc scale ang rotate
/showpage{}N/erasepage{}N/setpagedevice{pop}N/copypage{}N newpath}N
/@endspecial{count ocount sub{pop}repeat countdictstack dcount sub{end}
repeat grestore SpecialSave restore end}N/@defspecial{SDict begin}N
/@fedspecial{end}B end
%%EndProcSet
%%BeginProcSet: pstricks.pro 0 0
/tx@Dict 200 dict def tx@Dict begin/ADict 25 dict def/CM{matrix
currentmatrix}bind def/SLW/setlinewidth load def/CLW/currentlinewidth load
def/CP/currentpoint load def/ML{matrix currentmatrix}bind def/STV{CM dup
dup 1 get exch 0 get div abs 1 exch div dup scale}bind def
/Pst@opacity systemdict/.setopacityalpha known{/.setopacityalpha load}{{pop}}ifelse def
/Pst@blend systemdict/.setblendmode known{/.setblendmode load}{{pop}}ifelse def
/Line{counttomark 2 idiv/n ED n 2 mul -2 roll moveto n 1 sub{lineto}
repeat}def/Frame{/y2 ED/x2 ED/y1 ED/x1 ED x1 y1 moveto x2 y1
lineto x2 y2 lineto x1 y2 lineto closepath}def/ED{exch def}def end
%%EndProcSet
TeXDict begin 40258431 52099146 1000 600 600 (fig.dvi) @start
%%Page: 1 1
1 0 bop 300 300 a
@beginspecial @setspecial
tx@Dict begin 1 Pst@opacity /Normal Pst@blend 2 SLW 0 0 1 setrgbcolor
0 0 80 60 Frame gsave fill grestore 0 setgray stroke
mark 0 0 40 -30 80 0 Line stroke cleartomark end
@endspecial 300 800 a 400 20 v
eop
end
%%Trailer
%%EOF
)PS"},
    };
    const std::filesystem::path folder = TestFolder();
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::filesystem::path file = folder / f.name;
        WriteFileText(file, f.text);
        const Measured measured = Measure(file, Kind::Eps, folder);
        ASSERT_TRUE(measured.ok) << "the reference or our picture could not be made";
        EXPECT_GE(measured.iou, kMatch);
    }
}

// Transparency that decides what shows, in small pages made byte by byte: soft masks of the
// graphics state (luminosity and alpha, ended by /None) and colour-key masks of pictures.
TEST(ImportInkReference, MaskedPdfContentInksWhatPdftocairoInks)
{
    if (!ToolsAvailable())
        GTEST_SKIP() << "needs gs (ghostscript), pdftocairo (poppler-utils) and rsvg-convert (librsvg2-bin)";
    using pdftest::PagePdf;
    using pdftest::Stream;
    const std::string disc = "100 90 m 122 90 140 72 140 50 c 140 28 122 10 100 10 c 78 10 60 28 60 50 c "
                             "60 72 78 90 100 90 c f";
    auto maskGroup = [](const std::string& content) {
        return Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency /CS /DeviceGray >>",
                      content);
    };
    std::string quarters;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            quarters += (x < 32) == (y < 16) ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3);
    struct Case {
        const char* name;
        std::string content;
        std::string resources;
        std::vector<std::string> objects; // from 5
    };
    const std::string states = "<< /ExtGState << /M << /SMask << /S /Luminosity /G 5 0 R >> >> "
                               "/A << /SMask << /S /Alpha /G 5 0 R >> >> /N << /SMask /None >> >> >>";
    const Case cases[] = {
        // White paints what shows; black painted after it takes it away again.
        {"luminosity disc", "q /M gs 0 0 1 rg 0 0 200 100 re f Q", states, {maskGroup("1 g " + disc)}},
        {"luminosity frame", "q /M gs 0 0 1 rg 0 0 200 100 re f Q", states,
         {maskGroup("1 g 10 10 180 80 re f 0 g 50 30 100 40 re f")}},
        // Alpha: black paint shows as much as white.
        {"alpha disc", "q /A gs 1 0 0 rg 0 0 200 100 re f Q", states, {maskGroup("0 g " + disc)}},
        // The mask ends with /None and with the restore of its state.
        {"ended", "q /M gs 0 0 1 rg 0 0 200 100 re f /N gs 0 0 30 100 re f Q 170 0 30 100 re f", states,
         {maskGroup("1 g " + disc)}},
        // The mask's group and its paint in CalRGB and CalGray, which read as their components:
        // white shows.
        {"luminosity disc in CalRGB", "q /M gs 0 0 1 rg 0 0 200 100 re f Q", states,
         {Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Group << /S /Transparency /CS [/CalRGB "
                 "<< /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] >>] >> /Resources << /ColorSpace << /C "
                 "[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] >>] /G [/CalGray << /WhitePoint "
                 "[0.9505 1 1.089] >>] >> >>",
                 "/C cs 1 1 1 sc " + disc + " /G cs 1 sc 0 0 20 20 re f")}},
        // Cells of 10 points written in units of 0.0075 point, as Inkscape writes them.
        {"tiling pattern of a small matrix", "/Pattern cs /P scn 0 0 200 100 re f",
         "<< /Pattern << /P 5 0 R >> >>",
         {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1333.333333 1333.333333] /XStep "
                 "1333.333333 /YStep 1333.333333 /Matrix [0.0075 0 0 0.0075 0 0] /Resources << >>",
                 "0 0 1 rg 0 0 800 800 re f")}},
        // Two quarters of red pixels made transparent by their colour's range.
        {"colour key", "q 200 0 0 100 0 0 cm /P Do Q", "<< /XObject << /P 5 0 R >> >>",
         {Stream("/Type /XObject /Subtype /Image /Width 64 /Height 32 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                 "/Mask [250 255 0 5 0 5]",
                 quarters)}},
    };
    const std::filesystem::path folder = TestFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / (std::string(c.name) + ".pdf");
        WriteFileText(file, PagePdf(c.content, c.resources, c.objects));
        const Measured measured = Measure(file, Kind::Pdf, folder);
        ASSERT_TRUE(measured.ok) << "the reference or our picture could not be made";
        EXPECT_GE(measured.iou, kMatch);
    }
}

TEST(ImportInkReference, WholeCorpusByHand)
{
    const char* dir = std::getenv("NUBO_IMPORT_INK_DIR");
    const char* corpus = std::getenv("NUBO_IMPORT_INK_CORPUS");
    if (!dir && !corpus)
        GTEST_SKIP() << "by hand: NUBO_IMPORT_INK_CORPUS=1 and/or NUBO_IMPORT_INK_DIR=<folder>";
    if (!ToolsAvailable())
        GTEST_SKIP() << "needs gs, pdftocairo and rsvg-convert";
    // NUBO_IMPORT_INK_SECOND=1: every file also against a second opinion (needs qpdf).
    const bool secondOpinion = std::getenv("NUBO_IMPORT_INK_SECOND") && ProgramAvailable("qpdf");
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path made = folder / "made";
    std::filesystem::create_directories(made);
    std::vector<CorpusFile> files;
    if (corpus) {
        std::vector<SvgFixture> drawings = TableDrawings();
        for (SvgFixture& fixture : SvgPlacementFixtures())
            drawings.push_back(std::move(fixture));
        AddMadeFiles(drawings, made, true, files);
        AddFolder("/usr/share", "debian", made, files);
    }
    if (dir)
        AddFolder(dir, "folder", made, files);
    struct Row {
        std::string name;
        std::string origin;
        Kind kind;
        Measured measured;
    };
    std::vector<Row> rows;
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work);
    for (const CorpusFile& file : files) {
        Row row{file.path.string(), file.origin, file.kind, Measure(file.path, file.kind, work, secondOpinion)};
        std::printf("%-6s %.3f %-10s %s%s\n", row.kind == Kind::Pdf ? "pdf" : "eps", row.measured.iou,
                    row.origin.c_str(), row.name.c_str(),
                    !row.measured.ok ? "  (no reference)" : row.measured.blank ? "  (blank reference)" : "");
        if (secondOpinion)
            std::printf("       second %s ours %.3f references %.3f producer %s\n", row.measured.second ? "ok" : "none",
                        row.measured.iouSecond, row.measured.references, ProducerOf(file.path).c_str());
        std::fflush(stdout);
        rows.push_back(row);
    }
    std::map<std::string, std::pair<int, int>> counts; // kind and origin -> matching, measured
    for (const Row& row : rows) {
        // Files that the reference cannot read or draws nothing of are not counted.
        if (!row.measured.ok || row.measured.blank)
            continue;
        const std::string kind = row.kind == Kind::Pdf ? "pdf" : "eps";
        for (const std::string& key : {kind, kind + " " + row.origin}) {
            counts[key].second += 1;
            counts[key].first += row.measured.iou >= kMatch;
        }
    }
    for (const auto& [key, count] : counts)
        std::printf("%-20s %d of %d at IoU %.2f\n", key.c_str(), count.first, count.second, kMatch);
}

} // namespace unity_ImportInkReferenceTest
