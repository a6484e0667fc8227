// The data element: mat and material, orientation and units, the tool, the active cutter's names,
// and the early form of version 2.

#include "core/XmlWriter.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/services/CutterCatalogue.h"
#include "project/NuboZorpAttributes.h"
#include "project/NuboZorpReader.h"
#include "project/NuboZorpV2.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace unity_ZorpDataTest {

namespace fs = std::filesystem;

namespace {

// The current form's data element name of a version.
std::string DataName(int32_t version)
{
    // Version 4 gives "nubo4_data", but version 2 gives plain "nubo_data", because "nubo2_data" is
    // the name of its early form.
    return version == 2 ? "nubo_data" : "nubo" + std::to_string(version) + "_data";
}

// The text of an attribute of the data element of a written file; "(absent)" when it is not there.
std::string DataAttribute(const std::string& text, const std::string& name)
{
    // The space after "_data" makes this match an opening tag that has attributes, whatever the
    // version's prefix is.
    const size_t data = text.find("_data ");
    const size_t end = text.find('>', data);
    // The space in front and the equals sign and quote behind keep "mat_w" from matching inside
    // "mat_wu". A hit beyond the tag's closing bracket belongs to a later element and counts as
    // absent.
    const size_t at = text.find(" " + name + "=\"", data);
    if (data == std::string::npos || at == std::string::npos || at > end)
        return "(absent)";
    // The 3 covers the space, the equals sign and the opening quote: for tool_type the value
    // starts 9 + 3 = 12 characters after the hit. It is returned as written, with its entities
    // still in place.
    const size_t from = at + name.size() + 3;
    return text.substr(from, text.find('"', from) - from);
}

// Every call writes the same file name, so the file holds the latest result, and
// TheActiveCuttersNames reads that one back at its end.
std::string Written(CZR_NuboZorp& zorp, CZR_NuboDocument& document)
{
    const fs::path path = ProjectFolder() / "written.project";
    EXPECT_TRUE(zorp.WriteFile(PathOf(path), &document, kZorpSaveModeBare));
    return ReadProjectText(path);
}

TEST(ZorpData, ToolNamesPerVersion)
{
    // A code has a name only in the versions that know it: 29 is "text_arch" in version 4 but
    // empty in version 3. A code without a name, 99 and -1 included, still writes the attribute
    // with an empty value, which DataAttribute tells apart from "(absent)".
    struct WriteCase {
        int32_t version;
        int32_t code;
        const char* name;
    } writes[] = {
        {2, 0, "arrow"}, {2, 5, "text_circle"}, {3, 9, "draw_bezier"},   {3, 29, ""}, {4, 5, ""}, {4, 29, "text_arch"},
        {4, 12, ""},     {4, 24, ""},           {5, 30, "shape_spiral"}, {4, 99, ""}, {4, -1, ""}};
    for (const WriteCase& c : writes) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.code));
        auto document = MakeDocument(1);
        document->GetToolData().toolCode = c.code;
        auto zorp = MakeZorpVersion(c.version);
        EXPECT_EQ(DataAttribute(Written(*zorp, *document), "tool_type"), c.name);
    }
    // Reading follows the same split: "text_circle" gives 5 in version 2 and 0 in version 4. Names
    // are compared with their case, so "Arrow_node" gives 0 where "arrow_node" gives 1.
    struct ReadCase {
        int32_t version;
        const char* name;
        int32_t code;
    } reads[] = {{4, "text_circle", 0}, {2, "text_arch", 0},      {2, "text_circle", 5}, {3, "zoom_out", 7},
                 {3, "crop", 0},        {5, "shape_polygon", 27}, {4, "Arrow_node", 0},  {4, "arrow_node", 1}};
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.name);
        auto document = MakeDocument(1);
        // Starts from a code that no case expects, so a 0 has to come from the reading and cannot
        // be left over.
        document->GetToolData().toolCode = 14;
        auto zorp = MakeZorpVersion(c.version);
        const std::string data = "<" + DataName(c.version) + " tool_type=\"" + c.name + "\" />\n";
        ASSERT_TRUE(zorp->ReadFile(PathOf(WriteProject("tool.project", Frame(data))), document.get(), 0));
        EXPECT_EQ(document->GetToolData().toolCode, c.code);
    }
}

