// Undo and redo in the headless main window: a step gives back exactly the project from before it
// (compared as saved files), and the panels show the document as it is after every command,
// import, undo and redo.

#include "canvas/options/NuboFooterSectionUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboToolUI.h"
#include "canvas/tools/NuboToolUI_ArrowNode.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/trace/NuboAutotrace4Dialog.h"
#include "document/NuboClipGroup.h"
#include "ui/controls/Clipboard.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/PathBox.h"
#include "imaging/codecs/ImagePng.h"
#include "operations/hittest/NuboObjectHit.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorp.h"
#include "project/undo/NuboUndo.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/NuboControlLayers.h"
#include "workspace/NuboWorkspaceDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "workspace/panels/NuboLayersUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Appearance.h"
#include "workspace/panels/NuboPropertiesSectionUI4Document.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"
#include "workspace/panels/NuboPropertiesSectionUI4Style.h"
#include "workspace/panels/NuboPropertiesUI4.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace unity_WorkspaceHistoryTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Ten boxes in a moved group, the way drawing programs write a grouped design.
constexpr const char* kGroupSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"3in\" viewBox=\"0 0 384 288\">\n"
    "<g id=\"art\" transform=\"translate(120 60) scale(1.5)\">\n"
    "<rect x=\"0\" y=\"0\" width=\"100\" height=\"80\" fill=\"none\" stroke=\"#000\"/>\n"
    "<rect x=\"5\" y=\"5\" width=\"10\" height=\"10\"/><rect x=\"20\" y=\"5\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"35\" y=\"5\" width=\"10\" height=\"10\"/><rect x=\"50\" y=\"5\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"5\" y=\"30\" width=\"10\" height=\"10\"/><rect x=\"20\" y=\"30\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"35\" y=\"30\" width=\"10\" height=\"10\"/><rect x=\"50\" y=\"30\" width=\"10\" height=\"10\"/>\n"
    "<rect x=\"65\" y=\"50\" width=\"20\" height=\"20\"/>\n"
    "</g>\n</svg>\n";

// Artwork from other programs: three of the W3C SVG 1.1 tests that Debian's librsvg2-tests carries.
constexpr const char* kW3cSuite = "/usr/libexec/installed-tests/RSVG/fixtures/reftests/svg1.1";
constexpr const char* kUserPageSvgs[] = {"shapes-intro-01-t.svg", "paths-data-02-t.svg", "painting-stroke-01-t.svg"};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every leaf below object, in tree order.
void CollectLeaves(CZR_NuboObject& object, std::vector<CZR_NuboObject*>& out)
{
    if (object.GetChildren().empty()) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.GetChildren())
        CollectLeaves(*child, out);
}

class WorkspaceHistoryTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        home = TestFolder();
        fs::create_directories(home / "config");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (home / "data").c_str()));
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", (home / "state").c_str()));
        nubo::reg::Store::ResetDefault();
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        MoveWindow(window->GetWindow(), 0, 0, 1200, 800, TRUE);
        PumpMessagesUntilIdle();
    }

    void TearDown() override
    {
        window.reset();
        StopCutterCatalogue();
        nubo::reg::Store::ResetDefault();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    CZR_NuboPage& Page() { return *window->GetDocument()->GetCurrentPage(); }

    // What a case of the node edits compares with: the save and the history's place before the step.
    std::string beforeStep;
    int positionBefore = 0;

    // The project as saved now, with the names of working files masked (their folder is this
    // process's own) and the path masks seeded alike, so equal documents give equal bytes.
    std::string Saved()
    {
        CZR_NuboZorp::SeedMaskKeys(77);
        const fs::path path = home / ("saved" + std::to_string(saves++) + ".vkq4");
        EXPECT_TRUE(window->SaveProjectFile(PathOf(path), 1));
        std::string text = MaskWorkingFiles(ReadAll(path));
        // Four saves a step: kept, a long run by hand on a grown page fills the disk.
        std::error_code ignored;
        fs::remove(path, ignored);
        return text;
    }

    // The save without its selection: the <selection> block and every selected flag; with
    // flags, also every visible and locked flag and the thumbnail. By hand, as MaskWorkingFiles:
    // a regular expression recurses once a character and runs out of stack on a long thumbnail.
    static std::string MaskSelection(const std::string& text, bool flags)
    {
        std::string out;
        out.reserve(text.size());
        size_t at = 0;
        auto startsAt = [&](size_t i, std::string_view what) { return text.compare(i, what.size(), what) == 0; };
        while (at < text.size()) {
            if (startsAt(at, "<selection>")) {
                const size_t end = text.find("</selection>", at);
                if (end != std::string::npos) {
                    at = end + std::strlen("</selection>");
                    continue;
                }
            }
            if (flags && startsAt(at, "<preview data=\"")) {
                const size_t end = text.find('"', at + std::strlen("<preview data=\""));
                if (end != std::string::npos) {
                    at = end + 1;
                    continue;
                }
            }
            bool skipped = false;
            for (std::string_view name : {"selected=\"", "visible=\"", "locked=\""}) {
                if ((!flags && name != "selected=\"") || !startsAt(at, name))
                    continue;
                for (std::string_view value : {"true\"", "false\""})
                    if (startsAt(at + name.size(), value)) {
                        at += name.size() + value.size();
                        skipped = true;
                        break;
                    }
                if (skipped)
                    break;
            }
            if (!skipped)
                out.push_back(text[at++]);
        }
        return out;
    }

    static std::string WithoutPicture(const std::string& text)
    {
        const size_t at = text.find("<preview data=\"");
        const size_t end = at == std::string::npos ? at : text.find("/>", at);
        return end == std::string::npos ? text : text.substr(0, at) + text.substr(end + 2);
    }

    // What the pattern /[^"<>]*nubovant[^"<>]*/[^"<>/]+ would replace by "<working file>", found
    // by hand: a regular expression over every saved project makes the sequences slow.
    static std::string MaskWorkingFiles(const std::string& text)
    {
        std::string out;
        out.reserve(text.size());
        size_t run = 0;
        while (run <= text.size()) {
            size_t end = text.find_first_of("\"<>", run);
            if (end == std::string::npos)
                end = text.size();
            const std::string_view piece(text.data() + run, end - run);
            const size_t name = piece.find("nubovant");
            const size_t start = name == std::string_view::npos ? name : piece.rfind('/', name);
            const size_t first = start == std::string_view::npos ? start : piece.find('/');
            // The last slash after the name that has a file name behind it.
            size_t slash = std::string_view::npos;
            if (first != std::string_view::npos)
                for (size_t i = piece.size(); i-- > name + 8;)
                    if (piece[i] == '/' && i + 1 < piece.size() && piece[i + 1] != '/') {
                        slash = i;
                        break;
                    }
            if (slash == std::string_view::npos) {
                out.append(piece);
            } else {
                const size_t tail = piece.find('/', slash + 1);
                out.append(piece.substr(0, first)).append("<working file>");
                if (tail != std::string_view::npos)
                    out.append(piece.substr(tail));
            }
            if (end < text.size())
                out.push_back(text[end]);
            run = end + 1;
        }
        return out;
    }

    CZR_NuboObject* AddBox(double left, double top, double size)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left, top, left + size, top + size});
        CZR_NuboObject* object = shape.get();
        EXPECT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
        return object;
    }

    // "Ab" typed at (1, 6) inches, the arrow tool chosen again: the text.
    CZR_NuboObject* TypeText()
    {
        window->GetDocument()->SetInsertionPoint(1.0, 6.0);
        Page().GetSelection().DeselectAll();
        for (char16_t c : std::u16string(u"Ab"))
            if (!window->AddGlyph(c, kToolText))
                return nullptr;
        window->SelectTool(kToolArrow, false);
        return Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
    }

    // Move... answered with the place (1.25, 0.5) inches, the same each time.
    void MoveToByTheDialog()
    {
        headless->ScriptDialog(851, [](HWND dialog) {
            SetDlgItemTextW(dialog, 1172, u"1.25");
            SetDlgItemTextW(dialog, 1173, u"0.5");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        window->ShowMoveDialog();
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog opens";
    }

    // A text whose only letter was deleted, alone in the selection.
    CZR_NuboObject* SelectEmptiedText()
    {
        window->GetDocument()->SetInsertionPoint(1.0, 6.0);
        if (!window->AddGlyph(u'k', kToolText))
            return nullptr;
        window->DeleteTextAtCursor(true);
        window->SelectTool(kToolArrow, false);
        CZR_NuboObject* text = Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
        if (!text || text->GetChildCount() != 0)
            return nullptr;
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(text, false);
        return text;
    }

    // The document auto-saved, then recovered from that auto-save as the start after a crash
    // recovers it.
    bool AutoSaveAndRecover()
    {
        CZR_UndoManager_Nubo* history = window->GetUndoManager();
        if (!history || !history->GetAutoSave().Write(window->GetDocument(), 1))
            return false;
        CZR_NuboAutoSave finder;
        window->RecoverPages(IDYES, finder, {history->GetAutoSave().GetIndexPath()});
        return true;
    }

    // A page made as a user makes one: each W3C file chosen in File > Import (its text left out,
    // as the message says) and put in its place with Move..., "Nubo Cut" typed with the text tool
    // in the default font, and a picture of a ring and a frame traced with Trace Image's defaults.
    bool MakeUserPage()
    {
        const char16_t* places[][2] = {{u"0.5", u"0.5"}, {u"6", u"0.5"}, {u"0.5", u"5.5"}};
        for (size_t i = 0; i < std::size(kUserPageSvgs); ++i) {
            headless->ScriptChooser(u"open", {Utf8ToUtf16((fs::path(kW3cSuite) / kUserPageSvgs[i]).string())});
            headless->ScriptMessageBox(IDOK, u"left out");
            if (!window->Import(nullptr) || headless->PendingScripts() != 0)
                return false;
            const char16_t* x = places[i][0];
            const char16_t* y = places[i][1];
            headless->ScriptDialog(851, [x, y](HWND dialog) {
                SetDlgItemTextW(dialog, 1172, x);
                SetDlgItemTextW(dialog, 1173, y);
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            });
            window->ShowMoveDialog();
            if (headless->PendingScripts() != 0)
                return false;
        }
        window->GetDocument()->SetInsertionPoint(6.0, 6.5);
        Page().GetSelection().DeselectAll();
        for (char16_t c : std::u16string(u"Nubo Cut"))
            if (!window->AddGlyph(c, kToolText))
                return false;
        window->SelectTool(kToolArrow, false);

        // 160 x 120 pixels at 96 dpi: a ring and a frame, black on white.
        constexpr int kWidth = 160;
        constexpr int kHeight = 120;
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight, 255);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double r = std::hypot(x - 50.0, y - 60.0);
                const bool ring = r <= 35.0 && r >= 20.0;
                const bool frame = x >= 100 && x <= 150 && y >= 20 && y <= 100 && !(x >= 115 && x <= 135 && y >= 40 && y <= 80);
                if (ring || frame)
                    pixels[size_t(y) * kWidth + x] = 0;
            }
        const fs::path picture = home / "picture.png";
        if (!WritePngFile(kWidth, kHeight, 8, pixels.data(), PathOf(picture)))
            return false;
        const size_t layers = Page().GetRoot()->GetChildCount();
        headless->ScriptDialog(kTraceDialogTemplate, [this, picture](HWND dialog) {
            headless->ScriptChooser(u"open", {Utf8ToUtf16(picture.string())});
            SendMessageW(dialog, WM_COMMAND, CZR_NuboAutotrace4Dialog::kChooseImageItem, 0);
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        window->ShowTraceDialog();
        return headless->PendingScripts() == 0 && Page().GetRoot()->GetChildCount() > layers;
    }

    // The imported design: the page's first layer.
    CZR_NuboObject* ImportGroup()
    {
        const fs::path svg = home / "group.svg";
        std::ofstream(svg) << kGroupSvg;
        EXPECT_TRUE(window->ImportSvgFile(PathOf(svg)));
        CZR_NuboObjectRoot* root = Page().GetRoot();
        return root && root->GetChildCount() > 0 ? root->GetChild(0) : nullptr;
    }

    // A press, a move and a release with the tool on the canvas, from and to document points in
    // inches; the arrow tool chosen again when back is set.
    void DragOnCanvas(int tool, double x0, double y0, double x1, double y1, bool back = true)
    {
        CZR_NuboControlMatUI* canvas = window->GetCanvas();
        if (!canvas || !canvas->GetWindowHandle())
            return;
        window->SelectTool(tool, false);
        auto screen = [&](double x, double y) {
            double wx = 0, wy = 0;
            canvas->DocumentToWindow(x, y, wx, wy);
            POINT p{static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
            ClientToScreen(canvas->GetWindowHandle(), &p);
            return p;
        };
        // Each event is taken before the next, as a hand gives them.
        headless->AdvanceClock(2000);
        headless->MoveMouse(screen(x0, y0));
        PumpMessagesUntilIdle();
        headless->MouseDown(screen(x0, y0));
        PumpMessagesUntilIdle();
        headless->MoveMouse(screen((x0 + x1) / 2, (y0 + y1) / 2));
        PumpMessagesUntilIdle();
        headless->MoveMouse(screen(x1, y1));
        PumpMessagesUntilIdle();
        headless->MouseUp(screen(x1, y1));
        PumpMessagesUntilIdle();
        if (back)
            window->SelectTool(kToolArrow, false);
    }

    // A click with the tool, the tool kept.
    void ClickOnCanvas(int tool, double x, double y) { DragOnCanvas(tool, x, y, x, y, false); }

    // The objects the layers rows show, as they stand without anything asking the panel again.
    std::vector<const CZR_NuboObject*> RowObjects()
    {
        std::vector<const CZR_NuboObject*> objects;
        CZR_NuboPropertiesSectionUI4Layers* layers = window->GetLayersSection();
        if (layers && layers->GetListControl())
            for (const LayerListRow& row : layers->GetListControl()->GetRows())
                objects.push_back(row.object);
        return objects;
    }

    // The page's layers, top first, as the rows list them.
    std::vector<const CZR_NuboObject*> PageLayers()
    {
        std::vector<const CZR_NuboObject*> objects;
        const auto& children = Page().GetRoot()->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            objects.push_back(it->get());
        return objects;
    }

    std::vector<std::u16string> RowNames()
    {
        std::vector<std::u16string> names;
        CZR_NuboPropertiesSectionUI4Layers* layers = window->GetLayersSection();
        if (!layers || !layers->GetListControl())
            return names;
        for (const LayerListRow& row : layers->GetListControl()->GetRows())
            names.emplace_back(row.object && row.object->GetName().GetText() ? row.object->GetName().GetText() : u"");
        return names;
    }

    // Random sequences of commands from the page startPage makes, the project saved before and
    // after every step: undo gives back the save from before the step and redo the save from after
    // it, exactly (selection and current page included), a step always changes the project and a
    // command that records no step leaves it as it was. For runs by hand: NUBO_UNDO_SEQUENCES asks
    // for more sequences, NUBO_UNDO_SEED for other ones, NUBO_UNDO_LONGEST for longer ones, and
    // NUBO_UNDO_MISSES names a folder where each miss is logged and its saves written, the run
    // going on to the end and reporting its counts instead of stopping at the first.
    void RunRandomSequences(const std::function<bool()>& startPage, int defaultSequences, uint32_t defaultSeed)
    {
        int sequences = defaultSequences;
        if (const char* asked = std::getenv("NUBO_UNDO_SEQUENCES"))
            sequences = std::max(1, std::atoi(asked));
        int longest = 8;
        if (const char* asked = std::getenv("NUBO_UNDO_LONGEST"))
            longest = std::max(5, std::atoi(asked));
        uint32_t firstSeed = defaultSeed;
        if (const char* asked = std::getenv("NUBO_UNDO_SEED"))
            firstSeed = static_cast<uint32_t>(std::strtoul(asked, nullptr, 10));
        fs::path missFolder;
        if (const char* asked = std::getenv("NUBO_UNDO_MISSES"); asked && *asked) {
            missFolder = asked;
            fs::create_directories(missFolder);
        }
        const bool keepGoing = !missFolder.empty();
        int misses = 0;
        uint32_t seed = firstSeed;
        const std::string* stepBefore = nullptr;
        // Under NUBO_UNDO_MISSES: the miss logged with its sequence's seed, the saves it compared and
        // the save from before the step.
        auto miss = [&](const std::string& what, const std::string& trail, const std::string& expected,
                        const std::string& got) {
            ++misses;
            const std::string stem = "miss" + std::to_string(misses) + "-" + what;
            std::ofstream(missFolder / (stem + "-expected.xml"), std::ios::binary) << expected;
            std::ofstream(missFolder / (stem + "-got.xml"), std::ios::binary) << got;
            if (stepBefore)
                std::ofstream(missFolder / (stem + "-before.xml"), std::ios::binary) << *stepBefore;
            size_t at = 0;
            while (at < expected.size() && at < got.size() && expected[at] == got[at])
                ++at;
            const size_t from = at < 120 ? 0 : at - 120;
            std::ofstream(missFolder / "misses.txt", std::ios::app)
                << stem << " (seed " << seed << "): " << trail << "\n  expected ..." << expected.substr(from, 240) << "\n  got      ..."
                << got.substr(from, 240) << "\n";
            std::fprintf(stderr, "%s (seed %u): %s\n", stem.c_str(), seed, trail.c_str());
        };
        long undoExact = 0;
        long redoExact = 0;
        long emptySteps = 0;
        long changesWithoutStep = 0;
        long recoveries = 0;
        long recoveriesExact = 0;
        struct Command {
            const char* name;
            std::function<void(CZR_NuboWorkspaceDialog&)> run;
            // Hiding and locking stay outside the history: they may change those flags with no step.
            bool outsideHistory = false;
            // Undo and Redo are tried after clicks that chose other objects on the pages the step
            // showed, another page shown: they give back the selection of their state all the same.
            bool clickedAround = false;
            // The command runs on the members of the first selected group instead.
            bool onMembers = false;
        };
        // The pages the step showed (the one current before it and the one after it), each with
        // only its bottom layer selected, then another page shown.
        auto clickAround = [this](const std::vector<const CZR_NuboPage*>& stepPages) {
            CZR_NuboDocument* document = window->GetDocument();
            const CZR_NuboPage* shown = document->GetCurrentPage();
            int other = 0;
            for (size_t i = 0; i < document->GetPageCount(); ++i) {
                if (document->GetPage(i) != shown)
                    other = static_cast<int>(i);
                if (std::find(stepPages.begin(), stepPages.end(), document->GetPage(i)) == stepPages.end())
                    continue;
                window->SelectPage(static_cast<int>(i));
                CZR_NuboSelection& selection = Page().GetSelection();
                selection.DeselectAll();
                if (Page().GetRoot()->GetChildCount() > 0)
                    selection.Select(Page().GetRoot()->GetChild(0), false);
            }
            window->SelectPage(other);
        };
        // A dialog answered the way a user answers it: the boxes typed into, then OK.
        // A command that opens nothing (no selection) leaves its answer for the next time.
        auto armed = std::make_shared<std::set<unsigned>>();
        auto answered = [this, armed](unsigned templateId, std::vector<std::pair<int, const char16_t*>> boxes,
                                      void (CZR_NuboWorkspaceUI::*show)()) {
            return [this, armed, templateId, boxes, show](CZR_NuboWorkspaceDialog& w) {
                if (!armed->count(templateId))
                    headless->ScriptDialog(templateId, [boxes](HWND dialog) {
                        for (const auto& [id, text] : boxes)
                            SetDlgItemTextW(dialog, id, text);
                        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                    });
                const size_t pending = headless->PendingScripts();
                (w.*show)();
                if (headless->PendingScripts() == pending)
                    armed->insert(templateId);
                else
                    armed->erase(templateId);
            };
        };
        // A command that asks first, answered Yes.
        auto confirmed = [this, armed](unsigned stringId, void (CZR_NuboWorkspaceUI::*run)()) {
            return [this, armed, stringId, run](CZR_NuboWorkspaceDialog& w) {
                const unsigned key = 0x10000u + stringId;
                if (!armed->count(key))
                    headless->ScriptMessageBoxForString(stringId, IDYES);
                const size_t pending = headless->PendingScripts();
                (w.*run)();
                if (headless->PendingScripts() == pending)
                    armed->insert(key);
                else
                    armed->erase(key);
            };
        };
        auto cancelled = [this, armed](unsigned templateId, void (CZR_NuboWorkspaceUI::*show)()) {
            return [this, armed, templateId, show](CZR_NuboWorkspaceDialog& w) {
                const unsigned key = 0x20000u + templateId;
                if (!armed->count(key))
                    headless->ScriptDialog(templateId, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
                const size_t pending = headless->PendingScripts();
                (w.*show)();
                if (headless->PendingScripts() == pending)
                    armed->insert(key);
                else
                    armed->erase(key);
            };
        };
        auto layerCommand = [](int id) {
            return [id](CZR_NuboWorkspaceDialog& w) { w.OnBaseCommand(id); };
        };
        auto appearance = [](CZR_NuboWorkspaceDialog& w) -> CZR_NuboPropertiesSectionUI4Appearance& {
            return *static_cast<CZR_NuboPropertiesSectionUI4Appearance*>(
                w.GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kAppearance));
        };
        auto chooseType = [appearance](bool stroke, int index) {
            return [appearance, stroke, index](CZR_NuboWorkspaceDialog& w) {
                CZR_NuboPropertiesSectionUI4Appearance& section = appearance(w);
                w.UpdatePropertySections();
                CZR_ControlDropList& list = stroke ? section.GetStrokeTypeList() : section.GetFillTypeList();
                list.SetSelection(index);
                SendMessageW(section.GetWindow(), WM_COMMAND, MAKEWPARAM(WORD(list.GetControlId()), CBN_SELCHANGE),
                             LPARAM(list.GetWindow()));
            };
        };
        auto typeBox = [appearance](bool width, const char16_t* text) {
            return [appearance, width, text](CZR_NuboWorkspaceDialog& w) {
                CZR_NuboPropertiesSectionUI4Appearance& section = appearance(w);
                w.UpdatePropertySections();
                CZR_ControlEditBox& box = width ? section.GetWidthBox() : section.GetFillOpacityBox();
                box.CZR_ControlEditBox::SetText(text, true);
                section.OnControlCommit(nullptr, box.GetWindow());
            };
        };
        auto style = [](CZR_NuboWorkspaceDialog& w) -> CZR_NuboPropertiesSectionUI4Style& {
            w.UpdatePropertySections();
            return *static_cast<CZR_NuboPropertiesSectionUI4Style*>(
                w.GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kStyle));
        };
        auto chooseStyle = [style](CZR_ControlDropList& (CZR_NuboPropertiesSectionUI4Style::*list)(), int index) {
            return [style, list, index](CZR_NuboWorkspaceDialog& w) {
                CZR_NuboPropertiesSectionUI4Style& section = style(w);
                CZR_ControlDropList& chosen = (section.*list)();
                chosen.SetSelection(index);
                SendMessageW(section.GetWindow(), WM_COMMAND, MAKEWPARAM(WORD(chosen.GetControlId()), CBN_SELCHANGE),
                             LPARAM(chosen.GetWindow()));
            };
        };
        // A drag on the canvas with the tool, from and to document points in inches.
        auto drag = [this](int tool, double x0, double y0, double x1, double y1) {
            return [this, tool, x0, y0, x1, y1](CZR_NuboWorkspaceDialog& w) {
                CZR_NuboControlMatUI* canvas = w.GetCanvas();
                if (!canvas || !canvas->GetWindowHandle())
                    return;
                w.SelectTool(tool, false);
                auto screen = [&](double x, double y) {
                    double wx = 0, wy = 0;
                    canvas->DocumentToWindow(x, y, wx, wy);
                    POINT p{static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy))};
                    ClientToScreen(canvas->GetWindowHandle(), &p);
                    return p;
                };
                headless->AdvanceClock(2000);
                headless->MoveMouse(screen(x0, y0));
                headless->MouseDown(screen(x0, y0));
                headless->MoveMouse(screen((x0 + x1) / 2, (y0 + y1) / 2));
                headless->MoveMouse(screen(x1, y1));
                headless->MouseUp(screen(x1, y1));
                PumpMessagesUntilIdle();
                w.SelectTool(kToolArrow, false);
            };
        };
        // A node edit with the node tool or the pen where a press takes a node or a segment of an
        // object already selected (a press that selected it first would make the step's
        // selection differ from the one the sequence had), then the edit; nothing elsewhere.
        auto nodeEdit = [this](int tool, double x, double y, std::function<void(CZR_NuboWorkspaceDialog&)> edit) {
            return [this, tool, x, y, edit](CZR_NuboWorkspaceDialog& w) {
                CZR_NuboObjectHit hit;
                if (!FindPathHit(Page(), hit, x, y) || !hit.object || !Page().GetSelection().Contains(hit.object))
                    return;
                if (!edit) {
                    ClickOnCanvas(tool, x, y);
                } else {
                    ClickOnCanvas(kToolArrowNode, x, y);
                    edit(w);
                }
                w.SelectTool(kToolArrow, false);
                PumpMessagesUntilIdle();
            };
        };
        auto nodeDrag = [this](double x0, double y0, double x1, double y1) {
            return [this, x0, y0, x1, y1](CZR_NuboWorkspaceDialog&) {
                CZR_NuboObjectHit hit;
                if (!FindPathHit(Page(), hit, x0, y0) || !hit.object || !Page().GetSelection().Contains(hit.object))
                    return;
                DragOnCanvas(kToolArrowNode, x0, y0, x1, y1);
            };
        };
        auto key = [this](int virtualKey, std::initializer_list<int> modifiers) {
            return [this, virtualKey, modifiers](CZR_NuboWorkspaceDialog&) {
                headless->PressKey(virtualKey, modifiers);
                PumpMessagesUntilIdle();
            };
        };
        const std::vector<Command> commands = {
            {"Flip Horizontal", [](CZR_NuboWorkspaceDialog& w) { w.FlipHorizontal(); }},
            {"Flip Vertical", [](CZR_NuboWorkspaceDialog& w) { w.FlipVertical(); }},
            {"Bring to Front", [](CZR_NuboWorkspaceDialog& w) { w.BringToFront(); }},
            {"Send to Back", [](CZR_NuboWorkspaceDialog& w) { w.SendToBack(); }},
            {"Align Left", [](CZR_NuboWorkspaceDialog& w) { w.AlignLeft(); }},
            {"Align Top", [](CZR_NuboWorkspaceDialog& w) { w.AlignTop(); }},
            {"Group", [](CZR_NuboWorkspaceDialog& w) { w.Group(); }},
            {"Ungroup", [](CZR_NuboWorkspaceDialog& w) { w.Ungroup(); }},
            {"Union", [](CZR_NuboWorkspaceDialog& w) { w.Union(); }},
            {"Delete", [](CZR_NuboWorkspaceDialog& w) { w.DeleteSelection(); }},
            {"Cut", [](CZR_NuboWorkspaceDialog& w) { w.Cut(); }},
            {"Copy, Paste in Place", [](CZR_NuboWorkspaceDialog& w) { w.Copy(); w.PasteInPlace(); }},
            {"Send Backward", [](CZR_NuboWorkspaceDialog& w) { w.SendBackward(); }},
            {"Align Centers", [](CZR_NuboWorkspaceDialog& w) { w.AlignCenters(); }},
            // Object
            {"Move...", answered(851, {{1172, u"1.25"}, {1173, u"0.5"}}, &CZR_NuboWorkspaceUI::ShowMoveDialog)},
            {"Rotate...", answered(852, {{1176, u"30"}}, &CZR_NuboWorkspaceUI::ShowRotateDialog)},
            {"Scale...", answered(853, {{1180, u"2"}}, &CZR_NuboWorkspaceUI::ShowScaleDialog)},
            {"Duplicate...", answered(381, {}, &CZR_NuboWorkspaceUI::ShowDuplicateDialog)},
            {"Hide", [](CZR_NuboWorkspaceDialog& w) { w.HideSelection(); }, true},
            {"Show All", [](CZR_NuboWorkspaceDialog& w) { w.ShowAll(); }, true},
            {"Lock", [](CZR_NuboWorkspaceDialog& w) { w.LockSelection(); }, true},
            {"Unlock All", [](CZR_NuboWorkspaceDialog& w) { w.UnlockAll(); }, true},
            {"Align Right", [](CZR_NuboWorkspaceDialog& w) { w.AlignRight(); }},
            {"Distribute Left", [](CZR_NuboWorkspaceDialog& w) { w.DistributeLeft(); }},
            {"Bring Forward", [](CZR_NuboWorkspaceDialog& w) { w.BringForward(); }},
            // Path
            {"Intersection", [](CZR_NuboWorkspaceDialog& w) { w.Intersection(); }},
            {"Exclude", [](CZR_NuboWorkspaceDialog& w) { w.Exclude(); }},
            {"Front Minus Back", [](CZR_NuboWorkspaceDialog& w) { w.FrontMinusBack(); }},
            {"Break Apart", [](CZR_NuboWorkspaceDialog& w) { w.BreakApart(); }},
            {"Merge", [](CZR_NuboWorkspaceDialog& w) { w.Merge(); }},
            {"Reverse Path", [](CZR_NuboWorkspaceDialog& w) { w.ReversePath(); }},
            {"Convert to Path", [](CZR_NuboWorkspaceDialog& w) { w.ConvertToPath(); }},
            {"Offset...", answered(870, {}, &CZR_NuboWorkspaceUI::ShowPathOffsetDialog)},
            // Text
            {"Type a letter", [](CZR_NuboWorkspaceDialog& w) { w.AddGlyph(u'k', kToolText); }, false, true},
            // Edit > Paste of text from another program: into the selected text, or a new text when
            // none is selected.
            {"Paste text", [](CZR_NuboWorkspaceDialog& w) {
                 if (w.GetSystemClipboard().SetText(u"Zz9", w.GetWindow()))
                     w.Paste();
             }, false, true},
            {"Distribute Top", [](CZR_NuboWorkspaceDialog& w) { w.DistributeTop(); }},
            {"Align Vertical Center", [](CZR_NuboWorkspaceDialog& w) { w.AlignVerticalCenter(); }},
            {"Backspace", [](CZR_NuboWorkspaceDialog& w) { w.DeleteTextAtCursor(true); }},
            {"Text to Path", [](CZR_NuboWorkspaceDialog& w) { w.TextToPath(); }},
        // Text > Size: 1 is the size a typed text has.
        {"Text Size 1", [](CZR_NuboWorkspaceDialog& w) { w.ChooseTextSize(33030); }},
        {"Text Size 2", [](CZR_NuboWorkspaceDialog& w) { w.ChooseTextSize(33031); }},
            // Effects
            {"Wave...", answered(809, {}, &CZR_NuboWorkspaceUI::ShowWave)},
            {"Arch...", answered(819, {}, &CZR_NuboWorkspaceUI::ShowArch)},
            // Layer
            {"Raise Layer", layerCommand(CZR_NuboLayersUI::kRaiseLayer)},
            {"Lower Layer", layerCommand(CZR_NuboLayersUI::kLowerLayer)},
            {"Duplicate Layer", layerCommand(CZR_NuboLayersUI::kDuplicateLayer)},
            {"Delete Layer", layerCommand(CZR_NuboLayersUI::kDeleteLayer)},
            {"Add Layer Folder", layerCommand(CZR_NuboLayersUI::kAddLayerFolder)},
            {"Hide All Layers", layerCommand(CZR_NuboLayersUI::kHideAllLayers), true},
            {"Lock All Layers", layerCommand(CZR_NuboLayersUI::kLockAllLayers), true},
            // Fill and stroke
            {"Fill None", chooseType(false, 0)},
            {"Fill Colour", chooseType(false, 1)},
            {"Stroke None", chooseType(true, 0)},
            {"Stroke Colour", chooseType(true, 1)},
            {"Stroke Width", typeBox(true, u"3")},
            {"Fill Opacity", typeBox(false, u"40")},
            {"Rotate... cancelled", cancelled(852, &CZR_NuboWorkspaceUI::ShowRotateDialog)},
            {"Scale... cancelled", cancelled(853, &CZR_NuboWorkspaceUI::ShowScaleDialog)},
            {"Second font", [](CZR_NuboWorkspaceDialog& w) { w.OnCommand(kFontCommandFirst + 1, DialogMessage{}); }},
            {"Add Page", answered(263, {}, &CZR_NuboWorkspaceUI::AddPage), false, true},
            {"Delete Page", confirmed(567, &CZR_NuboWorkspaceUI::DeletePage)},
            {"Barrel Distortion...", answered(861, {}, &CZR_NuboWorkspaceUI::ShowBarrelDistortion)},
            {"Bulge...", answered(820, {}, &CZR_NuboWorkspaceUI::ShowBulge)},
            {"Random Edge...", answered(806, {}, &CZR_NuboWorkspaceUI::ShowRandomEdge)},
            {"Simplify...", answered(375, {}, &CZR_NuboWorkspaceUI::ShowSimplifyDialog)},
            {"Back Minus Front", [](CZR_NuboWorkspaceDialog& w) { w.BackMinusFront(); }},
            {"Stroke to Path", [](CZR_NuboWorkspaceDialog& w) { w.StrokeToPath(); }},
            {"Make Clip Path", [](CZR_NuboWorkspaceDialog& w) { w.MakeClipPath(); }},
            {"Release Clip", [](CZR_NuboWorkspaceDialog& w) { w.ReleaseClip(); }},
            {"Close Path", [](CZR_NuboWorkspaceDialog& w) { w.ClosePath(); }},
            {"Join Paths", [](CZR_NuboWorkspaceDialog& w) { w.JoinPaths(); }},
            {"Align Bottom", [](CZR_NuboWorkspaceDialog& w) { w.AlignBottom(); }},
            {"Distribute Space Horizontally", [](CZR_NuboWorkspaceDialog& w) { w.DistributeSpaceHorizontally(); }},
            {"Convert Nodes to Smooth", [](CZR_NuboWorkspaceDialog& w) { w.ConvertNodesToSmooth(); }},
            {"Delete a letter", [](CZR_NuboWorkspaceDialog& w) { w.DeleteTextAtCursor(false); }},
            {"Layer to Bottom", layerCommand(CZR_NuboLayersUI::kLayerToBottom)},
            {"Star tool", drag(kToolShapeStar, 3.0, 5.0, 4.0, 6.0)},
            {"Freehand tool", drag(kToolDrawFreehand, 2.0, 2.0, 3.0, 3.5)},
            {"Polygon tool", drag(kToolShapePolygon, 6.0, 5.0, 7.0, 6.5)},
            // Style
            {"Weld", [style](CZR_NuboWorkspaceDialog& w) {
                 CZR_NuboPropertiesSectionUI4Style& section = style(w);
                 const bool on = SendMessageW(section.GetWeldBox().GetWindow(), BM_GETCHECK, 0, 0) == BST_CHECKED;
                 SendMessageW(section.GetWeldBox().GetWindow(), BM_SETCHECK, on ? BST_UNCHECKED : BST_CHECKED, 0);
                 SendMessageW(section.GetWindow(), WM_COMMAND, 1142, 0);
             }},
            {"Draw (Pen)", chooseStyle(&CZR_NuboPropertiesSectionUI4Style::GetCutTypeList, 1)},
            {"Shadow (Rounded)", chooseStyle(&CZR_NuboPropertiesSectionUI4Style::GetStyleList, 2)},
            {"Layer to Top", layerCommand(CZR_NuboLayersUI::kLayerToTop)},
            {"Remove Empty Layers", layerCommand(CZR_NuboLayersUI::kRemoveEmptyLayers)},
            // Tools
            {"Node tool drag", drag(kToolArrowNode, 0.5, 4.17, 0.8, 4.4)},
            {"Rectangle tool", drag(kToolShapeRect, 5.0, 1.0, 6.5, 2.0)},
            {"Ellipse tool", drag(kToolShapeCircle, 5.0, 3.0, 6.0, 4.5)},
            {"Arrow tool move", drag(kToolArrow, 0.7, 4.5, 1.2, 4.9)},
            // Node edits on the first box's corner and edges (0.42 to 1.04 by 4.17 to 4.79 inches)
            // and the small box (3.13 to 3.54 by 5.21 to 5.63)
            {"Node drag of a corner", nodeDrag(40 / 96.0, 400 / 96.0, 0.6, 4.0)},
            {"Segment drag", nodeDrag(0.7, 400 / 96.0, 0.75, 3.9)},
            {"Nodes nudged", nodeEdit(kToolArrowNode, 40 / 96.0, 400 / 96.0, key(VK_RIGHT, {VK_SHIFT}))},
            {"Node deleted", nodeEdit(kToolArrowNode, 300 / 96.0, 500 / 96.0, key(VK_DELETE, {}))},
            {"Node made smooth", nodeEdit(kToolArrowNode, 40 / 96.0, 400 / 96.0,
                                            [](CZR_NuboWorkspaceDialog& w) { w.ConvertNodesToSmooth(); })},
            // The other node types, as the Path menu gives them.
            {"Node made symmetric", nodeEdit(kToolArrowNode, 40 / 96.0, 400 / 96.0,
                                               [](CZR_NuboWorkspaceDialog& w) { w.OnCommand(33390, DialogMessage{}); })},
            {"Node made a cusp", nodeEdit(kToolArrowNode, 40 / 96.0, 400 / 96.0,
                                            [](CZR_NuboWorkspaceDialog& w) { w.OnCommand(33388, DialogMessage{}); })},
            {"Node made a corner", nodeEdit(kToolArrowNode, 40 / 96.0, 400 / 96.0,
                                              [](CZR_NuboWorkspaceDialog& w) { w.OnCommand(33387, DialogMessage{}); })},
            {"Pen adds a node", nodeEdit(kToolDraw, 3.3, 500 / 96.0, nullptr)},
            {"Pen deletes a node", nodeEdit(kToolDraw, 70 / 96.0, 490 / 96.0, nullptr)},
            // On the members of a group
            {"Flip Horizontal of members", [](CZR_NuboWorkspaceDialog& w) { w.FlipHorizontal(); }, false, false, true},
            {"Flip Vertical of members", [](CZR_NuboWorkspaceDialog& w) { w.FlipVertical(); }, false, false, true},
            {"Align Right of members", [](CZR_NuboWorkspaceDialog& w) { w.AlignRight(); }, false, false, true},
            {"Align Centers of members", [](CZR_NuboWorkspaceDialog& w) { w.AlignCenters(); }, false, false, true},
            {"Distribute Left of members", [](CZR_NuboWorkspaceDialog& w) { w.DistributeLeft(); }, false, false, true},
            {"Distribute Space Vertically of members",
             [](CZR_NuboWorkspaceDialog& w) { w.DistributeSpaceVertically(); }, false, false, true},
        };
        long steps = 0;
        long commandsRun = 0;
        for (int sequence = 0; sequence < sequences; ++sequence) {
            SCOPED_TRACE("sequence " + std::to_string(sequence));
            window.reset();
            window = std::make_unique<CZR_NuboWorkspaceDialog>();
            ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
            seed = firstSeed + static_cast<uint32_t>(sequence);
            std::mt19937 random(seed);
            const auto started = std::chrono::steady_clock::now();
            if (keepGoing)
                std::fprintf(stderr, "sequence seed %u begins\n", seed);
            ASSERT_TRUE(startPage());
            const int length = std::uniform_int_distribution<int>(5, longest)(random);
            const Command* lastCommand = nullptr;
            std::string trail;
            for (int step = 0; step < length; ++step) {
                // A selection of some of the page's layers, then a command.
                CZR_NuboSelection& selection = Page().GetSelection();
                selection.DeselectAll();
                for (const auto& layer : Page().GetRoot()->GetChildren())
                    if (random() % 2)
                        selection.Select(layer.get(), false);
                const Command& command = commands[random() % commands.size()];
                if (command.onMembers) {
                    const NuboObjectList chosen = selection.GetObjects();
                    for (CZR_NuboObject* layer : chosen)
                        if (layer->GetKind() == kObjectKindGroup && layer->GetChildCount() > 0) {
                            selection.DeselectAll();
                            for (const auto& member : layer->GetChildren())
                                selection.Select(member.get(), false);
                            break;
                        }
                }
                lastCommand = &command;
                trail += std::string(trail.empty() ? "" : ", ") + command.name;
                SCOPED_TRACE(trail);
                CZR_UndoManager_Nubo* history = window->GetUndoManager();
                ASSERT_TRUE(history);
                auto last = [&]() { return history->GetAction(static_cast<size_t>(std::max(0, history->GetPosition() - 1))); };
                const CZR_UndoAction* lastBefore = history->GetPosition() > 0 ? last() : nullptr;
                const std::string before = Saved();
                std::vector<const CZR_NuboPage*> stepPages{&Page()};
                stepBefore = &before;
                ++commandsRun;
                // By hand, each command is logged with the size of the project it starts from, so
                // a step that grows the page is found.
                if (keepGoing)
                    std::fprintf(stderr, "  step %d: %s (project of %zu bytes)\n", step + 1, command.name, before.size());
                command.run(*window);
                stepPages.push_back(&Page());
                const std::string after = Saved();
                if (history->GetPosition() == 0 || last() == lastBefore) {
                    // A command that finds nothing to do may still let go of the selection.
                    const std::string maskedAfter = MaskSelection(after, command.outsideHistory);
                    const std::string maskedBefore = MaskSelection(before, command.outsideHistory);
                    if (maskedAfter != maskedBefore) {
                        ++changesWithoutStep;
                        if (keepGoing)
                            miss("unrecorded", trail, before, after);
                        else
                            EXPECT_EQ(maskedAfter, maskedBefore) << "a change without a step";
                    }
                    continue;
                }
                ++steps;
                if (after == before) {
                    ++emptySteps;
                    if (keepGoing)
                        miss("empty", trail, before, after);
                    else
                        ADD_FAILURE() << "a step that changed nothing";
                }
                if (command.clickedAround)
                    clickAround(stepPages);
                window->Undo();
                const std::string undone = Saved();
                if (undone == before)
                    ++undoExact;
                else if (keepGoing)
                    miss("undo", trail, before, undone);
                else
                    ASSERT_EQ(undone, before) << "undo";
                if (command.clickedAround)
                    clickAround(stepPages);
                window->Redo();
                const std::string redone = Saved();
                if (redone == after)
                    ++redoExact;
                else if (keepGoing)
                    miss("redo", trail, after, redone);
                else
                    ASSERT_EQ(redone, after) << "redo";
            }
            // Where the sequence ended, auto-saved and recovered as the next start after a crash
            // recovers it: the same project. Lock All and Hide All leave what they lock or hide
            // selected, which no read of a page selects: after those the selection is not compared.
            auto comparable = [&](const std::string& save) {
                return lastCommand && lastCommand->outsideHistory ? MaskSelection(save, false) : save;
            };
            const std::string last = comparable(Saved());
            ASSERT_TRUE(AutoSaveAndRecover());
            const std::string recovered = comparable(Saved());
            ++recoveries;
            if (recovered == last)
                ++recoveriesExact;
            else if (keepGoing)
                miss("recovery", trail, last, recovered);
            else
                ASSERT_EQ(recovered, last) << "recovery";
            // By hand, each sequence is logged as it ends with the counts so far, so a slow one
            // is found by its seed and a run cut short still tells what it saw.
            if (keepGoing)
                std::fprintf(stderr,
                             "sequence seed %u: %d steps, %.1f s; so far %d sequences, commands %ld, recorded steps %ld, "
                             "undo exact %ld, redo exact %ld, steps that changed nothing %ld, changes without a step "
                             "%ld, recoveries exact %ld of %ld\n",
                             seed, length,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                             sequence + 1, commandsRun, steps, undoExact, redoExact, emptySteps, changesWithoutStep,
                             recoveriesExact, recoveries);
        }
        RecordProperty("sequences", sequences);
        RecordProperty("commands", static_cast<int>(commandsRun));
        RecordProperty("steps", static_cast<int>(steps));
        if (keepGoing)
            std::fprintf(stderr,
                         "sequences %d from seed %u, commands %ld, recorded steps %ld: undo exact %ld, redo exact %ld, "
                         "steps that changed nothing %ld, changes without a step %ld; recoveries exact %ld of %ld\n",
                         sequences, firstSeed, commandsRun, steps, undoExact, redoExact, emptySteps, changesWithoutStep,
                         recoveriesExact, recoveries);
        EXPECT_EQ(misses, 0) << "misses are listed in " << missFolder;
        EXPECT_GT(steps, sequences);
    }

    fs::path home;
    int saves = 0;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

