// File choosers: scripted answers, the installed presenter and the preview pane.

#include "platform/window/FileChooser.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

namespace {

constexpr char16_t kPaneClass[] = u"NuboFileChooserPane";
// Ties a pane to its hook as a raw pointer. PaneProc and DestroyFileChooserPane read it back, so
// the hook must outlive the pane.
constexpr char16_t kHookProperty[] = u"NuboFileChooserHook";

std::unique_ptr<FileChooserPresenter>& Presenter()
{
    static std::unique_ptr<FileChooserPresenter> presenter;
    return presenter;
}

// Messages sent before CreateFileChooserPane sets the property, or after DestroyFileChooserPane
// removes it, find no hook and get the default handling.
LRESULT PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto* hook = static_cast<FileChooserHook*>(GetPropW(hwnd, kHookProperty))) {
        LRESULT result = 0;
        if (hook->PaneMessage(hwnd, message, wParam, lParam, result))
            return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Registers the class for the first pane; later calls find it registered and stop there.
bool EnsurePaneClass()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing;
    if (GetClassInfoExW(instance, kPaneClass, &existing))
        return true;
    WNDCLASSEXW wc;
    wc.lpfnWndProc = PaneProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kPaneClass;
    return RegisterClassExW(&wc) != 0;
}

// Folds one UTF-16 unit by adding 32, so 'A' (0x41) becomes 'a' (0x61) and 0xC0 becomes 0xE0.
// Characters outside the two ranges compare exactly.
char16_t FoldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    // Latin-1 capitals (not the multiplication sign) fold like ASCII ones.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char16_t>(c + 32);
    return c;
}

bool GlobMatches(std::u16string_view pattern, std::u16string_view name)
{
    // Iterative wildcard match: remember the last '*' and retry from one character further.
    size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            // Let the star take one more character: "*.png" against "a.b.png" matches the dot at
            // index 1, fails on 'b', and resumes with p = 1 and n = 2.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the pattern may consist of stars alone.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::u16string_view BaseName(std::u16string_view path)
{
    size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::u16string_view FileChooserScriptKey(FileChooserMode mode)
{
    switch (mode) {
    case FileChooserMode::Save:
        return u"save";
    case FileChooserMode::Open:
        return u"open";
    case FileChooserMode::Folder:
        return u"folder";
    }
    return u"open";
}

bool FileChooserPatternMatches(std::u16string_view pattern, std::u16string_view fileName)
{
    if (pattern.empty())
        return false;
    // As on the system the program was designed for, "*.*" also takes names without a dot.
    if (pattern == u"*.*" || pattern == u"*")
        return true;
    return GlobMatches(pattern, fileName);
}

// The first matching filter in list order wins, even when a later one is more specific.
int FileChooserFilterFor(const std::vector<FileChooserFilter>& filters, std::u16string_view path)
{
    std::u16string_view name = BaseName(path);
    for (size_t i = 0; i < filters.size(); ++i)
        for (const std::u16string& pattern : filters[i].patterns)
            if (FileChooserPatternMatches(pattern, name))
                return static_cast<int>(i + 1);
    return 0;
}

std::u16string WithDefaultExtension(std::u16string path, std::u16string_view defaultExtension)
{
    while (!defaultExtension.empty() && defaultExtension.front() == u'.')
        defaultExtension.remove_prefix(1);
    std::u16string_view name = BaseName(path);
    // The dot is looked for in the base name: "v1.2/pic" with "png" becomes "v1.2/pic.png", while
    // "pic." counts as having an extension and stays.
    if (defaultExtension.empty() || name.empty() || name.find(u'.') != std::u16string_view::npos)
        return path;
    path += u'.';
    path += defaultExtension;
    return path;
}

HWND CreateFileChooserPane(const FileChooserRequest& request)
{
    if (!request.hook || request.paneSize.cx <= 0 || request.paneSize.cy <= 0 || !EnsurePaneClass())
        return nullptr;
    // A stale owner handle is dropped; the pane is then created without an owner.
    HWND owner = IsWindow(request.owner) ? request.owner : nullptr;
    HWND pane = CreateWindowExW(0, kPaneClass, u"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, request.paneSize.cx,
                                request.paneSize.cy, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!pane)
        return nullptr;
    // Set before PaneCreated, so that messages from controls built there already reach the hook.
    SetPropW(pane, kHookProperty, static_cast<HANDLE>(request.hook));
    request.hook->PaneCreated(pane);
    // The hook may have destroyed the pane while building it.
    return IsWindow(pane) ? pane : nullptr;
}

void DestroyFileChooserPane(HWND pane)
{
    if (!IsWindow(pane))
        return;
    if (auto* hook = static_cast<FileChooserHook*>(GetPropW(pane, kHookProperty))) {
        hook->PaneDestroying(pane);
        if (!IsWindow(pane))
            return;
        // Removed before DestroyWindow, so the hook gets no messages of the destruction after its
        // PaneDestroying call.
        RemovePropW(pane, kHookProperty);
    }
    DestroyWindow(pane);
}

void SetFileChooserPresenter(std::unique_ptr<FileChooserPresenter> presenter)
{
    // The previous presenter is destroyed here; a null argument leaves none installed.
    Presenter() = std::move(presenter);
}

bool RunFileChooser(const FileChooserRequest& request, FileChooserResult& result)
{
    std::vector<std::u16string> answer;
    if (GetWindowBackend().ScriptedChooserAnswer(FileChooserScriptKey(request.mode), answer)) {
        // A script stands for the user: the pane comes up and sees each answered path selected.
        HWND pane = CreateFileChooserPane(request);
        // The pane is tested again for each path, because a selection handler may destroy it.
        if (pane && request.hook)
            for (const std::u16string& path : answer)
                if (IsWindow(pane))
                    request.hook->SelectionChanged(pane, path);
        DestroyFileChooserPane(pane);
        // An empty answer is the user cancelling.
        if (answer.empty() || answer.front().empty())
            return false;
        // Further answers are kept just for an open request that allows multiple files.
        if (request.mode != FileChooserMode::Open || !request.multipleFiles)
            answer.resize(1);
        if (request.mode == FileChooserMode::Save)
            answer.front() = WithDefaultExtension(std::move(answer.front()), request.defaultExtension);
        result.paths = std::move(answer);
        result.filterIndex = 0;
        if (!request.filters.empty()) {
            int matching = FileChooserFilterFor(request.filters, result.paths.front());
            // The clamp needs at least one filter, hence the test above; with three filters a
            // requested index of 5 becomes 3.
            int asked = std::clamp(request.filterIndex, 1, static_cast<int>(request.filters.size()));
            result.filterIndex = matching ? matching : asked;
        }
        return true;
    }
    if (Presenter()) {
        // A local result keeps the caller's one untouched when the presenter cancels or returns no
        // path.
        FileChooserResult chosen;
        if (!Presenter()->Present(request, chosen) || chosen.paths.empty())
            return false;
        result = std::move(chosen);
        return true;
    }
    return false;
}
