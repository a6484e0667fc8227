// Files built to make a read go wrong: selections naming objects the read drops, picture sources
// that are pipes, devices or folders, sizes and counts far beyond what a page holds, and flipped
// bits. Each read ends, partly read or refused, and the selection holds only living objects.

#include "core/Gradient.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboSelection.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "project/NuboZorpReader.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

namespace unity_ZorpReadsThatEndTest {

namespace fs = std::filesystem;

namespace {

class EndingReadsImporters : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!GetMediaImporterRegistry())
            RegisterRasterImporters(*CreateMediaImporterRegistry());
    }
};

const ::testing::Environment* const g_endingReadsImporters =
    ::testing::AddGlobalTestEnvironment(new EndingReadsImporters);

void CollectTree(const CZR_NuboObject* top, std::unordered_set<const CZR_NuboObject*>& out)
{
    if (!top)
        return;
    out.insert(top);
    for (const auto& child : top->GetChildren())
        CollectTree(child.get(), out);
}

// The ids selected on the page; every selected object must be one the page holds.
std::vector<int32_t> LivingSelection(const CZR_NuboPage& page)
{
    std::unordered_set<const CZR_NuboObject*> living;
    CollectTree(page.GetRoot(), living);
    CollectTree(page.GetCanvas(), living);
    std::vector<int32_t> ids;
    for (const CZR_NuboObject* object : page.GetSelection().GetObjects()) {
        EXPECT_TRUE(living.count(object)) << "a selected object the page does not hold";
        if (living.count(object))
            ids.push_back(object->GetObjectId());
    }
    return ids;
}

std::string Page(const std::string& children, const char* data = "nubo5_data")
{
    return Frame(std::string("<") + data + "><pages><page id=\"1\">" + children + "</page></pages></" + data +
                 ">\n");
}

std::string Selecting(std::initializer_list<int> ids)
{
    std::string text = "<selection>";
    for (int id : ids)
        text += "<select id=\"" + std::to_string(id) + "\"/>";
    return text + "</selection>";
}

const char* kShape = "<path_list><path i=\"1\" pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Z;\"/></path_list>";

} // namespace

TEST(ZorpReadsThatEnd, SelectionNamesOnlyObjectsThePageKeeps)
{
    const std::string shape = kShape;
    struct Case {
        const char* name;
        std::string children;
        std::vector<int32_t> selected;
    } cases[] = {
        // A canvas whose first object is no canvas: its objects are read and dropped.
        {"ObjectReadButNotKept",
         Selecting({5, 6}) + "<canvas w=\"5\" h=\"5\"><objects><shape id=\"5\">" + shape +
             "</shape></objects></canvas><objects><shape id=\"6\">" + shape + "</shape></objects>",
         {6}},
        // The second canvas replaces the first, whose objects go with it.
        {"SecondCanvas",
         Selecting({7, 8, 9}) + "<canvas w=\"5\" h=\"5\"><objects><group_canvas id=\"7\"><objects><shape id=\"8\">" +
             shape + "</shape></objects></group_canvas></objects></canvas>" +
             "<canvas w=\"6\" h=\"6\"><objects><group_canvas id=\"10\"><objects><shape id=\"11\">" + shape +
             "</shape></objects></group_canvas></objects></canvas><objects><shape id=\"9\">" + shape +
             "</shape></objects>",
         {9}},
        // A later member of a text on a path replaces the one before it.
        {"ReplacedTextPathMember",
         Selecting({12, 13}) + "<objects><group_path id=\"14\"><objects><shape id=\"12\">" + shape +
             "</shape><group_text id=\"15\"><glyph id=\"16\"/></group_text><shape id=\"13\">" + shape +
             "</shape></objects></group_path></objects>",
         {13}},
        // A replaced member that held children of its own, each selected.
        {"ReplacedMemberWithChildren",
         Selecting({21, 22, 23}) + "<objects><group_path id=\"20\"><objects><group id=\"21\"><objects><shape id=\"22\">" +
             shape + "</shape></objects></group><shape id=\"23\">" + shape +
             "</shape><group_text id=\"24\"><glyph id=\"25\"/></group_text></objects></group_path></objects>",
         {23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = MakeDocument(0);
        CZR_NuboZorpV5 zorp;
        ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("selection.zorp5", Page(c.children))), document.get(), 0));
        ASSERT_EQ(document->GetPageCount(), 1u);
        EXPECT_EQ(LivingSelection(*document->GetPage(0)), c.selected);
    }
}