TEST(ZorpData, MatRules)
{
    // The _wu and _hu forms are whole units and also take hexadecimal and octal, as 0x3e8 and
    // 01750 are both 1000; mat_w and mat_h are multiplied by 1000, so 24.5 becomes 24500. A side
    // of 1000 is accepted, while 999 and 1200001 are refused and the mat is 12000 by 12000. A
    // material of 1000 by 3000 gives way to the mat's size, but one of 5000 by 6000 is kept even
    // beside a refused mat.
    struct Case {
        const char* attributes;
        int32_t matWidth, matHeight, materialWidth, materialHeight;
        int32_t orientation, units;
        // Set by a number that is malformed or out of range. An unknown orientation or unit word,
        // such as "Vertical" or "ft", falls back to its default without setting it, and so does a
        // material that gives way to the mat.
        bool partly;
    } cases[] = {
        {"mat_wu=\"24000\" mat_hu=\"12000\" material_wu=\"1000\" material_hu=\"3000\"", 24000, 12000, 24000, 12000, 1,
         0, false},
        {"mat_w=\"24.5\" mat_h=\"12.25\"", 24500, 12250, 24500, 12250, 1, 0, false},
        {"mat_wu=\"0x3e8\" mat_hu=\"01750\"", 1000, 1000, 1000, 1000, 1, 0, false},
        {"mat_wu=\"999\" mat_hu=\"12000\" material_wu=\"5000\" material_hu=\"6000\"", 12000, 12000, 5000, 6000, 1, 0,
         true},
        {"mat_wu=\"abc\"", 12000, 12000, 12000, 12000, 1, 0, true},
        {"mat_wu=\"1200001\"", 12000, 12000, 12000, 12000, 1, 0, true},
        {"mat_w=\"nan\" mat_h=\"1e300\"", 12000, 12000, 12000, 12000, 1, 0, true},
        {"mat_orientation=\"horizontal\" mat_units=\"cm\"", 12000, 12000, 12000, 12000, 0, 2, false},
        {"mat_orientation=\"Vertical\" mat_units=\"ft\"", 12000, 12000, 12000, 12000, 1, 0, false},
        {"mat_orientation=\"vertical\" mat_units=\"mm\" mat_zoom=\"3\"", 12000, 12000, 12000, 12000, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto document = MakeDocument(1);
        // Mat size, orientation and units start away from the defaults, so an expected 12000, 1 or
        // 0 proves that the reading resets what the file leaves out or gets wrong.
        document->SetMatSize(20000, 20000);
        document->SetOrientation(kMatHorizontal, false);
        document->SetUnits(kDocumentUnitsCentimetres);
        CZR_NuboZorpV4 zorp;
        const std::string data = std::string("<nubo4_data ") + c.attributes + " />\n";
        ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("mat.zorp4", Frame(data))), document.get(), 0));
        EXPECT_EQ(document->GetMatWidth(), c.matWidth);
        EXPECT_EQ(document->GetMatHeight(), c.matHeight);
        EXPECT_EQ(document->GetMaterialWidth(), c.materialWidth);
        EXPECT_EQ(document->GetMaterialHeight(), c.materialHeight);
        EXPECT_EQ(document->GetOrientation(), c.orientation);
        EXPECT_EQ(document->GetUnits(), c.units);
        EXPECT_EQ(document->GetMatZoom(), 1.0) << "the current form does not apply the zoom";
        EXPECT_EQ(zorp.IsPartlyRead(), c.partly);
    }
    auto document = MakeDocument(1);
    CZR_NuboZorpV4 zorp;
    ASSERT_TRUE(zorp.ReadFile(
        PathOf(WriteProject("origin.zorp4", Frame("<nubo4_data material_xu=\"250\" material_yu=\"-40\" />\n"))),
        document.get(), 0));
    // The material's origin may be negative, unlike the sizes.
    EXPECT_EQ(document->GetMaterialX(), 250);
    EXPECT_EQ(document->GetMaterialY(), -40);
}