// Union of two drawn boxes beside an imported group, then Undo, Redo, Undo: the project is the
// one saved before the Union, byte for byte, after Redo the one saved after it, and the group
// still moves as a whole.
TEST_F(WorkspaceHistoryTest, UndoOfUnionGivesBackTheProjectAndLeavesTheImportedGroupWhole)
{
    CZR_NuboObject* group = ImportGroup();
    ASSERT_TRUE(group);
    std::vector<CZR_NuboObject*> leaves;
    CollectLeaves(*group, leaves);
    ASSERT_GE(leaves.size(), 10u);
    CZR_NuboObject* a = AddBox(40, 400, 60);
    CZR_NuboObject* b = AddBox(70, 430, 60);
    CZR_NuboSelection& selection = Page().GetSelection();
    selection.DeselectAll();
    selection.Select(a, false);
    selection.Select(b, false);
    const std::string before = Saved();

    window->Union();
    ASSERT_EQ(Page().GetRoot()->GetChildCount(), 2u) << "the union replaces both boxes";
    const std::string after = Saved();
    ASSERT_NE(before, after);

    window->Undo();
    EXPECT_EQ(Saved(), before);
    window->Redo();
    EXPECT_EQ(Saved(), after);
    window->Undo();
    EXPECT_EQ(Saved(), before);

    // Moving the group by an inch moves every member by an inch.
    group = Page().GetRoot()->GetChild(0);
    leaves.clear();
    CollectLeaves(*group, leaves);
    std::vector<PathBox> was;
    for (CZR_NuboObject* leaf : leaves)
        was.push_back(leaf->GetCurveBox());
    double x = 0;
    double y = 0;
    group->GetPosition(x, y);
    // Undo put a new page in the old one's place: its selection is another.
    CZR_NuboSelection& now = Page().GetSelection();
    now.DeselectAll();
    now.Select(group, false);
    now.MoveTo(x + 1.0, y + 0.5);
    for (size_t i = 0; i < leaves.size(); ++i) {
        const PathBox now = leaves[i]->GetCurveBox();
        EXPECT_NEAR(now.minX - was[i].minX, 96.0, 1e-6) << "member " << i;
        EXPECT_NEAR(now.minY - was[i].minY, 48.0, 1e-6) << "member " << i;
    }
}