TEST(ZorpReadsThatEnd, PictureSourcesThatAreNoFilesAreRefused)
{
    const fs::path pipe = ProjectFolder() / "pipe.png";
    ASSERT_EQ(RunProgram({"mkfifo", pipe.string()}), 0);
    const fs::path folder = ProjectFolder() / "folder.png";
    fs::create_directories(folder);
    for (const std::string& source : {pipe.string(), std::string("/dev/zero"), folder.string()}) {
        struct Case {
            const char* name;
            std::string objects;
        } cases[] = {
            {"ImageSource", "<image id=\"3\" img_src2=\"" + source + "\" img_w=\"4\" img_h=\"4\" />"},
            {"LinkedImage", "<image id=\"3\" rel=\"" + source + "\" img_w=\"4\" img_h=\"4\" />"},
            {"PatternSource", std::string("<shape id=\"4\" fill_type=\"pattern\">") + kShape +
                                  "<pattern_fill img_src2=\"" + source + "\" img_srci=\"" + source +
                                  "\" w=\"1\" h=\"1\"/></shape>"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + source);
            auto document = MakeDocument(0);
            CZR_NuboZorpV5 zorp;
            ASSERT_TRUE(zorp.ReadFile(PathOf(WriteProject("pictures.zorp5", Page("<objects>" + c.objects + "</objects>"))),
                                      document.get(), 0));
            EXPECT_TRUE(zorp.IsPartlyRead());
            // The object is still there, with nothing taken from the source.
            ASSERT_EQ(document->GetPage(0)->GetRoot()->GetChildCount(), 1u);
            if (const auto* image =
                    dynamic_cast<const CZR_NuboObjectImage*>(document->GetPage(0)->GetRoot()->GetChild(0))) {
                EXPECT_TRUE(FilePath(image->GetSourceFile()).IsEmpty());
            }
        }
    }
}

TEST(ZorpReadsThatEnd, SizesAndCountsBeyondAPage)
{
    // A shadow far beyond the style section's range comes back at its top.
    {
        auto document = MakeDocument(0);
        CZR_NuboZorpV4 zorp;
        ASSERT_TRUE(zorp.ReadFile(
            PathOf(WriteProject("shadow.zorp4", Page(std::string("<objects><shape id=\"1\" style=\"shadow\" "
                                                                 "shadow_type=\"rounded\" shadow_size=\"1e7\">") +
                                                         kShape + "</shape></objects>",
                                                     "nubo4_data"))),
            document.get(), 0));
        EXPECT_TRUE(zorp.IsPartlyRead());
        double size = 0;
        document->GetPage(0)->GetRoot()->GetChild(0)->GetShadowSize(size);
        EXPECT_EQ(size, 10.0);
    }
    // An object id at the top of the range: the ids of new objects go on from well below it.
    {
        auto document = MakeDocument(0);
        CZR_NuboZorpV5 zorp;
        ASSERT_TRUE(zorp.ReadFile(
            PathOf(WriteProject("top.zorp5", Page(std::string("<objects><shape id=\"2147483647\">") + kShape +
                                                  "</shape></objects>"))),
            document.get(), 0));
        EXPECT_EQ(document->GetPage(0)->GetRoot()->GetChild(0)->GetObjectId(), INT32_MAX);
        EXPECT_GT(PeekNextObjectId(), INT32_MAX / 2);
        EXPECT_LT(PeekNextObjectId(), INT32_MAX / 2 + 1000000);
    }
    // Forty thousand gradient stops, in no order: all kept, sorted.
    {
        std::vector<int> order(40000);
        for (int i = 0; i < 40000; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(40000));
        std::string stops;
        char buffer[96];
        for (int i : order) {
            std::snprintf(buffer, sizeof buffer, "<stop o=\"%.6g\" c=\"%d\" a=\"1\"/>", (i + 0.5) / 40000.0, i);
            stops += buffer;
        }
        auto document = MakeDocument(0);
        CZR_NuboZorpV4 zorp;
        ASSERT_TRUE(zorp.ReadFile(
            PathOf(WriteProject("stops.zorp4", Page(std::string("<objects><shape id=\"1\" fill_type=\"gradient\">") +
                                                        kShape + "<gradient_fill type=\"l\">" + stops +
                                                        "</gradient_fill></shape></objects>",
                                                    "nubo4_data"))),
            document.get(), 0));
        CZR_NuboGradient* gradient = nullptr;
        document->GetPage(0)->GetRoot()->GetChild(0)->GetGradient(gradient);
        ASSERT_NE(gradient, nullptr);
        ASSERT_EQ(gradient->GetStopCount(), 40000u);
        for (size_t i = 1; i < gradient->GetStopCount(); ++i)
            ASSERT_LT(gradient->GetStop(i - 1)->offset, gradient->GetStop(i)->offset);
        EXPECT_EQ(gradient->GetStop(0)->color, 0u);
    }
    // 65,536 selected groups, each holding a shape; then shapes selected ahead of their groups.
    for (bool shapesFirst : {false, true}) {
        SCOPED_TRACE(shapesFirst ? "shapes first" : "groups");
        const int groups = shapesFirst ? 32768 : 65536;
        std::string objects = "<objects>";
        std::string selection = "<selection>";
        for (int i = 0; i < groups; ++i) {
            const std::string group = std::to_string(2 * i + 1);
            const std::string shape = std::to_string(2 * i + 2);
            objects += "<group id=\"" + group + "\"><objects><shape id=\"" + shape + "\"/></objects></group>";
            if (shapesFirst)
                selection += "<select id=\"" + shape + "\"/>";
            selection += "<select id=\"" + group + "\"/>";
        }
        auto document = MakeDocument(0);
        CZR_NuboZorpV4 zorp;
        ASSERT_TRUE(zorp.ReadFile(
            PathOf(WriteProject("selected.zorp4", Page(selection + "</selection>" + objects + "</objects>",
                                                       "nubo4_data"))),
            document.get(), 0));
        const CZR_NuboSelection& selected = document->GetPage(0)->GetSelection();
        // A shape whose group is selected is not listed on its own.
        ASSERT_EQ(selected.GetObjects().size(), static_cast<size_t>(groups));
        for (int i = 0; i < groups; ++i)
            ASSERT_EQ(selected.GetObjects()[i]->GetObjectId(), 2 * i + 1);
    }
}

