// The nested object tree: shapes, groups and layer folders through a save and an open, and the
// points text of the path lists.

#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace unity_ZorpObjectsTest {

namespace {

// Every node of the tree, base positions to three decimals, with kinds and ids.
void Dump(const CZR_NuboObject& object, std::ostringstream& out)
{
    // The text of a node is kind#id[subpaths, then children], with nothing between siblings, so a
    // nested tree reads like 1#12[2#13[...]]. Each child is dumped by the same function, which
    // makes a changed parent show up as a moved bracket.
    out << object.GetKind() << '#' << object.GetObjectId() << '[';
    char buffer[64];
    // A sub path starts with Z when closed and o when open, followed by its role number and a
    // colon.
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        out << (subPath->closed ? 'Z' : 'o') << subPath->role << ':';
        for (const auto& node : subPath->Nodes()) {
            // Three decimals hide differences below half a thousandth: a base position of 0.00001
            // prints as 0.000. The buffer size bounds each node's text, so a very long number is
            // cut short.
            std::snprintf(buffer, sizeof buffer, "%d/%d %.3f %.3f;", node->kind, node->nodeType, node->baseX,
                          node->baseY);
            out << buffer;
        }
    }
    for (const auto& child : object.GetChildren())
        Dump(*child, out);
    out << ']';
}

// Dumps the first page's root, so the document must hold at least one page.
std::string DumpPage(CZR_NuboDocument& document)
{
    std::ostringstream out;
    Dump(*document.GetPage(0)->GetRoot(), out);
    return out.str();
}

template <typename Zorp> std::string SaveAndDump(CZR_NuboDocument& document, const std::string& name, std::string& text)
{
    // The same seed is set before every save, so two saves whose texts are compared start from the
    // same state.
    CZR_NuboZorp::SeedMaskKeys(7);
    Zorp zorp;
    const auto path = ProjectFolder() / name;
    // EXPECT is used because ASSERT cannot return from a function that has a result; after a
    // failed write the reading steps still run.
    EXPECT_TRUE(zorp.WriteFile(PathOf(path), &document, kZorpSaveModeBare));
    text = ReadProjectText(path);
    // The document starts without pages, so the page dumped at the end has to come from the file.
    auto reopened = MakeDocument(0);
    Zorp reader;
    EXPECT_TRUE(reader.ReadFile(PathOf(path), reopened.get(), 0));
    return DumpPage(*reopened);
}

} // namespace

TEST(ZorpObjects, TreeRoundTripIsStable)
{
    auto document = MakeDocument(1);
    CZR_NuboPage& page = *document->GetPage(0);
    CZR_NuboObjectShape* plain = AddRectangle(page, 0, 0, 10, 20);
    plain->SetObjectId(11);
    // The bounds mix 1e-5 with 2e6 to take very small and very large numbers through the written
    // text.
    plain->OwnPathList().AddCircle(ShapeRect{1e-5, 2, 2e6, 40});
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->SetObjectId(12);
    // The branch is built from the inside out, since each AddChild takes ownership of its
    // argument: shape 13 goes into group 12, the group into folder 14 and the folder into the
    // root.
    auto inner = std::make_unique<CZR_NuboObjectShape>();
    inner->SetObjectId(13);
    inner->OwnPathList().AddRectangle(ShapeRect{5, 5, 6, 7});
    group->AddChild(std::move(inner));
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->SetObjectId(14);
    folder->AddChild(std::move(group));
    page.GetRoot()->AddChild(std::move(folder));

    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        std::string s1, s2;
        // The format is a template argument and must be fixed at compile time, so the version
        // number picks between two instantiations here.
        auto load = [&](CZR_NuboDocument& d, const char* name, std::string& text) {
            return version == 4 ? SaveAndDump<CZR_NuboZorpV4>(d, name, text)
                                : SaveAndDump<CZR_NuboZorpV5>(d, name, text);
        };
        const std::string first = load(*document, version == 4 ? "s1.zorp4" : "s1.zorp5", s1);
        // Kinds 16, 1 and 2 are the folder, the group and the shape, so this text proves that all
        // three levels came back nested.
        EXPECT_NE(first.find("16#14[1#12[2#13["), std::string::npos) << first;
        // SaveAndDump returns text and not its document, so the first file is opened once more to
        // get a document for the second save.
        auto again = MakeDocument(0);
        {
            CZR_NuboZorpV4 v4;
            CZR_NuboZorpV5 v5;
            // One operand is cast to the base so that both branches of the conditional have a
            // common type to bind the reference to.
            CZR_NuboZorp& reader = version == 4 ? static_cast<CZR_NuboZorp&>(v4) : v5;
            ASSERT_TRUE(
                reader.ReadFile(PathOf(ProjectFolder() / (version == 4 ? "s1.zorp4" : "s1.zorp5")), again.get(), 0));
        }
        const std::string second = load(*again, version == 4 ? "s2.zorp4" : "s2.zorp5", s2);
        // The built values may be rounded by the first save, so the comparison is between one trip
        // and two: the second must change neither the file text nor the tree.
        EXPECT_EQ(s1, s2);
        EXPECT_EQ(first, second);
    }
}

