// Texts in project files: the four kinds through a save and an open, the fonts the glyphs keep when
// the file names one that is not installed, line numbers, empty texts, and hostile values.

#include "core/XmlReader.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectRoot.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "project/NuboZorpReader.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "tests/project/ProjectTestSupport.h"
#include "text/NuboFont.h"
#include "text/NuboFontManager.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboObjectGroupTextVertical.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace unity_ZorpTextTest {

namespace {

// Builds documents and project elements that hold texts, runs them through the project writer and
// readers, and compares the results. The first test goes the whole way: AddText fills four kinds
// of text with glyphs of a real font, the document is saved and reopened, and CollectGlyphNodes
// and Kinds reduce both trees to values that compare easily. The other two tests feed hand-written
// XML from GlyphXml and TextPage to the readers. Fonts are looked up through the global
// CurrentAvailableFonts, so an AvailableFonts object has to exist before a read that should find a
// font.
const std::filesystem::path kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The available-font list of a test, published while the test runs.
class AvailableFonts {
public:
    // Creates one font for each name, in the order given. The order counts, because one of the
    // fallbacks takes the second font of the list.
    explicit AvailableFonts(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names) {
            auto font = std::make_unique<CZR_NuboFont>();
            font->CreateByName(name);
            m_fonts.push_back(std::move(font));
        }
        // The global points straight at the member, so the list is valid only while this object
        // lives and stays at its address. That is why copying is deleted.
        CurrentAvailableFonts = &m_fonts;
    }
    AvailableFonts(const AvailableFonts&) = delete;
    AvailableFonts& operator=(const AvailableFonts&) = delete;
    // Sets the global to null and not to its former value, so two of these objects must not
    // overlap in one test.
    ~AvailableFonts() { CurrentAvailableFonts = nullptr; }
    NuboFontList& List() { return m_fonts; }

private:
    NuboFontList m_fonts;
};

// Returns null when the glyph cannot be loaded, which lets the caller report it and go on.
std::unique_ptr<CZR_NuboObjectGlyph> LoadGlyph(CZR_NuboFont& font, char16_t code, int32_t type)
{
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    CZR_NuboGlyphRequest request;
    request.character = code;
    request.font = &font;
    request.glyphType = type;
    if (!glyph->LoadGlyph(request))
        return nullptr;
    return glyph;
}

// Puts one glyph into the text for each character up to the terminating zero, then hands the text
// to parent and returns a plain pointer to it. The text takes firstId and its glyphs the ids after
// it: "Path" with 410 gives 411 to 414. Callers must leave enough room between the ids of two
// texts.
template <typename Text> Text* AddText(CZR_NuboObject& parent, std::unique_ptr<Text> text, CZR_NuboFont& font,
                                       const char16_t* characters, int32_t type, int32_t firstId)
{
    // Fetched before the move below empties text; the pointer stays usable because parent keeps
    // the object.
    Text* held = text.get();
    int32_t id = firstId;
    for (const char16_t* c = characters; *c; ++c) {
        auto glyph = LoadGlyph(font, *c, type);
        EXPECT_TRUE(glyph);
        if (!glyph)
            continue;
        // The id is counted up only for a glyph that loaded, so a failed character leaves no gap
        // in the ids.
        glyph->SetObjectId(++id);
        EXPECT_TRUE(held->InsertGlyphRaw(std::move(glyph)));
    }
    held->SetObjectId(firstId);
    parent.AddChild(std::move(text));
    return held;
}

// Every displayed node of every glyph below object, in tree order.
void CollectGlyphNodes(const CZR_NuboObject& object, std::vector<PointD>& out)
{
    // Only glyphs contribute, so the guide shape inside a group path adds no nodes. Nodes come out
    // in a fixed order, which lets two trees of the same structure be compared index by index.
    if (object.GetKind() == kObjectKindGlyph)
        for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
            for (const auto& node : subPath->Nodes())
                out.push_back({node->x, node->y});
    for (const auto& child : object.GetChildren())
        CollectGlyphNodes(*child, out);
}

