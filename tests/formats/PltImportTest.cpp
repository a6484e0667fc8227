// Reading HP-GL plot files: pen-up and pen-down moves become sub-paths, everything else is
// skipped, and noise, huge numbers and long commands end quickly.

#include "core/FilePath.h"
#include "formats/plt/NuboObjectImporterPlt.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace unity_PltImportTest {

namespace {

size_t AnchorCount(const CZR_NuboObject& object)
{
    size_t count = 0;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
        count += subPath->NodeCount();
    return count;
}

} // namespace

TEST(PltImportTest, PenMovesBecomeSubPaths)
{
    struct Case {
        const char* text;
        size_t subPaths; // 0: nothing imported
        size_t anchors;
        bool closed;
    };
    const Case cases[] = {
        {"IN;PU100,100;PD200,100;PD200,200;", 1, 3, false},
        {"IN;PU100,100;PD 200,100;", 0, 0, false}, // the coordinates after a space draw nothing
        {"IN;PU0,0;", 0, 0, false},
        {"IN;SP1;PU0,0;PD1016,0,1016,1016,0,1016,0,0;PU;", 1, 5, true}, // several pairs, ends meet
        {"PU0,0;PD100,0;PU500,500;PD600,500;", 2, 4, false},
        {"U0,0;D100,100;", 1, 2, false},
        {"PU10 20;PD30,40;", 1, 2, false}, // y in the next token
        {"PU0,0;PD1.5,3;", 0, 0, false}, // a decimal point ends the number: "1" then ".5,3" is no pair
        {"PU0,0;PD99999999999999999999,5;PD10,10;", 1, 2, false}, // too large for an int: that command ends
    };
    for (const Case& c : cases) {
        CZR_NuboObjectImporterPlt importer;
        std::unique_ptr<CZR_NuboObject> shape = importer.ImportText(c.text);
        if (c.subPaths == 0) {
            EXPECT_FALSE(shape) << c.text;
            continue;
        }
        ASSERT_TRUE(shape) << c.text;
        EXPECT_EQ(c.subPaths, shape->OwnPathList().Count()) << c.text;
        EXPECT_EQ(c.anchors, AnchorCount(*shape)) << c.text;
        EXPECT_EQ(c.closed, shape->OwnPathList().SubPathAt(0)->closed != 0) << c.text;
        // Placed with its top-left corner at the origin.
        EXPECT_NEAR(0.0, shape->GetCurveBox().minX, 1e-6) << c.text;
        EXPECT_NEAR(0.0, shape->GetCurveBox().minY, 1e-6) << c.text;
    }
    // The 1-inch square is 96 units wide whichever way it was turned.
    CZR_NuboObjectImporterPlt importer;
    auto square = importer.ImportText("PU0,0;PD1016,0;PD1016,2032;PD0,2032;PD0,0;");
    ASSERT_TRUE(square);
    EXPECT_NEAR(192.0, square->GetCurveBox().maxX - square->GetCurveBox().minX, 1e-6) << "turned by 90 degrees";
    EXPECT_NEAR(96.0, square->GetCurveBox().maxY - square->GetCurveBox().minY, 1e-6);
}

TEST(PltImportTest, NoiseAndHugeInputEndQuickly)
{
    CZR_NuboObjectImporterPlt importer;
    std::string million = "PU0,0;PD";
    million.reserve(12 * 1000000);
    for (int i = 0; i < 1000000; ++i) {
        million += std::to_string(i % 5000);
        million += ',';
        million += std::to_string(i % 7);
        million += i + 1 < 1000000 ? "," : ";";
    }
    auto big = importer.ImportText(million);
    ASSERT_TRUE(big);
    EXPECT_EQ(1000001u, AnchorCount(*big));

    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string noise(64 + random() % 512, '\0');
        for (char& c : noise)
            c = round % 2 ? static_cast<char>(random()) : "PUD0123456789,;- \n"[random() % 18];
        (void)importer.ImportText(noise);
    }
    const auto folder = TestFolder();
    EXPECT_FALSE(importer.Import(PathOf(folder / "missing.plt"), 0));
}

} // namespace unity_PltImportTest
