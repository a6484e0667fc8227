// A new user's road through the real program on the desktop, from a fresh home folder to the first
// cut, driven by xdotool only: File > Import of an SVG through the file chooser, a rectangle and an
// ellipse drawn with the tool bar, a word typed, Path > Union, Ctrl+Z and Ctrl+Y, Save As into the
// folder the chooser proposes, Ctrl+Q; then a second start that asks nothing, Open, a Roland added
// in "Manage My Cutters", a pseudo-terminal's path typed as its port (and the blade offset and
// overcut set to nothing, so the cutter draws the outlines themselves), and the cut, whose bytes
// hp2xx decodes into the page's outlines. The program's processor time for the road is reported.
// A second road: a word typed with the Text tool takes the font of Text > Font while it is typed,
// the rulers stay on the screen when the selection changes, and Open lists the layers at once.
//
// The program runs in a copy of this test program that plays it (the program's own start-up, main
// window and message loop) with two additions: a timer that writes down what a user would see
// (windows, where their controls are, what the page holds) for the test to read, and the drivers'
// pauses left out as in the other desktop cuts. Neither drives anything.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "imaging/filters/ImageFilterSharpen.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Menu.h"
#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "ui/controls/NuboControlLayers.h"
#include "ui/framework/Application.h"
#include "workspace/NuboAppHooks.h"
#include "workspace/NuboWorkspaceUI.h"
#include "workspace/panels/NuboPropertiesSectionUI4Layers.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace unity_NewUserRoadDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPeerVariable = "NUBO_ROAD_PEER_REPORT";
constexpr const char* kUserFolders[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                        "XDG_CACHE_HOME", "TMPDIR"};
constexpr int kWaitMs = 15000;
constexpr int kShapeButton = 1090;
constexpr int kRectangleTool = 21;
constexpr int kEllipseTool = 22;
constexpr int kTextTool = 2;
constexpr int kBrandList = 1781;
constexpr int kAddButton = 1758;
constexpr int kCutterList = 1600;
constexpr int kConnectionList = 1792;
constexpr int kPortBox = 1811;
constexpr int kCutButton = 1369;
constexpr int kBladeOffsetBox = 1843;
constexpr int kOvercutBox = 1380;
const std::string kCanvasClass = "WNDCLASS_CONTROLNUBOPAGE";

// ---------------------------------------------------------------------------------------------
// The program's side: what the screen shows, written to the report file whenever it changes.

std::string Utf8(const char16_t* text)
{
    std::string out;
    for (const char16_t* c = text; *c; ++c) {
        const char16_t ch = *c;
        if (ch == '\n' || ch == '\r' || ch == '"')
            out += ' ';
        else if (ch < 0x80)
            out += static_cast<char>(ch);
        else
            out += '?';
    }
    return out;
}

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

void ReportControls(HWND parent, HWND top, std::ostringstream& out)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        char16_t className[64] = {};
        GetClassNameW(child, className, 63);
        char16_t text[128] = {};
        GetWindowTextW(child, text, 127);
        std::string shown = Utf8(text);
        // A list's rows are what it shows.
        if (std::u16string(className) == u"SysListView32") {
            const LRESULT rows = SendMessageW(child, LVM_GETITEMCOUNT, 0, 0);
            for (int row = 0; row < rows; ++row) {
                char16_t cell[128] = {};
                LVITEMW item;
                item.iItem = row;
                item.pszText = reinterpret_cast<LPWSTR>(cell);
                item.cchTextMax = 127;
                SendMessageW(child, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
                shown += (shown.empty() ? "" : "|") + Utf8(cell);
            }
        }
        RECT r{};
        GetWindowRect(child, &r);
        out << "ctl " << reinterpret_cast<uintptr_t>(top) << " " << GetDlgCtrlID(child) << " " << Utf8(className)
            << " " << RectText(r) << " \"" << shown << "\"\n";
        ReportControls(child, top, out);
    }
}

void ReportObject(CZR_NuboObject* object, int depth, std::ostringstream& out)
{
    const PathBox& box = object->GetCurveBox();
    char line[256];
    std::snprintf(line, sizeof line, "obj %d %zu %.3f %.3f %.3f %.3f\n", depth, object->GetChildCount(), box.minX,
                  box.minY, box.maxX, box.maxY);
    out << line;
    for (size_t i = 0; i < object->GetChildCount(); ++i)
        ReportObject(object->GetChild(static_cast<long>(i)), depth + 1, out);
}

BOOL ReportTopWindow(HWND window, LPARAM data)
{
    std::ostringstream& out = *reinterpret_cast<std::ostringstream*>(data);
    if (!IsWindowVisible(window))
        return TRUE;
    char16_t text[256] = {};
    GetWindowTextW(window, text, 255);
    RECT r{};
    GetWindowRect(window, &r);
    out << "top " << reinterpret_cast<uintptr_t>(window) << " " << RectText(r) << " \"" << Utf8(text) << "\"\n";
    ReportControls(window, window, out);
    return TRUE;
}

// What else a user sees of the page: how many objects are selected, the rows the Layers list
// shows, and for each text its letters' fonts (the first letter's face, and whether all share it).
void ReportPageExtras(CZR_NuboWorkspaceUI& workspace, CZR_NuboPage* page, std::ostringstream& out)
{
    // The menu bar's titles where the screen shows them.
    if (HMENU bar = GetMenu(workspace.GetWindow()))
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char16_t title[64] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_STRING;
            info.dwTypeData = title;
            info.cch = 63;
            RECT r{};
            if (GetMenuItemInfoW(bar, static_cast<UINT>(i), TRUE, &info) &&
                GetMenuItemRect(workspace.GetWindow(), bar, static_cast<UINT>(i), &r))
                out << "mbar " << RectText(r) << " \"" << Utf8(title) << "\"\n";
        }
    if (page)
        out << "sel " << page->GetSelection().Count() << "\n";
    // A row is named only when its object is on the page shown: a row left from another page
    // or document is no object to read.
    std::set<const CZR_NuboObject*> shown;
    std::function<void(const CZR_NuboObject*)> collect = [&](const CZR_NuboObject* object) {
        shown.insert(object);
        for (size_t i = 0; i < object->GetChildCount(); ++i)
            collect(object->GetChild(static_cast<long>(i)));
    };
    if (page && page->GetRoot())
        collect(page->GetRoot());
    if (CZR_NuboPropertiesSectionUI4Layers* layers = workspace.GetLayersSection())
        if (CZR_NuboControlLayers* list = layers->GetListControl()) {
            out << "rows " << list->GetRows().size() << " \"";
            for (const LayerListRow& row : list->GetRows())
                out << (!shown.count(row.object)           ? std::string("(gone)")
                        : row.object->GetName().GetText() ? Utf8(row.object->GetName().GetText())
                                                          : std::string())
                    << "|";
            out << "\"\n";
        }
    if (!page || !page->GetRoot())
        return;
    for (size_t i = 0; i < page->GetRoot()->GetChildCount(); ++i) {
        const CZR_NuboObjectGroupText* text = AsText(page->GetRoot()->GetChild(static_cast<long>(i)));
        if (!text || text->GetGlyphCount() == 0)
            continue;
        const CZR_NuboObjectGlyph* first = text->GlyphAtIndex(0);
        const char16_t* face = first->font.GetFaceName().GetText();
        bool same = true;
        for (long g = 1; g < text->GetGlyphCount(); ++g) {
            const char16_t* other = text->GlyphAtIndex(g)->font.GetFaceName().GetText();
            same = same && std::u16string(other ? other : u"") == std::u16string(face ? face : u"");
        }
        out << "txt " << text->GetGlyphCount() << " " << (same ? 1 : 0) << " \"" << Utf8(face ? face : u"") << "\"\n";
    }
}

std::string g_reportPath;
std::string g_lastReport;
double g_reportSeconds = 0;

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void WriteReport(HWND, UINT, UINT_PTR, DWORD)
{
    const double start = ThreadSeconds();
    std::ostringstream out;
    EnumWindows(ReportTopWindow, reinterpret_cast<LPARAM>(&out));
    if (CZR_NuboWorkspaceUI* workspace = CZR_NuboWorkspaceUI::GetWorkspace()) {
        CZR_NuboDocument* document = workspace->GetDocument();
        out << "doc " << (document ? document->GetToolData().toolCode : -1) << " "
            << (workspace->IsDocumentModified() ? 1 : 0) << "\n";
        if (document)
            out << "pages " << document->GetCurrentPageIndex() << " " << document->GetPageCount() << "\n";
        if (CZR_NuboControlMatUI* canvas = workspace->GetCanvas(); canvas && canvas->GetWindow()) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            canvas->DocumentToWindow(0, 0, x0, y0);
            // The canvas takes inches; the page's boxes are in 96ths of an inch.
            canvas->DocumentToWindow(1, 1, x1, y1);
            POINT origin{0, 0};
            ClientToScreen(canvas->GetWindow(), &origin);
            char line[200];
            std::snprintf(line, sizeof line, "map %.3f %.3f %.5f %.5f\n", origin.x + x0, origin.y + y0,
                          (x1 - x0) / 96, (y1 - y0) / 96);
            out << line;
        }
        CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
        if (page && page->GetRoot())
            for (size_t i = 0; i < page->GetRoot()->GetChildCount(); ++i)
                ReportObject(page->GetRoot()->GetChild(static_cast<long>(i)), 0, out);
        ReportPageExtras(*workspace, page, out);
    }
    std::string text = out.str();
    if (text != g_lastReport) {
        g_lastReport = text;
        const std::string temporary = g_reportPath + ".new";
        {
            std::ofstream file(temporary, std::ios::trunc);
            file << text << "end\n";
        }
        std::rename(temporary.c_str(), g_reportPath.c_str());
    }
    g_reportSeconds += ThreadSeconds() - start;
    // The report's own cost, so the test can take it out of the program's time.
    std::ofstream(g_reportPath + ".cost", std::ios::trunc) << g_reportSeconds << "\n";
}

bool RoadInit(const char16_t* commandLine)
{
    if (!CZR_NuboAppInit(commandLine))
        return false;
    SetTimer(nullptr, 0, 60, WriteReport);
    return true;
}