TEST(ZorpData, EarlyFormOfVersionTwo)
{
    // Without a usable mat_size the early form falls back to 12000 by 6000, not to the square mat
    // of the current form; "36x12" ends there too. mat_h replaces just the height, so "12x12" with
    // 20 gives 12000 by 20000. The sides are accepted only as a pair: a width of 500 also discards
    // the 6000 of "12x6", leaving the new document's square mat. An infinite zoom is ignored, and
    // 2.5 is applied.
    struct Case {
        const char* attributes;
        int32_t matWidth, matHeight;
        double zoom;
        int32_t tool;
    } cases[] = {
        {"mat_size=\"24x12\"", 24000, 12000, 1.0, 0},
        {"", 12000, 6000, 1.0, 0},
        {"mat_size=\"12x12\" mat_h=\"20\"", 12000, 20000, 1.0, 0},
        {"mat_size=\"36x12\"", 12000, 6000, 1.0, 0},
        {"mat_size=\"12x6\" mat_w=\"0.5\"", 12000, 12000, 1.0, 0}, // 500 is no mat: the old one stays
        {"mat_zoom=\"2.5\" tool_type=\"text_circle\"", 12000, 6000, 2.5, 5},
        {"mat_zoom=\"inf\" tool_type=\"shape_rect\"", 12000, 6000, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto document = MakeDocument(1);
        CZR_NuboZorpV2 zorp;
        // Both pages claim id 4. The first keeps it and the second has to get another number.
        const std::string data = std::string("<nubo2_data ") + c.attributes +
                                 "><pages><page id=\"4\" name=\"Early\"/><page id=\"4\" name=\"Twin\"/></pages>"
                                 "</nubo2_data>\n";
        ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("early.zorp2", Frame(data))), document.get(), 0));
        EXPECT_EQ(document->GetMatWidth(), c.matWidth);
        EXPECT_EQ(document->GetMatHeight(), c.matHeight);
        EXPECT_EQ(document->GetMatZoom(), c.zoom);
        EXPECT_EQ(document->GetToolData().toolCode, c.tool);
        // Fatal, because the checks below take pages 0 and 1.
        ASSERT_EQ(document->GetPageCount(), 2u);
        EXPECT_EQ(document->GetCurrentPage(), document->GetPage(1)) << "the last page read is current";
        EXPECT_EQ(document->GetPage(0)->GetPageNumber(), 4);
        EXPECT_NE(document->GetPage(1)->GetPageNumber(), 4) << "a page number is never used twice";
    }
}

TEST(ZorpData, ADataElementWithoutPages)
{
    // The element's name decides as well as the version: the version 3 reader supplies a page for
    // an empty "nubo3_data" but none for "nubo2_data". Version 2 supplies none under either name.
    struct Case {
        int32_t version;
        const char* data;
        size_t pages;
    } cases[] = {{4, "<nubo4_data />", 1}, {5, "<nubo5_data />", 1}, {3, "<nubo3_data />", 1},
                 {3, "<nubo2_data />", 0}, {2, "<nubo_data />", 0},  {2, "<nubo2_data />", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Starts with three pages, so the expected 1 or 0 also shows that the old pages are gone.
        auto document = MakeDocument(3);
        auto zorp = MakeZorpVersion(c.version);
        ASSERT_TRUE(zorp->ReadFile(PathOf(WriteProject("nopages.project", Frame(std::string(c.data) + "\n"))),
                                   document.get(), 0));
        ASSERT_EQ(document->GetPageCount(), c.pages);
        // With no page left the current page must be null and not still point at a removed one.
        if (c.pages)
            EXPECT_EQ(document->GetCurrentPage(), document->GetPage(0));
        else
            EXPECT_EQ(document->GetCurrentPage(), nullptr);
    }
}

TEST(ZorpData, ImportAndSnapshotsKeepTheDocumentsSettings)
{
    const std::string data =
        "<nubo4_data mat_wu=\"30000\" mat_hu=\"20000\" mat_orientation=\"horizontal\" mat_units=\"mm\" "
        "tool_type=\"lasso\"><pages current=\"0\"><page id=\"9\" name=\"Imported\"/></pages></nubo4_data>\n";
    // The file's mat, orientation and units are ignored under all three sets of flags. The tool
    // differs: an import keeps the document's 2, while an undo snapshot takes over the file's
    // "lasso", which is 15.
    struct Case {
        uint32_t flags;
        int32_t tool;
    } cases[] = {{kZorpOpenImport, 2}, {kZorpOpenImport | kZorpOpenReplaceEmptyPage, 2}, {kZorpOpenUndoSnapshot, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto document = MakeDocument(1);
        // Puts something on the page, so it is not empty when kZorpOpenReplaceEmptyPage is given.
        AddRectangle(*document->GetPage(0), 0, 0, 10, 10);
        document->SetMatSize(15000, 15000);
        document->SetUnits(kDocumentUnitsMillimetres);
        document->GetToolData().toolCode = 2;
        CZR_NuboZorpV4 zorp;
        ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("other.zorp4", Frame(data))), document.get(), c.flags));
        EXPECT_EQ(document->GetMatWidth(), 15000);
        EXPECT_EQ(document->GetMatHeight(), 15000);
        // The orientation was not set above: vertical is what the new document came with, and the
        // file asks for horizontal.
        EXPECT_EQ(document->GetOrientation(), kMatVertical);
        EXPECT_EQ(document->GetUnits(), kDocumentUnitsMillimetres);
        EXPECT_EQ(document->GetToolData().toolCode, c.tool);
    }
}