// Group and the booleans record the layers they change, not the whole page: a selection of
// layers, of a member of the imported group and a layer, or of two layers inside a layer folder
// (the result staying in its container) is grouped or united, and Undo, Redo, Undo give back the
// saves from before and after, byte for byte, selection included. A selection over more layers
// than a step records one by one is kept as snapshots of the page. A boolean that makes nothing is
// no step and leaves the page as it was.
TEST_F(WorkspaceHistoryTest, LayerStepsOfGroupAndBooleansUndoAndRedoExactly)
{
    enum Where { kLayers, kMemberAndLayer, kInFolder, kManyLayers };
    struct Case {
        const char* name;
        void (CZR_NuboWorkspaceUI::*command)();
        Where where;
        double second; // where the second box lies: 430 overlaps the first, 900 does not
        bool step;
    } cases[] = {
        {"group of layers", &CZR_NuboWorkspaceUI::Group, kLayers, 430, true},
        {"group of a member and a layer", &CZR_NuboWorkspaceUI::Group, kMemberAndLayer, 430, true},
        {"group inside a layer folder", &CZR_NuboWorkspaceUI::Group, kInFolder, 430, true},
        {"union of layers", &CZR_NuboWorkspaceUI::Union, kLayers, 430, true},
        {"union of a member and a layer", &CZR_NuboWorkspaceUI::Union, kMemberAndLayer, 430, true},
        {"union inside a layer folder", &CZR_NuboWorkspaceUI::Union, kInFolder, 430, true},
        {"group of 40 layers", &CZR_NuboWorkspaceUI::Group, kManyLayers, 430, true},
        {"intersection of layers apart", &CZR_NuboWorkspaceUI::Intersection, kLayers, 900, false},
        {"intersection apart inside a layer folder", &CZR_NuboWorkspaceUI::Intersection, kInFolder, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window->NewDocument());
        CZR_NuboObject* group = ImportGroup();
        ASSERT_TRUE(group);
        AddBox(10, 10, 30);
        CZR_NuboObject* a = nullptr;
        CZR_NuboObject* b = nullptr;
        if (c.where == kInFolder) {
            auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
            for (double top : {400.0, c.second}) {
                auto shape = std::make_unique<CZR_NuboObjectShape>();
                shape->OwnPathList().AddRectangle(ShapeRect{40 + top - 400, top, 100 + top - 400, top + 60});
                shape->UpdateBounds();
                ASSERT_TRUE(folder->AddChild(std::move(shape)));
            }
            CZR_NuboObject* added = folder.get();
            ASSERT_TRUE(window->AddObjectToPage(std::move(folder), 0x80, 0, 0));
            ASSERT_EQ(added->GetChildCount(), 2u);
            a = added->GetChild(0);
            b = added->GetChild(1);
        } else {
            a = AddBox(40, 400, 60);
            b = AddBox(70, c.second, 60);
        }
        AddBox(600, 600, 30);
        std::vector<CZR_NuboObject*> more;
        for (int i = 0; c.where == kManyLayers && i < 38; ++i)
            more.push_back(AddBox(700 + (i % 8) * 20, 20 + (i / 8) * 20, 10));
        if (c.where == kMemberAndLayer) {
            std::vector<CZR_NuboObject*> leaves;
            CollectLeaves(*group, leaves);
            ASSERT_GE(leaves.size(), 2u);
            a = leaves[1];
        }
        CZR_NuboSelection& selection = Page().GetSelection();
        selection.DeselectAll();
        selection.Select(a, false);
        selection.Select(b, false);
        for (CZR_NuboObject* object : more)
            selection.Select(object, false);
        CZR_UndoManager_Nubo* history = window->GetUndoManager();
        ASSERT_TRUE(history);
        const int32_t position = history->GetPosition();
        const std::string before = Saved();

        (window.get()->*c.command)();
        if (!c.step) {
            EXPECT_EQ(history->GetPosition(), position) << "no step";
            EXPECT_EQ(Saved(), before);
            continue;
        }
        ASSERT_EQ(history->GetPosition(), position + 1);
        auto* step = dynamic_cast<CZR_UndoAction_Nubo*>(history->GetAction(static_cast<size_t>(position)));
        ASSERT_TRUE(step);
        EXPECT_EQ((step->GetFlags() & CZR_UndoAction_Nubo::kPageSnapshot) != 0, c.where == kManyLayers)
            << "recorded as layers or as snapshots";
        const std::string after = Saved();
        ASSERT_NE(before, after);
        for (int round = 0; round < 2; ++round) {
            window->Undo();
            EXPECT_EQ(Saved(), before) << "round " << round;
            window->Redo();
            EXPECT_EQ(Saved(), after) << "round " << round;
        }
        window->Undo();
        EXPECT_EQ(Saved(), before);
    }
}