// The program's entry as app/main.cpp has it, with the report's timer started after the init hook.
bool RunRoadProgramIfAsked(int& exitCode)
{
    const char* report = std::getenv(kPeerVariable);
    if (!report || !*report)
        return false;
    g_reportPath = report;
    // The test support gives every test process a sandbox of its own at start; the program takes
    // the folders of the user the test plays, which last from one run to the next.
    for (const char* name : kUserFolders)
        if (const char* value = std::getenv((std::string("NUBO_ROAD_") + name).c_str()))
            setenv(name, value, 1);
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    InstallThumbnailSharpener();
    // As in the other desktop cuts, the drivers' pauses cost nothing; the cutter's pace is the reader's.
    static cutflowtest::NoPauseClock clock;
    SetDriverClock(&clock);
    CZR_Application::SetHooks(RoadInit, CZR_NuboAppRun, CZR_NuboAppExit);
    std::u16string commandLine;
    exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
    return true;
}

const bool g_peerAdded = AddPeerRunner(RunRoadProgramIfAsked);

// ---------------------------------------------------------------------------------------------
// The test's side: the report read back, and the user's hands (xdotool).

struct Control {
    uintptr_t top = 0;
    int id = 0;
    std::string className;
    RECT rect{};
    std::string text;
    POINT Centre() const { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
};

struct TopWindow {
    uintptr_t handle = 0;
    RECT rect{};
    std::string title;
};

struct Box {
    int depth = 0;
    size_t children = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct Report {
    bool read = false;
    std::vector<TopWindow> tops;
    std::vector<Control> controls;
    int tool = -1;
    bool modified = false;
    bool mapped = false;
    long pageIndex = -1, pageCount = 0;
    double originX = 0, originY = 0, scaleX = 1, scaleY = 1;
    std::vector<Box> objects;
    size_t selected = 0;
    size_t layerRows = 0;
    std::string layerNames;
    struct Text {
        long letters = 0;
        bool oneFont = false;
        std::string face;
    };
    std::vector<Text> texts;
    std::vector<std::pair<std::string, RECT>> menuBar;
    const RECT* MenuTitle(const std::string& title) const
    {
        for (const auto& [text, rect] : menuBar)
            if (text == title)
                return &rect;
        return nullptr;
    }

    const TopWindow* Top(const std::string& pattern) const
    {
        const std::regex wanted(pattern);
        for (const TopWindow& top : tops)
            if (std::regex_search(top.title, wanted))
                return &top;
        return nullptr;
    }
    const Control* Find(const std::string& topPattern, int id) const
    {
        const TopWindow* top = Top(topPattern);
        if (!top)
            return nullptr;
        for (const Control& control : controls)
            if (control.top == top->handle && control.id == id)
                return &control;
        return nullptr;
    }
    // The leftmost of the controls with that id (the tool bar runs down the window's left edge).
    const Control* FindLeftmost(const std::string& topPattern, int id) const
    {
        const TopWindow* top = Top(topPattern);
        const Control* found = nullptr;
        for (const Control& control : controls)
            if (top && control.top == top->handle && control.id == id &&
                (!found || control.rect.left < found->rect.left))
                found = &control;
        return found;
    }
    const Control* FindText(const std::string& topPattern, const std::string& text) const
    {
        const TopWindow* top = Top(topPattern);
        for (const Control& control : controls)
            if (top && control.top == top->handle && control.text == text)
                return &control;
        return nullptr;
    }
    const Control* FindClass(const std::string& topPattern, const std::string& className) const
    {
        const TopWindow* top = Top(topPattern);
        if (!top)
            return nullptr;
        for (const Control& control : controls)
            if (control.top == top->handle && control.className == className)
                return &control;
        return nullptr;
    }
    // The page's objects at the top level, each with its leaves when it is a group.
    std::vector<std::vector<Box>> TopObjects() const
    {
        std::vector<std::vector<Box>> out;
        for (const Box& box : objects) {
            if (box.depth == 0)
                out.emplace_back();
            if (!out.empty())
                out.back().push_back(box);
        }
        return out;
    }
    POINT Screen(double docX, double docY) const
    {
        return POINT{static_cast<LONG>(std::lround(originX + docX * scaleX)),
                     static_cast<LONG>(std::lround(originY + docY * scaleY))};
    }
};

Report ReadReport(const fs::path& path)
{
    Report report;
    std::ifstream file(path);
    std::string line;
    bool ended = false;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        auto quoted = [&] {
            const size_t open = line.find('"');
            const size_t close = line.rfind('"');
            return open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1) : std::string();
        };
        if (kind == "top") {
            TopWindow top;
            in >> top.handle >> top.rect.left >> top.rect.top >> top.rect.right >> top.rect.bottom;
            top.title = quoted();
            report.tops.push_back(top);
        } else if (kind == "ctl") {
            Control control;
            in >> control.top >> control.id >> control.className >> control.rect.left >> control.rect.top >>
                control.rect.right >> control.rect.bottom;
            control.text = quoted();
            report.controls.push_back(control);
        } else if (kind == "doc") {
            int modified = 0;
            in >> report.tool >> modified;
            report.modified = modified != 0;
        } else if (kind == "pages") {
            in >> report.pageIndex >> report.pageCount;
        } else if (kind == "map") {
            in >> report.originX >> report.originY >> report.scaleX >> report.scaleY;
            report.mapped = report.scaleX > 0 && report.scaleY > 0;
        } else if (kind == "obj") {
            Box box;
            in >> box.depth >> box.children >> box.minX >> box.minY >> box.maxX >> box.maxY;
            report.objects.push_back(box);
        } else if (kind == "mbar") {
            RECT r{};
            in >> r.left >> r.top >> r.right >> r.bottom;
            report.menuBar.emplace_back(quoted(), r);
        } else if (kind == "sel") {
            in >> report.selected;
        } else if (kind == "rows") {
            in >> report.layerRows;
            report.layerNames = quoted();
        } else if (kind == "txt") {
            Report::Text text;
            int one = 0;
            in >> text.letters >> one;
            text.oneFont = one != 0;
            text.face = quoted();
            report.texts.push_back(text);
        } else if (kind == "end") {
            ended = true;
        }
    }
    report.read = ended;
    return report;
}

std::string TextOf(const Report& report, const std::string& topPattern, int id)
{
    const Control* control = report.Find(topPattern, id);
    return control ? control->text : std::string("(none)");
}

// The titles of the windows on the screen, front to back.
std::string Titles(const Report& report)
{
    std::string out;
    for (const TopWindow& top : report.tops)
        out += "[" + top.title + "]";
    return out;
}

std::string Text(long value)
{
    return std::to_string(value);
}

// The program's processor time (user and system) from /proc, in seconds; -1 when unknown.
double ProcessSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