TEST(ZorpData, NextIdsFollowTheHighestRead)
{
    // The ids come as 7 and then 3, so following the last one read would give 4 instead of 8.
    auto document = MakeDocument(0);
    CZR_NuboZorpV4 zorp;
    ASSERT_TRUE(zorp.ReadFile(
        PathOf(WriteProject("ids.zorp4", Frame("<nubo4_data><pages><page id=\"7\"/><page id=\"3\"/></pages>"
                                               "</nubo4_data>\n"))),
        document.get(), 0));
    EXPECT_EQ(zorp.GetContext().highestPageId, 7);
    EXPECT_EQ(document->GetNextPageNumber(), 8);
    // GetNextPageNumber only looks: the page added after it still receives 8.
    EXPECT_EQ(document->AddPage(false)->GetPageNumber(), 8);
    // Object ids are counted outside the document, so reading a file without objects into it must
    // not wind the counter back.
    const int32_t before = PeekNextObjectId();
    ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("ids.zorp4", Frame("<nubo4_data />\n"))), document.get(), 0));
    EXPECT_GE(PeekNextObjectId(), before) << "object ids are never handed out twice";
}

// ---- The active cutter's names

class TestCutter : public CZR_NuboCutter {
public:
    // The settings receive the cutter's address while it is still being built.
    TestCutter() : settings(this, u"m24") {}
    int32_t GetOriginCorner() override { return 0; }
    CZR_NuboDevice* CreateDevice() override { return nullptr; }
    CZR_NuboCutterSettings* GetCurrentSettings() override { return hasModel ? &settings : nullptr; }

    // When false, GetCurrentSettings returns null: a cutter that is active but has no current
    // model.
    bool hasModel = true;
    CZR_NuboCutterSettings settings;
};

// Only the active cutter matters to these tests; the other answers are "no", null or nothing. A
// null cutter, the initial state, stands for no active cutter.
class TestCatalogue : public NuboCutterCatalogueAccess {
public:
    CZR_NuboCutter* GetActiveCutter() override { return cutter; }
    bool GetMargins(CZR_NuboCutter&, double&, double&, double&, double&) override { return false; }
    CZR_NuboRegMarksBase* GetRegMarks(CZR_NuboCutter&) override { return nullptr; }
    bool PresetRefersTo(const CZR_NuboCutMaterialPreset&, const CZR_NuboCutMaterialPreset&) override { return false; }
    void TakePresetValues(CZR_NuboCutMaterialPreset&, const CZR_NuboCutMaterialPreset&) override {}

    CZR_NuboCutter* cutter = nullptr;
};

TEST(ZorpData, TheActiveCuttersNames)
{
    TestCutter cutter;
    cutter.brand_name.Assign(u"Marlo & Sons");
    cutter.model_names.push_back(std::make_unique<WideStringBuffer>(u"M-24 <pro>"));
    TestCatalogue catalogue;
    auto document = MakeDocument(1);
    // The document is handed the address of a local. Cutter and catalogue are declared before it
    // and so outlive it, and the access is also taken away again at the end.
    document->SetCutterCatalogueAccess(&catalogue);
    CZR_NuboZorpV4 zorp;

    std::string text = Written(zorp, *document);
    // Without an active cutter both attributes are left out, not written empty.
    EXPECT_EQ(DataAttribute(text, "cut_machine"), "(absent)");
    EXPECT_EQ(DataAttribute(text, "cut_model"), "(absent)");

    catalogue.cutter = &cutter;
    text = Written(zorp, *document);
    // The ampersand and the angle brackets come out as entities, since DataAttribute does not
    // decode them.
    EXPECT_EQ(DataAttribute(text, "cut_machine"), "Marlo &amp; Sons");
    EXPECT_EQ(DataAttribute(text, "cut_model"), "M-24 &lt;pro&gt;");
    EXPECT_LT(text.find("cut_model"), text.find("tool_type"));

    // An active cutter without current settings still writes both attributes: the machine keeps
    // its name and the model is empty.
    cutter.hasModel = false;
    text = Written(zorp, *document);
    EXPECT_EQ(DataAttribute(text, "cut_machine"), "Marlo &amp; Sons");
    EXPECT_EQ(DataAttribute(text, "cut_model"), "");

    // The names are not read back.
    auto reread = MakeDocument(0);
    // Reads the last file written, into a document that was given no catalogue: the cutter's
    // attributes must not make the reading fail.
    ASSERT_TRUE(zorp.ReadFile(PathOf(ProjectFolder() / "written.project"), reread.get(), 0));
    document->SetCutterCatalogueAccess(nullptr);
}