// The panels follow the document without a click on the canvas: the Document section is filled
// at start, and the layers rows list the page's own layers after an import, a command, an undo
// (which puts a new page in the old one's place) and a redo.
TEST_F(WorkspaceHistoryTest, ThePanelsShowTheDocumentAfterEveryStep)
{
    // A start with the last mat remembered in centimetres and turned on its side.
    window.reset();
    GetNuboPreferences().last_mat_units = 2;
    GetNuboPreferences().last_mat_orientation = true;
    window = std::make_unique<CZR_NuboWorkspaceDialog>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    PumpMessagesUntilIdle();
    auto* document = static_cast<CZR_NuboPropertiesSectionUI4Document*>(
        window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kDocument));
    ASSERT_TRUE(document && document->GetWindow());
    ASSERT_EQ(window->GetDocument()->GetUnits(), 2);
    EXPECT_EQ(document->GetUnitsList().GetSelection(nullptr), 2);
    EXPECT_EQ(document->GetOrientationList().GetSelection(nullptr), window->GetDocument()->GetOrientation() == 1 ? 1 : 0);
    EXPECT_GE(document->GetMatList().GetSelection(nullptr), 0);
    for (CZR_ControlEditBox* box : {static_cast<CZR_ControlEditBox*>(&document->GetSpacingBox()), &document->GetSubdivisionsBox()}) {
        WideStringBuffer text;
        box->GetText(text);
        EXPECT_FALSE(text.IsEmpty()) << "the grid boxes are filled";
    }

    ASSERT_TRUE(ImportGroup());
    EXPECT_EQ(RowObjects(), PageLayers()) << "after the import";
    CZR_NuboObject* a = AddBox(40, 400, 60);
    CZR_NuboObject* b = AddBox(70, 430, 60);
    EXPECT_EQ(RowObjects(), PageLayers()) << "after adding";
    const std::vector<std::u16string> beforeNames = RowNames();
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(a, false);
    Page().GetSelection().Select(b, false);
    window->Union();
    EXPECT_EQ(RowObjects(), PageLayers()) << "after the union";
    EXPECT_EQ(RowObjects().size(), 2u);
    for (int round = 0; round < 2; ++round) {
        window->Undo();
        EXPECT_EQ(RowObjects(), PageLayers()) << "after undo";
        EXPECT_EQ(RowNames(), beforeNames);
        window->Redo();
        EXPECT_EQ(RowObjects(), PageLayers()) << "after redo";
    }
}

