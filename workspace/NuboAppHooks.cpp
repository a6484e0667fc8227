/*
 * Takes the process from start to end in three steps that share the object from
 * GetNuboPreferences: the init hook fills it, the run hook reads the import folder and the update
 * switch from it, and the exit hook empties its lists. In the run hook the command line first
 * becomes a CommandLineAction, a plain value that opens nothing. That action goes either to a
 * running copy, which ends this one early, or to the main window once it is built. The version
 * check sits between these two points and can delay the window, but not stop it.
 */
#include "workspace/NuboAppHooks.h"

#include "project/NuboZorpReader.h"

#include "core/AppFolders.h"
#include "core/InstallConfig.h"
#include "core/NuboRecentProjects.h"
#include "core/RegistryKey.h"
#include "core/SystemInfo.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "cutters/CutterCatalogue.h"
#include "devices/drivers/DriverMakers.h"
#include "devices/net/LocalNetworkServer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/MatPreset.h"
#include "document/NuboDocument.h"
#include "document/NuboRhinestoneLibrary.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "platform/net/LocalMessageSocket.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "text/NuboFontManager.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/controls/FilterPanelRows.h"
#include "ui/controls/XAppSplashScreen.h"
#include "ui/framework/Application.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/LanguageResources.h"
#include "workspace/NuboUpdater.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <mutex>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kTempFolderError = 156;
constexpr unsigned kUpdateCaption = 170;
constexpr unsigned kUpdateNotice = 171;
// The longest the splash waits for the version server.
constexpr unsigned kVersionCheckWaitMs = 3000;

constexpr const char16_t* kMissingFileText = u"Nubovant cannot open \"%s\": there is no such file.";
constexpr const char16_t* kFolderText = u"Nubovant cannot open \"%s\": it is a folder, not a file.";
constexpr const char16_t* kUnknownKindText =
    u"Nubovant cannot open \"%s\": it is neither a project nor a kind of file that File > Import reads.";

// The media the edition's cutters take: the largest mat, in 1/1000 inch.
struct BundleMedia {
    // Matched against the bundle number given to ApplyBundleDefaults. A bundle without a row, such
    // as 6, leaves the largest mat size as it was.
    int bundle;
    int32_t width;
    int32_t length;
};
// In thousandths of an inch, so 72000 is 72 inches and 196850 is 196.85 inches, about 5 m.
constexpr BundleMedia kBundleMedia[] = {{1, 72050, 590560}, {2, 72000, 72000}, {4, 72000, 196850}};

// The grid of 100 mm with 5 subdivisions.
constexpr double kMetricGridInches = 3.937007874015748;
// Five parts of a 100 mm grid step are 20 mm each.
constexpr int32_t kMetricGridSubdivisions = 5;

// The text layer's font lines go into the start-up log while it is open.
void FontLogLine(const char* line)
{
    // The hook is installed by the init hook, before the run hook builds the workspace, so a line
    // that comes while there is no workspace is dropped here.
    if (CZR_NuboWorkspaceUI* workspace = CZR_NuboWorkspaceUI::GetWorkspace())
        workspace->WriteStartupLog(line);
}

// The main window is built: the splash goes and the main window comes, at once.
void EndSplash(HWND mainWindow)
{
    if (CZR_XAppSplashScreen* splash = CZR_XAppSplashScreen::GetCurrent())
        if (HWND window = splash->GetWindow()) {
            // Cleared before the window is destroyed, so that messages sent during the destruction
            // find no object pointer in the user data.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    if (!IsWindowVisible(mainWindow))
        ShowWindow(mainWindow, SW_SHOW);
    // Paints now instead of waiting for the message loop, which starts only after the command line
    // action has run and may have put up a box.
    UpdateWindow(mainWindow);
}

// Said once at start: without a usable settings store every change of the session would be lost
// without a word (stderr is not where a desktop user looks).
void TellUnusableSettingsStore()
{
    std::shared_ptr<nubo::reg::Store> store;
    // Success with a null store counts as unusable too.
    if (nubo::reg::Store::Default(store) == nubo::reg::ERROR_SUCCESS && store)
        return;
    std::string path;
    std::string reason;
    // Without a recorded path and reason there is nothing to tell, so the start goes on silently.
    if (!nubo::reg::Store::DefaultStoreFailure(path, reason))
        return;
    MessageBoxWithRequestText(std::make_unique<MessageBoxRequest>(nullptr, MB_OK | MB_ICONEXCLAMATION), u"Settings",
                              u"The settings store \"%s\" cannot be used (%s). Nubovant runs on its default "
                              u"settings, and nothing changed in this session is kept: not the preferences, the "
                              u"recent projects, the cutters or the last mat.",
                              Utf8ToUtf16(path).c_str(), Utf8ToUtf16(reason).c_str());
}

} // namespace