// Writes a tree as one string of kind numbers. A text prints its type and glyph count and is not
// descended into; another object with children prints them in brackets, each followed by a space.
// A root of kind 18 holding an empty text of type 2 and a shape gives "18[8t2x0 2 ]".
std::string Kinds(const CZR_NuboObject& object)
{
    std::string out = std::to_string(object.GetKind());
    if (const CZR_NuboObjectGroupText* text = AsText(&object))
        out += "t" + std::to_string(text->GetTextType()) + "x" + std::to_string(text->GetGlyphCount());
    else if (object.GetChildCount() > 0) {
        out += '[';
        for (const auto& child : object.GetChildren())
            out += Kinds(*child) + ' ';
        out += ']';
    }
    return out;
}

// Wraps the objects in the smallest project that has a page, with the framing the file reader
// expects.
std::string TextPage(const std::string& objects)
{
    return Frame("<nubo4_data><pages><page id=\"1\"><objects>" + objects + "</objects></page></pages></nubo4_data>\n");
}

// Writes a glyph whose outline has three nodes and whose line is 7, a value the line test expects
// the reader to ignore. The character goes in as a decimal code, so 'A' becomes 65. The extra
// argument replaces the default em, so a caller that passes its own has to name em itself if it
// wants one.
std::string GlyphXml(int id, int character, const std::string& fontElement, const char* extra = "em=\"2048\"")
{
    return "<glyph id=\"" + std::to_string(id) + "\" name=\"x\" library=\"Missing Face\" glyph_id=\"" +
           std::to_string(character) + "\" line=\"7\" " + extra + ">" + fontElement +
           "<path_list><path i=\"1\" t=\"u\" pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Z;\"/></path_list></glyph>";
}

} // namespace