// Steps on objects drawn with a shadow: the shadow style bakes a text's matrix into its letters,
// an offset is made from the outline the shadow shows, and a closed outline grows another shadow
// than the open one did. Each step is in the saved project and undo and redo give back the saves
// from before and after it, their pictures included.
TEST_F(WorkspaceHistoryTest, StepsOnShadowedObjectsAreSavedAndUndoneExactly)
{
    auto shadow = [this]() {
        window->UpdatePropertySections();
        auto& style = *static_cast<CZR_NuboPropertiesSectionUI4Style*>(
            window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kStyle));
        style.GetStyleList().SetSelection(2); // "Shadow (Rounded)"
        SendMessageW(style.GetWindow(), WM_COMMAND,
                     MAKEWPARAM(WORD(style.GetStyleList().GetControlId()), CBN_SELCHANGE),
                     LPARAM(style.GetStyleList().GetWindow()));
    };
    auto offset = [this]() {
        headless->ScriptDialog(870, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
        window->ShowPathOffsetDialog();
    };
    auto wave = [this]() {
        headless->ScriptDialog(809, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
        window->ShowWave();
    };
    auto simplify = [this]() {
        headless->ScriptDialog(375, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
        window->ShowSimplifyDialog();
    };
    auto closePath = [this]() { window->ClosePath(); };
    enum Start { kBox, kText, kOpenCurve };
    struct Case {
        const char* name;
        Start start;
        std::vector<std::function<void()>> steps;
    } cases[] = {
        {"a simplify of a shadowed text", kText, {shadow, simplify}},
        {"a shadow on a typed text", kText, {shadow}},
        {"an offset of a shadowed box", kBox, {shadow, offset}},
        {"a wave over a shadowed text", kText, {shadow, wave}},
        {"Close Path of a shadowed open curve", kOpenCurve, {shadow, closePath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        CZR_NuboObject* object = nullptr;
        if (c.start == kText) {
            window->GetDocument()->SetInsertionPoint(1.0, 2.0);
            Page().GetSelection().DeselectAll();
            for (char16_t letter : std::u16string(u"Ab"))
                ASSERT_TRUE(window->AddGlyph(letter, kToolText));
            window->SelectTool(kToolArrow, false);
            object = Page().GetRoot()->GetChild(0);
        } else if (c.start == kOpenCurve) {
            auto shape = std::make_unique<CZR_NuboObjectShape>();
            auto* outline = new CZR_NuboSubPath();
            outline->MoveTo(100, 100);
            outline->CubicTo(180, 60, 200, 160, 130, 190);
            shape->OwnPathList().AddSubPath(outline);
            object = shape.get();
            ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
        } else {
            object = AddBox(100, 100, 60);
        }
        ASSERT_TRUE(object);
        for (const auto& step : c.steps) {
            Page().GetSelection().DeselectAll();
            Page().GetSelection().Select(Page().GetRoot()->GetChild(0), false);
            const std::string before = Saved();
            step();
            const std::string after = Saved();
            ASSERT_NE(after, before) << "the step is in the saved project";
            window->Undo();
            EXPECT_EQ(Saved(), before) << "undo";
            window->Redo();
            EXPECT_EQ(Saved(), after) << "redo";
        }
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// A transform dialog cancelled without an Apply leaves the project as it was, also for a flipped
// text, whose letters keep what the flip gave them.
TEST_F(WorkspaceHistoryTest, CancelledTransformDialogsLeaveTheProjectAsItWas)
{
    window->GetDocument()->SetInsertionPoint(1.0, 2.0);
    Page().GetSelection().DeselectAll();
    for (char16_t letter : std::u16string(u"Ab"))
        ASSERT_TRUE(window->AddGlyph(letter, kToolText));
    window->SelectTool(kToolArrow, false);
    CZR_NuboObject* text = Page().GetRoot()->GetChild(0);
    ASSERT_TRUE(text);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false);
    window->FlipVertical();
    for (unsigned dialog : {851u, 852u, 853u}) {
        SCOPED_TRACE(dialog);
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(text, false);
        const std::string before = Saved();
        headless->ScriptDialog(dialog, [](HWND shown) { PostMessageW(shown, WM_COMMAND, IDCANCEL, 0); });
        if (dialog == 851u)
            window->ShowMoveDialog();
        else if (dialog == 852u)
            window->ShowRotateDialog();
        else
            window->ShowScaleDialog();
        EXPECT_EQ(headless->PendingScripts(), 0u);
        EXPECT_EQ(Saved(), before);
    }
}

// With nothing selected, commands that would copy the selection find nothing to do and leave no
// step that Undo would spend on nothing; so does Simplify of an outline simplified already.
TEST_F(WorkspaceHistoryTest, CommandsWithNothingToDoRecordNoStep)
{
    AddBox(40, 40, 60);
    auto simplify = [this] {
        headless->ScriptDialog(375, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
        window->ShowSimplifyDialog();
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog opens";
    };
    // Move... to an absolute place and Scale... to an absolute width, answered the same each time.
    auto moveTo = [this] { MoveToByTheDialog(); };
    auto scaleTo = [this] {
        headless->ScriptDialog(853, [](HWND dialog) {
            SetDlgItemTextW(dialog, 1180, u"2");
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        window->ShowScaleDialog();
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog opens";
    };
    auto shadowRounded = [this] {
        window->UpdatePropertySections();
        auto& style = *static_cast<CZR_NuboPropertiesSectionUI4Style*>(
            window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kStyle));
        style.GetStyleList().SetSelection(2);
        SendMessageW(style.GetWindow(), WM_COMMAND, MAKEWPARAM(WORD(style.GetStyleList().GetControlId()), CBN_SELCHANGE),
                     LPARAM(style.GetStyleList().GetWindow()));
    };
    auto emptiedText = [this] { ASSERT_TRUE(SelectEmptiedText()); };
    // A new layer folder, alone in the selection.
    auto emptyFolder = [this] {
        const size_t layers = Page().GetRoot()->GetChildCount();
        window->OnBaseCommand(CZR_NuboLayersUI::kAddLayerFolder);
        ASSERT_EQ(Page().GetRoot()->GetChildCount(), layers + 1);
        CZR_NuboObject* folder = nullptr;
        for (const auto& layer : Page().GetRoot()->GetChildren())
            if (layer->GetKind() == kObjectKindLayerFolder && layer->GetChildCount() == 0)
                folder = layer.get();
        ASSERT_TRUE(folder);
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(folder, false);
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        // What the case starts from, made before the project is saved.
        std::function<void()> prepare;
    } cases[] = {
        {"Flip Vertical of an empty layer folder", [this] { window->FlipVertical(); }, emptyFolder},
        {"Move... of an empty layer folder",
         [this] {
             headless->ScriptDialog(851, [](HWND dialog) {
                 SetDlgItemTextW(dialog, 1172, u"1.25");
                 PostMessageW(dialog, WM_COMMAND, IDOK, 0);
             });
             window->ShowMoveDialog();
             EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog opens";
         },
         emptyFolder},
        {"Weld of an empty layer folder",
         [this] {
             window->UpdatePropertySections();
             auto& style = *static_cast<CZR_NuboPropertiesSectionUI4Style*>(
                 window->GetPropertiesPanel()->GetSection(CZR_NuboPropSideBarUI::kStyle));
             SendMessageW(style.GetWeldBox().GetWindow(), BM_SETCHECK, BST_CHECKED, 0);
             SendMessageW(style.GetWindow(), WM_COMMAND, 1142, 0);
         },
         emptyFolder},
        // An effect finds no outline in an empty folder: nothing is made of it.
        {"Barrel Distortion... of an empty layer folder",
         [this] {
             headless->ScriptDialog(861, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
             window->ShowBarrelDistortion();
             EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog opens";
         },
         emptyFolder},
        {"Duplicate Layer", [this] { window->OnBaseCommand(CZR_NuboLayersUI::kDuplicateLayer); }},
        {"Duplicate...",
         [this] {
             headless->ScriptDialog(381, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
             window->ShowDuplicateDialog();
             EXPECT_EQ(headless->PendingScripts(), 0u) << "the dialog opens";
         }},
        // Two sides bowed a little, as a wave leaves a box, and simplified once.
        {"Simplify... of a simplified outline", simplify,
         [&] {
             auto shape = std::make_unique<CZR_NuboObjectShape>();
             auto* outline = new CZR_NuboSubPath();
             outline->MoveTo(40, 405);
             outline->CubicTo(60, 407.4, 80, 409.7, 100, 411.7);
             outline->LineTo(100, 471.7);
             outline->CubicTo(80, 469.7, 60, 467.4, 40, 465);
             outline->Close();
             shape->OwnPathList().AddSubPath(outline);
             CZR_NuboObject* added = shape.get();
             ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0x80, 0, 0));
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(added, false);
             simplify();
         }},
        // A text whose only letter was deleted keeps its place on the page for the next letter.
        {"Align Right of an emptied text", [this] { window->AlignRight(); }, emptiedText},
        // One object alone has nothing to intersect with; it stays selected.
        {"Intersection of one box", [this] { window->Intersection(); },
         [this] {
             CZR_NuboObject* box = AddBox(300, 300, 60);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(box, false);
         }},
        // The imported group keeps its own matrix; moving it by nothing is no change of its members.
        {"Move... of an imported group to where it stands", moveTo,
         [&] {
             ImportGroup();
             CZR_NuboObject* group = Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
             ASSERT_TRUE(group);
             ASSERT_GT(group->GetChildCount(), 0u);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(group, false);
             moveTo();
         }},
        // A box 103 units wide scaled to two inches is two inches but for the last bit of the division.
        {"Scale... of a box to the width it has", scaleTo,
         [&] {
             CZR_NuboObject* box = AddBox(0, 0, 103);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(box, false);
             scaleTo();
         }},
        // The style it has: building its shadows again is no edit of the group's members.
        {"Shadow (Rounded) of an imported group that has it", shadowRounded,
         [&] {
             ImportGroup();
             CZR_NuboObject* group = Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
             ASSERT_TRUE(group);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(group, false);
             shadowRounded();
         }},
        {"Flip Horizontal of an emptied text", [this] { window->FlipHorizontal(); }, emptiedText},
        {"Flip Vertical of a group holding only an empty folder", [this] { window->FlipVertical(); },
         [this] {
             auto group = std::make_unique<CZR_NuboObjectGroup>();
             ASSERT_TRUE(group->AddChild(std::make_unique<CZR_NuboObjectGroupFolder>()));
             CZR_NuboObject* added = group.get();
             ASSERT_TRUE(window->AddObjectToPage(std::move(group), 0x80, 0, 0));
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(added, false);
         }},
        // A clip group of a text and a box takes no shadow style; the shadows its letters have are
        // built again, which is no edit.
        {"Shadow (Rounded) of a clip group", shadowRounded,
         [&] {
             window->GetDocument()->SetInsertionPoint(1.0, 3.0);
             Page().GetSelection().DeselectAll();
             for (char16_t c : std::u16string(u"Ab"))
                 ASSERT_TRUE(window->AddGlyph(c, kToolText));
             window->SelectTool(kToolArrow, false);
             CZR_NuboObject* text = Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
             CZR_NuboObject* box = AddBox(90, 250, 80);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(text, false);
             Page().GetSelection().Select(box, false);
             shadowRounded();
             window->MakeClipPath();
             CZR_NuboObject* clip = Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
             ASSERT_TRUE(clip);
             ASSERT_EQ(clip->GetChildCount(), 2u);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(clip, false);
         }},
        // Two objects at the front brought to the front one after the other end as they were.
        {"Bring to Front of the two front objects", [this] { window->BringToFront(); },
         [this] {
             AddBox(500, 40, 30);
             AddBox(540, 40, 30);
             const auto& layers = Page().GetRoot()->GetChildren();
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(layers[layers.size() - 2].get(), false);
             Page().GetSelection().Select(layers.back().get(), false);
         }},
        {"Bring Forward of the two front objects", [this] { window->BringForward(); },
         [this] {
             const auto& layers = Page().GetRoot()->GetChildren();
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(layers[layers.size() - 2].get(), false);
             Page().GetSelection().Select(layers.back().get(), false);
         }},
        {"Send to Back of the two back objects", [this] { window->SendToBack(); },
         [this] {
             const auto& layers = Page().GetRoot()->GetChildren();
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(layers[1].get(), false);
             Page().GetSelection().Select(layers[0].get(), false);
         }},
        // A typed text has the size 1 already.
        {"Text > Size 1 of a typed text", [this] { window->ChooseTextSize(33030); },
         [this] {
             CZR_NuboObject* text = TypeText();
             ASSERT_TRUE(text);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(text, false);
         }},
        // Its bottom less its height comes out a last bit above its top (3 in): aligned already.
        {"Align Bottom of a box alone", [this] { window->AlignBottom(); },
         [this] {
             CZR_NuboObject* box = AddBox(300, 288, 192.1);
             Page().GetSelection().DeselectAll();
             Page().GetSelection().Select(box, false);
         }},
    };
    CZR_UndoManager_Nubo* history = window->GetUndoManager();
    ASSERT_TRUE(history);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page().GetSelection().DeselectAll();
        if (c.prepare)
            c.prepare();
        const int position = history->GetPosition();
        const std::string before = Saved();
        c.run();
        EXPECT_EQ(history->GetPosition(), position);
        EXPECT_EQ(Saved(), before);
    }
}

// Undo and redo show the page of the state they give back, with its selection: Undo of Add Page
// goes back to the page that was current, its selection as it was.
TEST_F(WorkspaceHistoryTest, UndoOfAddPageShowsThePageThatWasCurrentWithItsSelection)
{
    CZR_NuboObject* box = AddBox(40, 40, 60);
    ASSERT_TRUE(box);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(box, false);
    CZR_NuboPage* first = &Page();
    const std::string before = Saved();
    headless->ScriptDialog(263, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
    window->AddPage();
    ASSERT_EQ(window->GetDocument()->GetPageCount(), 2u);
    ASSERT_NE(&Page(), first) << "the new page is shown";
    const std::string after = Saved();
    window->Undo();
    EXPECT_EQ(window->GetDocument()->GetPageCount(), 1u);
    EXPECT_EQ(Saved(), before);
    ASSERT_EQ(Page().GetSelection().Count(), 1u);
    EXPECT_EQ(Page().GetSelection().GetObjects()[0]->GetObjectId(), box->GetObjectId());
    window->Redo();
    EXPECT_EQ(Saved(), after);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// Flip, Align and Distribute on groups whose matrices are not the identity (an imported group
// rotated and scaled, inside a moved group with two boxes, beside a group of boxes and a box):
// with two or three layers selected, and with members of one group selected, Undo gives back the
// project saved before the command byte for byte, Redo the one after it. The flips and aligns
// fold the matrix of the group holding a selected member into all its members, the siblings too.
TEST_F(WorkspaceHistoryTest, FlipAlignAndDistributeOfGroupsUndoToTheTreeAsItWas)
{
    CZR_NuboObject* art = ImportGroup();
    ASSERT_TRUE(art);
    auto selectOnly = [this](std::initializer_list<CZR_NuboObject*> objects) {
        Page().GetSelection().DeselectAll();
        for (CZR_NuboObject* object : objects)
            Page().GetSelection().Select(object, false);
    };
    auto transformBy = [this](unsigned templateId, int box, const char16_t* value, void (CZR_NuboWorkspaceUI::*show)()) {
        headless->ScriptDialog(templateId, [box, value](HWND dialog) {
            SetDlgItemTextW(dialog, box, value);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        (window.get()->*show)();
        EXPECT_EQ(headless->PendingScripts(), 0u);
    };
    selectOnly({art});
    transformBy(852, 1176, u"30", &CZR_NuboWorkspaceUI::ShowRotateDialog);
    transformBy(853, 1180, u"1.5", &CZR_NuboWorkspaceUI::ShowScaleDialog);
    CZR_NuboObject* first = AddBox(40, 400, 60);
    CZR_NuboObject* second = AddBox(300, 520, 30);
    selectOnly({art, first, second});
    window->Group();
    CZR_NuboObject* outer = art->GetParent();
    ASSERT_TRUE(outer && outer != Page().GetRoot());
    selectOnly({outer});
    MoveToByTheDialog();
    transformBy(852, 1176, u"-12", &CZR_NuboWorkspaceUI::ShowRotateDialog);
    CZR_NuboObject* third = AddBox(500, 100, 50);
    CZR_NuboObject* fourth = AddBox(560, 200, 40);
    selectOnly({third, fourth});
    window->Group();
    CZR_NuboObject* pair = third->GetParent();
    ASSERT_TRUE(pair && pair != Page().GetRoot() && pair != outer);
    selectOnly({pair});
    transformBy(852, 1176, u"20", &CZR_NuboWorkspaceUI::ShowRotateDialog);
    CZR_NuboObject* lone = AddBox(200, 250, 45);

    const struct {
        const char* name;
        std::vector<CZR_NuboObject*> selected;
    } selections[] = {
        {"a group beside a box", {outer, lone}},
        {"a group and its sibling group", {outer, pair}},
        {"two groups and a box", {outer, pair, lone}},
        {"a group and a box in a group", {art, first}},
        {"a group and two boxes in a group", {art, first, second}},
        {"a group in a group and a box of another", {art, third}},
    };
    using Command = void (CZR_NuboWorkspaceUI::*)();
    const struct {
        const char* name;
        Command run;
    } commands[] = {
        {"Flip Horizontal", &CZR_NuboWorkspaceUI::FlipHorizontal},
        {"Flip Vertical", &CZR_NuboWorkspaceUI::FlipVertical},
        {"Align Left", &CZR_NuboWorkspaceUI::AlignLeft},
        {"Align Right", &CZR_NuboWorkspaceUI::AlignRight},
        {"Align Top", &CZR_NuboWorkspaceUI::AlignTop},
        {"Align Bottom", &CZR_NuboWorkspaceUI::AlignBottom},
        {"Align Centers", &CZR_NuboWorkspaceUI::AlignCenters},
        {"Align Horizontal Center", &CZR_NuboWorkspaceUI::AlignHorizontalCenter},
        {"Align Vertical Center", &CZR_NuboWorkspaceUI::AlignVerticalCenter},
        {"Distribute Left", &CZR_NuboWorkspaceUI::DistributeLeft},
        {"Distribute Right", &CZR_NuboWorkspaceUI::DistributeRight},
        {"Distribute Center Horizontally", &CZR_NuboWorkspaceUI::DistributeCenterHorizontally},
        {"Distribute Space Horizontally", &CZR_NuboWorkspaceUI::DistributeSpaceHorizontally},
        {"Distribute Top", &CZR_NuboWorkspaceUI::DistributeTop},
        {"Distribute Bottom", &CZR_NuboWorkspaceUI::DistributeBottom},
        {"Distribute Center Vertically", &CZR_NuboWorkspaceUI::DistributeCenterVertically},
        {"Distribute Space Vertically", &CZR_NuboWorkspaceUI::DistributeSpaceVertically},
    };
    CZR_UndoManager_Nubo* history = window->GetUndoManager();
    ASSERT_TRUE(history);
    int steps = 0;
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.name);
        for (const auto& command : commands) {
            SCOPED_TRACE(command.name);
            Page().GetSelection().DeselectAll();
            for (CZR_NuboObject* object : selection.selected)
                Page().GetSelection().Select(object, false);
            const std::string before = Saved();
            const int position = history->GetPosition();
            (window.get()->*command.run)();
            if (history->GetPosition() == position) {
                EXPECT_EQ(Saved(), before) << "no step, no change";
                continue;
            }
            ++steps;
            const std::string after = Saved();
            window->Undo();
            EXPECT_EQ(Saved(), before) << "undo";
            window->Redo();
            EXPECT_EQ(Saved(), after) << "redo";
            // Each case starts from the same page.
            window->Undo();
        }
    }
    EXPECT_GT(steps, 60);
}

// Undo and Redo give back the selection of the state they return to, whatever was clicked since:
// after a letter typed into the selected text, text pasted into it and Add Page, a box is chosen
// instead and another page shown, and Undo gives back the save from before the step, Redo the one
// from after it (they left the box selected, or the text of the wrong page state).
TEST_F(WorkspaceHistoryTest, UndoAndRedoGiveBackTheSelectionAfterClicksElsewhere)
{
    CZR_NuboObject* text = TypeText();
    CZR_NuboObject* box = AddBox(300, 500, 40);
    ASSERT_TRUE(text && box);
    auto clickElsewhere = [&] {
        CZR_NuboDocument* document = window->GetDocument();
        const CZR_NuboPage* shown = document->GetCurrentPage();
        int other = 0;
        for (size_t i = 0; i < document->GetPageCount(); ++i) {
            window->SelectPage(static_cast<int>(i));
            Page().GetSelection().DeselectAll();
            if (box->GetPage() == &Page())
                Page().GetSelection().Select(box, false);
            if (document->GetPage(i) != shown)
                other = static_cast<int>(i);
        }
        window->SelectPage(other);
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"a letter typed", [&] { window->AddGlyph(u'k', kToolText); }},
        {"text pasted", [&] {
             ASSERT_TRUE(window->GetSystemClipboard().SetText(u"Zz9", window->GetWindow()));
             window->Paste();
         }},
        {"Add Page", [&] {
             headless->ScriptDialog(263, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); });
             window->AddPage();
         }},
    };
    CZR_UndoManager_Nubo* history = window->GetUndoManager();
    ASSERT_TRUE(history);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        window->SelectPage(0);
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(text, false);
        const std::string before = Saved();
        const int position = history->GetPosition();
        step.run();
        ASSERT_EQ(history->GetPosition(), position + 1) << "one step";
        const std::string after = Saved();
        ASSERT_NE(after, before);
        clickElsewhere();
        window->Undo();
        EXPECT_EQ(Saved(), before) << "undo";
        clickElsewhere();
        window->Redo();
        EXPECT_EQ(Saved(), after) << "redo";
    }
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// A letter typed into a text the user selected is marked as the text's other letters are: the
// project recovered after a crash, and the step redone, read the same as the one typed.
TEST_F(WorkspaceHistoryTest, ALetterTypedIntoASelectedTextIsRedoneAndRecoveredAsTyped)
{
    CZR_NuboObject* text = TypeText();
    ASSERT_TRUE(text);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false);
    ASSERT_TRUE(window->AddGlyph(u'k', kToolText));
    ASSERT_EQ(text->GetChildCount(), 3u);
    const std::string typed = Saved();
    window->Undo();
    window->Redo();
    EXPECT_EQ(Saved(), typed) << "redo";
    ASSERT_TRUE(AutoSaveAndRecover());
    EXPECT_EQ(Saved(), typed) << "recovered";
}

// A copy of an object keeps its Keep Proportions and turn type: the font change's undo, which
// puts the text back from a copy, gave it back with Keep Proportions off.
TEST_F(WorkspaceHistoryTest, AFontChangeIsUndoneWithTheTextsKeepProportions)
{
    CZR_NuboObject* text = TypeText();
    ASSERT_TRUE(text);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(text, false);
    text->SetKeepAspectRatio(true);
    text->SetRotateType(1);
    const std::string before = Saved();
    window->OnCommand(kFontCommandFirst + 1, DialogMessage{});
    ASSERT_NE(Saved(), before) << "the font changes";
    window->Undo();
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(text->GetKeepAspectRatio());
}

// A text whose letters were all deleted is taken away when the tool's edit finishes, which the
// transform dialogs do: Move... of it is that one step, undone whole, and the text is not first
// moved by a step of its own.
TEST_F(WorkspaceHistoryTest, MoveOfAnEmptiedTextIsOneStepUndoneWhole)
{
    ASSERT_TRUE(SelectEmptiedText());
    const std::string before = Saved();
    CZR_UndoManager_Nubo* history = window->GetUndoManager();
    const int position = history->GetPosition();
    MoveToByTheDialog();
    EXPECT_EQ(history->GetPosition(), position + 1);
    window->Undo();
    EXPECT_EQ(Saved(), before);
}

// A disk without room for the history's files: the edit stays on the page, the user is told once
// that Undo is not available, Undo then offers no step (one from before would take the page back
// past the edit), and once there is room again the next edit is recorded and undone as usual.
TEST_F(WorkspaceHistoryTest, WithNoRoomForTheHistoryTheUserIsToldOnceAndNoEditIsLost)
{
    CZR_NuboObject* box = AddBox(40, 40, 60);
    ASSERT_TRUE(box);
    Page().GetSelection().DeselectAll();
    Page().GetSelection().Select(box, false);
    MoveToByTheDialog();
    CZR_UndoManager_Nubo* history = window->GetUndoManager();
    ASSERT_TRUE(history && history->CanUndo());
    const fs::path folder = history->GetFolder().GetNativePath();
    const fs::path aside = folder.string() + ".aside";
    // A file in the folder's place: no history file can be created, as on a full disk. The
    // message names the folder that cannot be written, not a full disk that is not full.
    fs::rename(folder, aside);
    std::ofstream(folder) << "full";
    const size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptMessageBox(IDOK, u"could not be recorded for Undo: the folder for the undo history");
    const std::string moved = Saved();
    window->FlipHorizontal();
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1) << "told";
    const std::string flipped = Saved();
    EXPECT_NE(flipped, moved) << "the flip is on the page";
    // Undoing the move would take the box back past the flip, which no step holds.
    EXPECT_FALSE(history->CanUndo());
    window->Undo();
    EXPECT_EQ(Saved(), flipped) << "nothing to undo, nothing lost";
    window->FlipVertical();
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes + 1) << "told once";
    EXPECT_NE(Saved(), flipped) << "the second flip is on the page";

    fs::remove(folder);
    fs::rename(aside, folder);
    const std::string before = Saved();
    window->FlipHorizontal();
    EXPECT_TRUE(history->CanUndo()) << "room again";
    window->Undo();
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

// Every node edit is one step that undo takes back and redo gives again exactly: a dragged corner
// of a box and of a fresh rounded rectangle, a dragged segment, nudged and deleted nodes, and the
// pen's added and deleted nodes.
TEST_F(WorkspaceHistoryTest, NodeEditsUndoAndRedoExactly)
{
    // Where a press of the node tool takes a node of the object: a point on its outline found by
    // walking its left edge down from the top (inches).
    auto nodePoint = [this](CZR_NuboObject* object, double& x, double& y) {
        PathBox box;
        object->UpdateBounds();
        CZR_NuboObject::GetObjectsBounds({object}, box);
        const double left = box.minX, top = box.minY, bottom = box.maxY;
        for (double at = top; at <= bottom; at += 0.005) {
            CZR_NuboObjectHit hit;
            if (FindPathHit(Page(), hit, left, at) && hit.object == object && hit.node &&
                hit.distance < CZR_NuboToolUI_ArrowNode::NodeTolerance(window->GetCanvas()->GetZoom())) {
                x = left;
                y = at;
                return true;
            }
        }
        return false;
    };
    // The step looked at starts here: what came before (a drawing, a click that selects, the
    // tool chosen) is not part of it.
    auto mark = [this] {
        PumpMessagesUntilIdle();
        beforeStep = Saved();
        positionBefore = window->GetUndoManager()->GetPosition();
    };
    // The box's top left corner, selected as a node with a click of the node tool.
    auto selectCorner = [this, mark] {
        Page().GetSelection().DeselectAll();
        ClickOnCanvas(kToolArrowNode, 1.0, 1.0);
        mark();
        return Page().GetSelection().GetNodeSelection().Count() > 0;
    };
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"corner node drag", [&] { DragOnCanvas(kToolArrowNode, 1.0, 1.0, 1.4, 1.3); }},
        {"corner node drag after a click on an edge",
         [&] {
             ClickOnCanvas(kToolArrowNode, 1.5, 1.0);
             mark();
             DragOnCanvas(kToolArrowNode, 1.0, 1.0, 0.5, 0.5, false);
         }},
        {"rounded rectangle node drag",
         [&] {
             DragOnCanvas(kToolShapeRectRounded, 3.0, 1.0, 4.5, 2.5);
             CZR_NuboObject* rounded = Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
             double x = 0, y = 0;
             ASSERT_TRUE(nodePoint(rounded, x, y));
             // The drawing is a step of its own; the node drag is the one looked at.
             mark();
             DragOnCanvas(kToolArrowNode, x, y, x + 0.3, y + 0.4);
         }},
        {"segment drag", [&] { DragOnCanvas(kToolArrowNode, 1.5, 2.0, 1.6, 2.4); }},
        {"nudged nodes",
         [&] {
             ASSERT_TRUE(selectCorner());
             headless->PressKey(VK_RIGHT, {VK_SHIFT});
             PumpMessagesUntilIdle();
         }},
        {"deleted node",
         [&] {
             ASSERT_TRUE(selectCorner());
             headless->PressKey(VK_DELETE);
             PumpMessagesUntilIdle();
         }},
        {"pen adds a node",
         [&] {
             window->SelectTool(kToolDraw, false);
             mark();
             ClickOnCanvas(kToolDraw, 1.5, 2.0);
         }},
        {"pen deletes a node",
         [&] {
             window->SelectTool(kToolDraw, false);
             mark();
             ClickOnCanvas(kToolDraw, 1.0, 1.0);
         }},
    };
    // The node types, from the Path menu and from the node tool's strip, on a node of a curve (a
    // rounded rectangle's) and on the box's corner between two lines.
    struct TypeCase {
        const char* name;
        int command;  // Path menu command, or 0 for the strip's button
        int button;   // the node tool's strip button, when command is 0
        bool rounded; // on the rounded rectangle's node, else the box's corner
    };
    const TypeCase typeCases[] = {
        {"Path > Convert Node to Corner, curve", 33387, 0, true},
        {"Path > Convert Node to Cusp, curve", 33388, 0, true},
        {"Path > Convert Node to Symmetric, curve", 33390, 0, true},
        {"Path > Convert Node to Smooth, lines", 33389, 0, false},
        {"Path > Convert Node to Symmetric, lines", 33390, 0, false},
        {"node tool's corner button, curve", 0, 1802, true},
        {"node tool's smooth button, lines", 0, 1806, false},
    };
    std::vector<Case> all = cases;
    for (const TypeCase& t : typeCases)
        all.push_back({t.name, [&, t] {
                           CZR_NuboObject* target = nullptr;
                           double x = 1.0, y = 1.0;
                           if (t.rounded) {
                               DragOnCanvas(kToolShapeRectRounded, 3.0, 1.0, 4.5, 2.5);
                               target = Page().GetRoot()->GetChild(Page().GetRoot()->GetChildCount() - 1);
                               ASSERT_TRUE(nodePoint(target, x, y));
                           }
                           Page().GetSelection().DeselectAll();
                           ClickOnCanvas(kToolArrowNode, x, y);
                           ASSERT_GT(Page().GetSelection().GetNodeSelection().Count(), 0);
                           mark();
                           if (t.command) {
                               window->OnCommand(t.command, DialogMessage{});
                           } else {
                               CZR_NuboFooterUI4* strip = window->GetOptionsBar();
                               ASSERT_TRUE(strip && strip->GetShownSection());
                               HWND section = strip->GetShownSection()->GetWindow();
                               SendMessageW(section, WM_COMMAND, MAKEWPARAM(t.button, BN_CLICKED),
                                            reinterpret_cast<LPARAM>(GetDlgItem(section, t.button)));
                           }
                       }});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        window.reset();
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        MoveWindow(window->GetWindow(), 0, 0, 1200, 800, TRUE);
        PumpMessagesUntilIdle();
        CZR_NuboObject* box = AddBox(96, 96, 96);
        ASSERT_TRUE(box);
        Page().GetSelection().DeselectAll();
        Page().GetSelection().Select(box, false);
        CZR_UndoManager_Nubo* history = window->GetUndoManager();
        ASSERT_TRUE(history);
        mark();
        c.run();
        if (HasFatalFailure())
            return;
        PumpMessagesUntilIdle();
        const std::string after = Saved();
        ASSERT_EQ(history->GetPosition(), positionBefore + 1) << "one step";
        ASSERT_NE(after, beforeStep) << "the edit changed the page";
        window->Undo();
        EXPECT_EQ(Saved(), beforeStep) << "undo";
        window->Redo();
        EXPECT_EQ(Saved(), after) << "redo";
    }
}