bool IsPlainBaseName(const std::u16string& name)
{
    // Two dots in a row are refused anywhere in the name, not just as a whole name: "my.file"
    // passes, "my..file" does not.
    if (name.empty() || name == u"." || name.find(u"..") != std::u16string::npos)
        return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c == 0)
            return false;
    return true;
}

bool IsProjectExtension(const std::u16string& extension)
{
    // Versions 1 to 4 open from the command line; version 5 files are not written by this program.
    const int32_t version = ProjectVersionOfExtension(extension);
    // Any other number means "not a project" to the callers, whatever ProjectVersionOfExtension
    // gives for an extension it does not know.
    return version >= 1 && version <= 4;
}

CommandLineAction ReadCommandLine(const std::vector<std::u16string>& arguments, const FilePath& importFolder)
{
    // Starts as Nothing, which is also the result for no arguments, for an unknown switch and for
    // a name or path that fails its check after a switch. Arguments after the second are ignored.
    CommandLineAction action;
    if (arguments.size() == 1) {
        // A double-click or a typed path: whatever cannot be opened is said, never an empty
        // window without a word.
        const std::u16string& text = arguments[0];
        // The path is built from c_str(), which ends at the first NUL, so a text with one inside
        // would be checked and opened as a different, shorter path.
        if (text.empty() || text.find(u'\0') != std::u16string::npos)
            return action;
        FilePath path(text.c_str());
        action.path = path;
        // Set ahead of the checks, so that each early return below needs to fill in just the
        // reason.
        action.kind = CommandLineAction::Refused;
        const size_t dot = text.find_last_of(u'.');
        const size_t slash = text.find_last_of(u"/\\");
        // A dot counts only after the last separator: "dir.v2/page" has its dot at 3 and its slash
        // at 6 and so no extension, while "dir.v2/page.svg" gives "svg".
        const std::u16string extension = (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
                                             ? std::u16string()
                                             : text.substr(dot + 1);
        const bool project = IsProjectExtension(extension);
        // The extension is judged before the disk is looked at, so a missing file of an unknown
        // kind is reported as an unknown kind. A folder named "x.svg" gets past this test and is
        // caught by the next one.
        if (!project && !IsImportExtension(extension)) {
            action.reason = kUnknownKindText;
            return action;
        }
        if (path.IsFolder()) {
            action.reason = kFolderText;
            return action;
        }
        if (!path.Exists()) {
            action.reason = kMissingFileText;
            return action;
        }
        action.kind = project ? CommandLineAction::OpenProject : CommandLineAction::ImportFile;
        action.reason = nullptr;
    } else if (arguments.size() >= 2) {
        // With "/i heart" the path becomes heart.svg in the import folder.
        if (arguments[0] == u"/i") {
            // Only a plain name: the file must stay inside the import folder.
            if (!IsPlainBaseName(arguments[1]))
                return action;
            action.kind = CommandLineAction::ImportSvg;
            action.path.Join((arguments[1] + u".svg").c_str(), importFolder.GetText());
        } else if (arguments[0] == u"/o") {
            if (arguments[1].find(u'\0') != std::u16string::npos)
                return action;
            // Neither the extension nor the file's existence is checked for "/o"; the path goes to
            // OpenPath as given.
            action.kind = CommandLineAction::OpenPath;
            action.path = FilePath(arguments[1].c_str());
        }
    }
    return action;
}

bool HandOverToRunningCopy(const CommandLineAction& action, const std::string& socketPath)
{
    std::u16string text;
    uint32_t kind = 0;
    switch (action.kind) {
    case CommandLineAction::OpenProject:
    case CommandLineAction::OpenPath:
    case CommandLineAction::ImportFile: {
        // The running copy has a working folder of its own: the path goes whole.
        std::error_code error;
        // The error_code overload reports failure without throwing. On failure this copy keeps the
        // action and runs it itself.
        const std::filesystem::path whole = std::filesystem::absolute(action.path.GetNativePath(), error);
        if (error)
            return false;
        text = Utf8ToUtf16(whole.string());
        kind = static_cast<uint32_t>(kCopyDataOpenPath);
        break;
    }
    case CommandLineAction::ImportSvg:
        // Just the name travels, not the folder, and it has its own kind number so that the
        // receiver can tell it from a whole path.
        text = action.path.GetFileName(false);
        kind = static_cast<uint32_t>(kCopyDataImportName);
        break;
    default:
        // Nothing and Refused stay with this copy: false lets the caller go on to its own main
        // window, where a refusal is then shown.
        return false;
    }
    if (text.empty())
        return false;
    const std::string path = socketPath.empty() ? LocalMessageSocketPath("copydata") : socketPath;
    if (path.empty())
        return false;
    // The terminator is part of the message and of its size in bytes: "ab" is sent as 3 units, 6
    // bytes.
    text.push_back(u'\0');
    return SendLocalMessage(path, kind, text.data(), text.size() * sizeof(char16_t));
}

void RunCommandLineAction(const CommandLineAction& action, CZR_NuboWorkspaceUI& workspace)
{
    switch (action.kind) {
    case CommandLineAction::OpenProject:
    case CommandLineAction::OpenPath:
        // Through the save question: a recovered page, unsaved, must not be replaced unasked.
        workspace.OpenPath(action.path, 4);
        break;
    case CommandLineAction::ImportFile:
        workspace.ImportFileOfKind(action.path);
        break;
    case CommandLineAction::Refused:
        // The reason is the format string itself and takes the path for its "%s". The box belongs
        // to the main window, so that window must exist by now.
        if (action.reason)
            MessageBoxWithRequestText(
                std::make_unique<MessageBoxRequest>(workspace.GetWindow(), MB_OK | MB_ICONEXCLAMATION),
                WideStringBuffer(kErrorCaption).GetText(), action.reason, action.path.GetText());
        break;
    case CommandLineAction::ImportSvg:
        workspace.ImportSvgFile(action.path);
        break;
    case CommandLineAction::Nothing:
        break;
    }
}

void ApplyBundleDefaults(int bundle, int installUnits, bool firstRun)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    // Independent of firstRun: the limit is set on every start of a listed bundle.
    for (const BundleMedia& media : kBundleMedia)
        if (media.bundle == bundle)
            SetLargestMatSize(media.width, media.length);
    // Gives the last mat and the last material the same size, in the units of the installation.
    auto lastSizes = [&prefs, installUnits] {
        prefs.last_mat_xu = 1654;
        prefs.last_mat_yu = 1169;
        prefs.last_material_wu = 1654;
        prefs.last_material_hu = 1169;
        prefs.last_mat_units = installUnits;
    };
    auto metricGrid = [&prefs] {
        prefs.user_grid_hdistance = kMetricGridInches;
        prefs.user_grid_hsubdivisions = kMetricGridSubdivisions;
    };
    switch (bundle) {
    case 1:
        if (firstRun) {
            prefs.last_mat_units = installUnits;
            prefs.simplify_thresh = 10;
        }
        break;
    case 2:
    case 4:
        if (firstRun) {
            lastSizes();
            metricGrid();
        }
        break;
    case 6:
        // Outside the firstRun test, so in this bundle the sizes loaded from the settings are
        // replaced on every start; the grid is set on the first one only.
        lastSizes();
        if (firstRun)
            metricGrid();
        break;
    default:
        break;
    }
}

