// Limits, resets and the two stores of the mark designs.

#include "core/AppFolders.h"
#include "core/RegistryKey.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "geometry/path/CutCorrection.h"
#include "tests/regmarks/RegMarksTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace unity_RegMarksStorageTest {

namespace {

namespace fs = std::filesystem;

using Maker = std::function<std::unique_ptr<CZR_NuboRegMarksBase>(CZR_NuboCutter*)>;

template <class T> Maker Make()
{
    return [](CZR_NuboCutter* cutter) {
        auto marks = std::make_unique<T>(cutter);
        marks->ResetDefaults();
        return marks;
    };
}

std::string Written(CZR_NuboRegMarksBase& marks)
{
    CZR_XmlWriterMemory writer;
    EXPECT_TRUE(writer.Open(XmlWriterOptions{}));
    EXPECT_TRUE(marks.WriteRegMarksElement(writer));
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
}

// Reads one element from text through the mark reader.
bool ReadElement(CZR_NuboRegMarksBase& marks, const std::string& xml, bool silhouette = false)
{
    const fs::path file = TestFolder() / "element.xml";
    WriteFileText(file, xml);
    CZR_XmlReader reader;
    XmlValue root;
    if (!reader.OpenFile(PathOf(file)) || !reader.GetRoot(root))
        return false;
    return silhouette ? marks.ReadXml(XmlElement(root.node)) : marks.ReadRegMarksElement(XmlElement(root.node));
}

TEST(RegMarksElement, LayoutCodesReadAndWrite)
{
    struct Case {
        const char* name;
        Maker make;
    };
    const Case classes[] = {{"standard", Make<CZR_NuboRegMarks>()},
                            {"autoscan", Make<CZR_NuboRegMarks_AutoScan>()},
                            {"summa", Make<CZR_NuboRegMarks_AutoScanSumma>()},
                            {"roland", Make<CZR_NuboRegMarksRoland>()},
                            {"pazzles", Make<CZR_NuboRegMarks_AutoScanPazzles>()}};
    for (const Case& c : classes) {
        SCOPED_TRACE(c.name);
        auto marks = c.make(nullptr);
        ASSERT_TRUE(ReadElement(*marks, "<regmarks t=\"3ta\"/>"));
        EXPECT_EQ(marks->layout, kRegLayoutThreeTopAlt);
        EXPECT_NE(Written(*marks).find("t=\"3ta\""), std::string::npos);
        // An empty or unknown code keeps the layout.
        for (const char* code : {"", "3T", "5", "paper "}) {
            ASSERT_TRUE(ReadElement(*marks, std::string("<regmarks t=\"") + code + "\"/>"));
            EXPECT_EQ(marks->layout, kRegLayoutThreeTopAlt) << code;
        }
    }
    const std::pair<const char*, int32_t> codes[] = {{"2", 0},   {"3t", 1},  {"3b", 2},  {"4", 3},     {"1tl", 4},
                                                     {"1tr", 5}, {"1bl", 6}, {"1br", 7}, {"paper", 8}, {"3ta", 11}};
    CZR_NuboRegMarks marks(nullptr);
    for (const auto& [code, layout] : codes) {
        ASSERT_TRUE(ReadElement(marks, std::string("<regmarks t=\"") + code + "\"/>"));
        EXPECT_EQ(marks.layout, layout);
        EXPECT_EQ(Written(marks).rfind(std::string("<regmarks t=\"") + code + "\" ", 0), 0u);
    }
    for (int32_t layout : {kRegLayoutEdge, kRegLayoutOposXY}) {
        marks.layout = layout;
        EXPECT_EQ(Written(marks).rfind("<regmarks t=\"\" thick=", 0), 0u);
    }
}

TEST(RegMarksElement, WritesEveryValueInOrder)
{
    CZR_NuboRegMarks marks(nullptr);
    marks.ResetDefaults();
    marks.sens = -7;
    EXPECT_EQ(Written(marks), "<regmarks t=\"3t\" thick=\"0.25\" size=\"20\" margin=\"0.25\" sens=\"-7\" />\n");
}

TEST(RegMarksElement, SensitivityOutsideTwentyFourIsIgnored)
{
    const std::pair<const char*, int32_t> cases[] = {{"25", 19},  {"-25", 19}, {"24", 24}, {"-24", -24},
                                                     {"abc", 19}, {"3x", 19},  {"", 19},   {"99999999999", 19}};
    for (const auto& [text, expected] : cases) {
        CZR_NuboRegMarks marks(nullptr);
        marks.ResetDefaults();
        ASSERT_TRUE(ReadElement(marks, std::string("<regmarks sens=\"") + text + "\"/>"));
        EXPECT_EQ(marks.sens, expected) << text;
    }
}

TEST(RegMarksElement, ValuesGoThroughEachClassesSetters)
{
    // Pazzles: a size below its minimum becomes the default 12.7 mm and raises the margin to
    // 0.5 inch before the margin attribute is applied.
    CZR_NuboRegMarks_AutoScanPazzles pazzles(nullptr);
    pazzles.ResetDefaults();
    pazzles.margin = 0.1;
    ASSERT_TRUE(ReadElement(pazzles, "<regmarks size=\"10\"/>"));
    EXPECT_DOUBLE_EQ(pazzles.size, 12.7);
    EXPECT_DOUBLE_EQ(pazzles.margin, 0.5);
    ASSERT_TRUE(ReadElement(pazzles, "<regmarks size=\"10\" margin=\"0.2\"/>"));
    EXPECT_DOUBLE_EQ(pazzles.margin, 0.2);

    // Automatic scan: clamped to the limits.
    CZR_NuboRegMarks_AutoScan scan(nullptr);
    scan.ResetDefaults();
    EXPECT_FALSE(scan.SetThickness(0.1));
    EXPECT_DOUBLE_EQ(scan.thickness, 0.38);
    scan.thickness = 1.0;
    ASSERT_TRUE(ReadElement(scan, "<regmarks thick=\"0.1\"/>"));
    EXPECT_DOUBLE_EQ(scan.thickness, 0.38);

    // Tenneth keeps only 1.0, and then its default thickness.
    CZR_NuboRegMarks_AutoScanTenneth tenneth(nullptr);
    tenneth.default_thickness = 0.7;
    tenneth.ResetDefaults();
    for (double rejected : {0.5, 2.0, 0.38}) {
        EXPECT_FALSE(tenneth.SetThickness(rejected));
        EXPECT_DOUBLE_EQ(tenneth.thickness, 0.7);
    }
    tenneth.thickness = 3.0;
    EXPECT_TRUE(tenneth.SetThickness(1.0));
    EXPECT_DOUBLE_EQ(tenneth.thickness, 0.7);

    // Graphtec ignores what it is given.
    CZR_NuboRegMarks_Graphtec graphtec(nullptr);
    graphtec.ResetDefaults();
    ASSERT_TRUE(ReadElement(graphtec, "<regmarks thick=\"3\" size=\"50\" margin=\"4\"/>"));
    EXPECT_DOUBLE_EQ(graphtec.size, 20.0);
    EXPECT_DOUBLE_EQ(graphtec.thickness, 1.0);
    EXPECT_DOUBLE_EQ(graphtec.margin, 20.0 / 25.4);

    // Missing, empty and non-numeric values change nothing.
    CZR_NuboRegMarks standard(nullptr);
    standard.ResetDefaults();
    ASSERT_TRUE(ReadElement(standard, "<regmarks thick=\"\" size=\"big\" margin=\"nan\"/>"));
    EXPECT_DOUBLE_EQ(standard.thickness, 0.25);
    EXPECT_DOUBLE_EQ(standard.size, 20.0);
    EXPECT_DOUBLE_EQ(standard.margin, 0.25);
}

TEST(RegMarksSetters, EachClassClampsRefusesOrIgnores)
{
    enum Rule { Refuse, Clamp };
    struct Case {
        const char* name;
        Maker make;
        Rule rule;
    };
    const Case cases[] = {{"standard", Make<CZR_NuboRegMarks>(), Refuse},
                          {"peldra", Make<CZR_NuboRegMarksPeldra>(), Refuse},
                          {"autoscan", Make<CZR_NuboRegMarks_AutoScan>(), Clamp},
                          {"kovari", Make<CZR_NuboRegMarks_Kovari>(), Clamp},
                          {"orbit", Make<CZR_NuboRegMarks_KnkOrbit>(), Clamp},
                          {"tavix", Make<CZR_NuboRegMarks_AutoScanTavix>(), Refuse},
                          {"ivorn", Make<CZR_NuboRegMarks_AutoScanTavixIVorn>(), Refuse}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = c.make(nullptr);
        const double before = marks->size;
        EXPECT_FALSE(marks->SetSize(marks->size_max + 1.0));
        EXPECT_DOUBLE_EQ(marks->size, c.rule == Clamp ? marks->size_max : before);
        EXPECT_FALSE(marks->SetSize(std::numeric_limits<double>::quiet_NaN()));
        EXPECT_FALSE(std::isnan(marks->size));
        EXPECT_TRUE(marks->SetSize(marks->size_min));
        EXPECT_DOUBLE_EQ(marks->size, marks->size_min);
        const double margin = marks->margin;
        EXPECT_FALSE(marks->SetMargin(marks->margin_min - 0.001));
        EXPECT_DOUBLE_EQ(marks->margin, c.rule == Clamp ? marks->margin_min : margin);
        EXPECT_TRUE(marks->SetThickness(marks->thickness_max));
        EXPECT_DOUBLE_EQ(marks->thickness, marks->thickness_max);
    }
    // The Silhouette-style designs have their own size and thickness ranges.
    for (const Maker& make :
         {Make<CZR_NuboRegMarksRoland>(), Make<CZR_NuboRegMarksSilhouette>(), Make<CZR_NuboRegMarksSkyCut>()}) {
        auto marks = make(nullptr);
        EXPECT_TRUE(marks->SetSize(2.0));
        EXPECT_FALSE(marks->SetSize(100.5));
        EXPECT_DOUBLE_EQ(marks->size, 2.0);
        EXPECT_TRUE(marks->SetThickness(0.2));
        EXPECT_FALSE(marks->SetThickness(4.01));
        EXPECT_DOUBLE_EQ(marks->thickness, 0.2);
    }
    // Page margins: 0.3 to 4.0 inches.
    CZR_NuboRegMarks marks(nullptr);
    EXPECT_TRUE(marks.SetPageMarginLeft(0.3));
    EXPECT_TRUE(marks.SetPageMarginBottom(4.0));
    EXPECT_FALSE(marks.SetPageMarginTop(0.29));
    EXPECT_FALSE(marks.SetPageMarginRight(std::numeric_limits<double>::infinity()));
    EXPECT_DOUBLE_EQ(marks.margin_t, 0.625);
    EXPECT_DOUBLE_EQ(marks.margin_r, 0.625);
}

TEST(RegMarksReset, EachClassRestoresItsDefaults)
{
    struct Case {
        const char* name;
        Maker make;
        int32_t layout; // -1: unchanged
        double thickness, size, margin;
    };
    const double inch20 = 20.0 / 25.4;
    const Case cases[] = {
        {"standard", Make<CZR_NuboRegMarks>(), 1, 0.25, 20.0, 0.25},
        {"gazelle", Make<CZR_NuboRegMarksGazelle>(), 1, 0.25, 20.0, 0.25},
        {"autoscan", Make<CZR_NuboRegMarks_AutoScan>(), -1, 0.38, 20.0, inch20},
        {"orbit", Make<CZR_NuboRegMarks_KnkOrbit>(), -1, 1.0, 12.5, 12.5 / 25.4},
        {"summa", Make<CZR_NuboRegMarks_AutoScanSumma>(), -1, 0.38, 20.0, 0.7874015748031497},
        {"tavix", Make<CZR_NuboRegMarks_AutoScanTavix>(), 3, 0.38, 20.0, 0.7874015748031497},
        {"pazzles", Make<CZR_NuboRegMarks_AutoScanPazzles>(), 5, 0.9, 12.7, 0.5},
        {"graphtec", Make<CZR_NuboRegMarks_Graphtec>(), -1, 1.0, 20.0, inch20},
        {"knkforce", Make<CZR_NuboRegMarksKnkForce>(), 1, 0.25, 12.0, 0.25},
        {"roland", Make<CZR_NuboRegMarksRoland>(), -1, 0.5, 10.0, 0.25},
        {"silhouette", Make<CZR_NuboRegMarksSilhouette>(), -1, 0.5, 20.0, 0.25},
        {"skycut", Make<CZR_NuboRegMarksSkyCut>(), -1, 1.0, 15.0, 0.5905511811023623},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = c.make(nullptr);
        marks->layout = 7;
        marks->thickness = marks->size = marks->margin = 3.0;
        marks->show = true;
        marks->sens = 4;
        marks->margin_l = 2.0;
        marks->ResetDefaults();
        EXPECT_EQ(marks->layout, c.layout < 0 ? 7 : c.layout);
        EXPECT_DOUBLE_EQ(marks->thickness, c.thickness);
        EXPECT_DOUBLE_EQ(marks->size, c.size);
        EXPECT_DOUBLE_EQ(marks->margin, c.margin);
        EXPECT_FALSE(marks->show);
        EXPECT_EQ(marks->sens, 19);
        EXPECT_DOUBLE_EQ(marks->margin_l, 0.625);
    }
    // The edge layout of the automatic scan keeps a 10 mm margin.
    CZR_NuboRegMarks_AutoScan scan(nullptr);
    scan.layout = kRegLayoutEdge;
    scan.ResetDefaults();
    EXPECT_DOUBLE_EQ(scan.margin, 0.3937007874015748);
    // SkyCut in its Silhouette-style mode.
    CZR_NuboRegMarksSkyCut sky(nullptr);
    sky.silhouette_style = true;
    sky.ResetDefaults();
    EXPECT_DOUBLE_EQ(sky.size, 5.0);
    EXPECT_DOUBLE_EQ(sky.thickness, 0.5);
}

TEST(RegMarksElement, SilhouetteStyleElementRoundTrips)
{
    CZR_NuboRegMarksRoland roland(nullptr);
    roland.ResetDefaults();
    roland.show = true;
    roland.margin_l = 0.5;
    roland.size = 7.5;
    CZR_XmlWriterMemory writer;
    ASSERT_TRUE(writer.Open(XmlWriterOptions{}));
    ASSERT_TRUE(roland.WriteSilhouetteXml(writer));
    const std::string text(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
    EXPECT_EQ(text, "<regmarks_silhouette show=\"true\" margin_l=\"0.5\" margin_r=\"0.625\" margin_t=\"0.625\" "
                    "margin_b=\"0.625\" size=\"7.5\" thick=\"0.5\" />\n");
    CZR_NuboRegMarksSkyCut sky(nullptr);
    ASSERT_TRUE(ReadElement(sky, text, true));
    EXPECT_TRUE(sky.show);
    EXPECT_DOUBLE_EQ(sky.margin_l, 0.5);
    EXPECT_DOUBLE_EQ(sky.size, 7.5); // taken as stored, without limits
    ASSERT_TRUE(ReadElement(sky, "<regmarks_silhouette show=\"TRUE\" size=\"inf\"/>", true));
    EXPECT_TRUE(sky.show);
    EXPECT_DOUBLE_EQ(sky.size, 7.5);
    // The standard design reads nothing from an element of its own.
    CZR_NuboRegMarks standard(nullptr);
    EXPECT_TRUE(ReadElement(standard, "<regmarks show=\"true\"/>", true));
    EXPECT_FALSE(standard.show);
}

// --- The settings store

class RegMarksRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nubo::reg::Store::ResetDefault();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::u16string path = u"SOFTWARE\\Marlowen\\VinkoraPro\\MarkTests\\" +
                                    std::u16string(info->name(), info->name() + std::strlen(info->name()));
        ASSERT_TRUE(key.Create(nubo::reg::Root::CurrentUser, path.c_str(), nubo::reg::KEY_ALL_ACCESS));
    }
    CZR_RegistryKey key;
};

