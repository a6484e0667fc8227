// The GTK file chooser behind RunFileChooser, with the program's preview pane as its preview widget.
//
// The chooser is modal over its owner and runs inside a loop of the window system, so the
// program's timers, paints and posted messages go on while the user browses.

#include "platform/gtk/GtkInternal.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>

namespace nubogtk {

namespace {

// How long a test's answer waits for the chooser to show the chosen files before confirming.
constexpr guint kAnswerPollMs = 20;
// 250 polls of 20 ms make about 5 seconds before the answer is confirmed regardless.
constexpr int kAnswerPolls = 250;

// The state of one open chooser. It lives on the stack of Present, and signal handlers and the
// poll timer hold its address, so they must be gone before Present returns.
struct RunningChooser {
    GtkWidget* dialog = nullptr;
    const FileChooserRequest* request = nullptr;
    // Borrowed from the dialog, in the order of the request; the position plus one is the filter
    // index the program sees.
    std::vector<GtkFileFilter*> filters;
    HWND pane = nullptr;
    // Set by a response, by closing or by WM_QUIT to end the message loop; response then tells how
    // the chooser ended.
    bool done = false;
    int response = GTK_RESPONSE_NONE;
    std::vector<std::string> expected; // a test's answer waiting to be confirmed
    int polls = 0;
    // Not 0 while ConfirmWhenShown is scheduled, so Present knows whether a timer is left to
    // remove.
    guint pollSource = 0;
    // The chooser that was running when this one opened; it becomes the current one again
    // afterwards.
    RunningChooser* outer = nullptr;
};

RunningChooser* g_running = nullptr;

// The folder of the last file chosen, where the next chooser without a folder of its own opens (the
// system dialog the program was made for remembers it; GTK would open on its "Recent" list).
std::string g_rememberedFolder;

GtkFileChooser* ChooserOf(RunningChooser& run)
{
    return GTK_FILE_CHOOSER(run.dialog);
}

// Tries the patterns in turn and accepts the file at the first match; a file without a display
// name is hidden.
gboolean MatchesFilter(const GtkFileFilterInfo* info, gpointer data)
{
    const auto* patterns = static_cast<const std::vector<std::u16string>*>(data);
    if (!info->display_name)
        return FALSE;
    std::u16string name = Utf16(info->display_name);
    for (const std::u16string& pattern : *patterns)
        if (FileChooserPatternMatches(pattern, name))
            return TRUE;
    return FALSE;
}

// Releases the copy of the patterns that SetUpChooser allocated for a filter; GTK calls it when
// the filter goes away.
void FreePatterns(gpointer data)
{
    delete static_cast<std::vector<std::u16string>*>(data);
}

// Counts from 1, so the third filter gives 3; 0 stands for no filter or one that is not ours.
int CurrentFilterIndex(RunningChooser& run)
{
    GtkFileFilter* current = gtk_file_chooser_get_filter(ChooserOf(run));
    auto it = std::find(run.filters.begin(), run.filters.end(), current);
    return it == run.filters.end() ? 0 : static_cast<int>(it - run.filters.begin()) + 1;
}

// "/a/b.png" gives "/a", "/b.png" gives "/", and a name without a slash gives an empty string,
// which callers read as no folder.
std::string DirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void OnSelectionChanged(GtkFileChooser* chooser, gpointer data)
{
    auto* run = static_cast<RunningChooser*>(data);
    // The loop keeps dispatching messages while the chooser is up, so the pane's window is checked
    // again before it is used.
    if (!run->pane || !run->request->hook || !IsWindow(run->pane))
        return;
    gchar* name = gtk_file_chooser_get_filename(chooser);
    // GTK gives null when nothing is selected or several files are; the hook is not called then
    // and the pane keeps what it shows.
    if (name) {
        run->request->hook->SelectionChanged(run->pane, Utf16(name));
        g_free(name);
    }
}

void OnFilterChanged(GObject*, GParamSpec*, gpointer data)
{
    auto* run = static_cast<RunningChooser*>(data);
    FileChooserHook* hook = run->request->hook;
    // Index 0 means the current filter is not one of the request's, and the hook has no type to be
    // told.
    int index = CurrentFilterIndex(*run);
    if (!hook || !index)
        return;
    bool save = run->request->mode == FileChooserMode::Save;
    std::u16string name;
    if (save) {
        gchar* current = gtk_file_chooser_get_current_name(ChooserOf(*run));
        if (current) {
            name = Utf16(current);
            g_free(current);
        }
    }
    // Kept to see whether the hook rewrote the name; an untouched name is not set again, which
    // leaves the user's typing alone.
    std::u16string before = name;
    hook->TypeChanged(run->pane, index, name);
    if (save && name != before)
        gtk_file_chooser_set_current_name(ChooserOf(*run), Utf8(name).c_str());
}

// Only notes the answer. The dialog stays alive, because Present still reads the chosen files from
// it and may let the user go on.
void OnResponse(GtkDialog*, gint response, gpointer data)
{
    auto* run = static_cast<RunningChooser*>(data);
    run->done = true;
    run->response = response;
}

gboolean OnDeleteChooser(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* run = static_cast<RunningChooser*>(data);
    run->done = true;
    run->response = GTK_RESPONSE_CANCEL;
    // TRUE stops GTK from destroying the dialog on close; Present destroys it after its own
    // clean-up.
    return TRUE;
}

// A folder counts as existing too, while a path that cannot be examined counts as missing.
bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool ConfirmReplace(GtkWidget* parent, const std::string& path)
{
    // The file name is passed as an argument to the format, so a percent sign in it is shown as
    // typed.
    GtkWidget* ask =
        gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                               "%s already exists.\nDo you want to replace it?", BaseOf(path).c_str());
    gint answer = gtk_dialog_run(GTK_DIALOG(ask));
    gtk_widget_destroy(ask);
    // Closing the question counts as No, so the file is replaced only on a clear Yes.
    return answer == GTK_RESPONSE_YES;
}

// Runs the window system's messages until the chooser answers. WM_QUIT cancels the chooser and
// is posted again for the loop that owns it.
bool RunUntilAnswered(RunningChooser& run, int& quitCode)
{
    while (!run.done) {
        MSG msg;
        // The null window takes messages for all windows of this thread, which is what keeps the
        // rest of the program alive meanwhile.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The message has been removed from the queue here, so its exit code is handed
                // back for Present to post again.
                quitCode = static_cast<int>(msg.wParam);
                run.done = true;
                run.response = GTK_RESPONSE_CANCEL;
                return true;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Goes back to test done after each message, since a handler may just have answered
            // the chooser.
            continue;
        }
        // Reached only with an empty queue. The wait also serves GLib's main context, which is
        // where the chooser's own events and the poll timer run.
        WaitMessage();
    }
    return false;
}