char ProcessState(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// One run of the program: started in the test's home folder, read through its report.
class Program {
public:
    Program(const fs::path& home, const fs::path& reportPath) : m_home(home), m_report(reportPath) {}
    ~Program()
    {
        if (m_child.pid > 0 && !m_child.exited)
            WaitChild(m_child, 100);
    }

    bool Start()
    {
        fs::remove(m_report);
        const std::string home = m_home.string();
        // Started from a working folder of its own, as from a launcher, so that nothing it writes
        // there by mistake lands in the build tree.
        const fs::path previous = fs::current_path();
        fs::create_directories(m_home / "work");
        fs::current_path(m_home / "work");
        struct Back {
            fs::path folder;
            ~Back() { fs::current_path(folder); }
        } back{previous};
        const std::string folders[] = {home, home + "/.config", home + "/.local/share", home + "/.local/state",
                                       home + "/.cache", home + "/tmp"};
        std::vector<std::string> environment = {std::string(kPeerVariable) + "=" + m_report.string()};
        for (size_t i = 0; i < std::size(kUserFolders); ++i)
            environment.push_back(std::string("NUBO_ROAD_") + kUserFolders[i] + "=" + folders[i]);
        return StartChild({NUBO_TEST_BINARY}, m_child, environment);
    }
    pid_t Pid() const { return m_child.pid; }
    Child& GetChild() { return m_child; }

    // Waits until the report satisfies done; the last report stays in Last().
    bool WaitFor(const std::function<bool(const Report&)>& done, int timeoutMs = kWaitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Report report = ReadReport(m_report);
            if (report.read) {
                m_last = std::move(report);
                if (done(m_last))
                    return true;
            }
            if (ChildEnded(m_child) || std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const Report& Last() const { return m_last; }
    // The report's own processor time so far, in seconds.
    double ReportSeconds() const
    {
        std::ifstream file(m_report.string() + ".cost");
        double seconds = 0;
        file >> seconds;
        return seconds;
    }

    // The program's processor time once it has ended, and its exit code.
    int WaitForEnd(double& seconds, int timeoutMs = kWaitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        seconds = -1;
        while (std::chrono::steady_clock::now() < deadline) {
            const char state = ProcessState(m_child.pid);
            if (state == 'Z' || state == '?')
                break;
            seconds = ProcessSeconds(m_child.pid);
            ChildEnded(m_child);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ProcessState(m_child.pid) == 'Z')
            seconds = ProcessSeconds(m_child.pid);
        return WaitChild(m_child, timeoutMs);
    }

private:
    fs::path m_home;
    fs::path m_report;
    Child m_child;
    Report m_last;
};

bool Xdo(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv, kWaitMs) == 0;
}

bool Key(const std::string& keys)
{
    return Xdo({"key", "--clearmodifiers", keys});
}

bool MoveTo(POINT p)
{
    return Xdo({"mousemove", "--sync", Text(p.x), Text(p.y)});
}

bool ClickAt(POINT p)
{
    return MoveTo(p) && Xdo({"click", "1"});
}

// A click on a control the report shows; false when it shows none.
bool ClickOn(const Control* control)
{
    return control && ClickAt(control->Centre());
}

bool DragFromTo(POINT from, POINT to)
{
    if (!MoveTo(from) || !Xdo({"mousedown", "1"}))
        return false;
    for (int step = 1; step <= 4; ++step)
        MoveTo(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
    return Xdo({"mouseup", "1"});
}

// Focuses the visible X window named by the pattern, as a click on its title would.
bool FocusWindow(const std::string& pattern)
{
    // A window found while it is still being mapped can refuse the focus: look again until it
    // takes it, within the usual wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string found;
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", pattern}, kWaitMs, &found) == 0) {
            const std::string id = found.substr(0, found.find('\n'));
            if (!id.empty() && RunChild({"xdotool", "windowfocus", "--sync", id}, 2000) == 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Types a path into the file chooser that has the keyboard: the slash opens its location box.
bool TypeIntoChooser(const std::string& title, const std::string& path)
{
    return FocusWindow(title) && Xdo({"type", "/"}) && Xdo({"sleep", "0.3"}) &&
           Xdo({"type", "--delay", "10", path.substr(1)}) && Xdo({"sleep", "0.3"}) && Key("Return");
}

// A group of boxes, each relative to the first one's corner.
std::vector<std::array<double, 4>> Shape(const std::vector<Box>& group)
{
    std::vector<std::array<double, 4>> out;
    for (const Box& box : group)
        out.push_back({box.minX - group.front().minX, box.minY - group.front().minY, box.maxX - group.front().minX,
                       box.maxY - group.front().minY});
    return out;
}

// The imported artwork: a frame of 5 by 3 inches in CSS px (96 to the inch, no absolute unit) with
// eleven boxes inside it, filled in one colour.
std::string ArtworkSvg()
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='480' height='288' viewBox='0 0 480 288'>"
                      "<rect x='0' y='0' width='480' height='288' fill='none' stroke='#000' stroke-width='1'/>";
    for (int i = 0; i < 11; ++i)
        svg += "<rect x='" + std::to_string(24 + (i % 6) * 72) + "' y='" + std::to_string(48 + (i / 6) * 120) +
               "' width='48' height='72' fill='#c82890'/>";
    return svg + "</svg>";
}

// The page's objects, one line each, in document units.
std::string DescribeObjects(const std::vector<std::vector<Box>>& objects)
{
    std::ostringstream out;
    for (const std::vector<Box>& object : objects) {
        char line[160];
        const Box& b = object.front();
        std::snprintf(line, sizeof line, "%zu leaves at %.1f,%.1f - %.1f,%.1f", object.size() - 1, b.minX, b.minY,
                      b.maxX, b.maxY);
        out << "[" << line << "]";
        for (size_t i = 1; i < object.size(); ++i) {
            std::snprintf(line, sizeof line, " %.1f,%.1f", object[i].minX, object[i].minY);
            out << line;
        }
        out << "\n";
    }
    return out.str();
}

// The same objects, each box within a tenth of a document unit (the boxes are reported rounded).
bool SameObjects(const std::vector<std::vector<Box>>& a, const std::vector<std::vector<Box>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (size_t j = 0; j < a[i].size(); ++j)
            if (std::abs(a[i][j].minX - b[i][j].minX) > 0.15 || std::abs(a[i][j].minY - b[i][j].minY) > 0.15 ||
                std::abs(a[i][j].maxX - b[i][j].maxX) > 0.15 || std::abs(a[i][j].maxY - b[i][j].maxY) > 0.15)
                return false;
    }
    return true;
}

std::string Describe(const Report& report)
{
    return DescribeObjects(report.TopObjects());
}

// The points hp2xx draws from the bytes, in device units (1016 to the inch), y down as the page
// has it; empty when hp2xx cannot read them.
std::vector<std::pair<double, double>> DecodedPoints(const fs::path& folder, const std::string& bytes,
                                                     std::string& problem)
{
    WriteFileText(folder / "cut.plt", bytes);
    std::string output;
    if (RunChild({"hp2xx", "-q", "-t", "-m", "svg", "-f", (folder / "cut.svg").string(), (folder / "cut.plt").string()},
                 kWaitMs, &output) != 0) {
        problem = "hp2xx failed: " + output;
        return {};
    }
    std::ifstream file(folder / "cut.svg");
    std::stringstream svg;
    svg << file.rdbuf();
    const std::string text = svg.str();
    // True size: 72 points to the inch.
    constexpr double kScale = 1016.0 / 72.0;
    std::vector<std::pair<double, double>> points;
    const std::regex point("[ML] (-?[0-9.]+), (-?[0-9.]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), point); it != std::sregex_iterator(); ++it)
        points.emplace_back(std::stod((*it)[1]) * kScale, std::stod((*it)[2]) * kScale);
    if (points.empty())
        problem = "hp2xx drew nothing";
    return points;
}

std::string BoxText(const Box& b)
{
    char line[120];
    std::snprintf(line, sizeof line, "%.1f,%.1f - %.1f,%.1f", b.minX, b.minY, b.maxX, b.maxY);
    return line;
}

// The decoded drawing against the page: where each leaf outline of the page lies (the word as a
// whole), the drawn points span the same box within a device unit, once the drawing is moved as
// one by the offset its frame gives; the artwork's rectangles are drawn on their edges only; and no
// point is drawn off every outline. The empty text when so.
std::string CompareWithPage(const std::vector<std::pair<double, double>>& drawn,
                            const std::vector<std::vector<Box>>& page, size_t textObject)
{
    constexpr double kUnits = 1016.0 / 96.0;
    // One device unit, and what hp2xx's three decimals of a point leave.
    constexpr double kTolerance = 1.0 + 0.02;
    std::vector<Box> outlines;
    for (size_t i = 0; i < page.size(); ++i) {
        Box whole{};
        bool started = false;
        for (size_t j = page[i].size() == 1 ? 0 : 1; j < page[i].size(); ++j) {
            Box b = page[i][j];
            b.minX *= kUnits, b.minY *= kUnits, b.maxX *= kUnits, b.maxY *= kUnits;
            if (i != textObject) {
                // The artwork's leaves are rectangles: their outline is their box's edge.
                b.depth = page[i].size() > 1 ? 1 : 0;
                outlines.push_back(b);
                continue;
            }
            whole = started ? Box{0, 0, std::min(whole.minX, b.minX), std::min(whole.minY, b.minY),
                                  std::max(whole.maxX, b.maxX), std::max(whole.maxY, b.maxY)}
                            : b;
            started = true;
        }
        if (started)
            outlines.push_back(whole);
    }
    if (outlines.empty() || drawn.empty())
        return "nothing to compare";
    // The widest outline (the artwork's frame) against the drawing's extent on the left and top.
    const Box frame = *std::max_element(outlines.begin(), outlines.end(), [](const Box& a, const Box& b) {
        return a.maxX - a.minX < b.maxX - b.minX;
    });
    double left = drawn.front().first, top = drawn.front().second;
    for (const auto& p : drawn)
        left = std::min(left, p.first), top = std::min(top, p.second);
    const double dx = left - frame.minX, dy = top - frame.minY;
    std::ostringstream problems;
    std::vector<bool> inside(drawn.size(), false);
    for (const Box& outline : outlines) {
        Box spanned{0, 0, 1e18, 1e18, -1e18, -1e18};
        for (size_t k = 0; k < drawn.size(); ++k) {
            const double x = drawn[k].first - dx, y = drawn[k].second - dy;
            if (x < outline.minX - kTolerance || x > outline.maxX + kTolerance || y < outline.minY - kTolerance ||
                y > outline.maxY + kTolerance)
                continue;
            const bool onEdge = std::abs(x - outline.minX) <= kTolerance || std::abs(x - outline.maxX) <= kTolerance ||
                                std::abs(y - outline.minY) <= kTolerance || std::abs(y - outline.maxY) <= kTolerance;
            if (outline.depth == 1 && !onEdge)
                continue;
            inside[k] = true;
            spanned = Box{0, 0, std::min(spanned.minX, x), std::min(spanned.minY, y), std::max(spanned.maxX, x),
                          std::max(spanned.maxY, y)};
        }
        if (std::abs(spanned.minX - outline.minX) > kTolerance || std::abs(spanned.minY - outline.minY) > kTolerance ||
            std::abs(spanned.maxX - outline.maxX) > kTolerance || std::abs(spanned.maxY - outline.maxY) > kTolerance)
            problems << "the page's outline " << BoxText(outline) << " is drawn as "
                     << (spanned.minX > spanned.maxX ? std::string("nothing") : BoxText(spanned)) << "\n";
    }
    const size_t outside = static_cast<size_t>(std::count(inside.begin(), inside.end(), false));
    if (outside > 0)
        problems << outside << " points drawn off every outline of the page\n";
    return problems.str();
}

} // namespace

TEST(NewUserRoadDesktop, FromTheFirstStartToTheFirstCut)
{
    NUBO_REQUIRE_DESKTOP();
    std::string missing;
    for (const char* tool : {"xdotool", "hp2xx"})
        if (RunChild({"sh", "-c", std::string("command -v ") + tool}, kWaitMs) != 0)
            missing += std::string(" ") + tool;
    if (!missing.empty())
        GTEST_SKIP() << "missing:" << missing;
    const fs::path root = TestFolder();
    const fs::path home = root / "home";
    for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "tmp", "Documents"})
        fs::create_directories(home / folder);
    const fs::path artwork = home / "artwork.svg";
    WriteFileText(artwork, ArtworkSvg());
    const fs::path reportPath = root / "report.txt";
    double firstRunSeconds = -1, secondRunSeconds = -1, reportSeconds = 0;
    fs::path saved;
    std::vector<std::vector<Box>> savedObjects, cutObjects;
    std::string cutBytes;
    double textLeft = 0;

    {
        Program program(home, reportPath);
        ASSERT_TRUE(program.Start());
        const std::string mainTitle = "^Nubovant: Untitled$";
        ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(mainTitle) && r.mapped && r.tops.size() == 1; }))
            << "the main window did not come up alone: " << program.GetChild().output;
        ASSERT_TRUE(FocusWindow(mainTitle));

        // File > Import, the artwork's path typed into the chooser.
        ASSERT_TRUE(Key("alt+f") && Key("i"));
        ASSERT_TRUE(TypeIntoChooser("^Open$|^Import", artwork.string()));
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.TopObjects().size() == 1; }))
            << "the artwork did not arrive";
        const std::vector<Box> imported = program.Last().TopObjects().front();
        ASSERT_EQ(imported.size(), 13u) << "a group of the frame and eleven boxes";
        const Box& group = imported.front();
        EXPECT_NEAR(group.maxX - group.minX, 480, 2) << "px are 96 to the inch";
        EXPECT_NEAR(group.maxY - group.minY, 288, 2) << "px are 96 to the inch";
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return !r.Top("Open|Import"); }));
        ASSERT_TRUE(FocusWindow(mainTitle));
        const Report seen = program.Last();
        const Control* shapes = seen.FindLeftmost(mainTitle, kShapeButton);
        const Control* canvas = seen.FindClass(mainTitle, kCanvasClass);
        ASSERT_TRUE(shapes && canvas) << "no shape button or canvas on the main window";
        // Below the artwork, inside the canvas on screen.
        auto spot = [&](double x, double y) {
            const POINT p = seen.Screen(x, y);
            EXPECT_TRUE(p.x > canvas->rect.left + 30 && p.x < canvas->rect.right - 30 && p.y > canvas->rect.top + 30 &&
                        p.y < canvas->rect.bottom - 30)
                << "document point " << x << "," << y << " at " << p.x << "," << p.y << " is off the canvas "
                << canvas->rect.left << "," << canvas->rect.top << "," << canvas->rect.right << ","
                << canvas->rect.bottom;
            return p;
        };
        const double below = group.maxY + 60;
        auto objectCount = [](size_t n) { return [n](const Report& r) { return r.TopObjects().size() == n; }; };

        // A rectangle: the shape button, then a drag on the mat.
        ASSERT_TRUE(ClickAt(shapes->Centre()));
        if (!program.WaitFor([](const Report& r) { return r.tool == kRectangleTool; })) {
            RunChild({"import", "-window", "root", (root / "screen.png").string()}, kWaitMs);
            FAIL() << program.Last().tool << " " << shapes->rect.left << "," << shapes->rect.top;
        }
        ASSERT_TRUE(DragFromTo(spot(group.minX + 20, below), spot(group.minX + 200, below + 120)));
        ASSERT_TRUE(program.WaitFor(objectCount(2))) << "no rectangle";
        // An ellipse: the shape button held opens its flyout; the release on its third row.
        ASSERT_TRUE(MoveTo(shapes->Centre()) && Xdo({"mousedown", "1"}));
        ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.tops.size() == 2; })) << "no flyout";
        const TopWindow flyout = program.Last().tops[0].handle == seen.Top(mainTitle)->handle ? program.Last().tops[1]
                                                                                            : program.Last().tops[0];
        ASSERT_TRUE(MoveTo(POINT{flyout.rect.left + 60, flyout.rect.top + 2 * 28 + 14}) && Xdo({"mouseup", "1"}));
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.tool == kEllipseTool && r.tops.size() == 1; }))
            << program.Last().tool;
        ASSERT_TRUE(DragFromTo(spot(group.minX + 140, below + 60), spot(group.minX + 320, below + 200)));
        ASSERT_TRUE(program.WaitFor(objectCount(3))) << "no ellipse";
        // A word: "t", a click on the mat, the letters, Escape.
        ASSERT_TRUE(Key("t"));
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.tool == kTextTool; }));
        textLeft = group.minX + 420;
        ASSERT_TRUE(ClickAt(spot(textLeft, below + 100)));
        ASSERT_TRUE(Xdo({"type", "--delay", "30", "Road"}));
        ASSERT_TRUE(Key("Escape"));
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.tool == 0 && r.TopObjects().size() == 4; }))
            << "no text: " << program.Last().TopObjects().size() << " objects, tool " << program.Last().tool;

        // The rectangle and the ellipse band-selected, then Path > Union.
        ASSERT_TRUE(DragFromTo(spot(group.minX, below - 20), spot(group.minX + 340, below + 220)));
        ASSERT_TRUE(Key("alt+t") && Key("Down") && Key("Return"));
        if (!program.WaitFor(objectCount(3))) {
            RunChild({"import", "-window", "root", (root / "screen.png").string()}, kWaitMs);
            FAIL() << "no union";
        }
        const auto stays = [&](const Report& r) {
            return !r.TopObjects().empty() && Shape(r.TopObjects().front()) == Shape(imported) &&
                   r.TopObjects().front().front().minX == group.minX &&
                   r.TopObjects().front().front().minY == group.minY;
        };
        EXPECT_TRUE(stays(program.Last())) << "the union moved the artwork";
        // Ctrl+Z: the two shapes again, the artwork where it was and whole; Ctrl+Y: the union again.
        ASSERT_TRUE(Key("ctrl+z"));
        EXPECT_TRUE(program.WaitFor(objectCount(4))) << "Ctrl+Z did not undo the union";
        EXPECT_TRUE(program.WaitFor(stays, 2000)) << "the undo moved or broke the artwork: " << Describe(program.Last());
        ASSERT_TRUE(Key("ctrl+y"));
        EXPECT_TRUE(program.WaitFor(objectCount(3))) << "Ctrl+Y did not redo the union";
        EXPECT_TRUE(program.WaitFor(stays, 2000)) << "the redo moved or broke the artwork: " << Describe(program.Last());

        // File > Save Project As: the name typed into the folder the chooser proposes.
        ASSERT_TRUE(Key("alt+f") && Key("a"));
        ASSERT_TRUE(FocusWindow("^Save As$"));
        ASSERT_TRUE(Key("ctrl+a") && Xdo({"type", "--delay", "10", "road"}) && Key("Return"));
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.Top("^Nubovant: road$") && !r.modified; }))
            << "not saved as road";
        for (const auto& entry : fs::recursive_directory_iterator(home))
            if (entry.path().stem() == "road" && entry.is_regular_file())
                saved = entry.path();
        ASSERT_FALSE(saved.empty()) << "no road project under the home folder";
        EXPECT_EQ(saved.string().rfind((home / "Documents").string() + "/", 0), 0u)
            << "saved in " << saved.parent_path() << ", not in the projects folder under the documents folder";
        savedObjects = program.Last().TopObjects();

        // Ctrl+Q: the program ends at once and cleanly.
        ASSERT_TRUE(FocusWindow("^Nubovant: road$"));
        reportSeconds += program.ReportSeconds();
        ASSERT_TRUE(Key("ctrl+q"));
        EXPECT_EQ(program.WaitForEnd(firstRunSeconds), 0) << program.GetChild().output;
    }
    fs::path autoSaved = home / ".local/state/nubovant/ru";
    EXPECT_TRUE(!fs::exists(autoSaved) || fs::is_empty(autoSaved)) << "a clean quit left its auto-save files behind";

    {
        // The second start asks nothing; Ctrl+O and the saved path bring the project back as it was.
        Program program(home, reportPath);
        ASSERT_TRUE(program.Start());
        const std::string mainTitle = "^Nubovant: Untitled$";
        auto alone = [&](const Report& r) { return r.Top(mainTitle) && r.mapped && r.tops.size() == 1; };
        if (!program.WaitFor(alone)) {
            // The question a user meets here is answered No, so the rest of the road can be seen.
            std::string asked;
            for (const TopWindow& top : program.Last().tops)
                if (!std::regex_search(top.title, std::regex(mainTitle))) {
                    asked += "[" + top.title + "]";
                    for (const Control& control : program.Last().controls)
                        if (control.top == top.handle && !control.text.empty())
                            asked += " " + control.text;
                }
            ADD_FAILURE() << "the start asked: " << asked;
            for (const Control& control : program.Last().controls)
                if (control.text == "No" || control.text == "&No")
                    ClickAt(control.Centre());
            ASSERT_TRUE(program.WaitFor(alone)) << program.GetChild().output;
        }
        EXPECT_FALSE(program.WaitFor([](const Report& r) { return r.tops.size() > 1; }, 1000))
            << "the start asked: " << Titles(program.Last());
        ASSERT_TRUE(FocusWindow(mainTitle));
        ASSERT_TRUE(Key("ctrl+o"));
        ASSERT_TRUE(TypeIntoChooser("^Open$", saved.string()));
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.Top("^Nubovant: road$"); })) << "not opened";
        ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.TopObjects().size() == savedObjects.size(); }));
        EXPECT_TRUE(SameObjects(program.Last().TopObjects(), savedObjects))
            << "the project came back otherwise:\n" << Describe(program.Last()) << "saved:\n" << DescribeObjects(savedObjects);
        ASSERT_TRUE(FocusWindow("^Nubovant: road$"));

        // Cutter > My Cutter > Manage Cutters...: the Roland brand chosen and added, then Done.
        ASSERT_TRUE(Key("alt+c") && Key("y") && Key("Return"));
        ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.Find("Cutter", kBrandList) != nullptr; }))
            << "no Manage My Cutters";
        const std::string managerTitle = "^" + program.Last().Top("Cutter")->title + "$";
        ASSERT_TRUE(FocusWindow(managerTitle));
        ASSERT_TRUE(ClickOn(program.Last().Find(managerTitle, kBrandList)));
        // In the open list, "r" steps through the brands that begin with R.
        auto brandIs = [&](const std::string& name) {
            return [&, name](const Report& r) {
                const Control* brand = r.Find(managerTitle, kBrandList);
                return brand && brand->text == name;
            };
        };
        bool roland = false;
        for (int tries = 0; tries < 16 && !roland; ++tries) {
            const std::string before = TextOf(program.Last(), managerTitle, kBrandList);
            ASSERT_TRUE(Key("r"));
            program.WaitFor([&](const Report& r) { return !brandIs(before)(r); }, 1000);
            roland = brandIs("Roland")(program.Last());
        }
        ASSERT_TRUE(roland) << "Roland not chosen: " << TextOf(program.Last(), managerTitle, kBrandList);
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(ClickOn(program.Last().Find(managerTitle, kAddButton)));
        ASSERT_TRUE(program.WaitFor([&](const Report& r) {
            const Control* list = r.Find(managerTitle, kCutterList);
            return list && list->text.find("Roland") != std::string::npos;
        }, 3000)) << "the added Roland is not listed: " << program.Last().Find(managerTitle, kCutterList)->className << " "
                  << TextOf(program.Last(), managerTitle, kCutterList);
        ASSERT_TRUE(program.Last().FindText(managerTitle, "Done"));
        ASSERT_TRUE(ClickOn(program.Last().FindText(managerTitle, "Done")));
        ASSERT_TRUE(program.WaitFor([&](const Report& r) { return !r.Top(managerTitle); }));
        ASSERT_TRUE(FocusWindow("^Nubovant: road$"));

        // Cutter > Cut with...: in "Cut Settings", the serial connection and the line's path typed as
        // its port, then Cut.
        cutflowtest::PtyCutter line;
        ASSERT_TRUE(line.Opened());
        // The command heads the menu, named after the cutter once one is chosen.
        ASSERT_TRUE(Key("alt+c") && Key("Down") && Key("Return"));
        const std::string cutTitle = "^Cut Settings$";
        if (!program.WaitFor([&](const Report& r) { return r.Find(cutTitle, kConnectionList) != nullptr; })) {
            RunChild({"import", "-window", "root", (root / "screen.png").string()}, kWaitMs);
            FAIL() << "no Cut Settings: " << Titles(program.Last());
        }
        ASSERT_TRUE(FocusWindow(cutTitle));
        bool serial = false;
        for (int tries = 0; tries < 6 && !serial; ++tries) {
            ASSERT_TRUE(ClickOn(program.Last().Find(cutTitle, kConnectionList)));
            const std::string before = TextOf(program.Last(), cutTitle, kConnectionList);
            ASSERT_TRUE(Key("s") && Key("Return"));
            program.WaitFor([&](const Report& r) { return TextOf(r, cutTitle, kConnectionList) != before; }, 1000);
            serial = TextOf(program.Last(), cutTitle, kConnectionList) == "Serial (COM)";
        }
        ASSERT_TRUE(serial) << "no serial connection: " << TextOf(program.Last(), cutTitle, kConnectionList);
        const Control* port = program.Last().Find(cutTitle, kPortBox);
        ASSERT_TRUE(port);
        ASSERT_TRUE(ClickAt(port->Centre()));
        ASSERT_TRUE(Key("ctrl+a") && Xdo({"type", "--delay", "10", line.Port()}) && Key("Tab"));
        EXPECT_TRUE(program.WaitFor([&](const Report& r) { return TextOf(r, cutTitle, kPortBox) == line.Port(); },
                                    3000))
            << "the port box shows " << TextOf(program.Last(), cutTitle, kPortBox);
        // A pen draws the outlines themselves: no blade offset, no overcut.
        for (int box : {kBladeOffsetBox, kOvercutBox}) {
            const Control* edit = program.Last().Find(cutTitle, box);
            ASSERT_TRUE(edit) << box;
            ASSERT_TRUE(ClickAt(edit->Centre()) && Key("ctrl+a") && Xdo({"type", "0"}) && Key("Tab"));
            EXPECT_TRUE(program.WaitFor(
                [&](const Report& r) { return r.Find(cutTitle, box) && TextOf(r, cutTitle, box) == "0.00 mm"; },
                3000))
                << TextOf(program.Last(), cutTitle, box);
        }
        ASSERT_TRUE(ClickOn(program.Last().Find(cutTitle, kCutButton)));
        const bool cut = program.WaitFor(
            [&](const Report& r) { return !r.Top(cutTitle) && !r.Top("^Cutting") && r.tops.size() == 1; }, 20000);
        const std::string received = line.Received();
        ASSERT_TRUE(cut) << "the cut did not end: " << Titles(program.Last());
        ASSERT_NE(received.find("IN;"), std::string::npos) << "nothing reached the cutter: " << received.size();
        cutBytes = received.substr(received.find("IN;"));
        cutObjects = program.Last().TopObjects();
        reportSeconds += program.ReportSeconds();
        ASSERT_TRUE(FocusWindow("^Nubovant: road$"));
        ASSERT_TRUE(Key("ctrl+q"));
        EXPECT_EQ(program.WaitForEnd(secondRunSeconds), 0) << program.GetChild().output;
    }

    // Nothing of the program's lands in the folder it was started from.
    std::string strays;
    for (const auto& entry : fs::directory_iterator(home / "work"))
        strays += " " + entry.path().filename().string();
    EXPECT_EQ(strays, "") << "files left in the working folder";

    // hp2xx reads the bytes the pseudo-terminal received as the page's outlines.
    std::string problem;
    const std::vector<std::pair<double, double>> decoded = DecodedPoints(root, cutBytes, problem);
    EXPECT_TRUE(problem.empty()) << problem;
    size_t textObject = cutObjects.size();
    for (size_t i = 0; i < cutObjects.size(); ++i)
        if (cutObjects[i].front().minX > textLeft - 30)
            textObject = i;
    EXPECT_EQ(CompareWithPage(decoded, cutObjects, textObject), "") << DescribeObjects(cutObjects);

    // The program's own time for the road: the processor time of both runs, the report's left out.
    const double programSeconds = firstRunSeconds + secondRunSeconds - reportSeconds;
    RecordProperty("program_seconds", std::to_string(programSeconds));
    std::printf("The road took the program %.2f s of processor time (first run %.2f s, second %.2f s, the report's "
                "%.2f s left out)\n",
                programSeconds, firstRunSeconds, secondRunSeconds, reportSeconds);
    {
    }
}