TEST_F(RegMarksRegistryTest, DoublesReadBackBitForBit)
{
    CZR_NuboRegMarks written(nullptr);
    written.margin = 0.1 + 0.2;
    written.size = std::nextafter(20.0, 30.0);
    written.thickness = 1.0 / 3.0;
    written.seg_marks = true;
    written.seg_x = 123.456789;
    written.seg_y = 1e-300;
    written.sens = -12;
    // A model name of any length makes the value names.
    const std::u16string prefix(300, u'm');
    written.SaveToRegistry(prefix.c_str(), key);
    EXPECT_EQ(key.GetLastResult(), 0);

    CZR_NuboRegMarks read(nullptr);
    read.LoadFromRegistry(prefix.c_str(), key);
    for (auto [a, b] : {std::pair{read.margin, written.margin},
                        {read.size, written.size},
                        {read.thickness, written.thickness},
                        {read.seg_x, written.seg_x},
                        {read.seg_y, written.seg_y}})
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_TRUE(read.seg_marks);
    EXPECT_EQ(read.sens, -12);

    // The fixed-thickness designs take their default thickness again after reading.
    CZR_NuboRegMarks_AutoScanTorrin3 torrin(nullptr);
    torrin.default_thickness = 1.0;
    torrin.LoadFromRegistry(prefix.c_str(), key);
    EXPECT_DOUBLE_EQ(torrin.thickness, 1.0);
    EXPECT_DOUBLE_EQ(torrin.margin, written.margin);
}