// Random sequences of commands on an imported group, drawn boxes and a typed text.
TEST_F(WorkspaceHistoryTest, RandomCommandSequencesUndoAndRedoExactly)
{
    RunRandomSequences(
        [this] {
            if (!ImportGroup())
                return false;
            AddBox(40, 400, 60);
            AddBox(70, 430, 60);
            AddBox(300, 500, 40);
            return TypeText() != nullptr;
        },
        20, 1000);
}

// The same from a page made as a user makes one: three W3C test files imported through File >
// Import and placed with Move..., "Nubo Cut" typed in the default font and a traced picture, saved
// as a project and opened again. Outlines that end a hair from where they start (the "t" of the
// font, traced curves) come back from every snapshot as they were.
TEST_F(WorkspaceHistoryTest, RandomCommandSequencesOnAPageMadeAsAUserMakesIt)
{
    for (const char* name : kUserPageSvgs)
        if (!fs::exists(fs::path(kW3cSuite) / name))
            GTEST_SKIP() << "the W3C tests of librsvg2-tests are not installed";
    const fs::path project = home / "made.vkq4";
    ASSERT_TRUE(MakeUserPage());
    ASSERT_TRUE(window->SaveProjectFile(PathOf(project), 1));
    // A project of ours read again reads as it did the first time: no outline grows a node at a
    // read, nothing moves. (Its picture may differ in a pixel's shade: a project file keeps six
    // digits of a number, and the last bits of what is read from them draw the edges.)
    ASSERT_TRUE(window->OpenProjectFile(PathOf(project), 0));
    const std::string opened = WithoutPicture(Saved());
    const fs::path again = home / "again.vkq4";
    ASSERT_TRUE(window->SaveProjectFile(PathOf(again), 1));
    ASSERT_TRUE(window->OpenProjectFile(PathOf(again), 0));
    EXPECT_EQ(WithoutPicture(Saved()), opened) << "the project read a second time";
    RunRandomSequences([&] { return window->OpenProjectFile(PathOf(project), 0); },
        4, 5000);
}