TEST(ZorpReadsThatEnd, EffectsOfOutlinesTooLongForThemAreLeftOut)
{
    // A shape with a shadow, and a group folder member with a line fill, whose outline is one curve
    // `size` units across: at 860,000 units its flattened outline would have millions of points,
    // so the effect is not built, the shape and its settings stay, and the read says something was
    // left out; at 2,600 units the effect is built as usual. Each through the reader the window uses.
    const struct {
        const char* name;
        bool lineFill;
        int size;
        bool built;
    } cases[] = {
        {"shadow, 860000 units", false, 860000, false},
        {"line fill, 860000 units", true, 860000, false},
        {"shadow, 2600 units", false, 2600, true},
        {"line fill, 2600 units", true, 2600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string x = std::to_string(c.size);
        const std::string outline =
            "<path_list><path i=\"1\" pts=\"Mp:0,0 Cp:" + x + ",0 " + x + "," + x + " 0," + x + " Z;\"/></path_list>";
        const std::string objects =
            c.lineFill ? "<objects><group_folder id=\"1\"><objects><shape id=\"2\">" + outline +
                             "<linefill s=\"0.3\" a=\"30\" h=\"0\" k=\"0\" d=\"0\" "
                             "/></shape></objects></group_folder></objects>"
                       : "<objects><shape id=\"1\" style=\"shadow\" shadow_type=\"rounded\" shadow_size=\"0.1\">" +
                             outline + "</shape></objects>";
        auto document = MakeDocument(0);
        CZR_NuboZorpReader reader;
        ASSERT_TRUE(
            reader.ReadFile(PathOf(WriteProject("effect.zorp4", Page(objects, "nubo4_data"))), document.get(), 0));
        ASSERT_NE(reader.GetVersion(), nullptr);
        EXPECT_EQ(reader.GetVersion()->IsPartlyRead(), !c.built);
        // Nothing of the file is lost: only the effect is not built, and the opening says so.
        EXPECT_FALSE(reader.GetVersion()->LeftContentOut());
        EXPECT_EQ(reader.GetVersion()->LeftEffectsUnbuilt(), !c.built);
        CZR_NuboObject* shape = document->GetPage(0)->GetRoot()->GetChild(0);
        while (shape && shape->GetChildCount() > 0)
            shape = shape->GetChild(0);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->OwnPathList().CountNodes(), 4u); // the curve, closed as written
        EXPECT_TRUE(shape->OwnPathList().SubPaths()[0]->closed);
        if (c.lineFill) {
            EXPECT_NE(shape->GetLineFillSettings(), nullptr);
            EXPECT_EQ(shape->GetLineFillObject() != nullptr, c.built);
        } else {
            int32_t style = kStyleNormal;
            shape->GetStyle(style);
            EXPECT_EQ(style, kStyleShadow);
            EXPECT_EQ(shape->GetShadowObject() != nullptr, c.built);
        }
    }
}

