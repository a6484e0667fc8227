// Object drawing next to plain cairo on the same paths, and glyph loading next to a plain
// FreeType load-and-decompose loop over the same font: the goals are within 1.5x and 3x.

#include "core/GraphicsContext.h"
#include "document/NuboObject.h"
#include "text/NuboObjectGlyph.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

namespace {

// Times shape drawing and glyph loading, each beside a bare library loop doing comparable work.
// Both drawing benchmarks get their boxes from MakeShapes; one calls Draw on each shape, the other
// walks the same nodes straight into cairo. On the glyph side, CharactersOf fixes the list of
// codes, which LoadEveryGlyphOf turns into glyph objects and the FreeType baseline loads and
// decomposes itself. Shapes, surfaces, fonts and code lists are built before the timed loops, so
// one iteration is a full pass over all shapes or all codes.
constexpr int kShapes = 10000;
constexpr int kSurface = 2000;
const char* const kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

class BenchShape : public CZR_NuboObject {
public:
    BenchShape() { m_kind = kObjectKindShape; }
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override { return std::make_unique<BenchShape>(); }
};

// Rounded-corner boxes spread over the surface: lines and curves.
std::vector<std::unique_ptr<BenchShape>> MakeShapes()
{
    std::vector<std::unique_ptr<BenchShape>> shapes;
    shapes.reserve(kShapes);
    for (int i = 0; i < kShapes; ++i) {
        // The modulus keeps a 30 x 25 box inside the surface: the largest x is 1959, so the right
        // edge is at 1989. For i = 53 the box lands at x = 1961 % 1960 = 1 and y = 2809 % 1960 =
        // 849. Positions repeat after 1960 shapes, so the boxes lie about five deep.
        const double x = (i * 37) % (kSurface - 40);
        const double y = (i * 53) % (kSurface - 40);
        auto shape = std::make_unique<BenchShape>();
        auto* path = new CZR_NuboSubPath();
        path->MoveTo(x + 5, y);
        path->LineTo(x + 25, y);
        // Both control points sit on the corner (x + 30, y), which bends the curve from (x + 25,
        // y) round to (x + 30, y + 10).
        path->CubicTo(x + 30, y, x + 30, y + 5, x + 30, y + 10);
        path->LineTo(x + 30, y + 25);
        path->LineTo(x, y + 25);
        // The last edge, from (x, y + 25) back to (x + 5, y), has no LineTo of its own; it comes
        // from closing the path, as cairo_close_path does in the plain version.
        path->closed = 1;
        shape->OwnPathList().AddSubPath(path);
        shape->SetFillColor(0x3366CC);
        shape->SetStrokeType(1);
        shape->SetStrokeColor(0);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

void BM_DrawShapesThroughDraw(benchmark::State& state)
{
    auto shapes = MakeShapes();
    CZR_NuboGraphicsContext context;
    if (!context.CreateSurface(kSurface, kSurface, kSurfaceArgb32)) {
        state.SkipWithError("no surface");
        return;
    }
    for (auto _ : state)
        for (auto& shape : shapes)
            shape->Draw(context, 0x3, 0, 0);
}
BENCHMARK(BM_DrawShapesThroughDraw)->Unit(benchmark::kMillisecond);

void BM_DrawShapesPlainCairo(benchmark::State& state)
{
    auto shapes = MakeShapes();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSurface, kSurface);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        for (auto& shape : shapes) {
            cairo_save(cr);
            cairo_new_path(cr);
            for (const CZR_NuboSubPath* sub : shape->OwnPathList().SubPaths()) {
                const NodeVector& nodes = sub->Nodes();
                // The first node starts the sub-path, so at least one node must exist; MakeShapes
                // gives each sub-path several.
                cairo_move_to(cr, nodes[0]->x, nodes[0]->y);
                // The step depends on the node: a control node takes itself and the next two as
                // one curve and moves on by 3, any other node is a line and moves on by 1. The
                // bounds test keeps a control node too near the end from reading past the vector.
                for (size_t i = 1; i < nodes.size();) {
                    if (nodes[i]->IsControl() && i + 2 < nodes.size()) {
                        cairo_curve_to(cr, nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                                       nodes[i + 2]->y);
                        i += 3;
                    } else {
                        cairo_line_to(cr, nodes[i]->x, nodes[i]->y);
                        ++i;
                    }
                }
                cairo_close_path(cr);
            }
            // The same colour as MakeShapes' 0x3366CC with red in the low byte: 0xCC / 255 = 0.8,
            // 0x66 / 255 = 0.4, 0x33 / 255 = 0.2.
            cairo_set_source_rgba(cr, 0.8, 0.4, 0.2, 1.0);
            // Keeps the path for the stroke below; a plain cairo_fill would clear it and leave
            // nothing to outline.
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 1.0);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawShapesPlainCairo)->Unit(benchmark::kMillisecond);

std::vector<FT_ULong> CharactersOf(FT_Face face)
{
    std::vector<FT_ULong> out;
    FT_UInt index = 0;
    // FreeType reports the end of the character map with glyph index 0, not with a special code,
    // so the loop tests index. Codes above 0xFFFF are left out because a glyph request takes a
    // 16-bit character.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index))
        if (code <= 0xFFFF)
            out.push_back(code);
    return out;
}

// Every character of the font's character map loaded as a glyph, one new glyph each.
void LoadEveryGlyphOf(CZR_NuboFont& font, benchmark::State& state)
{
    const std::vector<FT_ULong> codes = CharactersOf(font.GetCachedFace());
    for (auto _ : state) {
        for (FT_ULong code : codes) {
            CZR_NuboObjectGlyph glyph;
            CZR_NuboGlyphRequest request;
            request.character = static_cast<uint16_t>(code);
            request.font = &font;
            benchmark::DoNotOptimize(glyph.LoadGlyph(request));
        }
    }
    // Counts the characters asked for in one iteration, whatever LoadGlyph returned for them.
    state.counters["glyphs"] = static_cast<double>(codes.size());
}

void BM_LoadEveryGlyph(benchmark::State& state)
{
    CZR_NuboFont font;
    WideStringBuffer path;
    path.AssignUtf8(kFontFile);
    if (!font.CreateFromFile(FilePath(path.GetText()))) {
        state.SkipWithError("no Liberation Sans");
        return;
    }
    LoadEveryGlyphOf(font, state);
}
BENCHMARK(BM_LoadEveryGlyph)->Unit(benchmark::kMillisecond);

// The same characters through the installed font "Arial" names (fontconfig finds the file).
void BM_LoadEveryGlyphOfASystemFont(benchmark::State& state)
{
    CZR_NuboFont font;
    // The face is tested as well because LoadEveryGlyphOf passes it straight on to CharactersOf.
    if (!font.CreateByName(u"Arial") || !font.GetCachedFace()) {
        state.SkipWithError("no font for Arial");
        return;
    }
    LoadEveryGlyphOf(font, state);
}
BENCHMARK(BM_LoadEveryGlyphOfASystemFont)->Unit(benchmark::kMillisecond);

// Serves both move_to and line_to, which share a signature. The user pointer is the running count,
// and returning 0 lets FT_Outline_Decompose carry on to the next segment.
int Count(const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int CountConic(const FT_Vector*, const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}
int CountCubic(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user)
{
    ++*static_cast<long*>(user);
    return 0;
}

void BM_PlainFreeTypeDecompose(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontFile, 0, &face) != 0) {
        state.SkipWithError("no Liberation Sans");
        return;
    }
    const std::vector<FT_ULong> codes = CharactersOf(face);
    // Zeroing also sets shift and delta to 0, so the callbacks would receive coordinates
    // unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = Count;
    funcs.line_to = Count;
    funcs.conic_to = CountConic;
    funcs.cubic_to = CountCubic;
    long segments = 0;
    for (auto _ : state) {
        for (FT_ULong code : codes) {
            // Unscaled loading gives outlines in font units, so no character size has to be set on
            // the face first. A glyph that fails to load is passed over.
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0)
                FT_Outline_Decompose(&face->glyph->outline, &funcs, &segments);
        }
    }
    benchmark::DoNotOptimize(segments);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_PlainFreeTypeDecompose)->Unit(benchmark::kMillisecond);

} // namespace