TEST(ZorpText, TheFourKindsComeBackWithTheirOutlines)
{
    // The outlines come from a real font file, so without it there is nothing to compare and the
    // test is skipped.
    if (!std::filesystem::exists(kLiberationSans))
        GTEST_SKIP() << "fonts-liberation2 is not installed";
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(kLiberationSans)));
    AvailableFonts available{};
    auto listed = std::make_unique<CZR_NuboFont>();
    *listed = font;
    // The list owns a copy, while the local font goes on loading the glyphs. The copy is what lets
    // the reader find the face by its name when the file is opened again.
    available.List().push_back(std::move(listed));

    auto document = MakeDocument(1);
    CZR_NuboObjectRoot& root = *document->GetPage(0)->GetRoot();
    // The line feed becomes a glyph as well, so this text holds five glyphs with the ids 101 to
    // 105.
    AddText(root, std::make_unique<CZR_NuboObjectGroupText>(), font, u"Ab\ncD", kTextTypeHorizontal, 100);
    AddText(root, std::make_unique<CZR_NuboObjectGroupTextVertical>(), font, u"Vert", kTextTypeVertical, 200);
    auto* arch = AddText(root, std::make_unique<CZR_NuboObjectGroupTextArch>(2.5, kArchInside), font, u"Arched",
                         kTextTypeArched, 300);
    arch->SetArchAngle(30, false);
    // Lays the glyphs out with the angle just set, so that the nodes collected as the reference
    // belong to the finished arch.
    arch->LayoutGlyphs();
    auto group = std::make_unique<CZR_NuboObjectGroupPath>();
    group->SetObjectId(400);
    auto guide = std::make_unique<CZR_NuboObjectShape>();
    guide->SetObjectId(401);
    // The guide is an open path with a single segment, from (0, 100) to (600, 150).
    guide->OwnPathList().BeginSubPathAtNode(std::make_unique<CZR_NuboPathNode>(0.0, 100.0, CZR_NuboPathNode::kAnchor, 0),
                                            CZR_NuboPathList::kEndCloseIfEndsMeet);
    guide->OwnPathList().AddPoint(std::make_unique<CZR_NuboPathNode>(600.0, 150.0, CZR_NuboPathNode::kAnchor, 0));
    guide->OwnPathList().EndSubPath(0);
    guide->RefreshBounds(true);
    group->AddChild(std::move(guide));
    auto* onPath =
        AddText(*group, std::make_unique<CZR_NuboObjectGroupTextPath>(), font, u"Path", kTextTypePath, 410);
    // Taken before the group moves into the root, since the text can only be attached to its guide
    // through the group.
    CZR_NuboObjectGroupPath* held = group.get();
    root.AddChild(std::move(group));
    // Laid along the guide, or as a straight run where no guide can be made.
    const bool attached = held->ReattachTextToPath(12.5);
    if (!attached)
        onPath->Relayout();
    // Kept apart from attached, because the two decide different things in the file: a guide means
    // that a start_length is written at all, a successful attachment that its value is 12.5.
    const bool guided = held->GetPathObject()->GetOutlineReplacement() != nullptr;

    std::vector<PointD> before;
    // Collected after the last layout step and before the save; a later change to the document
    // would make the comparison below meaningless.
    CollectGlyphNodes(root, before);
    ASSERT_FALSE(before.empty());

    CZR_NuboZorp::SeedMaskKeys(3);
    const auto path = ProjectFolder() / "texts.zorp4";
    CZR_NuboZorpV4 writer;
    ASSERT_TRUE(writer.WriteFile(PathOf(path), document.get(), kZorpSaveModeBare));
    const std::string text = ReadProjectText(path); // fails the test when xmllint refuses the file
    // The space after most element names matters: "<group_text " cannot match inside
    // "<group_text_vert " or the other longer names, so each kind has to be present itself.
    for (const char* element : {"<group_text ", "<group_text_vert ", "<group_text_arch ", "<group_text_path ",
                                "<group_path ", "<transform_pathr", "arch_tp=\"ib\""})
        EXPECT_NE(text.find(element), std::string::npos) << element;
    // Both checks compare two truth values, so they also fail when the attribute is written
    // although no guide exists.
    EXPECT_EQ(text.find("start_length=\"") != std::string::npos, guided);
    EXPECT_EQ(text.find("start_length=\"12.5\"") != std::string::npos, attached);

    // Starts without pages, so the page examined below can only come from the file.
    auto reopened = MakeDocument(0);
    CZR_NuboZorpV4 reader;
    ASSERT_TRUE(reader.ReadFile(PathOf(path), reopened.get(), 0));
    EXPECT_FALSE(reader.IsPartlyRead());
    const CZR_NuboObjectRoot& again = *reopened->GetPage(0)->GetRoot();
    // Compares structure, text types and glyph counts first, so a lost object shows up as a
    // readable difference and not only as a wrong node count.
    EXPECT_EQ(Kinds(again), Kinds(root));
    std::vector<PointD> after;
    CollectGlyphNodes(again, after);
    // Stops the test on a mismatch, because the loop below indexes both vectors with the size of
    // before.
    ASSERT_EQ(after.size(), before.size());
    // The points text keeps six significant digits of the font units: equal within 1/9600 inch.
    for (size_t i = 0; i < before.size(); ++i) {
        // With 96 units to the inch, 0.01 units are the 1/9600 inch named above.
        EXPECT_NEAR(after[i].x, before[i].x, 0.01) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 0.01) << i;
    }
    // The texts were added in the order horizontal, vertical, arched, so the arch is child 2.
    const auto* arched = dynamic_cast<const CZR_NuboObjectGroupTextArch*>(again.GetChild(2));
    ASSERT_TRUE(arched);
    EXPECT_EQ(arched->GetArchType(), kArchInside);
    EXPECT_EQ(arched->GetArchRadius(), 2.5);
    EXPECT_EQ(arched->GetArchAngle(), 30);
    // The glyphs keep the file's font, found in the available list.
    const auto* first = dynamic_cast<const CZR_NuboObjectGlyph*>(again.GetChild(0)->GetChild(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->font.GetFaceName().ToUtf8String(), font.GetFaceName().ToUtf8String());
    CZR_NuboFontCache::Clear();
}