TEST(ZorpReadsThatEnd, EffectsOfTooManyBarsOrLinesAreLeftOut)
{
    // A square `size` units across holding a lattice or a line fill: the default bars over 39
    // inches would cross 140,000 times, and 0.01 inch lines in 91 directions over 40 inches would
    // be half a million; each is read without its effect, keeping the shape and its settings, and
    // the read says something was left out. The same settings on small squares are built.
    const struct {
        const char* name;
        const char* effect;
        int size;
        bool built;
    } cases[] = {
        {"lattice, 39 inches", "<lattice/>", 3744, false},
        {"line fill, 40 inches", "<linefill s=\"0.01\" h=\"90\"/>", 3840, false},
        {"lattice, 2 inches", "<lattice/>", 192, true},
        {"line fill, 2 inches", "<linefill s=\"0.01\" h=\"10\"/>", 192, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string x = std::to_string(c.size);
        const std::string objects = "<objects><group_folder id=\"1\"><objects><shape id=\"2\"><path_list><path i=\"1\" "
                                    "pts=\"Mp:0,0 Lp:" + x + ",0 Lp:" + x + "," + x + " Lp:0," + x + " Z;\"/></path_list>" +
                                    c.effect + "</shape></objects></group_folder></objects>";
        auto document = MakeDocument(0);
        CZR_NuboZorpReader reader;
        ASSERT_TRUE(reader.ReadFile(PathOf(WriteProject("effect.zorp4", Page(objects, "nubo4_data"))), document.get(), 0));
        ASSERT_NE(reader.GetVersion(), nullptr);
        EXPECT_EQ(reader.GetVersion()->IsPartlyRead(), !c.built);
        // Nothing of the file is lost: only the effect is not built, and the opening says so.
        EXPECT_FALSE(reader.GetVersion()->LeftContentOut());
        EXPECT_EQ(reader.GetVersion()->LeftEffectsUnbuilt(), !c.built);
        CZR_NuboObject* shape = document->GetPage(0)->GetRoot()->GetChild(0);
        while (shape && shape->GetChildCount() > 0)
            shape = shape->GetChild(0);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->OwnPathList().CountNodes(), 4u);
        const bool lattice = std::string(c.effect).find("lattice") != std::string::npos;
        EXPECT_EQ(lattice ? shape->GetLatticeSettings() != nullptr : shape->GetLineFillSettings() != nullptr, true);
        EXPECT_EQ((lattice ? shape->GetLatticeObject() : shape->GetLineFillObject()) != nullptr, c.built);
    }
}

TEST(ZorpReadsThatEnd, FlippedBitsAreReadPartlyOrRefusedLeavingTheDocument)
{
    // A saved page of shapes with fills, a group and a selection.
    auto source = MakeDocument(2);
    for (int i = 0; i < 6; ++i) {
        CZR_NuboObjectShape* shape = AddRectangle(*source->GetPage(i % 2), i * 10.25, 3.5, i * 10.25 + 7.125, 9.75);
        shape->SetObjectId(100 + i);
        if (i % 3 == 0) {
            CZR_NuboGradient gradient;
            gradient.SetStop(0x00FF00, 0.5f, 0.25f);
            shape->SetGradient(&gradient, nullptr);
            shape->SetFillType(kFillGradient);
        }
        source->GetPage(i % 2)->GetSelection().Select(shape, false, false);
    }
    const fs::path saved = ProjectFolder() / "flip.zorp4";
    CZR_NuboZorpV4 writer;
    ASSERT_TRUE(writer.WriteFile(PathOf(saved), source.get(), kZorpSaveModeBare));
    const std::string text = ReadProjectText(saved);

    auto document = MakeDocument(1);
    AddRectangle(*document->GetPage(0), 1, 2, 3, 4)->SetObjectId(7);
    document->GetPage(0)->SetName(WideStringBuffer(u"Mine"));
    std::mt19937 random(52);
    const fs::path flipped = ProjectFolder() / "flipped.zorp4";
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        std::string mutated = text;
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
            mutated[random() % mutated.size()] ^= static_cast<char>(1u << (random() % 8));
        WriteFileText(flipped, mutated);
        CZR_NuboZorpReader reader;
        if (!reader.ReadFile(PathOf(flipped), document.get(), 0)) {
            ++refused;
            // A refused read leaves the open document as it was.
            ASSERT_EQ(document->GetPageCount(), 1u) << round;
            ASSERT_EQ(document->GetPage(0)->GetName().ToUtf8String(), "Mine") << round;
            ASSERT_EQ(document->GetPage(0)->GetRoot()->GetChildCount(), 1u) << round;
            ASSERT_EQ(document->GetPage(0)->GetRoot()->GetChild(0)->GetObjectId(), 7) << round;
        } else {
            for (const auto& page : document->GetPages())
                LivingSelection(*page);
            document = MakeDocument(1);
            AddRectangle(*document->GetPage(0), 1, 2, 3, 4)->SetObjectId(7);
            document->GetPage(0)->SetName(WideStringBuffer(u"Mine"));
        }
    }
    EXPECT_GT(refused, 100);
}

} // namespace unity_ZorpReadsThatEndTest