TEST(ZorpObjects, PointsTextWithZeroKeys)
{
    // A dropped path still leaves its shape behind, so the expected text is then [2#1[]]. Plain
    // decimals such as 0.00001 are taken, while the exponent in 1e5 drops the path.
    struct Case {
        const char* pts;
        const char* dump; // the page's tree, or empty when the path is dropped
    } cases[] = {
        {"Mp:1,2 Lp:3,4 ;", "[2#1[o0:0/0 1.000 2.000;0/0 3.000 4.000;]]"},
        {"Mp:1, 2 Lp:3,4 ;", "[2#1[o0:0/0 1.000 0.000;0/0 3.000 4.000;]]"}, // a blank after the comma reads 0
        {"Mp:1,2 Lp:3,4", "[2#1[]]"}, // no final separator
        // Closed as written: no node of its own back to the start, the way back is the closing line.
        {"Mp:1,2 X Lc:3,4 Z;", "[2#1[Z0:0/0 1.000 2.000;0/1 3.000 4.000;]]"},
        {"Mq:1,2 ;", "[2#1[]]"},
        {"Mp:0.00001,2000000 ;", "[2#1[o0:0/0 0.000 2000000.000;]]"},
        {"Mp:1e5,2 ;", "[2#1[]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pts);
        // The points text goes into the attribute as it stands. The second path element has no
        // points and must add nothing to the dump.
        const std::string data = std::string("<nubo4_data><pages><page id=\"1\"><objects><shape id=\"1\">"
                                             "<path_list><path i=\"1\" t=\"u\" pts=\"") +
                                 c.pts +
                                 "\"/><path i=\"2\"/></path_list></shape></objects></page></pages></nubo4_data>\n";
        auto document = MakeDocument(0);
        CZR_NuboZorpV4 zorp;
        ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("pts.zorp4", Frame(data))), document.get(), 0));
        std::string dump = DumpPage(*document);
        // The cut removes the root's own kind and id, which stand before the first bracket.
        EXPECT_EQ(dump.substr(dump.find('[')), c.dump);
    }
}

TEST(ZorpObjects, DeepNestingIsBounded)
{
    // The opening and closing tags balance, so the depth is the one unusual thing about this
    // input.
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "<group><objects>";
    for (int i = 0; i < 100000; ++i)
        objects += "</objects></group>";
    auto document = MakeDocument(0);
    CZR_NuboZorpV4 zorp;
    // The parser may refuse the depth itself; either way nothing crashes.
    zorp.ReadFile(PathOf(WriteProject("deep.zorp4", Frame("<nubo4_data><pages><page id=\"1\"><objects>" + objects +
                                                          "</objects></page></pages></nubo4_data>\n"))),
                  document.get(), 0);
    SUCCEED();
}

TEST(ZorpObjects, ElementsOfTheNestedForm)
{
    // The selection names shape 31 before that shape has been read, so its id must be kept until
    // the object turns up.
    const std::string data =
        "<nubo4_data><pages><page id=\"1\"><selection><select id=\"31\"/></selection><objects>"
        "<group id=\"30\" name=\"Layer\"><transform a=\"-1\" b=\"-1\" c=\"-1\" d=\"-1\" e=\"-1\" f=\"-1\" g=\"-1\" "
        "h=\"-1\" i=\"-1\"/><objects><shape id=\"31\" stroke_width=\"nan\" fill_color=\"0x0000FF\" "
        "stroke_color=\"010\"><transform g=\"5\" h=\"6\"/></shape></objects></group>"
        "<object_group id=\"40\"><object id=\"41\"/><object id=\"42\"/></object_group>"
        "<foo id=\"50\"/></objects></page></pages></nubo4_data>\n";
    auto document = MakeDocument(0);
    CZR_NuboZorpV4 zorp;
    ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("nested.zorp4", Frame(data))), document.get(), 0));
    EXPECT_TRUE(zorp.IsPartlyRead()); // the stroke width that is not a number
    CZR_NuboObject* root = document->GetPage(0)->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 3u);
    CZR_NuboObject* group = root->GetChild(0);
    EXPECT_EQ(group->GetKind(), kObjectKindGroup);
    EXPECT_EQ(group->GetName().ToUtf8String(), "Layer");
    EXPECT_EQ(group->GetMatrix().m[0][0], 1.0); // nine cells of -1 read as the identity
    ASSERT_EQ(group->GetChildCount(), 1u);
    CZR_NuboObject* shape = group->GetChild(0);
    // Cells g and h land in the third row; the cells left out keep their identity values, as
    // m[0][0] shows.
    EXPECT_EQ(shape->GetMatrix().m[2][0], 5.0);
    EXPECT_EQ(shape->GetMatrix().m[2][1], 6.0);
    EXPECT_EQ(shape->GetMatrix().m[0][0], 1.0);
    double width = 0.0;
    shape->GetStrokeWidth(width);
    EXPECT_TRUE(std::isfinite(width));
    COLORREF color = 0;
    shape->GetFillColor(color);
    // Colour text follows the C prefixes: 0x0000FF is hexadecimal 255, and 010 is octal and gives
    // 8, not 10.
    EXPECT_EQ(color, 0xFFu);
    shape->GetStrokeColor(color);
    EXPECT_EQ(color, 8u);
    EXPECT_EQ(document->GetPage(0)->GetSelection().GetObjects().size(), 1u);
    // A generic object with children comes back as a group holding them.
    EXPECT_EQ(root->GetChild(1)->GetKind(), kObjectKindGroup);
    EXPECT_EQ(root->GetChild(1)->GetChildCount(), 2u);
    // An element with an unknown name is kept as a shape with its own id instead of being skipped.
    EXPECT_EQ(root->GetChild(2)->GetKind(), kObjectKindShape);
    EXPECT_EQ(root->GetChild(2)->GetObjectId(), 50);
}

} // namespace unity_ZorpObjectsTest
