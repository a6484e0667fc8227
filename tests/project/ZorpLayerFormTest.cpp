// The layer form of versions 2 and 3: layers whose objects take the layer's attributes, layer
// folders, groups naming their members by id, and the files that try to make a loop of them; the
// version-1 artwork scaled into a new page; the matrices of the glyph and text elements.

#include "core/XmlReader.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectPath.h"
#include "text/NuboObjectGroupText.h"
#include "document/NuboObjectRoot.h"
#include "formats/legacy/CricutContentReader.h"
#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "project/NuboZorpReader.h"
#include "project/NuboZorpV1.h"
#include "project/NuboZorpV4.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace unity_ZorpLayerFormTest {

namespace {

// Kind, id, name and the visible (v), locked (l), expanded (e) and selected (s) flags of every
// object of the tree, children in brackets.
void Dump(const CZR_NuboObject& object, std::ostringstream& out)
{
    out << object.GetKind() << '#' << object.GetObjectId();
    if (!object.GetName().IsEmpty())
        out << '\'' << object.GetName().ToUtf8String() << '\'';
    if (object.GetLayerColor() != 0 && object.GetKind() != kObjectKindPageRoot)
        out << " c" << object.GetLayerColor();
    out << (object.IsVisible() ? "" : " h") << (object.IsLocked() ? " l" : "") << (object.IsExpanded() ? " e" : "")
        << (object.IsSelected() ? " s" : "");
    if (object.GetChildCount() > 0) {
        out << '[';
        for (const auto& child : object.GetChildren()) {
            Dump(*child, out);
            out << ';';
        }
        out << ']';
    }
}

std::string DumpPage(const CZR_NuboDocument& document)
{
    std::ostringstream out;
    for (const auto& child : document.GetPage(0)->GetRoot()->GetChildren()) {
        Dump(*child, out);
        out << '\n';
    }
    return out.str();
}

std::string Shape(int id)
{
    return "<shape id=\"" + std::to_string(id) +
           "\"><outlines><path i=\"1\" t=\"u\"><pt i=\"1\" x=\"0\" y=\"0\" t=\"l\" a=\"p\"/>"
           "<pt i=\"2\" x=\"10\" y=\"0\" t=\"l\" a=\"p\"/><pt i=\"3\" x=\"10\" y=\"10\" t=\"l\" a=\"p\"/>"
           "</path></outlines></shape>";
}

struct Read {
    std::unique_ptr<CZR_NuboDocument> document;
    bool ok = false;
    bool partly = false;
};

Read ReadPage(const char* file, const char* dataElement, const std::string& pageChildren)
{
    Read read;
    read.document = MakeDocument(0);
    const std::string text = std::string("<") + dataElement + "><pages><page id=\"1\">" + pageChildren +
                             "</page></pages></" + dataElement + ">\n";
    CZR_NuboZorpReader reader;
    read.ok = reader.ReadFile(PathOf(WriteProject(file, Frame(text))), read.document.get(), 0);
    read.partly = read.ok && reader.GetVersion()->IsPartlyRead();
    return read;
}

} // namespace