// Reads the paths and the filter index from the dialog, so it must run before the dialog is
// destroyed. It returns false when the chooser names no file.
bool Collect(RunningChooser& run, FileChooserResult& result)
{
    const FileChooserRequest& request = *run.request;
    GtkFileChooser* chooser = ChooserOf(run);
    result = FileChooserResult{};
    if (request.mode == FileChooserMode::Open && request.multipleFiles) {
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        for (GSList* n = names; n; n = n->next)
            result.paths.push_back(Utf16(static_cast<const char*>(n->data)));
        // Both the list and its strings belong to the caller of the GTK function.
        g_slist_free_full(names, g_free);
    } else if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
        result.paths.push_back(Utf16(name));
        g_free(name);
    }
    result.filterIndex = CurrentFilterIndex(run);
    if (!result.paths.empty()) {
        const std::string first = Utf8(result.paths.front());
        // In Folder mode the choice itself is remembered, otherwise the folder around the file:
        // "/a/b.png" leaves "/a".
        g_rememberedFolder = request.mode == FileChooserMode::Folder ? first : DirectoryOf(first);
    }
    return !result.paths.empty();
}

// Applies the request to a dialog that is not shown yet. Folders are set before the file name,
// because a folder within the name is to win over the initial one.
void SetUpChooser(RunningChooser& run)
{
    const FileChooserRequest& request = *run.request;
    GtkFileChooser* chooser = ChooserOf(run);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request.mode == FileChooserMode::Open && request.multipleFiles);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser,
                                                   request.mode == FileChooserMode::Save && request.confirmOverwrite);
    for (const FileChooserFilter& f : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        std::u16string name = f.description;
        // A filter without a description is named after its patterns, for example "*.png;*.jpg".
        if (name.empty())
            for (const std::u16string& p : f.patterns)
                name += (name.empty() ? u"" : u";") + p;
        gtk_file_filter_set_name(filter, Utf8(name).c_str());
        // GTK's own patterns heed case; the program's do not.
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchesFilter,
                                   new std::vector<std::u16string>(f.patterns), FreePatterns);
        // The chooser takes over the filter, so run.filters holds plain pointers that are good for
        // as long as the dialog.
        gtk_file_chooser_add_filter(chooser, filter);
        run.filters.push_back(filter);
    }
    // std::clamp needs an upper bound of at least 1, so an empty filter list is left out.
    if (!run.filters.empty()) {
        // The index counts from 1: with three filters, 0 selects the first and 9 the third.
        int index = std::clamp(request.filterIndex, 1, static_cast<int>(run.filters.size()));
        gtk_file_chooser_set_filter(chooser, run.filters[static_cast<size_t>(index - 1)]);
    }
    if (!request.initialFolder.empty()) {
        gtk_file_chooser_set_current_folder(chooser, Utf8(request.initialFolder).c_str());
    } else {
        std::string folder = g_rememberedFolder;
        // The remembered folder may have been removed since. The Documents folder is tried next,
        // then the home folder.
        if (folder.empty() || !g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
            const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
            folder = documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir();
        }
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    }
    if (!request.fileName.empty()) {
        std::string name = Utf8(request.fileName);
        if (request.mode == FileChooserMode::Save) {
            if (std::string folder = DirectoryOf(name); !folder.empty())
                gtk_file_chooser_set_current_folder(chooser, folder.c_str());
            gtk_file_chooser_set_current_name(chooser, BaseOf(name).c_str());
        } else if (name.find('/') != std::string::npos) {
            gtk_file_chooser_set_filename(chooser, name.c_str());
        }
    }
}