TEST_F(RegMarksRegistryTest, MissingShortAndNonFiniteValuesChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(key.WriteBinary(u"m_offset", &nan, sizeof nan));
    const uint32_t four = 4;
    ASSERT_TRUE(key.WriteBinary(u"m_size", &four, sizeof four));
    const double huge = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(key.WriteBinary(u"m_thick", &huge, sizeof huge));
    CZR_NuboRegMarks marks(nullptr);
    marks.ResetDefaults();
    marks.LoadFromRegistry(u"m", key);
    EXPECT_DOUBLE_EQ(marks.margin, 0.25);
    EXPECT_DOUBLE_EQ(marks.size, 20.0);
    EXPECT_DOUBLE_EQ(marks.thickness, 0.25);
    EXPECT_EQ(marks.sens, 19);
    marks.LoadFromRegistry(nullptr, key);
    EXPECT_DOUBLE_EQ(marks.margin, 0.25);
}

// --- The brand settings file

TEST(RegMarksBrandFile, CarriesTheMarksElementAndReadsBackTheSameBytes)
{
    const fs::path folder = TestFolder();
    CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Prefs] = PathOf(folder);
    MarkBrand brand;
    brand.model.marks = std::make_unique<CZR_NuboRegMarks_AutoScanSumma>(&brand);
    brand.model.marks->ResetDefaults();
    brand.model.marks->layout = kRegLayoutThreeTopAlt;
    brand.model.marks->sens = -5;
    ASSERT_TRUE(brand.model.marks->SetSize(3.5));
    ASSERT_TRUE(brand.WritePreferences());
    const fs::path file = folder / "Markbrand.dat";
    const std::string first = ReadFileText(file);
    EXPECT_NE(first.find("<regmarks t=\"3ta\" thick=\"0.38\" size=\"3.5\" margin=\"0.787402\" sens=\"-5\" />"),
              std::string::npos);

    MarkBrand again;
    again.model.marks = std::make_unique<CZR_NuboRegMarks_AutoScanSumma>(&again);
    again.model.marks->ResetDefaults();
    ASSERT_TRUE(again.ReadPreferences());
    EXPECT_EQ(again.model.marks->layout, kRegLayoutThreeTopAlt);
    EXPECT_DOUBLE_EQ(again.model.marks->size, 3.5);
    EXPECT_EQ(again.model.marks->sens, -5);
    fs::remove(file);
    ASSERT_TRUE(again.WritePreferences());
    EXPECT_EQ(ReadFileText(file), first);
    const int lint = RunXmllint(file);
    if (lint < 0)
        GTEST_SKIP() << "xmllint is not installed; the bytes were checked";
    EXPECT_EQ(lint, 0);
}

} // namespace