TEST(ZorpLayerForm, LayersAndFoldersGiveTheExpectedTrees)
{
    struct Case {
        const char* name;
        const char* file;
        const char* data;
        std::string page;
        const char* tree;
        bool partly;
    } cases[] = {
        {"LayerObjectsTakeTheLayer", "a.zorp2", "nubo_data",
         "<layers current=\"1\"><layer name=\"Cut\" color=\"255\" selected=\"true\" visible=\"false\" "
         "locked=\"true\" expanded=\"true\"><objects>" +
             Shape(7) + Shape(8) + "</objects></layer><layer name=\"B\"><objects>" + Shape(9) +
             "</objects></layer></layers>",
         "2#7'Cut' c255 h l\n2#8'Cut' c255 h l\n2#9'B'\n", false},
        // A group path and an element that cannot be read are left out; the rest still come.
        {"GroupPathInALayerIsLeftOut", "a.zorp2", "nubo_data",
         "<layers><layer name=\"L\"><objects>" + Shape(7) + "<group_path id=\"3\"/>" + Shape(8) +
             "</objects></layer></layers>",
         "2#7'L'\n2#8'L'\n", true},
        // Members read after their group go into it through the waiting list.
        {"GroupsBeforeLayers", "a.zorp2", "nubo_data",
         "<groups><group id=\"20\"><obj id=\"7\"/><obj id=\"9\"/></group></groups><layers><layer "
         "name=\"A\"><objects>" +
             Shape(7) + Shape(8) + "</objects></layer><layer name=\"B\"><objects>" + Shape(9) +
             "</objects></layer></layers>",
         "1#20[2#7'A';2#9'B';]\n2#8'A'\n", false},
        // Members read before it are moved into the new group, appended after the layers.
        {"GroupsAfterLayers", "a.zorp2", "nubo_data",
         "<layers><layer name=\"A\"><objects>" + Shape(7) + Shape(8) +
             "</objects></layer><layer name=\"B\"><objects>" + Shape(9) +
             "</objects></layer></layers><groups><group id=\"20\"><obj id=\"7\"/><obj id=\"9\"/><obj "
             "id=\"99\"/></group></groups>",
         "2#8'A'\n1#20[2#7'A';2#9'B';]\n", false},
        // Version 3: the folder's group receives the members of the folder's layers and takes the
        // folder's attributes, expanded flag included.
        {"VersionThreeFolderWithAGroup", "a.zorp3", "nubo2_data",
         "<layers><layer_folder name=\"F\" color=\"5\" expanded=\"true\" locked=\"true\"><objects><group><obj "
         "id=\"7\"/></group></objects><layers><layer name=\"In\"><objects>" +
             Shape(7) + "</objects></layer></layers></layer_folder></layers>",
         "1#0'F' c5 l e[2#7'In' c5 l;]\n", false},
        {"VersionThreeFolderWithoutAGroup", "a.zorp3", "nubo2_data",
         "<layers><layer_folder name=\"F\"><objects/><layers><layer name=\"In\"><objects>" + Shape(7) +
             Shape(8) + "</objects></layer></layers></layer_folder></layers>",
         "16#0'F'[2#7'In';2#8'In';]\n", false},
        // Layers before any objects yield nothing; a folder without objects yields no container.
        {"FolderLayersBeforeObjects", "a.zorp3", "nubo2_data",
         "<layers><layer_folder name=\"F\"><layers><layer><objects>" + Shape(7) +
             "</objects></layer></layers></layer_folder><layer name=\"L\"><objects>" + Shape(8) +
             "</objects></layer></layers>",
         "2#8'L'\n", false},
        // Version 2: the folder is a new layer folder holding its groups beside its layers' objects.
        {"VersionTwoFolder", "a.zorp2", "nubo_data",
         "<layers><layer_folder name=\"F\"><objects><group id=\"30\"><obj id=\"8\"/></group></objects><layers><layer "
         "name=\"In\"><objects>" +
             Shape(7) + Shape(8) + "</objects></layer></layers></layer_folder></layers>",
         "16#0'F'[1#30[2#8'In';];2#7'In';]\n", false},
        // Version 2: a text on a path in a folder stays an empty group beside the layers' objects.
        {"VersionTwoFolderWithAGroupPath", "a.zorp2", "nubo_data",
         "<layers><layer_folder name=\"F\"><objects><group_path start_length=\"3\"><obj id=\"7\"/></group_path>"
         "</objects><layers><layer name=\"In\"><objects>" +
             Shape(7) + "</objects></layer></layers></layer_folder></layers>",
         "16#0'F'[17#0;2#7'In';]\n", false},
        {"GroupsOfVersionThreeAreNotRead", "a.zorp3", "nubo2_data",
         "<layers><layer name=\"L\"><objects>" + Shape(7) +
             "</objects></layer></layers><groups><group id=\"20\"><obj id=\"7\"/></group></groups>",
         "2#7'L'\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read read = ReadPage(c.file, c.data, c.page);
        ASSERT_TRUE(read.ok);
        std::string tree = DumpPage(*read.document);
        // New folders and groups take fresh ids: only the ids of the file are compared.
        std::string expected = c.tree;
        for (const char* fresh : {"1#", "16#", "17#"}) {
            for (size_t at = tree.find(fresh); at != std::string::npos; at = tree.find(fresh, at + 1)) {
                const size_t idStart = at + std::strlen(fresh);
                const size_t idEnd = tree.find_first_not_of("0123456789", idStart);
                const std::string id = tree.substr(idStart, idEnd - idStart);
                if (expected.find(std::string(fresh) + id) == std::string::npos)
                    tree.replace(idStart, idEnd - idStart, "0");
            }
        }
        EXPECT_EQ(tree, expected);
        EXPECT_EQ(read.partly, c.partly);
    }
}

TEST(ZorpLayerForm, TextOnAPathOfAVersionThreeFolder)
{
    const std::string glyph = "<glyph id=\"9\" name=\"A\" library=\"DejaVu Sans\" glyph_id=\"65\" em=\"2048\" "
                              "glyph_type=\"p\"><font src=\"sys\" name=\"DejaVu Sans\"/><outlines><path i=\"1\" "
                              "t=\"u\"><pt i=\"1\" x=\"0\" y=\"0\" t=\"l\" a=\"p\"/><pt i=\"2\" x=\"900\" "
                              "y=\"0\" t=\"l\" a=\"p\"/><pt i=\"3\" x=\"900\" y=\"900\" t=\"l\" a=\"p\"/>"
                              "</path></outlines></glyph>";
    Read read = ReadPage("path.zorp3", "nubo2_data",
                         "<layers><layer_folder name=\"F\" color=\"3\"><objects><group_path start_length=\"12.5\">"
                         "<obj id=\"7\"/><obj id=\"8\"/></group_path></objects><layers><layer name=\"T\"><objects>"
                         "<group_text_path id=\"8\">" +
                             glyph + "</group_text_path></objects></layer><layer name=\"P\"><objects>" + Shape(7) +
                             "</objects></layer></layers></layer_folder></layers>");
    ASSERT_TRUE(read.ok);
    const CZR_NuboObjectRoot& root = *read.document->GetPage(0)->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 1u);
    const auto* group = dynamic_cast<const CZR_NuboObjectGroupPath*>(root.GetChild(0));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetName().ToUtf8String(), "F");
    EXPECT_EQ(group->GetLayerColor(), 3u);
    const CZR_NuboObject* path = group->GetPathObject();
    const CZR_NuboObjectGroupText* text = AsText(group->GetText());
    ASSERT_TRUE(path && text);
    EXPECT_EQ(path->GetObjectId(), 7);
    // The glyph read waits no longer: it is the text's own.
    EXPECT_EQ(text->GetGlyphCount(), 1);
    EXPECT_TRUE(const_cast<CZR_NuboObjectGroupText*>(text)->GetPendingGlyphs().empty());
    if (const auto* guide = dynamic_cast<const CZR_NuboObjectPath*>(path->GetOutlineReplacement());
        guide && text->GetGuidePath() == guide) {
        EXPECT_EQ(guide->GetTextOffset(), 12.5);
    }
}

