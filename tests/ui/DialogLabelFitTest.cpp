// Every label of every dialog template fits its control: each static text, check box, radio
// button, group box and push button of the program's templates is built by the window system
// (same dialog units, same dialog font), and its text is measured with the window system's own
// DrawText (Pango, the face and size it draws with) against the room the control gives it. A
// label that does not fit is listed with its template, id, text and the widths.

#include "platform/fonts/FontMatch.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogTemplate.h"
#include "tests/support/TestPaths.h"
#include "tests/ui/LabelFit.h"
#include "tests/ui/UiTestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace unity_DialogLabelFitTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

constexpr int kFirstBuiltId = 30000;

using labelfit::LabelRoom;

std::vector<unsigned> TemplateIds()
{
    std::vector<unsigned> ids;
    const fs::path folder = fs::path(NuboTestDataDir()).parent_path().parent_path() / "resources" / "DIALOG";
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".xml")
            ids.push_back(static_cast<unsigned>(std::stoul(entry.path().stem().string())));
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool IsClass(const DialogItemTemplate& item, const char16_t* name)
{
    return labelfit::SameClass(item.className, name);
}

LabelRoom RoomOf(const DialogItemTemplate& item, int controlWidth)
{
    return labelfit::RoomOf(item.className, item.style, controlWidth);
}

INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

using labelfit::WidestWord;

// The labels of one template that do not fit, one line each.
std::vector<std::string> CutLabels(unsigned id)
{
    std::vector<std::string> cut;
    DialogTemplate t;
    if (!LoadDialogTemplate(id, t)) {
        cut.push_back("template " + std::to_string(id) + " does not load");
        return cut;
    }
    // Only the standard labelled controls are built (the program's own classes need their code);
    // the sizes and the font come out as in the program.
    DialogTemplate labels = t;
    labels.style = (t.style & ~(WS_CHILD | WS_VISIBLE | DS_CONTROL)) | WS_POPUP;
    labels.items.clear();
    // Several labels share an id (-1 for most): each built one gets its own, the list keeps the real one.
    std::vector<const DialogItemTemplate*> originals;
    for (const DialogItemTemplate& item : t.items)
        if ((IsClass(item, u"STATIC") || IsClass(item, u"BUTTON")) && !item.text.empty()) {
            DialogItemTemplate copy = item;
            copy.id = kFirstBuiltId + static_cast<int>(labels.items.size());
            labels.items.push_back(copy);
            originals.push_back(&item);
        }
    HWND dialog = CreateDialogIndirectParamW(nullptr, &labels, nullptr, QuietDialogProc, 0);
    if (!dialog) {
        cut.push_back("template " + std::to_string(id) + " cannot be built");
        return cut;
    }
    RECT dialogClient{};
    GetClientRect(dialog, &dialogClient);
    for (size_t index = 0; index < labels.items.size(); ++index) {
        const DialogItemTemplate& item = *originals[index];
        HWND child = GetDlgItem(dialog, labels.items[index].id);
        if (!child)
            continue;
        RECT client{};
        GetClientRect(child, &client);
        const LabelRoom room = RoomOf(item, client.right);
        if (room.format == 0 && room.width == 0)
            continue;
        HDC dc = GetDC(child);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
        const std::u16string& text = item.text;
        RECT one{0, 0, 10000, 1000};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &one,
                  DT_CALCRECT | DT_SINGLELINE | (room.format & DT_NOPREFIX));
        const int needed = one.right - one.left;
        bool fits = true;
        std::string why;
        if (room.format & DT_WORDBREAK) {
            // A wrapping label may take more lines, as long as its control is tall enough for them
            // and no word is wider than the control.
            RECT wrapped{0, 0, std::max(room.width, 1), 1000};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrapped,
                      DT_CALCRECT | DT_WORDBREAK | (room.format & DT_NOPREFIX));
            const int word = WidestWord(dc, text, room.format);
            if (word > room.width) {
                fits = false;
                why = "a word needs " + std::to_string(word) + " px, the control gives " + std::to_string(room.width);
            } else {
                // Lines are counted rather than pixels: a control of a line's height less a pixel of
                // the line's spacing below the descenders still shows that line whole.
                const int lineHeight = std::max<int>(1, one.bottom - one.top);
                const int lines = (wrapped.bottom - wrapped.top + lineHeight - 1) / lineHeight;
                const int shown = std::max(1, (client.bottom + lineHeight / 2) / lineHeight);
                if (lines > shown) {
                    fits = false;
                    why = "wraps into " + std::to_string(lines) + " lines, the control shows " + std::to_string(shown) +
                          " (one line needs " + std::to_string(needed) + " px, " + std::to_string(room.width) +
                          " given)";
                }
            }
        } else if (needed > room.width) {
            fits = false;
            why = "needs " + std::to_string(needed) + " px, the control gives " + std::to_string(room.width);
        }
        SelectObject(dc, previous);
        ReleaseDC(child, dc);
        // A control that reaches past its dialog's edge is cut by the dialog.
        RECT bounds{};
        GetWindowRect(child, &bounds);
        POINT corner{bounds.right, bounds.bottom};
        ScreenToClient(dialog, &corner);
        if (fits && corner.x > dialogClient.right) {
            fits = false;
            why = "the control ends " + std::to_string(corner.x - dialogClient.right) + " px past the dialog's edge";
        }
        if (!fits) {
            std::ostringstream line;
            std::string utf8;
            for (char16_t c : text)
                utf8.push_back(c < 0x80 ? static_cast<char>(c) : '?');
            line << "template " << id << " control " << item.id << " \"" << utf8 << "\" at x " << item.x << " y " << item.y << " width "
                 << item.cx << ": " << why;
            cut.push_back(line.str());
        }
    }
    DestroyWindow(dialog);
    return cut;
}

