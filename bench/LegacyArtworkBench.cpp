// Version-1 artwork: reading and converting 2,000 generated glyphs (half of them shadowed), and
// the shadows alone next to Clipper offsetting the same outlines by the same distance. Compare
// the per_glyph counters of LegacyShadows and ClipperOffsetSameOutlines.

#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/XmlReader.h"
#include "document/NuboObjectRoot.h"
#include "formats/legacy/CricutContentReader.h"
#include "formats/legacy/CricutObjectGlyph.h"

namespace {

// The count must divide evenly by kGlyphsPerGroup: 2000 / 10 gives 200 groups. A remainder would
// be left out of the generated content while the per_glyph counter still divided by the full
// count.
constexpr int kGlyphs = 2000;
constexpr int kGlyphsPerGroup = 10;
// The shadow distance of the default shadow size 3 on an em of 1024.
constexpr double kShadowDistance = (3.0 / 100.0 + 0.001) * 1024.0;

// A "c" point starts a cubic, the two "co" points after it are its controls, and the next point is
// its end. An "l" point starts a straight edge. The types are string literals, so copied points
// can share the pointer.
struct Point {
    double x, y;
    const char* type;
};
using Contour = std::vector<Point>;

// A letter-like outline of variant v (glyph n has variant n / 2, so shadowed and plain glyphs both
// take every variant): a ring of cubics ("O"), a polygon with a notch ("L"), a
// triangle with a hole ("A") or a star of lines.
std::vector<Contour> Outline(int v)
{
    // Distance of a control point from its curve point, as a fraction of the radius. Each cubic
    // then covers a quarter of the ellipse.
    const double k = 0.5522847498;
    auto ellipse = [&](double cx, double cy, double rx, double ry, bool reverse) {
        Contour c;
        // Mirroring in y makes the contour run the other way round. A ring needs that for its
        // inner contour, so that offsetting treats it as a hole.
        const double s = reverse ? -1.0 : 1.0;
        c.push_back({cx + rx, cy, "c"});
        c.push_back({cx + rx, cy + s * k * ry, "co"});
        c.push_back({cx + k * rx, cy + s * ry, "co"});
        c.push_back({cx, cy + s * ry, "c"});
        c.push_back({cx - k * rx, cy + s * ry, "co"});
        c.push_back({cx - rx, cy + s * k * ry, "co"});
        c.push_back({cx - rx, cy, "c"});
        c.push_back({cx - rx, cy - s * k * ry, "co"});
        c.push_back({cx - k * rx, cy - s * ry, "co"});
        c.push_back({cx, cy - s * ry, "c"});
        c.push_back({cx + k * rx, cy - s * ry, "co"});
        c.push_back({cx + rx, cy - s * k * ry, "co"});
        // The start point is repeated as a line point. It gives the fourth cubic, which starts at
        // index 9, its end at index 12.
        c.push_back({cx + rx, cy, "l"});
        return c;
    };
    switch (v % 4) {
    case 0:
        return {ellipse(512, 512, 420, 480, false), ellipse(512, 512, 300, 360, true)};
    case 1:
        return {{{100, 0, "l"}, {300, 0, "l"}, {300, 800, "l"}, {900, 800, "l"}, {900, 1000, "l"}, {100, 1000, "l"}}};
    case 2:
        return {{{512, 0, "l"}, {1000, 1000, "l"}, {24, 1000, "l"}},
                {{512, 300, "l"}, {400, 700, "l"}, {624, 700, "l"}}};
    default: {
        Contour star;
        // Ten corners 36 degrees apart, with radius 500 at even i and 200 at odd i. The first is
        // the top tip (512, 12), the next the inner corner near (629.6, 350.2).
        for (int i = 0; i < 10; ++i) {
            const double a = M_PI * i / 5.0;
            const double r = i % 2 ? 200.0 : 500.0;
            star.push_back({512 + r * std::sin(a), 512 - r * std::cos(a), "l"});
        }
        return {star};
    }
    }
}

std::string GeneratedContent()
{
    std::ostringstream xml;
    xml << "<cricut_data mat_size_x=\"12\" mat_size_y=\"12\">";
    for (int g = 0; g < kGlyphs / kGlyphsPerGroup; ++g) {
        // Groups fill rows of ten. Group 199 lands at x 9 and y 19 * 0.6 = 11.4, so with its
        // height of 0.5 it still ends within the 12 of the mat.
        xml << "<group_data x=\"" << (g % 10) << "\" y=\"" << (g / 10) * 0.6 << "\" h=\"0.5\">";
        for (int i = 0; i < kGlyphsPerGroup; ++i) {
            // The running number decides every property: g = 3, i = 4 gives n = 34, hence id 73,
            // no shadow and no angle. As 2 and 7 share no factor, the rotated glyphs include both
            // plain and shadowed ones.
            const int n = g * kGlyphsPerGroup + i;
            xml << "<glyph id=\"" << 65 + n % 26 << "\" w=\"0.5\" h=\"0.5\" advance_width=\"1024\""
                << (n % 2 ? " style=\"shadow\"" : "") << (n % 7 == 0 ? " angle=\"15\"" : "") << "><outlines>";
            for (const Contour& contour : Outline(n / 2)) {
                xml << "<path>";
                // The stream writes six significant digits, so a control point at 777.09668 is
                // read back as 777.097. The Clipper benchmark takes the unrounded values, a
                // difference far below its grid step of 1/32.
                for (const Point& p : contour)
                    xml << "<pt x=\"" << p.x << "\" y=\"" << p.y << "\" t=\"" << p.type << "\"/>";
                xml << "</path>";
            }
            xml << "</outlines></glyph>";
        }
        xml << "</group_data>";
    }
    xml << "</cricut_data>";
    return xml.str();
}

const std::string& Content()
{
    // Built on the first call and shared afterwards. The benchmark fetches it ahead of its loop,
    // which keeps the generation out of the measured time.
    static const std::string content = GeneratedContent();
    return content;
}

void LegacyReadAndConvert(benchmark::State& state)
{
    const std::string& xml = Content();
    // Parser, reader and page are new in each pass, so their construction and destruction are part
    // of the measured time.
    for (auto _ : state) {
        CZR_XmlReader parser;
        XmlValue root;
        if (!parser.OpenMemory(xml.data(), xml.size())) {
            state.SkipWithError("the generated content does not parse");
            // SkipWithError does not leave a running loop by itself, so the function has to
            // return.
            return;
        }
        parser.GetRoot(root);
        CZR_CricutContentReader reader;
        reader.Read(XmlElement(root));
        CZR_NuboObjectRoot page;
        for (const auto& group : reader.GetGroups())
            group->ConvertInto(page, 0);
        page.Scale(1.71526586620926, 1.71526586620926, kMatrixCommit);
        benchmark::DoNotOptimize(page.GetChildCount());
    }
    // The two flags turn the count into time per glyph: a pass of 100 ms over 2000 glyphs reports
    // 50 microseconds.
    state.counters["per_glyph"] =
        benchmark::Counter(kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The outline of every shadowed glyph, read once; the loop builds their shadows again.
std::vector<std::unique_ptr<CZR_CricutObjectGlyph>> ShadowedGlyphs()
{
    std::vector<std::unique_ptr<CZR_CricutObjectGlyph>> glyphs;
    // Odd numbers only, the ones GeneratedContent gives the shadow style. That makes 1000 glyphs,
    // 250 of each shape, and ClipperOffsetSameOutlines must walk the same numbers to stay
    // comparable.
    for (int n = 1; n < kGlyphs; n += 2) {
        std::ostringstream xml;
        xml << "<glyph advance_width=\"1024\"><outlines>";
        for (const Contour& contour : Outline(n / 2)) {
            xml << "<path>";
            for (const Point& p : contour)
                xml << "<pt x=\"" << p.x << "\" y=\"" << p.y << "\" t=\"" << p.type << "\"/>";
            xml << "</path>";
        }
        xml << "</outlines></glyph>";
        const std::string text = xml.str();
        CZR_XmlReader parser;
        XmlValue root;
        if (!parser.OpenMemory(text.data(), text.size()))
            continue;  // never for the generated glyphs; a bad one is simply left out
        parser.GetRoot(root);
        auto glyph = std::make_unique<CZR_CricutObjectGlyph>();
        glyph->ReadXml(XmlElement(root));
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

void LegacyShadows(benchmark::State& state)
{
    auto glyphs = ShadowedGlyphs();
    for (auto _ : state) {
        for (auto& glyph : glyphs) {
            glyph->SetStyle(CZR_CricutObject::kStyleNormal);
            // The size alternates so that each pass sets a value different from the current one.
            // The distance changes only from 31.744 to about 31.745 units, so the work stays
            // practically the same.
            glyph->SetShadowSize(glyph->GetShadowSize() == 3.0 ? 3.0001 : 3.0); // drops the shadow
            glyph->SetStyle(CZR_CricutObject::kStyleShadow);
        }
        benchmark::DoNotOptimize(glyphs.front()->GetShadow());
    }
    state.counters["per_glyph"] =
        benchmark::Counter(static_cast<double>(glyphs.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same outlines flattened as the shadow flattens them (curves cut at 0.5 unit), on Clipper's
// integer grid of 1/32 unit like livarot's, grown with squared corners.
void ClipperOffsetSameOutlines(benchmark::State& state)
{
    std::vector<ClipperLib::Paths> outlines;
    for (int n = 1; n < kGlyphs; n += 2) {
        ClipperLib::Paths paths;
        for (const Contour& contour : Outline(n / 2)) {
            ClipperLib::Path path;
            auto add = [&](double x, double y) { path.push_back({std::llround(x * 32.0), std::llround(y * 32.0)}); };
            // The body advances i itself: by three over a cubic, by one otherwise.
            for (size_t i = 0; i < contour.size();) {
                const Point& p = contour[i];
                add(p.x, p.y);
                // The text is compared, not the pointer. A "c" without three points after it
                // counts as a plain corner.
                if (std::string(p.type) == "c" && i + 3 < contour.size()) {
                    const Point& c1 = contour[i + 1];
                    const Point& c2 = contour[i + 2];
                    const Point& e = contour[i + 3];
                    const int steps = 24;
                    // Stops before t = 1, because the end point is added by the next round as its
                    // own start. An ellipse thus gives 4 * 24 + 1 = 97 points, the last equal to
                    // the first.
                    for (int s = 1; s < steps; ++s) {
                        const double t = double(s) / steps, u = 1 - t;
                        add(u * u * u * p.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * e.x,
                            u * u * u * p.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * e.y);
                    }
                    i += 3;
                } else {
                    ++i;
                }
            }
            paths.push_back(path);
        }
        outlines.push_back(paths);
    }
    for (auto _ : state) {
        for (const ClipperLib::Paths& paths : outlines) {
            ClipperLib::ClipperOffset offset(160.0);
            // All contours of a glyph go in together, so that outer contours grow while holes
            // shrink.
            offset.AddPaths(paths, ClipperLib::jtSquare, ClipperLib::etClosedPolygon);
            ClipperLib::Paths grown;
            // The distance has to be in grid steps like the points: 31.744 * 32 = 1015.808.
            offset.Execute(grown, kShadowDistance * 32.0);
            benchmark::DoNotOptimize(grown.size());
        }
    }
    state.counters["per_glyph"] =
        benchmark::Counter(static_cast<double>(outlines.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(LegacyReadAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(LegacyShadows)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperOffsetSameOutlines)->Unit(benchmark::kMillisecond);