// Puts the program's pane beside the file list. The back end is told to embed the next top-level
// window just before the pane is created, and told to stop right after, so a failed creation does
// not affect a later window.
void AttachPane(RunningChooser& run)
{
    GtkBackend* b = Backend();
    const FileChooserRequest& request = *run.request;
    if (!b || !request.hook || request.paneSize.cx <= 0 || request.paneSize.cy <= 0)
        return;
    b->EmbedNextTopLevel();
    run.pane = CreateFileChooserPane(request);
    b->EmbedNextTopLevel(false);
    TopLevel* t = run.pane ? b->Find(run.pane) : nullptr;
    // A pane that has a GTK window of its own was not embedded and cannot serve as the preview
    // widget; the chooser then runs without one.
    if (!t || t->window) {
        DestroyFileChooserPane(run.pane);
        run.pane = nullptr;
        return;
    }
    GtkFileChooser* chooser = ChooserOf(run);
    gtk_file_chooser_set_preview_widget(chooser, t->area);
    gtk_file_chooser_set_use_preview_label(chooser, FALSE);
    gtk_file_chooser_set_preview_widget_active(chooser, TRUE);
    // Shows the pane without activating it, so the chooser keeps the focus.
    ShowWindow(run.pane, SW_SHOWNA);
}

class ChooserPresenter : public FileChooserPresenter {
public:
    bool Present(const FileChooserRequest& request, FileChooserResult& result) override;
};