class DialogLabelFitTest : public UiTest {};

// The common desktop UI faces, as the desktop's "Sans": DejaVu (Debian's), Noto Sans (KDE's and
// Fedora's), Cantarell (GNOME's), Liberation Sans and Open Sans.
struct DesktopFace {
    const char* family;
    const char* regular;
    const char* bold;
};
constexpr DesktopFace kDesktopFaces[] = {
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"Noto Sans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
    {"Cantarell", "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
     "/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf"},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    {"Open Sans", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
     "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf"},
};

constexpr const char* kFaceVariable = "NUBO_LABEL_FIT_FACE";

// Runs this test program with an argument vector and extra environment entries; the exit code
// (-1 when it did not end normally), its output collected into output.
int RunSelf(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& outputFile, std::string& output)
{
    std::vector<std::string> args{"/proc/self/exe"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string& entry : environment) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                  env.end());
        env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    std::ifstream in(outputFile);
    std::ostringstream text;
    text << in.rdbuf();
    output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(DialogLabelFitTest, EveryLabelOfEveryTemplateFitsItsControl)
{
    // Run for one face of the list below: the desktop's Sans must be that face, or the check would
    // measure another.
    if (const char* face = std::getenv(kFaceVariable)) {
        std::string path;
        ASSERT_TRUE(MatchInstalledFontFile("Sans", false, false, path));
        ASSERT_EQ(fs::path(path).filename(), fs::path(face).filename()) << "Sans is " << path;
    }
    const std::vector<unsigned> ids = TemplateIds();
    ASSERT_GT(ids.size(), 100u);
    std::vector<std::string> cut;
    for (unsigned id : ids) {
        std::vector<std::string> more = CutLabels(id);
        cut.insert(cut.end(), more.begin(), more.end());
    }
    std::string list;
    for (const std::string& line : cut)
        list += line + "\n";
    EXPECT_TRUE(cut.empty()) << cut.size() << " labels do not fit:\n" << list;
}

// The same check with each common desktop face as the desktop's Sans, each through a private
// fontconfig file in a run of its own (fontconfig and Pango keep the face they found). A face that
// is not installed is left out, saying so.
TEST_F(DialogLabelFitTest, EveryLabelFitsUnderEachCommonDesktopFace)
{
    if (std::getenv(kFaceVariable))
        GTEST_SKIP() << "run for one face";
    std::string missing;
    int checked = 0;
    for (const DesktopFace& face : kDesktopFaces) {
        SCOPED_TRACE(face.family);
        if (!fs::exists(face.regular) || !fs::exists(face.bold)) {
            missing += std::string(" ") + face.family;
            continue;
        }
        const char* base = std::getenv("TMPDIR");
        fs::path folder = fs::path(base && *base ? base : "/tmp") /
                          ("nubo-label-face-" + std::to_string(getpid()) + "-" + std::to_string(checked + missing.size()));
        fs::remove_all(folder);
        fs::create_directories(folder / "fonts");
        fs::copy_file(face.regular, folder / "fonts" / fs::path(face.regular).filename());
        fs::copy_file(face.bold, folder / "fonts" / fs::path(face.bold).filename());
        std::ofstream(folder / "fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (folder / "fonts").string() << "</dir><cachedir>"
            << (folder / "cache").string() << "</cachedir><alias binding=\"same\"><family>Sans</family><prefer><family>"
            << face.family << "</family></prefer></alias></fontconfig>\n";
        std::string output;
        const int code = RunSelf({"--gtest_filter=DialogLabelFitTest.EveryLabelOfEveryTemplateFitsItsControl"},
                                 {"FONTCONFIG_FILE=" + (folder / "fonts.conf").string(),
                                  std::string(kFaceVariable) + "=" + face.regular},
                                 folder / "output.txt", output);
        EXPECT_EQ(code, 0) << output;
        ++checked;
        fs::remove_all(folder);
    }
    if (!missing.empty())
        std::cout << "not installed, left out:" << missing << "\n";
    if (checked == 0)
        GTEST_SKIP() << "none of the common desktop faces is installed";
}

// The measuring itself: a label sized for its text passes, one a few pixels short is caught, and
// a doubled ampersand is measured as the one character it shows.
TEST_F(DialogLabelFitTest, TheMeasureCatchesAShortControlAndCountsAmpersandsAsShown)
{
    HDC dc = GetDC(nullptr);
    LOGFONTW font{};
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    std::memcpy(font.lfFaceName, u"MS Shell Dlg", sizeof(u"MS Shell Dlg"));
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ previous = SelectObject(dc, handle);
    auto width = [&](const char16_t* text, UINT format) {
        RECT r{0, 0, 10000, 1000};
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | format);
        return r.right - r.left;
    };
    EXPECT_EQ(width(u"FILL && STROKE", 0), width(u"FILL & STROKE", DT_NOPREFIX));
    EXPECT_EQ(width(u"&Keep", 0), width(u"Keep", 0));
    EXPECT_GT(width(u"Keep Proportions", 0), width(u"Keep Propor", 0));
    SelectObject(dc, previous);
    DeleteObject(handle);
    ReleaseDC(nullptr, dc);
}

} // namespace unity_DialogLabelFitTest