namespace {

// The share of a strip of the screen in one colour.
double ShareOf(const ScreenImage& shot, RECT strip, uint32_t colour)
{
    int hits = 0, all = 0;
    for (int y = std::max<int>(0, strip.top); y < std::min<int>(shot.height, strip.bottom); ++y)
        for (int x = std::max<int>(0, strip.left); x < std::min<int>(shot.width, strip.right); ++x) {
            hits += shot.At(x, y) == colour;
            ++all;
        }
    return all ? static_cast<double>(hits) / all : 0.0;
}

// Both rulers of the canvas as the screen shows them: white strips with their marks; an empty text
// when so, else what covers them.
std::string RulersOnScreen(const Control& canvas)
{
    ScreenImage shot;
    if (!CaptureScreen(shot))
        return "the screen cannot be read";
    constexpr int kThickness = 20;
    constexpr uint32_t kWhite = 0xFFFFFF, kCanvasBackground = 0xFFF8DB;
    const RECT top{canvas.rect.left + kThickness + 4, canvas.rect.top + 1, canvas.rect.right - 4,
                   canvas.rect.top + kThickness / 2};
    const RECT left{canvas.rect.left + 1, canvas.rect.top + kThickness + 4, canvas.rect.left + kThickness / 2,
                    canvas.rect.bottom - 4};
    std::string problems;
    for (const auto& [name, strip] : {std::pair{"top", top}, std::pair{"left", left}}) {
        const double white = ShareOf(shot, strip, kWhite), background = ShareOf(shot, strip, kCanvasBackground);
        if (white < 0.7 || background > 0.02)
            problems += std::string("the ") + name + " ruler is " + std::to_string(int(white * 100)) + "% white, " +
                        std::to_string(int(background * 100)) + "% the canvas's background; ";
    }
    return problems;
}

} // namespace