bool ChooserPresenter::Present(const FileChooserRequest& request, FileChooserResult& result)
{
    GtkBackend* b = Backend();
    if (!b)
        return false;
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* title = "Open";
    const char* accept = "_Open";
    if (request.mode == FileChooserMode::Save) {
        action = GTK_FILE_CHOOSER_ACTION_SAVE;
        title = "Save As";
        accept = "_Save";
    } else if (request.mode == FileChooserMode::Folder) {
        action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
        title = "Select Folder";
        accept = "_Select";
    }
    // Held in a local because the pointer from c_str is passed to GTK further down.
    std::string customTitle = Utf8(request.title);
    GtkWindow* parent = nullptr;
    // The owner may be a child window, so its root is looked up. If that has no GTK window, the
    // chooser opens without a parent.
    if (HWND owner = request.owner ? GetAncestor(request.owner, GA_ROOT) : nullptr)
        if (TopLevel* t = b->Find(owner); t && t->window)
            parent = GTK_WINDOW(t->window);

    RunningChooser run;
    run.request = &request;
    run.dialog = gtk_file_chooser_dialog_new(customTitle.empty() ? title : customTitle.c_str(), parent, action,
                                             "_Cancel", GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(run.dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(run.dialog), TRUE);
    // Set-up comes before the signals are connected, so choosing the first filter does not reach
    // the hook as a change by the user.
    SetUpChooser(run);
    AttachPane(run);
    g_signal_connect(run.dialog, "selection-changed", G_CALLBACK(OnSelectionChanged), &run);
    g_signal_connect(run.dialog, "notify::filter", G_CALLBACK(OnFilterChanged), &run);
    g_signal_connect(run.dialog, "response", G_CALLBACK(OnResponse), &run);
    g_signal_connect(run.dialog, "delete-event", G_CALLBACK(OnDeleteChooser), &run);
    // The newest chooser goes in front of the one already running, so a test's answer reaches the
    // one on top.
    run.outer = g_running;
    g_running = &run;
    gtk_widget_show(run.dialog);
    gtk_window_present(GTK_WINDOW(run.dialog));

    bool chosen = false;
    int quitCode = 0;
    bool quit = false;
    // Goes round again only when the user declines to replace a file; the other outcomes leave the
    // loop.
    for (;;) {
        quit = RunUntilAnswered(run, quitCode);
        if (quit || run.response != GTK_RESPONSE_ACCEPT || !Collect(run, result))
            break;
        if (request.mode == FileChooserMode::Save) {
            // A name typed without an extension gets the default one; the chooser only asked about
            // replacing the name as typed, so a file under the completed name is asked about here.
            std::u16string typed = result.paths.front();
            result.paths.front() = WithDefaultExtension(typed, request.defaultExtension);
            std::string full = Utf8(result.paths.front());
            if (request.confirmOverwrite && result.paths.front() != typed && FileExists(full) &&
                !ConfirmReplace(run.dialog, full)) {
                // Without this the message loop would return at once with the old answer and ask
                // the same question again.
                run.done = false;
                continue;
            }
        }
        chosen = true;
        break;
    }

    // The timer holds the address of run, so it must not fire after this function has returned.
    if (run.pollSource)
        g_source_remove(run.pollSource);
    g_running = run.outer;
    // Removes the four handlers together, found by their shared data pointer, so that tearing the
    // dialog down calls none of them.
    g_signal_handlers_disconnect_by_data(run.dialog, &run);
    // The chooser lets go of the pane before the pane's window goes.
    if (run.pane)
        gtk_file_chooser_set_preview_widget(ChooserOf(run), nullptr);
    DestroyFileChooserPane(run.pane);
    gtk_widget_destroy(run.dialog);
    // Posted only after the chooser is gone, so the outer loop receives it and not the one above.
    if (quit)
        PostQuitMessage(quitCode);
    // A declined replacement leaves paths from Collect in result; they are cleared so that a
    // cancelled chooser returns none.
    if (!chosen)
        result = FileChooserResult{};
    return chosen;
}

// Tells whether the dialog now reports the very files the test wants, whatever their order.
bool SelectionShowsAnswer(RunningChooser& run)
{
    GtkFileChooser* chooser = ChooserOf(run);
    std::vector<std::string> shown;
    bool several = run.request->mode == FileChooserMode::Open && run.request->multipleFiles;
    if (several) {
        GSList* names = gtk_file_chooser_get_filenames(chooser);
        for (GSList* n = names; n; n = n->next)
            shown.emplace_back(static_cast<const char*>(n->data));
        g_slist_free_full(names, g_free);
    } else if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
        shown.emplace_back(name);
        g_free(name);
    }
    // A copy is sorted, because SelectAnswer takes the first entry of run.expected and that should
    // stay the caller's first path.
    std::vector<std::string> expected = run.expected;
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    return shown == expected;
}

