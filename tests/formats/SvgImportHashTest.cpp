// The importer's result, object by object, held as hashes: kind, name, visibility, cut role,
// every node at full precision, fill, stroke, gradient and dashes, over the import benchmark's
// artwork (the large file and some of its small icons) and the SVG documents of the tests. Work on the importer's speed must leave them equal.

#include "core/Gradient.h"
#include "document/LineStyle.h"
#include "document/NuboObjectImage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/SvgBenchmarkArtwork.h"
#include "tests/formats/SvgPlacementFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace unity_SvgImportHashTest {

namespace {

class ObjectHash {
public:
    void Bytes(const void* data, size_t length)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < length; ++i) {
            m_value ^= p[i];
            m_value *= 0x100000001b3ull;
        }
    }
    template <class T> void Add(T value) { Bytes(&value, sizeof value); }
    void Add(const std::string& text)
    {
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    void Add(const PathBox& box)
    {
        for (double value : {box.minX, box.minY, box.maxX, box.maxY})
            Add(value);
    }
    void Add(const GradientMatrix& matrix)
    {
        for (const auto& row : matrix.m)
            for (double value : row)
                Add(value);
    }
    void Add(const GradientPoint& point)
    {
        Add(point.x);
        Add(point.y);
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 0xcbf29ce484222325ull;
};

void HashObject(const CZR_NuboObject& object, ObjectHash& hash)
{
    hash.Add(object.GetKind());
    hash.Add(NameOf(object));
    hash.Add(object.IsVisible());
    int32_t value = 0;
    hash.Add(object.GetCutDrawType(value));
    hash.Add(value);
    hash.Add(object.GetCurveBox());
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        hash.Add(subPath->closed);
        hash.Add(subPath->Nodes().size());
        for (const auto& node : subPath->Nodes()) {
            hash.Add(node->kind);
            hash.Add(node->nodeType);
            hash.Add(node->x);
            hash.Add(node->y);
        }
    }
    COLORREF colour = 0;
    double number = 0.0;
    hash.Add(object.GetFillType(value));
    hash.Add(value);
    hash.Add(object.GetFillColor(colour));
    hash.Add(colour);
    hash.Add(object.GetFillAlpha(number));
    hash.Add(number);
    hash.Add(object.GetStrokeType(value));
    hash.Add(value);
    hash.Add(object.GetStrokeColor(colour));
    hash.Add(colour);
    hash.Add(object.GetStrokeWidth(number));
    hash.Add(number);
    hash.Add(object.GetStrokeAlpha(number));
    hash.Add(number);
    if (const CZR_NuboLineStyle* dashes = object.GetLineStyle()) {
        hash.Add(dashes->custom);
        hash.Add(dashes->count);
        for (int32_t i = 0; i < dashes->count; ++i)
            hash.Add(dashes->lengths[i]);
    }
    CZR_NuboGradient* gradient = nullptr;
    if (object.GetGradient(gradient) == 0 && gradient) {
        hash.Add(gradient->type);
        hash.Add(gradient->matrix);
        for (const GradientPoint& point :
             {gradient->applied.start, gradient->applied.end, gradient->applied.radius1, gradient->applied.radius2})
            hash.Add(point);
        for (size_t i = 0; i < gradient->GetStopCount(); ++i) {
            const CZR_NuboGradientStop* stop = gradient->GetStop(i);
            hash.Add(stop->offset);
            hash.Add(stop->color);
            hash.Add(stop->opacity);
        }
    }
    if (object.GetKind() == kObjectKindImage) {
        const auto& image = static_cast<const CZR_NuboObjectImage&>(object);
        const CZR_Matrix2D m = image.GetImageMatrix();
        for (double entry : {m.A(), m.B(), m.C(), m.D(), m.E(), m.F(), image.GetFullWidth(), image.GetFullHeight()})
            hash.Add(entry);
    }
    hash.Add(object.GetChildCount());
    for (const auto& child : object.GetChildren())
        HashObject(*child, hash);
}

uint64_t ImportHash(const std::string& svg, uint32_t flags)
{
    ObjectHash hash;
    std::unique_ptr<CZR_NuboObject> result = ImportSvgText(svg, flags);
    hash.Add(result != nullptr);
    if (result)
        HashObject(*result, hash);
    return hash.Value();
}