TEST(ZorpLayerForm, GroupsThatWouldHoldThemselvesAreRefused)
{
    // A group naming its own id, a folder whose group names the folder's first child (the group
    // itself), and a group naming the object it will be read inside of.
    const std::string pages[] = {
        "<groups><group id=\"5\"><obj id=\"5\"/></group></groups><layers><layer><objects>" + Shape(5) +
            "</objects></layer></layers>",
        "<layers><layer_folder name=\"F\"><objects><group id=\"6\"><obj id=\"6\"/></group></objects><layers/>"
        "</layer_folder></layers>",
        "<layers><layer_folder name=\"Outer\"><objects><group id=\"40\"><obj id=\"41\"/></group></objects><layers>"
        "<layer_folder name=\"Inner\"><objects><group id=\"41\"><obj id=\"40\"/></group></objects><layers/>"
        "</layer_folder></layers></layer_folder></layers>",
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        Read read = ReadPage("loop.zorp2", "nubo_data", page);
        ASSERT_TRUE(read.ok);
        // Every object is reachable from the root exactly once: walking the tree ends.
        size_t count = 0;
        std::vector<const CZR_NuboObject*> stack{read.document->GetPage(0)->GetRoot()};
        while (!stack.empty() && count < 1000) {
            const CZR_NuboObject* at = stack.back();
            stack.pop_back();
            ++count;
            for (const auto& child : at->GetChildren()) {
                EXPECT_EQ(child->GetParent(), at);
                stack.push_back(child.get());
            }
        }
        EXPECT_LT(count, 1000u);
    }
}