TEST(ZorpData, UndoMarkerOfPageSnapshots)
{
    auto document = MakeDocument(3);
    document->SetCurrentPage(document->GetPage(1));
    // A plain save has no marker. A snapshot's page_index counts from 0, so the second page is 1;
    // page="2" joins it only when the current page is written alone.
    struct Case {
        uint32_t flags;
        const char* marker;
        size_t pages;
    } cases[] = {{0, "", 3},
                 {kZorpWriteUndoSnapshot | kZorpWriteImagesByReference, "<nubo_undo page_index=\"1\" />\n", 3},
                 {kZorpWriteUndoSnapshot | kZorpWriteImagesByReference | kZorpWriteCurrentPageOnly,
                  "<nubo_undo page_index=\"1\" page=\"2\" />\n", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CZR_XmlWriterMemory memory;
        ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
        CZR_NuboZorpV4 zorp;
        zorp.GetContext().writeFlags = c.flags;
        zorp.WriteProjectData(*document, memory);
        // The writer is closed before its buffer is read.
        EXPECT_TRUE(memory.Close());
        const std::string text(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test. With the empty marker the text has to open with the data element
        // itself.
        EXPECT_EQ(text.rfind(std::string(c.marker) + "<nubo4_data ", 0), 0u) << text.substr(0, 80);
        size_t pages = 0;
        // The space after "<page" keeps the enclosing "<pages" from being counted.
        for (size_t at = text.find("<page "); at != std::string::npos; at = text.find("<page ", at + 1))
            ++pages;
        EXPECT_EQ(pages, c.pages);
        // The index stays 1 even when a single page is written, so it refers to the document's
        // pages and not to those in the text.
        EXPECT_NE(text.find("<pages current=\"1\">"), std::string::npos);
    }
}

// Each attribute form writes ` name="value"`, also when the name or the value is too long to be
// gathered in one piece.
TEST(ZorpData, AttributeFormsWriteNameAndQuotedValue)
{
    // These two are long enough to call for the piecewise path, one as a name and one as a value.
    const std::string longName(300, 'n');
    const std::string longKeyword(400, 'k');
    WideStringBuffer text;
    text.Assign(u"a<b");
    // The rows also fix the edges of each form: the largest 32-bit unsigned number stays positive,
    // 1e7 turns to exponent notation, and a null keyword or an empty text gives an empty quoted
    // value. The lambdas that capture by reference use the strings above, which outlive the loop.
    struct Case {
        std::function<void(CZR_XmlWriter&)> write;
        std::string expected;
    } cases[] = {
        {[](CZR_XmlWriter& w) { zorp::WriteIntAttribute(w, "id", -42); }, " id=\"-42\""},
        {[](CZR_XmlWriter& w) { zorp::WriteUIntAttribute(w, "c", 4294967295u); }, " c=\"4294967295\""},
        {[](CZR_XmlWriter& w) { zorp::WriteDoubleAttribute(w, "a", 0.05); }, " a=\"0.05\""},
        {[](CZR_XmlWriter& w) { zorp::WriteDoubleAttribute(w, "a", 1e7); }, " a=\"1e+07\""},
        {[](CZR_XmlWriter& w) { zorp::WriteBoolAttribute(w, "v", false); }, " v=\"false\""},
        {[](CZR_XmlWriter& w) { zorp::WriteKeywordAttribute(w, "t", nullptr); }, " t=\"\""},
        {[&](CZR_XmlWriter& w) { zorp::WriteTextAttribute(w, "name", text); }, " name=\"a&lt;b\""},
        {[](CZR_XmlWriter& w) { zorp::WriteTextAttribute(w, "name", WideStringBuffer()); }, " name=\"\""},
        {[&](CZR_XmlWriter& w) { zorp::WriteIntAttribute(w, longName.c_str(), 7); }, " " + longName + "=\"7\""},
        {[&](CZR_XmlWriter& w) { zorp::WriteKeywordAttribute(w, "k", longKeyword.c_str()); },
         " k=\"" + longKeyword + "\""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh writer, because the attribute is looked for at the very start of
        // the text.
        CZR_XmlWriterMemory memory;
        ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
        c.write(memory);
        ASSERT_TRUE(memory.Close());
        const std::string written(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
        // Compares only the front, so anything after the closing quote is left out of account; a
        // text that is too short fails.
        EXPECT_EQ(written.substr(0, c.expected.size()), c.expected);
    }
}

} // namespace

} // namespace unity_ZorpDataTest