// Documents that reach what the placement fixtures leave out: paints, gradients, patterns,
// dashes, cut roles, class rules, units, arcs, polylines, nested viewports and broken numbers.
const char* const kDocuments[] = {
    "<svg xmlns='http://www.w3.org/2000/svg' width='60mm' height='40mm' viewBox='0 0 600 400'>"
    "<rect x='50' y='50' width='300' height='200' fill='#c04080' stroke='blue' stroke-dasharray='5 3 2'/>"
    "<circle cx='450' cy='200' r='100' fill='none' stroke='rgb(10,200,30)'/>"
    "<polygon points='100,300 300,380 500,300 300,330' fill-opacity='0.5'/>"
    "<polyline points='10 10 20 30 40 10' stroke='black' fill='none'/></svg>",
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='300' height='200'>"
    "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='red'/>"
    "<stop offset='60%' stop-color='#00f' stop-opacity='0.5'/></linearGradient>"
    "<radialGradient id='r' xlink:href='#g' cx='0.4' fx='0.2' gradientTransform='rotate(20)'/>"
    "<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'><rect width='5' height='5'/></pattern>"
    "</defs><rect width='100' height='80' fill='url(#g)'/><ellipse cx='200' cy='50' rx='60' ry='30' "
    "fill='url(#r)'/><rect y='100' width='40' height='30' fill='url(#p)'/></svg>",
    "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'><style>.a{fill:#123456;stroke:red}"
    "</style><g class='a'><path id='cut.SCORE' d='M10 10 A40 20 30 1 1 90 60 Q120 90 150 60 T190 60 S150 190 "
    "100 150 C60 120 30 190 10 150 Z'/><path id='pen.DRAW' d='m20 20 h30 v30 h-30 z m5 5 l10 0 l0 10 z'/>"
    "<rect id='perf.PERF.3.2' x='120' y='120' width='40' height='40' rx='5'/><line id='x.P2CC' x1='0' y1='199' "
    "x2='199' y2='0' stroke='black'/></g><text x='10' y='190'>left out</text></svg>",
    "<svg xmlns='http://www.w3.org/2000/svg' width='4in' height='3in' viewBox='0 0 400 300'>"
    "<svg x='20' y='20' width='100' height='100' viewBox='0 0 10 10'><circle cx='5' cy='5' r='4'/></svg>"
    "<g transform='matrix(1 0.2 -0.3 1 50 50) skewX(10)' opacity='0.5' visibility='hidden'>"
    "<rect width='50' height='50' visibility='visible'/><rect x='60' width='20' height='20'/></g>"
    "<path d='M0 0 L1e400 5 Z'/><path d='M300 200 l20 0 l0 20'/><g display='none'><rect width='9' "
    "height='9'/></g></svg>",
};

// The hashes of the importer's result as it stood when they were taken; a change of the import
// (not of its speed) changes them on purpose and takes new ones.
const std::map<std::string, uint64_t> kExpected = {
    {"aspect-default@25", 0x000a478f331352fbull},
    {"aspect-nested@26", 0xb25255e5b6490f02ull},
    {"aspect-none@23", 0xae7a8be72137768eull},
    {"aspect-none@24", 0xc7e46b02c4ab332eull},
    {"aspect-xMaxYMax-meet@21", 0x6643bab10fc9af0aull},
    {"aspect-xMaxYMax-slice@22", 0x1afa7fadd98e6e6bull},
    {"aspect-xMaxYMid-meet@15", 0xe5c10ce0467adf1cull},
    {"aspect-xMaxYMid-slice@16", 0x1afa7fadd98e6e6bull},
    {"aspect-xMaxYMin-meet@9", 0x10bfcf2d3f0fd3efull},
    {"aspect-xMaxYMin-slice@10", 0x1afa7fadd98e6e6bull},
    {"aspect-xMidYMax-meet@19", 0xd8468f1ba35e8469ull},
    {"aspect-xMidYMax-slice@20", 0xa8aa8afeb2241bbcull},
    {"aspect-xMidYMid-meet@13", 0x000a478f331352fbull},
    {"aspect-xMidYMid-slice@14", 0xa8aa8afeb2241bbcull},
    {"aspect-xMidYMin-meet@7", 0x35d49029d1026f3cull},
    {"aspect-xMidYMin-slice@8", 0xa8aa8afeb2241bbcull},
    {"aspect-xMinYMax-meet@17", 0xed9fb92f5644a098ull},
    {"aspect-xMinYMax-slice@18", 0xdf50d864e735b14eull},
    {"aspect-xMinYMid-meet@11", 0x57ac195d85fa8626ull},
    {"aspect-xMinYMid-slice@12", 0xdf50d864e735b14eull},
    {"aspect-xMinYMin-meet@5", 0x49294db7d83f1f99ull},
    {"aspect-xMinYMin-slice@6", 0xdf50d864e735b14eull},
    {"benchmark-20000", 0xae34e4f342b5e158ull},
    {"document-0", 0xf1ceaff0317ddc98ull},
    {"document-0-kept", 0x595e75af5bb9f52eull},
    {"document-1", 0x2f6b0754a4fd6abdull},
    {"document-1-kept", 0x2f6b0754a4fd6abdull},
    {"document-2", 0x9a9cb5c3c3aae02dull},
    {"document-2-kept", 0x9a9cb5c3c3aae02dull},
    {"document-3", 0x6ca5d9c47287d52bull},
    {"document-3-kept", 0x2fafc748e122498aull},
    {"empty-shapes@28", 0x64780a4e716eafb2ull},
    {"hidden-groups@27", 0xf6a594e3f363c474ull},
    {"icon-0", 0x370bc99ff69fd931ull},
    {"icon-1", 0x8c09c2fe458d3d96ull},
    {"icon-1000", 0x2c21e26b81e5ba62ull},
    {"icon-1999", 0xcb626b5327474b16ull},
    {"icon-2", 0xa61774d166b5fa0aull},
    {"nested-switches@3", 0x8039f1cfc9715780ull},
    {"pictures@29", 0xf692361d1db24d30ull},
    {"rotate-about-a-point@1", 0x44f240554e483c78ull},
    {"rotate-one-number@0", 0x1e7a3e65a2f6e02aull},
    {"switch@2", 0x95d5a7cac30ca2f1ull},
    {"symbols@4", 0x8803fe119bc48f5aull},
};

} // namespace