// A word typed with the Text tool takes the font chosen from Text > Font while it is typed, and
// the typing goes on; the rulers stay on the screen after the selection changes (a click on the
// empty mat, a click on the word); and File > Open lists the opened project's layers at once.
TEST(NewUserRoadDesktop, ATypedWordTakesTheFontTheRulersStayAndOpenListsTheLayers)
{
    NUBO_REQUIRE_DESKTOP();
    if (RunChild({"sh", "-c", "command -v xdotool"}, kWaitMs) != 0)
        GTEST_SKIP() << "missing: xdotool";
    const fs::path root = TestFolder();
    const fs::path home = root / "home";
    for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "tmp", "Documents"})
        fs::create_directories(home / folder);
    const fs::path reportPath = root / "report.txt";
    Program program(home, reportPath);
    ASSERT_TRUE(program.Start());
    std::string mainTitle = "^Nubovant: Untitled$";
    ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(mainTitle) && r.mapped && r.tops.size() == 1; }))
        << "the main window did not come up alone: " << program.GetChild().output;
    ASSERT_TRUE(FocusWindow(mainTitle));
    const Report seen = program.Last();
    const Control* found = seen.FindClass(mainTitle, kCanvasClass);
    ASSERT_TRUE(found) << "no canvas";
    const Control canvas = *found;
    auto screenshot = [&] { RunChild({"import", "-window", "root", (root / "screen.png").string()}, kWaitMs); };

    // A click on the mat gives it the keyboard; then "t", a click on the mat, the letters: the
    // word is being typed.
    ASSERT_TRUE(ClickAt(seen.Screen(8 * 96, 1 * 96)));
    ASSERT_TRUE(Key("t"));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.tool == kTextTool; }));
    ASSERT_TRUE(ClickAt(seen.Screen(2 * 96, 3 * 96)));
    ASSERT_TRUE(Xdo({"type", "--delay", "30", "Font"}));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.texts.size() == 1 && r.texts[0].letters == 4; }))
        << "no word typed";
    const std::string typedIn = program.Last().texts[0].face;

    // Text > Font, the second font of the list: a click on the menu's title, then the keys to its
    // first item (the font list), into it and one font down.
    const RECT* textMenu = program.Last().MenuTitle("&Text");
    ASSERT_TRUE(textMenu) << "no Text menu on the menu bar";
    ASSERT_TRUE(ClickAt(POINT{(textMenu->left + textMenu->right) / 2, (textMenu->top + textMenu->bottom) / 2}));
    ASSERT_TRUE(Xdo({"sleep", "0.3"}) && Key("Down") && Key("Right") && Key("Down") && Key("Return"));
    if (!program.WaitFor([&](const Report& r) {
            return r.texts.size() == 1 && r.texts[0].face != typedIn && r.texts[0].oneFont;
        })) {
        screenshot();
        FAIL() << "the letters typed kept their font " << typedIn << ": "
               << (program.Last().texts.empty() ? std::string("no text") : program.Last().texts[0].face);
    }
    const std::string chosen = program.Last().texts[0].face;
    // The typing goes on in the chosen font.
    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(Xdo({"type", "--delay", "30", "s"}));
    EXPECT_TRUE(program.WaitFor([&](const Report& r) {
        return r.TopObjects().size() == 1 && r.texts.size() == 1 && r.texts[0].letters == 5 && r.texts[0].oneFont &&
               r.texts[0].face == chosen;
    })) << "the typing did not go on in " << chosen;
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.tool == 0; }));

    // The selection changes by a click on the empty mat and by a click on the word; the pointer
    // stays where it clicked.
    const Box word = program.Last().objects.front();
    struct Click {
        const char* name;
        POINT at; // where the click is, or where the band ends
        size_t selected;
    };
    const Click clicks[] = {
        {"a click on the empty mat", seen.Screen(8 * 96, 1 * 96), 0},
        {"a band around the word", seen.Screen(word.maxX + 20, word.maxY + 20), 1},
        {"a click on the empty mat again", seen.Screen(9 * 96, 1.5 * 96), 0},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        if (click.selected)
            ASSERT_TRUE(DragFromTo(seen.Screen(word.minX - 20, word.minY - 20), click.at));
        else
            ASSERT_TRUE(ClickAt(click.at));
        EXPECT_TRUE(program.WaitFor([&](const Report& r) { return r.selected == click.selected; }))
            << program.Last().selected << " selected";
        // What the click drew has reached the screen.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const std::string rulers = RulersOnScreen(canvas);
        if (!rulers.empty())
            screenshot();
        EXPECT_EQ(rulers, "");
    }

    // Saved, a new project, and the saved one opened again: the Layers list shows its layer
    // without a click on the canvas.
    ASSERT_TRUE(Key("alt+f") && Key("a"));
    ASSERT_TRUE(FocusWindow("^Save As$"));
    ASSERT_TRUE(Key("ctrl+a") && Xdo({"type", "--delay", "10", "words"}) && Key("Return"));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.Top("^Nubovant: words$") && !r.modified; }))
        << "not saved as words";
    fs::path saved;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().stem() == "words" && entry.is_regular_file())
            saved = entry.path();
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(FocusWindow("^Nubovant: words$"));
    ASSERT_TRUE(Key("ctrl+n"));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.Top("^Nubovant: Untitled$") && r.objects.empty(); }))
        << "no new project: " << Titles(program.Last());
    EXPECT_TRUE(program.WaitFor([](const Report& r) { return r.layerRows == 0; }, 3000))
        << "the new project lists " << program.Last().layerNames;
    ASSERT_TRUE(FocusWindow("^Nubovant: Untitled$"));
    ASSERT_TRUE(Key("ctrl+o"));
    ASSERT_TRUE(TypeIntoChooser("^Open$", saved.string()));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.Top("^Nubovant: words$") && r.objects.size() > 1; }))
        << "not opened";
    EXPECT_TRUE(program.WaitFor([](const Report& r) {
        return r.layerRows == 1 && r.layerNames.find("(gone)") == std::string::npos;
    }, 3000)) << "the Layers list after Open: " << program.Last().layerRows << " rows \"" << program.Last().layerNames << "\"";
    ASSERT_TRUE(FocusWindow("^Nubovant: words$"));
    ASSERT_TRUE(Key("ctrl+q"));
    double seconds = 0;
    EXPECT_EQ(program.WaitForEnd(seconds), 0) << program.GetChild().output;
}