TEST(ZorpLayerForm, DeepFoldersEndWithoutCrashing)
{
    std::string page = "<layers>";
    constexpr int kDepth = 10000;
    for (int i = 0; i < kDepth; ++i)
        page += "<layer_folder name=\"F\"><objects/><layers>";
    for (int i = 0; i < kDepth; ++i)
        page += "</layers></layer_folder>";
    page += "</layers>";
    for (const char* data : {"nubo_data", "nubo2_data"}) {
        auto document = MakeDocument(1);
        const std::string text = std::string("<") + data + "><pages><page id=\"1\">" + page + "</page></pages></" +
                                 data + ">\n";
        CZR_NuboZorpReader reader;
        // Either refused whole or read to a bounded depth; the open document is never half replaced.
        if (reader.ReadFile(PathOf(WriteProject(std::string("deep.") + (data[4] == '_' ? "zorp2" : "zorp3"),
                                                Frame(text))),
                            document.get(), 0)) {
            EXPECT_TRUE(reader.GetVersion()->IsPartlyRead());
        } else {
            EXPECT_EQ(document->GetPageCount(), 1u);
        }
    }
}

TEST(ZorpLayerForm, MatricesOfGlyphsAndTexts)
{
    CZR_XmlReader xml;
    CZR_NuboZorpV4 zorp;
    const std::string allMinusOne = "<m a=\"-1\" b=\"-1\" c=\"-1\" d=\"-1\" e=\"-1\" f=\"-1\" g=\"-1\" h=\"-1\" i=\"-1\"/>";
    CZR_Matrix2D matrix;
    zorp.ReadMatrix(matrix, ParseElement(xml, allMinusOne));
    EXPECT_EQ(matrix.m[0][0], -1.0);
    EXPECT_EQ(matrix.m[2][2], -1.0);
    matrix = CZR_Matrix2D();
    zorp.ReadTransformPathr(matrix, ParseElement(xml, allMinusOne));
    EXPECT_EQ(matrix.m[1][1], -1.0);
    zorp.ReadTransformMatrix(matrix, ParseElement(xml, allMinusOne));
    EXPECT_EQ(matrix.m[0][0], 1.0);
    EXPECT_EQ(matrix.m[0][1], 0.0);
    // Only the cells present change.
    matrix = CZR_Matrix2D(2, 0, 0, 3, 0, 0);
    zorp.ReadTransformMatrix(matrix, ParseElement(xml, "<m g=\"4\" h=\"5\"/>"));
    EXPECT_EQ(matrix.m[0][0], 2.0);
    EXPECT_EQ(matrix.m[1][1], 3.0);
    EXPECT_EQ(matrix.m[2][0], 4.0);
    EXPECT_EQ(matrix.m[2][1], 5.0);
}

// ---- Version 1 ------------------------------------------------------------------------------------------

namespace {

const char* kLegacyContent = "<cricut_data mat_size_x=\"12\" mat_size_y=\"12\"><group_data x=\"2\">"
                             "<shape_svg x=\"3\"><outlines emw=\"10\" emh=\"10\"><path t=\"u\">"
                             "<pt x=\"0\" y=\"0\" t=\"l\"/><pt x=\"10\" y=\"0\" t=\"l\"/><pt x=\"10\" y=\"10\" t=\"l\"/>"
                             "<pt x=\"0\" y=\"0\" t=\"l\"/></path></outlines></shape_svg></group_data></cricut_data>";

std::vector<PointD> Nodes(const CZR_NuboObject& object)
{
    std::vector<PointD> nodes;
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
        for (const auto& node : subPath->Nodes())
            nodes.push_back({node->x, node->y});
    for (const auto& child : object.GetChildren())
        for (const PointD& p : Nodes(*child))
            nodes.push_back(p);
    return nodes;
}

} // namespace