constexpr uint64_t kWholeBenchmarkFileHash = 0x2e2149518be78309ull;

// The hashes were taken with user units at 72 to the inch; the imports without a unit flag read at
// whatever the program-wide unit is, so it is held at that while a test runs.
struct HeldAt72 {
    double saved = SvgImportResolution;
    HeldAt72() { SvgImportResolution = 72.0; }
    ~HeldAt72() { SvgImportResolution = saved; }
};

TEST(SvgImportHash, EveryImportedObjectIsAsBefore)
{
    const HeldAt72 held;
    std::map<std::string, uint64_t> hashes;
    for (const SvgFixture& fixture : SvgPlacementFixtures())
        hashes[fixture.name + "@" + std::to_string(hashes.size())] =
            ImportHash(fixture.svg, kImportKeepPosition | kImportUserUnits96);
    int index = 0;
    for (const char* document : kDocuments) {
        const std::string name = "document-" + std::to_string(index++);
        hashes[name] = ImportHash(document, 0);
        hashes[name + "-kept"] = ImportHash(document, kImportKeepPosition | kImportUserUnits72);
    }
    // A tenth of the benchmark's 20 MB file keeps the test quick; the whole file is checked by
    // hand below. (The hashes of the benchmark and of document 2 were taken anew when nonzero
    // fills stopped shrinking the contours they keep.)
    hashes["benchmark-20000"] = ImportHash(SvgBenchmarkArtwork(20000), 0);
    for (int icon : {0, 1, 2, 1000, 1999})
        hashes["icon-" + std::to_string(icon)] = ImportHash(SvgBenchmarkIcon(icon), 0);
    if (kExpected.empty()) {
        for (const auto& [name, value] : hashes)
            std::printf("    {\"%s\", 0x%016llxull},\n", name.c_str(), static_cast<unsigned long long>(value));
        FAIL() << "no hashes held";
    }
    EXPECT_EQ(hashes.size(), kExpected.size());
    for (const auto& [name, value] : hashes) {
        const auto expected = kExpected.find(name);
        ASSERT_NE(expected, kExpected.end()) << name;
        EXPECT_EQ(value, expected->second) << name;
    }
}

// The benchmark's whole 20 MB file, by hand (NUBO_SVG_HASH_FULL=1): it takes a few seconds.
TEST(SvgImportHash, TheWholeBenchmarkFileByHand)
{
    if (!std::getenv("NUBO_SVG_HASH_FULL"))
        GTEST_SKIP() << "set NUBO_SVG_HASH_FULL=1 to import the whole benchmark file";
    const HeldAt72 held;
    const uint64_t hash = ImportHash(SvgBenchmarkArtwork(200000), 0);
    std::printf("benchmark-200000: 0x%016llx\n", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, kWholeBenchmarkFileHash);
}

} // namespace unity_SvgImportHashTest