namespace {

bool AllFinite(const CZR_NuboRegMarks& marks)
{
    for (const PointD& p : marks.expected)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return std::isfinite(marks.bounds_left) && std::isfinite(marks.bounds_right) && std::isfinite(marks.bounds_top) &&
           std::isfinite(marks.bounds_bottom);
}

TEST(RegMarksElement, MarkElementOfTheStandardDesign)
{
    CZR_NuboRegMarks marks(nullptr);
    marks.ResetDefaults();
    marks.show = true;
    CZR_XmlWriterMemory writer;
    ASSERT_TRUE(writer.Open(XmlWriterOptions{}));
    ASSERT_TRUE(marks.WriteXml("p2c_marks", writer));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength()),
              "<p2c_marks show=\"true\" margin=\"0.25\" size=\"20\" thick=\"0.25\" />\n");
}

TEST(RegMarksHostile, ExtremeStoredValuesBuildNoNonFiniteMarks)
{
    MarkBrand brand;
    PageWithDesign f;
    const char* elements[] = {
        "<regmarks t=\"4\" thick=\"1e300\" size=\"1e300\" margin=\"1e300\" sens=\"-2147483648\"/>",
        "<regmarks thick=\"-1e300\" size=\"-1e300\" margin=\"-1e300\"/>",
        "<regmarks thick=\"1e-320\" size=\"0\" margin=\"0\" t=\"1br\"/>"};
    std::vector<std::unique_ptr<CZR_NuboRegMarks>> designs;
    designs.push_back(std::make_unique<CZR_NuboRegMarks>(&brand));
    designs.push_back(std::make_unique<CZR_NuboRegMarks_AutoScan>(&brand));
    designs.push_back(std::make_unique<CZR_NuboRegMarks_AutoScanTavix>(&brand));
    designs.push_back(std::make_unique<CZR_NuboRegMarks_AutoScanSumma>(&brand));
    designs.push_back(std::make_unique<CZR_NuboRegMarks_AutoScanPazzles>(&brand));
    designs.push_back(std::make_unique<CZR_NuboRegMarks_Graphtec>(&brand));
    designs.push_back(std::make_unique<CZR_NuboRegMarksSkyCut>(&brand));
    for (auto& marks : designs) {
        for (const char* element : elements) {
            SCOPED_TRACE(element);
            marks->ResetDefaults();
            ASSERT_TRUE(ReadElement(*marks, element));
            marks->Build(f.document, *f.page);
            EXPECT_TRUE(AllFinite(*marks));
            for (PointD& p : marks->measured)
                p = {1e300, 1e300};
            marks->ComputeCorrection(f.document);
            const CutCorrection c = GetCutCorrection();
            EXPECT_TRUE(std::isfinite(c.scaleX) && std::isfinite(c.offsetX) && std::isfinite(c.rotation));
        }
    }
    ResetCutCorrection();
}

} // namespace

} // namespace unity_RegMarksStorageTest