// Puts a test's answer into the chooser the way a user's clicks would leave it.
void SelectAnswer(RunningChooser& run)
{
    // At least one expected path is required, as front is read at once; AnswerRunningChooser turns
    // an empty list into a cancel before coming here.
    GtkFileChooser* chooser = ChooserOf(run);
    const std::string& first = run.expected.front();
    std::string folder = DirectoryOf(first);
    switch (run.request->mode) {
    case FileChooserMode::Save:
        if (!folder.empty())
            gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        gtk_file_chooser_set_current_name(chooser, BaseOf(first).c_str());
        break;
    case FileChooserMode::Folder:
        gtk_file_chooser_set_filename(chooser, first.c_str());
        break;
    case FileChooserMode::Open: {
        if (run.expected.size() == 1) {
            gtk_file_chooser_set_filename(chooser, first.c_str());
            break;
        }
        // Several files: the user goes to their folder and selects everything it shows (each
        // file selected through the chooser's interface would replace the one before).
        gchar* current = gtk_file_chooser_get_current_folder(chooser);
        // If the chooser is in another folder, this call merely goes there, and a later poll finds
        // it in place and selects the files.
        bool there = current && folder == current;
        g_free(current);
        if (there)
            gtk_file_chooser_select_all(chooser);
        else if (!folder.empty())
            gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        break;
    }
    }
}

gboolean ConfirmWhenShown(gpointer data)
{
    auto* run = static_cast<RunningChooser*>(data);
    constexpr int kRetryEvery = 25;
    // The count rises only while the answer is not shown. At the 250th miss the test fails and the
    // code below confirms with whatever is selected.
    if (!SelectionShowsAnswer(*run) && ++run->polls < kAnswerPolls) {
        // Several files are selected anew at each poll, as the folder may still be filling. A
        // single file is set again every 25 polls, about twice a second, to give the chooser time
        // to load it.
        if (run->expected.size() > 1 || run->polls % kRetryEvery == 0)
            SelectAnswer(*run);
        return G_SOURCE_CONTINUE;
    }
    // Cleared before answering, since the source ends with this call and Present must not remove
    // it a second time.
    run->pollSource = 0;
    gtk_dialog_response(GTK_DIALOG(run->dialog), GTK_RESPONSE_ACCEPT);
    return G_SOURCE_REMOVE;
}

} // namespace

std::unique_ptr<FileChooserPresenter> MakeChooserPresenter()
{
    return std::make_unique<ChooserPresenter>();
}

bool AnswerRunningChooser(const std::vector<std::u16string>& paths, bool accept)
{
    RunningChooser* run = g_running;
    // A chooser already answered but not yet taken down counts as none.
    if (!run || run->done)
        return false;
    if (!accept || paths.empty()) {
        // An accepted answer without paths is treated as cancelling.
        gtk_dialog_response(GTK_DIALOG(run->dialog), GTK_RESPONSE_CANCEL);
        return true;
    }
    run->expected.clear();
    for (const std::u16string& p : paths)
        run->expected.push_back(Utf8(p));
    // Where one file is all that can be chosen, the paths after the first are dropped, or the
    // comparison could not succeed.
    if (run->request->mode != FileChooserMode::Open || !run->request->multipleFiles)
        run->expected.resize(1);
    SelectAnswer(*run);
    // The chooser reads folders in the background: confirm once it shows the answer.
    run->polls = 0;
    // A second answer while the timer runs reuses it; the poll count was reset, so it gets the
    // full waiting time.
    if (!run->pollSource)
        run->pollSource = g_timeout_add(kAnswerPollMs, ConfirmWhenShown, run);
    return true;
}

} // namespace nubogtk