namespace {

// The size of the ink a print job puts on its first page, in points: the job (PDF or PostScript
// alike) rendered by Ghostscript at 72 dots per inch, the extent of its dark pixels measured. False
// when Ghostscript cannot read it or it prints nothing dark.
bool InkSize(const fs::path& job, double& width, double& height, std::string& said)
{
    const fs::path picture = job.string() + ".pgm";
    if (RunChild({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r72", "-dFirstPage=1",
                  "-dLastPage=1", "-sOutputFile=" + picture.string(), job.string()},
                 kWaitMs, &said) != 0)
        return false;
    const std::string pgm = ReadFileText(picture);
    // "P5", the width, the height and the maximum, with comment lines ("# ...") between them.
    std::vector<long> fields;
    size_t at = 2;
    while (pgm.rfind("P5", 0) == 0 && fields.size() < 3 && at < pgm.size()) {
        if (std::isspace(static_cast<unsigned char>(pgm[at]))) {
            ++at;
        } else if (pgm[at] == '#') {
            at = pgm.find('\n', at);
        } else {
            size_t end = at;
            while (end < pgm.size() && std::isdigit(static_cast<unsigned char>(pgm[end])))
                ++end;
            if (end == at)
                return false;
            fields.push_back(std::stol(pgm.substr(at, end - at)));
            at = end;
        }
    }
    const int columns = fields.size() == 3 ? int(fields[0]) : 0, rows = fields.size() == 3 ? int(fields[1]) : 0;
    if (columns <= 0 || rows <= 0 || pgm.size() < size_t(columns) * size_t(rows))
        return false;
    const std::string pixels = pgm.substr(pgm.size() - size_t(columns) * size_t(rows));
    int left = columns, top = rows, right = -1, bottom = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (static_cast<unsigned char>(pixels[size_t(y) * size_t(columns) + size_t(x)]) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    width = right - left + 1;
    height = bottom - top + 1;
    said = "page " + std::to_string(columns) + " x " + std::to_string(rows);
    return right >= left && bottom >= top;
}

// The next job the scheduler's capture holds, once its backend has written it whole, then the
// capture emptied for the next one. Its end mark is no sign of that: the PostScript the filters
// make names "%%EOF" in its prolog, long before its end.
std::string TakeCapturedJob(const cupstest::PrivateCupsScheduler& scheduler)
{
    std::string bytes;
    if (scheduler.WaitForFinishedJobs(1, 30000))
        bytes = ReadFileText(scheduler.Capture());
    scheduler.ForgetJobs();
    return bytes;
}

// Return in the print dialog prints once GTK has listed the scheduler's queues and chosen the one
// proposed; until then it does nothing, so it is pressed until the dialog goes.
bool PrintFromTheDialog()
{
    if (!FocusWindow("^Print$"))
        return false;
    for (int attempt = 0; attempt < 60; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Print$"}, kWaitMs) != 0)
            return true;
        Key("Return");
    }
    return false;
}

// The same, for a print that a question of ours follows: Return again only once the dialog had
// time to take the one before, so that no Return left over answers the question.
bool PrintOnceFromTheDialog()
{
    if (!FocusWindow("^Print$"))
        return false;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt == 0 ? 1000 : 200));
        if (RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Print$"}, kWaitMs) != 0)
            return true;
        Key("Return");
        for (int waited = 0; waited < 1500; waited += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Print$"}, kWaitMs) != 0)
                return true;
        }
    }
    return false;
}

// A rectangle dragged on the mat with the shape button's tool, from and to the points given in
// pixels of the mat at 96 per inch; true once the page holds the number of objects given.
bool DrawRectangle(Program& program, const std::string& mainTitle, double left, double top, double right,
                   double bottom, size_t objects)
{
    const Report seen = program.Last();
    const Control* shapes = seen.FindLeftmost(mainTitle, kShapeButton);
    if (!shapes || !ClickAt(shapes->Centre()))
        return false;
    if (!program.WaitFor([](const Report& r) { return r.tool == kRectangleTool; }))
        return false;
    return DragFromTo(seen.Screen(left, top), seen.Screen(right, bottom)) &&
           program.WaitFor([&](const Report& r) { return r.TopObjects().size() == objects; });
}

// In the print dialog just opened, the paper at index in GTK's list of the queue's papers, chosen
// on its Page Setup tab with the keyboard: Ctrl+Page Down reaches the tab from the printer list,
// Tab goes by "Pages per side" and "Only print" to "Paper size", whose list Home and Down walk.
// Ctrl+Page Up goes back to the printers, where Return prints.
bool PickPaperOnThePageSetupTab(int index)
{
    if (!FocusWindow("^Print$"))
        return false;
    // The dialog takes keys once it has listed the queues.
    Xdo({"sleep", "1.5"});
    if (!Key("ctrl+Next") || !Xdo({"sleep", "0.3"}))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!Key("Tab"))
            return false;
    if (!Key("Home"))
        return false;
    for (int i = 0; i < index; ++i)
        if (!Key("Down"))
            return false;
    return Xdo({"sleep", "0.3"}) && Key("ctrl+Prior") && Xdo({"sleep", "0.3"});
}

} // namespace