TEST(ZorpText, FontsNotInstalledFallBackInTheirOrder)
{
    // One row of the fallback table: the fonts on offer, the font element of the glyph, and the
    // face the glyph must end up with.
    struct Case {
        const char* name;
        std::initializer_list<const char16_t*> fonts;
        // False takes the list away again before the read, which is a different case from a list
        // without a match.
        bool publish;
        std::string font;
        // Selects the reader, 3 for version three and 4 for version four; the two treat a missing
        // font differently.
        int version;
        const char16_t* expectedName;
        int32_t expectedKind;
        bool bold;
    };
    // In version four a name is looked up as it stands, with Arial served by Liberation Sans. A
    // name that is not found goes on to Arial, then Helvetica, then the second font: "Nope" with
    // DejaVu Sans, DejaVu Serif and DejaVu Sans Mono gives DejaVu Serif. With one font there is no
    // second, and the glyph keeps "Nope". In version three the glyph ends up with the library
    // name, "Missing Face", instead.
    const Case cases[] = {
        {"FoundByName", {u"DejaVu Sans", u"Liberation Serif"}, true, "<font src=\"file\" name=\"DejaVu Sans\" bold=\"true\" italic=\"false\" ></font>", 4, u"DejaVu Sans", kFontKindSystem, true},
        {"ArialIsLiberationSans", {u"DejaVu Sans", u"Liberation Sans"}, true, "<font src=\"sys\" name=\"Arial\" />", 4, u"Liberation Sans", kFontKindSystem, false},
        {"MissingTakesArial", {u"DejaVu Sans", u"Liberation Sans"}, true, "<font src=\"sys\" name=\"Nope\" />", 4, u"Liberation Sans", kFontKindSystem, false},
        {"MissingTakesHelvetica", {u"DejaVu Sans", u"Helvetica"}, true, "<font src=\"sys\" name=\"Nope\" />", 4, u"Helvetica", kFontKindSystem, false},
        {"MissingTakesTheSecond", {u"DejaVu Sans", u"DejaVu Serif", u"DejaVu Sans Mono"}, true, "<font src=\"sys\" name=\"Nope\" />", 4, u"DejaVu Serif", kFontKindSystem, false},
        {"OneFontLeavesItUnresolved", {u"DejaVu Sans"}, true, "<font src=\"sys\" name=\"Nope\" />", 4, u"Nope", kFontKindSystem, false},
        {"VersionThreeLeavesItUnresolved", {u"DejaVu Sans", u"Liberation Sans"}, true, "<font src=\"sys\" name=\"Nope\" />", 3, u"Missing Face", kFontKindSystem, false},
        {"VersionThreeEmptyNameLooksForTheLibrary", {u"DejaVu Sans", u"Missing Face"}, true, "<font src=\"sys\" name=\"\" />", 3, u"Missing Face", kFontKindSystem, false},
        {"NoListLooksNothingUp", {u"DejaVu Sans", u"Liberation Sans"}, false, "<font src=\"sys\" name=\"Nope\" italic=\"true\" />", 4, u"Nope", kFontKindSystem, false},
        {"NoFontTakesTheLibraryName", {u"DejaVu Sans", u"Liberation Sans"}, true, "", 4, u"Missing Face", kFontKindSystem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so a row never sees the fonts of the one before.
        AvailableFonts available(c.fonts);
        if (!c.publish)
            CurrentAvailableFonts = nullptr;
        std::unique_ptr<CZR_NuboZorp> zorp;
        if (c.version == 3)
            zorp = std::make_unique<CZR_NuboZorpV3>();
        else
            zorp = std::make_unique<CZR_NuboZorpV4>();
        CZR_XmlReader xml;
        CZR_NuboObjectGlyph glyph;
        EXPECT_TRUE(zorp->ReadGlyph(glyph, ParseElement(xml, GlyphXml(5, 'A', c.font))));
        EXPECT_EQ(glyph.font.GetFaceName().ToUtf8String(), WideStringBuffer(c.expectedName).ToUtf8String());
        EXPECT_EQ(glyph.font.GetKind(), c.expectedKind);
        EXPECT_EQ(glyph.font.bold != 0, c.bold);
        // The em comes from the glyph element, so it has to be 2048 whatever font was chosen.
        EXPECT_EQ(glyph.em, 2048.0);
    }
}

TEST(ZorpText, LinesEmptyTextsAndHostileValues)
{
    // Published for all three blocks below, so the DejaVu Sans named in their glyphs can be found
    // by name.
    AvailableFonts available{u"DejaVu Sans", u"Liberation Sans"};
    const std::string font = "<font src=\"sys\" name=\"DejaVu Sans\" />";
    // "A", line feed, "B": lines 1, 1, 2 whatever the file says.
    {
        auto document = MakeDocument(0);
        CZR_NuboZorpReader reader;
        ASSERT_TRUE(reader.ReadFile(
            PathOf(WriteProject("lines.zorp4", TextPage("<group_text id=\"1\" justify=\"c\" lspace=\"0.25\">" +
                                                        GlyphXml(2, 'A', font) + GlyphXml(3, 10, font) +
                                                        GlyphXml(4, 'B', font) + "</group_text>"))),
            document.get(), 0));
        const CZR_NuboObjectGroupText* text = AsText(document->GetPage(0)->GetRoot()->GetChild(0));
        ASSERT_TRUE(text);
        ASSERT_EQ(text->GetGlyphCount(), 3);
        std::vector<int32_t> lines;
        for (long i = 0; i < 3; ++i)
            lines.push_back(text->GlyphAtIndex(i)->line);
        EXPECT_EQ(lines, (std::vector<int32_t>{1, 1, 2}));
        std::vector<PointD> nodes;
        CollectGlyphNodes(*text, nodes);
        // Three glyphs with three nodes each make nine.
        EXPECT_GE(nodes.size(), 9u); // the outlines of the file, not of a font
        EXPECT_EQ(text->GetJustifyCode(), kJustifyCentre);
        EXPECT_EQ(text->GetLineSpace(), 0.25);
    }
    // An empty straight text is dropped unless the read keeps empty texts; one on a path stays.
    for (uint32_t keep : {0u, kZorpReadKeepEmptyTexts}) {
        SCOPED_TRACE(keep);
        auto document = MakeDocument(1);
        CZR_NuboZorpV4 zorp;
        // Has to be set before ReadObjects, which decides during the read whether an empty text is
        // kept.
        zorp.GetContext().readFlags = keep;
        CZR_XmlReader xml;
        CZR_NuboObjectRoot root;
        zorp.ReadObjects(root, ParseElement(xml, "<objects><group_text id=\"1\"/><group_text_path id=\"2\"/>"
                                                 "<shape id=\"3\"/></objects>"));
        // Without the flag the straight text (8t0x0) is missing, while the empty path text (8t2x0)
        // and the shape (2) remain in both runs.
        EXPECT_EQ(Kinds(root), keep ? "18[8t0x0 8t2x0 2 ]" : "18[8t2x0 2 ]");
        // Dropping a text counts as a data error, so the flag also decides whether the read
        // reports one.
        EXPECT_EQ(zorp.GetContext().dataError, keep ? 0 : 1);
    }
    // Hostile values: the arch radius keeps 2.0 (the reader's own), no value turns into NaN, and
    // a group path holding two texts comes back empty.
    {
        // The bad values sit in a file that is otherwise well formed: ReadFile still succeeds, and
        // the damage shows only in IsPartlyRead.
        auto document = MakeDocument(0);
        CZR_NuboZorpReader reader;
        ASSERT_TRUE(reader.ReadFile(
            PathOf(WriteProject(
                "hostile.zorp4",
                TextPage("<group_text_arch id=\"1\" arch_radius=\"nan\" arch_angle=\"1e300\" arch_tp=\"ob\">" +
                         GlyphXml(2, 'A', font, "font_rotate=\"1e300\" em=\"0\" ascent=\"inf\"") +
                         "</group_text_arch><group_text_arch id=\"5\" arch_radius=\"-3\">" + GlyphXml(6, 'B', font) +
                         "</group_text_arch><group_path id=\"7\"><objects><group_text id=\"8\">" + GlyphXml(9, 'C', font) +
                         "</group_text><group_text id=\"10\">" + GlyphXml(11, 'D', font) +
                         "</group_text></objects></group_path>"))),
            document.get(), 0));
        EXPECT_TRUE(reader.GetVersion()->IsPartlyRead());
        const CZR_NuboObjectRoot& root = *document->GetPage(0)->GetRoot();
        // All three top objects survive, even the group path whose content is refused; the indexes
        // used below depend on that.
        ASSERT_EQ(root.GetChildCount(), 3u);
        for (long i = 0; i < 2; ++i) {
            const auto* arch = dynamic_cast<const CZR_NuboObjectGroupTextArch*>(root.GetChild(i));
            ASSERT_TRUE(arch);
            // Both "nan" and "-3" end at 2.0, so a radius has to be positive as well as a number.
            EXPECT_EQ(arch->GetArchRadius(), 2.0);
        }
        EXPECT_EQ(root.GetChild(2)->GetKind(), kObjectKindTextOnPath);
        EXPECT_EQ(root.GetChild(2)->GetChildCount(), 0u);
        std::vector<PointD> nodes;
        CollectGlyphNodes(root, nodes);
        for (const PointD& p : nodes)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        const auto* glyph = dynamic_cast<const CZR_NuboObjectGlyph*>(root.GetChild(0)->GetChild(0));
        ASSERT_TRUE(glyph);
        // The file gives an em of 0, which the reader replaces with 1024.
        EXPECT_EQ(glyph->em, 1024.0);
    }
}

} // namespace unity_ZorpTextTest