// Shared by the worker and the waiting thread. The lock guards both flags, and newer means
// something only once done is true.
struct StartupVersionCheck::State {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool newer = false;
};

StartupVersionCheck::~StartupVersionCheck()
{
    // Destroying a std::thread that is still joinable ends the program, so the join must happen
    // here even when the answer came too late to be used.
    if (m_worker.joinable())
        m_worker.join();
}

bool StartupVersionCheck::Run(unsigned waitMs)
{
    // An existing state marks a check already started, so a second call does nothing. A call that
    // fails to read the address leaves it null and can be repeated; one that fails to start the
    // thread cannot.
    if (m_state)
        return false;
    CZR_NuboVersionCheck check;
    CZR_RegistryKey key;
    if (!key.CreateSettingsKey(nubo::reg::KEY_READ) || !check.LoadUpdateAddress(key))
        return false;
    m_state = std::make_shared<State>();
    try {
        // The worker holds its own copy of the check and a share of the state, so it uses no local
        // of Run, which may return first when the wait runs out.
        m_worker = std::thread([state = m_state, check]() mutable {
            // The request runs before the lock is taken; holding the lock during it would keep the
            // waiting thread from returning at its time limit.
            const bool newer = check.Run() && check.IsNewerVersionAvailable();
            std::lock_guard<std::mutex> hold(state->lock);
            state->newer = newer;
            state->done = true;
            state->finished.notify_all();
        });
    } catch (...) {
        return false; // no thread: no check
    }
    bool newer = false;
    {
        std::unique_lock<std::mutex> hold(m_state->lock);
        // The predicate covers an answer that arrives before the wait begins as well as a wake-up
        // without one. After the time limit done is still false, newer stays false and a late
        // answer shows no notice.
        m_state->finished.wait_for(hold, std::chrono::milliseconds(waitMs), [this] { return m_state->done; });
        newer = m_state->done && m_state->newer;
    }
    if (!newer)
        return false;
    const WideStringBuffer caption(kUpdateCaption);
    const WideStringBuffer text(kUpdateNotice);
    // The notice comes while the splash is up, which would hide it.
    XAppSplashAside aside;
    MessageBoxW(nullptr, text.GetText(), caption.GetText(), MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CZR_NuboAppInit(const char16_t*)
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    InstallControlDropListAccess();
    InstallFilterPanelRows();
    // A failure is reported and the start goes on. The box comes before a language bundle is
    // selected, so it cannot use the chosen language.
    if (!CreateProductTempFolder())
        MessageBoxError(nullptr, kErrorCaption, kTempFolderError, static_cast<int>(errno));
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    FilePath import;
    // On failure the preference keeps the value it had.
    if (import.SetInTempFolder(u"Import", true))
        prefs.importFolder = import;

    CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    // The layout must be set before CommonRoot is read for the setup folder below.
    folders.SetStandardLayout();
    FilePath setup;
    setup.Join(u"Setup", folders[CZR_NuboAppFolders::CommonRoot].GetText());

    FilePath installer;
    installer.SetInModuleFolder(u"Installer.xml");
    // Kept until the preferences are loaded; without a readable install configuration the bundle
    // defaults are skipped altogether.
    const bool configured = CZR_NuboInstallConfig::Read(installer);

    // The language code is read on its own, well before LoadFromRegistry, because the resource
    // module is chosen from it just below.
    prefs.ReadLanguageCode();
    FilePath setupLanguage;
    setupLanguage.Join(u"Setup_Lang.xml", setup.GetText());
    ApplySetupLanguageFile(setupLanguage);
    if (!SelectLanguageResources(prefs.lang_code.GetText())) {
        // The stored language ships no translation here: start in English, and say so rather than
        // leave the user wondering why the choice did nothing. The code stays for a later install.
        SelectLanguageResources(u"");
        MessageBoxWithRequestText(
            std::make_unique<MessageBoxRequest>(nullptr, MB_OK | MB_ICONINFORMATION), u"Language",
            u"No translation into the chosen language (%s) is installed. The program stays in English.",
            prefs.lang_code.GetText());
    }

    // Pictures are placed, traced and previewed through the raster importers.
    if (!GetMediaImporterRegistry())
        if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
            RegisterRasterImporters(*registry);
    StartCutterCatalogue();
    InstallDriverMakers();
    if (!GetCustomMatGroup())
        CreateCustomMatGroup();
    prefs.LoadFromRegistry();
    TellUnusableSettingsStore();
    // Comes after LoadFromRegistry, because values loaded later could overwrite these defaults and
    // first_run is taken from the same preferences.
    if (configured)
        ApplyBundleDefaults(InstallEdition, InstallUnits, prefs.first_run);
    ImportInstalledCutterList();
    // Stays installed until the exit hook sets it back to null.
    SetFontLogHook(FontLogLine);
    SetCursor(previous);
    return true;
}

void CZR_NuboAppRun(const char16_t* commandLine)
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    CZR_XAppSplashScreen splash{XAppSplashInfo{}};
    // The splash is optional: if it cannot be created, the start goes on without it.
    if (splash.CreateModeless(kSplashTemplate, nullptr)) {
        if (!IsWindowVisible(splash.GetWindow()))
            ShowWindow(splash.GetWindow(), SW_SHOW);
        splash.ShowPicture();
    }
    // Relies on the init hook having set the import folder, which "/i" names are joined to.
    const CommandLineAction action = ReadCommandLine(SplitCommandLine(commandLine), GetNuboPreferences().importFolder);
    // A second start with a file (a double-click while the program runs) hands the file to the
    // running copy, which opens or imports it; this copy then ends without a window of its own.
    if (HandOverToRunningCopy(action)) {
        SetCursor(previous);
        return;
    }
    // Placed after the hand-over, so a copy that is about to end sends no request. Declared before
    // the workspace, so its destructor, which may wait for the worker, runs after the workspace is
    // gone.
    StartupVersionCheck versionCheck;
    if (GetNuboPreferences().check_software_updates)
        versionCheck.Run(kVersionCheckWaitMs);

    CZR_NuboWorkspaceDialog workspace;
    if (!workspace.CreateModeless(kWorkspaceTemplate, nullptr)) {
        std::fprintf(stderr, "Nubovant could not create its main window.\n");
        if (splash.GetWindow())
            DestroyWindow(splash.GetWindow());
        SetCursor(previous);
        return;
    }
    HWND window = workspace.GetWindow();
    // Set back to null after the loop, before the window is destroyed, so that the target does not
    // name a dead window.
    SetAcceleratorTarget(window);
    EndSplash(window);

    // Started before this copy's own action, which may wait in a message box, so that copies
    // started meanwhile can already hand over their files.
    workspace.StartCopyDataServer();
    RunCommandLineAction(action, workspace);
    RunMessageLoop();
    // Stopped while the window may still exist, so that no handed-over file arrives for a window
    // that is being destroyed.
    workspace.StopCopyDataServer();
    SetAcceleratorTarget(nullptr);
    // Closing the window may already have destroyed it by the time the loop ends.
    if (IsWindow(window))
        DestroyWindow(window);
    SetCursor(previous);
}

void CZR_NuboAppExit()
{
    nubo::updater::Cleanup();
    DestroyLocalNetworkServers();
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.recentProjects.Clear();
    prefs.ClearWorkspaces();
    prefs.ClearFavoriteFonts();
    prefs.ClearSessionNames();
    // Ends the route from the text layer to FontLogLine.
    SetFontLogHook(nullptr);
    CZR_NuboRhinestoneLibrary::FreeRhinestoneSets();
    SetRhinestoneFileImporter(nullptr);
    // The counterpart of StartCutterCatalogue in the init hook, as the next call is for the
    // importer registry made there.
    StopCutterCatalogue();
    FreeMediaImporterRegistries();
}