// The road's printing: a rectangle drawn on the mat goes by File > Print (Ctrl+P and GTK's print
// dialog) to a raw queue of a CUPS scheduler the test starts, which gets the page as PDF; then, the
// raw queue gone, to the scheduler's PDF queue (the CUPS-PDF driver's PPD), whose filters hand the
// device PostScript; then to GTK's "Print to File", which writes the file it proposes in the
// documents folder. Ghostscript reads every job back as the rectangle, at its size.
TEST(NewUserRoadDesktop, PrintsToARawQueueAndAPdfQueue)
{
    NUBO_REQUIRE_DESKTOP();
    if (geteuid() != 0)
        GTEST_SKIP() << "a private CUPS scheduler needs root here";
    const std::string pdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    std::string missing;
    for (const char* tool : {"xdotool", "gs"})
        if (RunChild({"sh", "-c", std::string("command -v ") + tool}, kWaitMs) != 0)
            missing += std::string(" ") + tool;
    if (access(pdfPpd.c_str(), R_OK) != 0)
        missing += " printer-driver-cups-pdf";
    if (!missing.empty())
        GTEST_SKIP() << "missing:" << missing;
    const std::string socket = (fs::path(SandboxRoot()) / "cups" / "cups.sock").string();
    ScopedEnvironment server("CUPS_SERVER", socket.c_str());
    // The PDF queue's filters run as the scheduler's own user, who must be able to pass through
    // the sandbox to the scheduler's folder (and nothing more: no listing).
    struct SandboxPassable {
        fs::path folder = SandboxRoot();
        fs::perms before = fs::status(folder).permissions();
        SandboxPassable() { fs::permissions(folder, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add); }
        ~SandboxPassable() { fs::permissions(folder, before); }
    } passable;
    cupstest::PrivateCupsScheduler scheduler("Raw");
    if (!scheduler.Ready())
        GTEST_SKIP() << "no private CUPS scheduler: " << scheduler.SkipReason();
    ASSERT_EQ(RunChild({cupstest::kLpadmin, "-h", socket, "-p", "PDF", "-E", "-v", "nubocapture:/capture", "-P", pdfPpd},
                       kWaitMs),
              0);
    ASSERT_EQ(RunChild({cupstest::kLpadmin, "-h", socket, "-d", "Raw"}, kWaitMs), 0);

    const fs::path root = TestFolder();
    const fs::path home = root / "home";
    for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "tmp", "Documents"})
        fs::create_directories(home / folder);
    Program program(home, root / "report.txt");
    ASSERT_TRUE(program.Start());
    const std::string mainTitle = "^Nubovant: Untitled$";
    ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(mainTitle) && r.mapped && r.tops.size() == 1; }))
        << "the main window did not come up alone: " << program.GetChild().output;
    ASSERT_TRUE(FocusWindow(mainTitle));

    // A rectangle, an inch and a half by an inch, dragged on the mat with the shape button's tool.
    const Report seen = program.Last();
    const Control* shapes = seen.FindLeftmost(mainTitle, kShapeButton);
    ASSERT_TRUE(shapes);
    ASSERT_TRUE(ClickAt(shapes->Centre()));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.tool == kRectangleTool; }));
    ASSERT_TRUE(DragFromTo(seen.Screen(96, 96), seen.Screen(240, 192)));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.TopObjects().size() == 1; })) << "no rectangle";
    const Box drawn = program.Last().TopObjects().front().front();
    const double widthPt = (drawn.maxX - drawn.minX) * 72 / 96, heightPt = (drawn.maxY - drawn.minY) * 72 / 96;
    // Either way up on the paper: a horizontal mat prints its design a quarter turn.
    auto sameSize = [&](double width, double height) {
        const double a = std::min(width, height), b = std::max(width, height);
        return std::abs(a - std::min(widthPt, heightPt)) < 3 && std::abs(b - std::max(widthPt, heightPt)) < 3;
    };

    struct Queue {
        const char* name;
        const char* starts; // what the device receives
        const char* endMark;
    };
    for (const Queue& queue : {Queue{"Raw", "%PDF-", "%%EOF"}, Queue{"PDF", "%!PS", "%%EOF"}}) {
        SCOPED_TRACE(queue.name);
        ASSERT_TRUE(FocusWindow(mainTitle));
        ASSERT_TRUE(Key("ctrl+p"));
        ASSERT_TRUE(PrintFromTheDialog()) << "the print dialog did not print";
        const std::string bytes = TakeCapturedJob(scheduler);
        if (bytes.rfind(queue.starts, 0) != 0) {
            std::string written;
            for (const auto& entry : fs::recursive_directory_iterator(home))
                written += " " + entry.path().string();
            RunChild({"import", "-window", "root", (root / "screen.png").string()}, kWaitMs);
            FAIL() << "the queue got: " << bytes.substr(0, 40) << "; " << Titles(program.Last()) << written;
        }
        // The device got the job to its end: after its end mark only line ends (and PostScript's
        // end of job, Ctrl+D).
        const size_t end = bytes.rfind(queue.endMark);
        EXPECT_TRUE(end != std::string::npos &&
                    bytes.find_first_not_of("\r\n\x04", end + std::strlen(queue.endMark)) == std::string::npos)
            << "the job does not end with " << queue.endMark << " (" << bytes.size() << " bytes)";
        const fs::path job = root / (std::string(queue.name) + ".job");
        WriteFileText(job, bytes);
        double width = 0, height = 0;
        std::string said;
        ASSERT_TRUE(InkSize(job, width, height, said)) << said << " (a job of " << bytes.size() << " bytes)";
        EXPECT_TRUE(sameSize(width, height)) << "printed " << width << " x " << height << " pt, drawn " << widthPt
                                             << " x " << heightPt << " pt";
        // The raw queue is taken away, as a user removes a printer: the dialog then proposes the
        // scheduler's default, the PDF queue.
        if (std::string(queue.name) == "Raw") {
            ASSERT_EQ(RunChild({cupstest::kLpadmin, "-h", socket, "-x", "Raw"}, kWaitMs), 0);
            ASSERT_EQ(RunChild({cupstest::kLpadmin, "-h", socket, "-d", "PDF"}, kWaitMs), 0);
        }
    }

    // GTK's "Print to File", chosen in the dialog's list by typing its name: the file it proposes
    // is the project's name in the documents folder, not the folder the program was started in.
    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(Key("ctrl+p"));
    ASSERT_TRUE(FocusWindow("^Print$"));
    Xdo({"sleep", "1.5"});
    {
        // A click in the printer list, then Home: GTK lists its file printer first.
        std::string found, geometry;
        ASSERT_EQ(RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Print$"}, kWaitMs, &found), 0);
        ASSERT_EQ(RunChild({"xdotool", "getwindowgeometry", "--shell", found.substr(0, found.find('\n'))}, kWaitMs,
                           &geometry),
                  0);
        const size_t x = geometry.find("\nX="), y = geometry.find("\nY=");
        ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << geometry;
        ASSERT_TRUE(ClickAt(POINT{std::stoi(geometry.substr(x + 3)) + 120, std::stoi(geometry.substr(y + 3)) + 110}));
        ASSERT_TRUE(Key("Home") && Xdo({"sleep", "0.5"}));
    }
    ASSERT_TRUE(PrintFromTheDialog()) << "the print dialog did not print";
    const fs::path file = home / "Documents" / "Untitled.pdf";
    std::string bytes;
    for (int waited = 0; waited < kWaitMs && bytes.find("%%EOF") == std::string::npos; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bytes = fs::exists(file) ? ReadFileText(file) : std::string();
    }
    if (bytes.rfind("%PDF-", 0) != 0) {
        std::string written;
        for (const auto& entry : fs::recursive_directory_iterator(home))
            if (entry.path().string().find("Marlowen") == std::string::npos)
                written += " " + entry.path().string();
        FAIL() << "no PDF file where the dialog proposed it; the home holds" << written
               << (fs::exists(scheduler.Capture()) ? "; the queue got a job" : "");
    }
    double width = 0, height = 0;
    std::string said;
    ASSERT_TRUE(InkSize(file, width, height, said)) << said;
    EXPECT_TRUE(sameSize(width, height)) << "printed " << width << " x " << height << " pt";
    EXPECT_FALSE(fs::exists(scheduler.Capture())) << "the file went to a queue as well";
    EXPECT_TRUE(fs::is_empty(home / "work")) << "something was written in the program's working folder";

    ASSERT_TRUE(FocusWindow(mainTitle));
    // The project has a new rectangle: the quit asks to save it, and No ends the program.
    ASSERT_TRUE(Key("ctrl+q"));
    if (program.WaitFor([](const Report& r) { return r.tops.size() > 1; }, 3000))
        for (const Control& control : program.Last().controls)
            if (control.text == "No" || control.text == "&No")
                ClickAt(control.Centre());
    double seconds = 0;
    EXPECT_EQ(program.WaitForEnd(seconds), 0) << program.GetChild().output;
}

// A design larger than the paper is asked about every time it is printed, naming the edge it
// reaches past: Cancel prints nothing, OK prints it as it is. On a second page, Ctrl+P prints the
// page shown (GTK's "Current Page"), which fits, without a question.
TEST(NewUserRoadDesktop, APageLargerThanThePaperIsAskedAboutAndThePageShownPrints)
{
    NUBO_REQUIRE_DESKTOP();
    if (geteuid() != 0)
        GTEST_SKIP() << "a private CUPS scheduler needs root here";
    for (const char* tool : {"xdotool", "gs"})
        if (RunChild({"sh", "-c", std::string("command -v ") + tool}, kWaitMs) != 0)
            GTEST_SKIP() << "missing: " << tool;
    const std::string socket = (fs::path(SandboxRoot()) / "cups" / "cups.sock").string();
    ScopedEnvironment server("CUPS_SERVER", socket.c_str());
    cupstest::PrivateCupsScheduler scheduler("Raw");
    if (!scheduler.Ready())
        GTEST_SKIP() << "no private CUPS scheduler: " << scheduler.SkipReason();
    ASSERT_EQ(RunChild({cupstest::kLpadmin, "-h", socket, "-d", "Raw"}, kWaitMs), 0);

    const fs::path root = TestFolder();
    const fs::path home = root / "home";
    for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "tmp", "Documents"})
        fs::create_directories(home / folder);
    Program program(home, root / "report.txt");
    ASSERT_TRUE(program.Start());
    const std::string mainTitle = "^Nubovant: Untitled$";
    ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(mainTitle) && r.mapped && r.tops.size() == 1; }))
        << "the main window did not come up alone: " << program.GetChild().output;
    ASSERT_TRUE(FocusWindow(mainTitle));

    // A rectangle from 1 inch in to 11.3 inches across: wider than any office paper.
    const auto drawRectangle = [&](double left, double top, double right, double bottom, size_t objects) {
        return DrawRectangle(program, mainTitle, left, top, right, bottom, objects);
    };
    ASSERT_TRUE(drawRectangle(96, 96, 11.3 * 96, 192, 1)) << "no rectangle";
    const std::string question = "^Page Larger Than the Paper$";
    for (const char* answer : {"Cancel", "OK"}) {
        SCOPED_TRACE(answer);
        scheduler.ForgetJobs();
        ASSERT_TRUE(FocusWindow(mainTitle));
        ASSERT_TRUE(Key("ctrl+p"));
        ASSERT_TRUE(PrintOnceFromTheDialog()) << "the print dialog did not print";
        ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(question) != nullptr; }))
            << "not asked; windows: " << Titles(program.Last()) << "; the design "
            << program.Last().TopObjects().front().front().minX << ".."
            << program.Last().TopObjects().front().front().maxX
            << (fs::exists(scheduler.Capture()) ? "; a job was printed" : "; nothing printed");
        bool named = false;
        const Control* button = nullptr;
        for (const Control& control : program.Last().controls) {
            named = named || control.text.find("beyond the right edge") != std::string::npos;
            if (control.text == answer || control.text == std::string("&") + answer)
                button = &control;
        }
        EXPECT_TRUE(named) << "the question does not say which edge";
        ASSERT_TRUE(button);
        ASSERT_TRUE(ClickAt(button->Centre()));
        ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(question) == nullptr; }));
        if (std::string(answer) == "Cancel") {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            EXPECT_FALSE(fs::exists(scheduler.Capture())) << "Cancel printed";
        } else {
            EXPECT_EQ(TakeCapturedJob(scheduler).rfind("%PDF-", 0), 0u) << "OK printed nothing";
        }
    }

    // Page > Add Page, a small rectangle there: Ctrl+P prints page 2 as it is shown, unasked.
    ASSERT_TRUE(FocusWindow(mainTitle));
    const RECT* pageMenu = program.Last().MenuTitle("&Page");
    ASSERT_TRUE(pageMenu) << "no Page menu on the menu bar";
    ASSERT_TRUE(ClickAt(POINT{(pageMenu->left + pageMenu->right) / 2, (pageMenu->top + pageMenu->bottom) / 2}));
    ASSERT_TRUE(Xdo({"sleep", "0.3"}) && Key("Down") && Key("Return"));
    // The new page's properties, as proposed.
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.Top("^Page Properties$") != nullptr; }));
    ASSERT_TRUE(FocusWindow("^Page Properties$") && Key("Return"));
    ASSERT_TRUE(program.WaitFor([](const Report& r) { return r.pageCount == 2 && r.pageIndex == 1; }))
        << "no second page: page " << program.Last().pageIndex << " of " << program.Last().pageCount << "; "
        << Titles(program.Last());
    ASSERT_TRUE(drawRectangle(96, 96, 240, 192, 1)) << "no rectangle on page 2";
    const Box drawn = program.Last().TopObjects().front().front();
    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(Key("ctrl+p"));
    ASSERT_TRUE(PrintFromTheDialog()) << "the print dialog did not print";
    const std::string bytes = TakeCapturedJob(scheduler);
    EXPECT_FALSE(program.Last().Top(question)) << "a page that fits was asked about";
    ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u) << "page 2 was not printed";
    const fs::path job = root / "page2.job";
    WriteFileText(job, bytes);
    double width = 0, height = 0;
    std::string said;
    ASSERT_TRUE(InkSize(job, width, height, said)) << said;
    const double widthPt = (drawn.maxX - drawn.minX) * 72 / 96, heightPt = (drawn.maxY - drawn.minY) * 72 / 96;
    // Page 2's small rectangle (either way up), not page 1's wide one.
    EXPECT_NEAR(std::max(width, height), std::max(widthPt, heightPt), 3) << width << " x " << height;
    EXPECT_NEAR(std::min(width, height), std::min(widthPt, heightPt), 3) << width << " x " << height;

    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(Key("ctrl+q"));
    if (program.WaitFor([](const Report& r) { return r.tops.size() > 1; }, 3000))
        for (const Control& control : program.Last().controls)
            if (control.text == "No" || control.text == "&No")
                ClickAt(control.Centre());
    double seconds = 0;
    EXPECT_EQ(program.WaitForEnd(seconds), 0) << program.GetChild().output;
}