// An imported file is one step: Undo takes it away and Redo puts it back where it stood, the page
// as it was after the import byte for byte (Redo once put back nothing).
TEST_F(WorkspaceHistoryTest, RedoOfAnImportPutsTheArtworkBack)
{
    const std::string empty = Saved();
    ASSERT_TRUE(ImportGroup());
    const std::string imported = Saved();
    ASSERT_NE(empty, imported);
    window->Undo();
    EXPECT_EQ(Saved(), empty);
    window->Redo();
    EXPECT_EQ(Saved(), imported);
    window->Undo();
    EXPECT_EQ(Saved(), empty);
}

// A masked import is a clip group whose clip is the outline the mask shows (the square with the
// hole of the mask's dark circle). The clip stays a clip through every way the page is written
// and read again: an undo step, a project saved and opened, an auto-save recovered. Written
// without it, the group came back with the mask's white outline drawn over the square.
TEST_F(WorkspaceHistoryTest, AMaskedImportStaysMaskedThroughUndoSaveAndRecovery)
{
    const fs::path svg = home / "masked.svg";
    std::ofstream(svg) << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">
  <mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="300" height="200">
    <rect width="300" height="200" fill="white"/>
    <circle cx="80" cy="100" r="30" fill="black"/>
  </mask>
  <rect x="20" y="40" width="120" height="120" fill="#3060c0" mask="url(#m)"/>
</svg>)svg";
    ASSERT_TRUE(window->ImportSvgFile(PathOf(svg)));
    CZR_NuboObjectRoot* root = Page().GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    auto clipModeOf = [](CZR_NuboObject* object) {
        int32_t mode = -1;
        if (object)
            object->GetClipMode(mode);
        return mode;
    };
    EXPECT_EQ(clipModeOf(root->GetChild(0)), kClipModePath);
    const std::string imported = Saved();
    ASSERT_NE(imported.find("clip=\"p\""), std::string::npos);

    window->SelectAll();
    window->FlipHorizontal();
    window->Undo();
    EXPECT_EQ(Saved(), imported) << "undone";
    EXPECT_EQ(clipModeOf(Page().GetRoot()->GetChild(0)), kClipModePath);

    // Opening bakes each group's matrix into its members: the same drawing in another tree, so the
    // page opened is compared with itself read again.
    const fs::path project = home / "masked.vkq4";
    ASSERT_TRUE(window->SaveProjectFile(PathOf(project), 1));
    ASSERT_TRUE(window->OpenProjectFile(PathOf(project), 0));
    EXPECT_EQ(clipModeOf(Page().GetRoot()->GetChild(0)), kClipModePath) << "opened";
    const std::string opened = Saved();
    const fs::path again = home / "again.vkq4";
    ASSERT_TRUE(window->SaveProjectFile(PathOf(again), 1));
    ASSERT_TRUE(window->OpenProjectFile(PathOf(again), 0));
    EXPECT_EQ(Saved(), opened) << "opened again";
    ASSERT_TRUE(AutoSaveAndRecover());
    EXPECT_EQ(Saved(), opened) << "recovered";
}

} // namespace unity_WorkspaceHistoryTest

