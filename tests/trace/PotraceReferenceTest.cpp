// Our trace against the potrace command on the same pictures and settings: the same number of
// paths, and areas within 0.5 % (ours flattened, potrace's polygons from its GeoJSON back end).

#include "document/NuboObjectShape.h"
#include "tests/support/TestSandbox.h"
#include "tests/trace/TraceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_PotraceReferenceTest {

using namespace trace_test;

namespace {

using Ring = std::vector<std::pair<double, double>>;

// A tiny reader of the nested number arrays that follow each "coordinates" key.
class GeoJsonPolygons {
public:
    explicit GeoJsonPolygons(const std::string& text) : m_text(text) {}

    // Every polygon: its outline first, then its holes.
    bool Read(std::vector<std::vector<Ring>>& polygons)
    {
        size_t at = 0;
        while ((at = m_text.find("\"coordinates\"", at)) != std::string::npos) {
            m_pos = m_text.find('[', at);
            if (m_pos == std::string::npos)
                return false;
            std::vector<Ring> polygon;
            if (!Expect('['))
                return false;
            while (true) {
                Ring ring;
                if (!ReadRing(ring))
                    return false;
                polygon.push_back(std::move(ring));
                if (Peek() == ',') {
                    ++m_pos;
                    continue;
                }
                if (!Expect(']'))
                    return false;
                break;
            }
            polygons.push_back(std::move(polygon));
            at = m_pos;
        }
        return true;
    }

private:
    char Peek()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }
    bool Expect(char c)
    {
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool Number(double& value)
    {
        Peek();
        size_t used = 0;
        value = std::stod(m_text.substr(m_pos, 32), &used);
        m_pos += used;
        return used > 0;
    }
    bool ReadRing(Ring& ring)
    {
        if (!Expect('['))
            return false;
        while (true) {
            double x = 0, y = 0;
            if (!Expect('[') || !Number(x) || !Expect(',') || !Number(y) || !Expect(']'))
                return false;
            ring.emplace_back(x, y);
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            return Expect(']');
        }
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

double RingArea(const Ring& ring)
{
    double area = 0.0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        area += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    return std::fabs(area / 2.0);
}

struct Settings {
    int turdSize;
    double alphaMax;
    double optTolerance;
};

void Compare(const std::string& name, const Raster& raster, const Settings& settings)
{
    const std::filesystem::path folder = TestFolder();
    const std::string pbm = (folder / (name + ".pbm")).string();
    const std::string json = (folder / (name + ".json")).string();
    ASSERT_TRUE(raster.WritePbm(pbm));
    char alpha[32], tolerance[32];
    std::snprintf(alpha, sizeof alpha, "%g", settings.alphaMax);
    std::snprintf(tolerance, sizeof tolerance, "%g", settings.optTolerance);
    const int status = RunProgram({"potrace", "-b", "geojson", "-u", "100", "-t", std::to_string(settings.turdSize),
                                   "-a", alpha, "-O", tolerance, "-z", "minority", "-o", json, pbm});
    if (status == -1)
        GTEST_SKIP() << "the potrace command is not installed";
    ASSERT_EQ(status, 0) << name;
    std::vector<std::vector<Ring>> polygons;
    ASSERT_TRUE(GeoJsonPolygons(ReadFileText(json)).Read(polygons)) << name;
    size_t theirCount = 0;
    double theirArea = 0.0;
    for (const auto& polygon : polygons) {
        theirCount += polygon.size();
        for (size_t i = 0; i < polygon.size(); ++i)
            theirArea += i == 0 ? RingArea(polygon[i]) : -RingArea(polygon[i]);
    }

    CZR_TraceParams params = Whole(raster);
    params.turdSize = settings.turdSize;
    params.alphaMax = settings.alphaMax;
    params.optTolerance = settings.optTolerance;
    std::unique_ptr<CZR_NuboObject> shape = TraceShape(raster, params);
    ASSERT_NE(shape, nullptr);
    double ourArea = 0.0;
    for (const CZR_NuboSubPath* subPath : shape->OwnPathList().SubPaths())
        ourArea += SignedArea(*subPath); // holes wind against their outlines
    ourArea = std::fabs(ourArea);
    EXPECT_EQ(shape->OwnPathList().Count(), theirCount) << name;
    EXPECT_NEAR(ourArea, theirArea, theirArea * 0.005) << name;
}

TEST(PotraceReference, SquaresAndRings)
{
    Raster squares(120, 90);
    squares.FillRect(10, 10, 50, 50, 0);
    squares.FillRect(70, 20, 110, 80, 0);
    squares.FillRect(60, 5, 61, 6, 0); // a speckle
    Compare("squares", squares, {2, 1.0, 0.2});
    Compare("squares-t0", squares, {0, 0.5, 0.4});

    Raster rings(160, 160);
    rings.FillRect(10, 10, 150, 150, 0);
    rings.FillRect(30, 30, 130, 130, 255);
    rings.FillRect(50, 50, 110, 110, 0);
    rings.FillRect(70, 70, 90, 90, 255);
    Compare("rings", rings, {2, 1.0, 0.2});
    Compare("rings-sharp", rings, {5, 0.0, 0.2});
}

TEST(PotraceReference, ImageMagickTextAt300Dpi)
{
    const std::string pbm = (TestFolder() / "text.pbm").string();
    const int status =
        RunProgram({"convert", "-density", "300", "-pointsize", "24", "label:Nubo 8%&@", "-threshold", "50%", pbm});
    if (status == -1)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_EQ(status, 0);
    Raster text(1, 1);
    ASSERT_TRUE(ReadPbm(pbm, text));
    ASSERT_GT(text.width, 100);
    Compare("text", text, {2, 1.0, 0.2});
    Compare("text-coarse", text, {10, 1.2, 0.5});
}

} // namespace

} // namespace unity_PotraceReferenceTest