// A user who picks larger paper on the print dialog's Page Setup tab gets the page on it: the design
// too wide for the queue's first paper fits A3, so nothing is asked and the job is an A3 page
// with the rectangle at its size; the question comes back once the design outgrows A3 too.
TEST(NewUserRoadDesktop, LargerPaperPickedOnThePageSetupTabIsThePagePrinted)
{
    NUBO_REQUIRE_DESKTOP();
    if (geteuid() != 0)
        GTEST_SKIP() << "a private CUPS scheduler needs root here";
    for (const char* tool : {"xdotool", "gs", "pdfinfo"})
        if (RunChild({"sh", "-c", std::string("command -v ") + tool}, kWaitMs) != 0)
            GTEST_SKIP() << "missing: " << tool;
    const std::string socket = (fs::path(SandboxRoot()) / "cups" / "cups.sock").string();
    ScopedEnvironment server("CUPS_SERVER", socket.c_str());
    cupstest::PrivateCupsScheduler scheduler("Raw");
    if (!scheduler.Ready())
        GTEST_SKIP() << "no private CUPS scheduler: " << scheduler.SkipReason();
    ASSERT_EQ(RunChild({cupstest::kLpadmin, "-h", socket, "-d", "Raw"}, kWaitMs), 0);

    const fs::path root = TestFolder();
    const fs::path home = root / "home";
    for (const char* folder : {".config", ".local/share", ".local/state", ".cache", "tmp", "Documents"})
        fs::create_directories(home / folder);
    Program program(home, root / "report.txt");
    ASSERT_TRUE(program.Start());
    const std::string mainTitle = "^Nubovant: Untitled$";
    ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(mainTitle) && r.mapped && r.tops.size() == 1; }))
        << "the main window did not come up alone: " << program.GetChild().output;
    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(DrawRectangle(program, mainTitle, 96, 96, 11.3 * 96, 192, 1)) << "no rectangle";
    const Box drawn = program.Last().TopObjects().front().front();

    const std::string question = "^Page Larger Than the Paper$";
    // GTK's own list of papers for a queue that names none, from its first: US Letter, US Legal,
    // A4, A5, ROC 16k, B5, JB5, #10 Envelope, DL Envelope, Choukei 3 Envelope, Tabloid, A3.
    constexpr int kTabloid = 10, kA3 = 11;

    // Tabloid is 11 inches across: still too narrow, and the question names its printable area.
    ASSERT_TRUE(Key("ctrl+p"));
    ASSERT_TRUE(PickPaperOnThePageSetupTab(kTabloid)) << "no Page Setup tab";
    ASSERT_TRUE(PrintOnceFromTheDialog()) << "the print dialog did not print";
    ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(question) != nullptr; }))
        << "not asked on Tabloid; windows: " << Titles(program.Last())
        << (fs::exists(scheduler.Capture()) ? "; a job was printed" : "; nothing printed");
    std::string said;
    const Control* cancel = nullptr;
    for (const Control& control : program.Last().controls) {
        if (control.text.find("beyond the right edge") != std::string::npos)
            said = control.text;
        if (control.text == "Cancel" || control.text == "&Cancel")
            cancel = &control;
    }
    // "... the paper on "Raw" (W x H in): ...": the sheet's printable height, over 16 inches on
    // Tabloid.
    const size_t on = said.find('(', said.find("Raw"));
    ASSERT_NE(on, std::string::npos) << "the question: " << said;
    const size_t by = said.find(" x ", on);
    ASSERT_NE(by, std::string::npos) << said;
    EXPECT_GT(std::atof(said.c_str() + by + 3), 16.0) << "not Tabloid's printable area: " << said;
    ASSERT_TRUE(cancel);
    ASSERT_TRUE(ClickAt(cancel->Centre()));
    ASSERT_TRUE(program.WaitFor([&](const Report& r) { return r.Top(question) == nullptr; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(fs::exists(scheduler.Capture())) << "Cancel printed";

    // A3 is 11.69 inches across: the design fits, prints unasked, and the job is an A3 page.
    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(Key("ctrl+p"));
    ASSERT_TRUE(PickPaperOnThePageSetupTab(kA3)) << "no Page Setup tab";
    ASSERT_TRUE(PrintFromTheDialog()) << "the print dialog did not print";
    const std::string bytes = TakeCapturedJob(scheduler);
    EXPECT_FALSE(program.Last().Top(question)) << "a design that fits A3 was asked about";
    ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u) << "nothing printed on A3; " << Titles(program.Last());
    const fs::path job = root / "a3.pdf";
    WriteFileText(job, bytes);
    std::string info;
    ASSERT_EQ(RunChild({"pdfinfo", job.string()}, kWaitMs, &info), 0) << info;
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    double pageWidth = 0, pageHeight = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &pageWidth, &pageHeight), 2) << info;
    // Either way up: 297 by 420 mm.
    EXPECT_NEAR(std::min(pageWidth, pageHeight), 841.9, 1.5) << info;
    EXPECT_NEAR(std::max(pageWidth, pageHeight), 1190.6, 1.5) << info;
    double width = 0, height = 0;
    ASSERT_TRUE(InkSize(job, width, height, said)) << said;
    const double widthPt = (drawn.maxX - drawn.minX) * 72 / 96, heightPt = (drawn.maxY - drawn.minY) * 72 / 96;
    // The whole rectangle, none of it cut off at the edge of a smaller sheet.
    EXPECT_NEAR(std::max(width, height), std::max(widthPt, heightPt), 3) << width << " x " << height;
    EXPECT_NEAR(std::min(width, height), std::min(widthPt, heightPt), 3) << width << " x " << height;

    // The next print on that queue starts on the paper last chosen: A3 again, with nothing picked.
    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(Key("ctrl+p"));
    ASSERT_TRUE(PrintFromTheDialog()) << "the print dialog did not print again";
    const std::string again = TakeCapturedJob(scheduler);
    EXPECT_FALSE(program.Last().Top(question)) << "asked again on the paper kept from the last print";
    ASSERT_EQ(again.rfind("%PDF-", 0), 0u) << "nothing printed the second time; " << Titles(program.Last());
    const fs::path second = root / "again.pdf";
    WriteFileText(second, again);
    ASSERT_EQ(RunChild({"pdfinfo", second.string()}, kWaitMs, &info), 0) << info;
    ASSERT_EQ(std::sscanf(info.c_str() + info.find("Page size:"), "Page size: %lf x %lf", &pageWidth, &pageHeight), 2)
        << info;
    EXPECT_NEAR(std::max(pageWidth, pageHeight), 1190.6, 1.5) << "not the A3 kept: " << info;

    ASSERT_TRUE(FocusWindow(mainTitle));
    ASSERT_TRUE(Key("ctrl+q"));
    if (program.WaitFor([](const Report& r) { return r.tops.size() > 1; }, 3000))
        for (const Control& control : program.Last().controls)
            if (control.text == "No" || control.text == "&No")
                ClickAt(control.Centre());
    double seconds = 0;
    EXPECT_EQ(program.WaitForEnd(seconds), 0) << program.GetChild().output;
}

} // namespace unity_NewUserRoadDesktopTest