TEST(ZorpVersionOne, ArtworkIsConvertedAndScaledIntoANewPage)
{
    // The same artwork converted directly, unscaled.
    CZR_XmlReader xml;
    CZR_CricutContentReader content;
    ASSERT_TRUE(content.Read(XmlElement(ParseElement(xml, kLegacyContent))));
    CZR_NuboObjectRoot direct;
    for (const auto& group : content.GetGroups())
        group->ConvertInto(direct, 0);
    const std::vector<PointD> unscaled = Nodes(direct);
    ASSERT_FALSE(unscaled.empty());

    const auto path = WriteProject("old.zorp", std::string("<xml><nubovant version_major=\"1\" version_minor=\"2\">"
                                                           "<glyph/><group_text/>") +
                                                   kLegacyContent + "</nubovant></xml>");
    for (uint32_t flags : {0u, kZorpOpenImport}) {
        SCOPED_TRACE(flags);
        auto document = MakeDocument(2);
        AddRectangle(*document->GetPage(0), 0, 0, 5, 5);
        CZR_NuboZorpV1 zorp;
        ASSERT_TRUE(zorp.ReadFile(PathOf(path), document.get(), flags));
        EXPECT_EQ(zorp.GetContext().fileVersionMajor, 1);
        ASSERT_EQ(document->GetPageCount(), flags ? 3u : 1u);
        CZR_NuboPage* page = document->GetPage(document->GetPageCount() - 1);
        EXPECT_EQ(document->GetCurrentPage(), page);
        // One group of one shape: the glyph and text elements of later versions are not read.
        ASSERT_EQ(page->GetRoot()->GetChildCount(), 1u);
        EXPECT_EQ(page->GetRoot()->GetChild(0)->GetKind(), kObjectKindGroup);
        const std::vector<PointD> read = Nodes(*page->GetRoot());
        ASSERT_EQ(read.size(), unscaled.size());
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_NEAR(read[i].x, unscaled[i].x * 1.71526586620926, 1e-9);
            EXPECT_NEAR(read[i].y, unscaled[i].y * 1.71526586620926, 1e-9);
        }
    }
}

TEST(ZorpVersionOne, FailedOrEmptyReadsLeaveTheDocument)
{
    struct Case {
        const char* text;
        bool result;
        int32_t error;
    } cases[] = {
        {"<xml><cricut_data /></xml>", false, kZorpErrorUnreadable},
        {"<xml><nubovant><other/></nubovant></xml>", true, kZorpErrorNone},
        {"<xml><nubovant><cricut_data", false, kZorpErrorUnreadable},
        {"", false, kZorpErrorUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto document = MakeDocument(2);
        AddRectangle(*document->GetPage(1), 0, 0, 5, 5);
        CZR_NuboZorpReader reader;
        EXPECT_EQ(reader.ReadFile(PathOf(WriteProject("old.zorp", c.text)), document.get(), 0), c.result);
        EXPECT_EQ(reader.GetVersion()->GetVersion(), 1);
        EXPECT_EQ(reader.GetVersion()->GetErrorCode(), c.error);
        EXPECT_EQ(document->GetPageCount(), 2u);
        EXPECT_EQ(document->GetPage(1)->GetRoot()->GetChildCount(), 1u);
    }
    CZR_NuboZorpV1 zorp;
    auto document = MakeDocument(1);
    EXPECT_FALSE(zorp.WriteFile(PathOf(ProjectFolder() / "never.zorp"), document.get(), 1));
    EXPECT_FALSE(std::filesystem::exists(ProjectFolder() / "never.zorp"));
}

} // namespace unity_ZorpLayerFormTest
