// Texts in a project opened in the real main window on the desktop: a project holding a straight,
// an arched, a vertical text and one laid along a path, opened as the command line opens it, has
// every text in the page's tree where it was saved, shows on screen exactly as the canvas composes
// it, and the straight text's ink is as large as hb-view draws the same string.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/PathBox.h"
#include "imaging/codecs/PngStream.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "text/NuboFont.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboObjectGroupTextVertical.h"
#include "ui/framework/Application.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboAppHooks.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace unity_TextProjectsDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
const fs::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::u16string Title(HWND window)
{
    char16_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The text's glyphs typed in, as the keyboard types them.
template <typename Text>
std::unique_ptr<Text> MakeText(std::unique_ptr<Text> text, CZR_NuboFont& font, const char16_t* characters, int32_t type)
{
    for (const char16_t* c = characters; *c; ++c) {
        auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
        CZR_NuboGlyphRequest request;
        request.character = *c;
        request.font = &font;
        request.glyphType = type;
        EXPECT_TRUE(glyph->LoadGlyph(request)) << static_cast<int>(*c);
        EXPECT_TRUE(text->InsertGlyph(std::move(glyph), nullptr));
    }
    return text;
}

// The object moved so that its box's left-top corner is at (x, y) inches.
void PlaceAt(CZR_NuboObject& object, double x, double y)
{
    object.UpdateBounds();
    const PathBox& box = object.GetCurveBox();
    object.Move(x - box.minX / 96, y - box.minY / 96, kMatrixCommit);
    object.UpdateBounds();
}

// The kinds of the objects under object, in tree order.
void Kinds(const CZR_NuboObject& object, std::vector<int32_t>& kinds)
{
    kinds.push_back(object.GetKind());
    for (const auto& child : object.GetChildren())
        if (child->GetKind() != kObjectKindGlyph)
            Kinds(*child, kinds);
}

// The smallest box holding the pixels at least half covered by ink of colour ink on white.
struct InkBox {
    int left = 1 << 20;
    int top = 1 << 20;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

InkBox InkOf(int width, int height, const std::function<uint32_t(int, int)>& pixel, uint32_t ink)
{
    InkBox box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            bool covered = true;
            for (int shift : {16, 8, 0}) {
                const int c = static_cast<int>((p >> shift) & 0xFF);
                const int i = static_cast<int>((ink >> shift) & 0xFF);
                covered = covered && 2 * (255 - c) >= 255 - i;
            }
            if (covered) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

} // namespace

TEST(TextProjectsDesktop, TheFourKindsOpenAsTheCommandLineOpensThem)
{
    NUBO_REQUIRE_DESKTOP();
    if (!fs::exists(kDejaVuSans))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    CZR_NuboPreferences& preferences = GetNuboPreferences();
    preferences.ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    struct FontCacheClear {
        ~FontCacheClear() { CZR_NuboFontCache::Clear(); }
    } fontCacheClear;
    CZR_NuboFont font;
    ASSERT_TRUE(font.CreateFromFile(PathOf(kDejaVuSans)));
    const fs::path path = home / "texts.vkq4";
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        w.SetMatSize(24000, 24000);
        CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
        auto add = [&](std::unique_ptr<CZR_NuboObject> object) { ASSERT_TRUE(page->AddObject(object, 0, nullptr)); };
        auto straight = MakeText(std::make_unique<CZR_NuboObjectGroupText>(), font, u"Hello", kTextTypeHorizontal);
        // A fill alone, as hb-view draws it: the outline a text has by default would add half a
        // pixel of ink all round.
        straight->SetStrokeType(kStrokeNone);
        PlaceAt(*straight, 1, 1);
        add(std::move(straight));
        auto arch =
            MakeText(std::make_unique<CZR_NuboObjectGroupTextArch>(1.5, kArchInside), font, u"Arched", kTextTypeArched);
        arch->SetArchAngle(30, false);
        arch->LayoutGlyphs();
        PlaceAt(*arch, 4, 1);
        add(std::move(arch));
        auto vertical = MakeText(std::make_unique<CZR_NuboObjectGroupTextVertical>(), font, u"Vert", kTextTypeVertical);
        PlaceAt(*vertical, 1, 2.5);
        add(std::move(vertical));
        // A text along a guide line from (2.5, 3) to (6.5, 3.5) inches.
        auto group = std::make_unique<CZR_NuboObjectGroupPath>();
        auto guide = std::make_unique<CZR_NuboObjectShape>();
        guide->OwnPathList().BeginSubPathAtNode(
            std::make_unique<CZR_NuboPathNode>(240.0, 288.0, CZR_NuboPathNode::kAnchor, 0),
            CZR_NuboPathList::kEndCloseIfEndsMeet);
        guide->OwnPathList().AddPoint(std::make_unique<CZR_NuboPathNode>(624.0, 336.0, CZR_NuboPathNode::kAnchor, 0));
        guide->OwnPathList().EndSubPath(0);
        guide->RefreshBounds(true);
        group->AddChild(std::move(guide));
        group->AddChild(MakeText(std::make_unique<CZR_NuboObjectGroupTextPath>(), font, u"Path", kTextTypePath));
        CZR_NuboObjectGroupPath* held = group.get();
        add(std::move(group));
        if (!held->ReattachTextToPath(12.5))
            ADD_FAILURE() << "the text is not laid along its guide";
        held->UpdateBounds();
        std::vector<PathBox> placed;
        for (const auto& object : page->GetRoot()->GetChildren())
            placed.push_back(object->GetCurveBox());
        ASSERT_TRUE(w.SaveProjectFile(PathOf(path), 0));
        ASSERT_TRUE(w.NewDocument());
        ASSERT_EQ(Title(w.GetWindow()), u"Nubovant: Untitled");

        // Opened as the program opens the one project path on its command line.
        const CommandLineAction action = ReadCommandLine({path.u16string()}, FilePath());
        ASSERT_EQ(action.kind, CommandLineAction::OpenProject);
        RunCommandLineAction(action, w);
        ASSERT_EQ(Title(w.GetWindow()), u"Nubovant: texts");
        // Every text where it was saved, within a hundredth of an inch.
        const CZR_NuboObjectRoot& root = *w.GetDocument()->GetCurrentPage()->GetRoot();
        ASSERT_EQ(root.GetChildCount(), placed.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            const PathBox& box = root.GetChildren()[i]->GetCurveBox();
            EXPECT_NEAR(box.minX, placed[i].minX, 0.96) << i;
            EXPECT_NEAR(box.minY, placed[i].minY, 0.96) << i;
            EXPECT_NEAR(box.maxX, placed[i].maxX, 0.96) << i;
            EXPECT_NEAR(box.maxY, placed[i].maxY, 0.96) << i;
        }
        std::vector<int32_t> kinds;
        Kinds(root, kinds);
        std::string dump;
        for (int32_t kind : kinds)
            dump += std::to_string(kind) + ' ';
        // The root, the straight, arched and vertical texts, and the path group of a guide shape
        // and its text.
        EXPECT_EQ(dump, "18 8 8 8 17 2 8 ");

        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: texts$"}, kWaitMs, &id), 0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        // The pointer off the texts, so nothing is highlighted under it.
        ASSERT_EQ(RunChild({"xdotool", "mousemove", std::to_string(origin.x + 88 + 7 * 96),
                            std::to_string(origin.y + 88 + 5 * 96)},
                           kWaitMs),
                  0);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);

        // The straight text's ink on screen: where its box says, and as large as hb-view draws the
        // same string in the same font file at the same pixel size (an em of one inch, 96 pixels).
        ScreenImage shot;
        ASSERT_TRUE(CaptureScreen(shot));
        const int left = origin.x + 88 + 96 - 20;
        const int top = origin.y + 88 + 96 - 20;
        const InkBox screenInk = InkOf(
            270, 120, [&](int x, int y) { return shot.At(left + x, top + y); }, 0x888888);
        ASSERT_FALSE(screenInk.Empty());
        EXPECT_NEAR(screenInk.left, 20, 1);
        EXPECT_NEAR(screenInk.top, 20, 1);
        const fs::path drawn = home / "hb-view.png";
        std::string output;
        ASSERT_EQ(RunChild({"hb-view", "--font-size=96", kDejaVuSans.string(), "Hello", "--output-format=png",
                            "--output-file=" + drawn.string()},
                           kWaitMs, &output),
                  0)
            << output;
        std::ifstream file(drawn, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        PngDecoded png;
        ASSERT_TRUE(DecodePngStream(bytes.data(), bytes.size(), true, png));
        const int channels = png.info.channels;
        const InkBox hbInk = InkOf(
            png.width, png.height,
            [&](int x, int y) {
                const uint8_t* p = &png.rows[(static_cast<size_t>(y) * png.width + x) * channels];
                return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            },
            0x000000);
        ASSERT_FALSE(hbInk.Empty());
        EXPECT_NEAR(screenInk.Width(), hbInk.Width(), 1);
        EXPECT_NEAR(screenInk.Height(), hbInk.Height(), 1);
        DestroyWindow(w.GetWindow());
        PumpFor(200);
    }
}

} // namespace unity_TextProjectsDesktopTest
