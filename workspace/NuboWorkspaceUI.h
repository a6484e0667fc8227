#pragma once
// The main window: one object of CZR_NuboWorkspaceDialog, built from dialog 750 with menu 657.
// CZR_NuboWorkspaceUI holds the document, the bars and the menus, runs the initialisation stages
// when the window is created, offers every command id to its handlers in a fixed order and writes
// the preferences back at the orderly close. Operations that other parts of the program will fill
// are declared here with their final names; until then they do nothing (see the note at each body).
// User-interface thread only.

#include "core/FilePath.h"
#include "core/NuboRecentProjects.h"
#include "core/Printer.h"
#include "ui/controls/NuboRecentProjectsMenu.h"
#include "canvas/options/NuboFontMenu.h"
#include "core/WideStringBuffer.h"
#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/objects/NuboObjectResultDialog.h"
#include "dialogs/preferences/NuboPreferencesHost.h"
#include "operations/trace/TraceParams.h"
#include "ui/controls/Menu.h"
#include "ui/controls/PanelControlsHost.h"
#include "ui/framework/Dialog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

class CZR_NuboDocument;
class CZR_NuboLog;
class CZR_NuboQuickbarUI;
class CZR_NuboStatusBarUI;
class CZR_NuboControlMatUI;
class CZR_NuboFooterUI4;
class CZR_NuboToolsPanel;
class CZR_NuboObject;
class CZR_NuboClipboard;
class CZR_NuboSelection;
class CZR_Clipboard;
class CZR_NuboZorpReader;
class CZR_NuboAutoSave;
class CZR_UndoAction_Nubo;
class CZR_UndoManager_Nubo;
class NuboUndoRecorder;
class CZR_NuboCutterCatalogue;
class CopyDataServer;
class CZR_NuboLocalNetworkCommand;
class CZR_NuboLocalNetworkCommandParser;
class CZR_NuboLocalNetworkCommand_CutJob;
class CZR_NuboWorkspaceLayout;
class CZR_NuboPropertiesUI4;
class CZR_NuboPropSideBarUI;
class CZR_NuboPropertiesSectionUI4Layers;
class CZR_NuboPropertiesSectionUI4Hints;
class CZR_NuboCutter;
class CZR_NuboCutJob;
class CZR_NuboCutPass;
class CZR_NuboCutUI;
class CZR_NuboDevice;
class CZR_NuboPage;
class CZR_NuboProgress;
class CZR_NuboProgressDialog;
class CZR_NuboSelection;
class CZR_NuboGraphicsContext;
class CZR_NuboFont;
class CZR_NuboGlyphAttr;
class CZR_NuboChooseFileUI;
class CZR_NuboChooseFolderUI;
class CZR_NuboSaveFileUI;
class CZR_FileDialogResult;
class CZR_NuboBatchFcmDialog;
struct NuboSelectionRect;
struct CZR_NuboImageRenderOptions;
struct NuboPrintJob;
struct SystemReportSources;

// One entry of the design library as the main window places it: a design (kinds 3 and 5) builds
// its objects as one group, a project (kind 4) names its file. The design library supplies them.
class CZR_NuboLibraryEntry {
public:
    virtual ~CZR_NuboLibraryEntry() = default;
    virtual int GetKind() const = 0;
    // The design's objects as one group; none when they cannot be built.
    virtual std::unique_ptr<CZR_NuboObject> BuildObjects() = 0;
    virtual FilePath GetProjectPath() const = 0;
};
// The entries chosen in the library, in the order they are placed (not owned).
using NuboLibraryEntries = std::map<int, CZR_NuboLibraryEntry*>;
// What a library view hands the window: kind 1 carries its chosen entries.
struct NuboLibraryChoice {
    int kind = 0;
    const NuboLibraryEntries* entries = nullptr;
};

// The placement bits of entry index of count placed in one row: 0x100 the first (at the canvas's
// centre), 0x200 a later one, 0x400 while more follow; always 0x1 (placed as a copy).
uint32_t LibraryEntryPlacementBits(size_t index, size_t count);

// The flags the boolean commands pass: 1 (the result takes the inputs' place), with 2 (refit as
// curves) when the preference "auto_simplify" is set.
uint32_t BooleanCommandFlags(bool autoSimplify);

// The templates of the effect dialogs by effect kind (1 to 15) and of the image filter dialogs by
// filter kind (1 to 4); 0 for a kind that has no dialog.
unsigned EffectDialogTemplate(int kind);
unsigned ImageFilterDialogTemplate(int kind);

// Version of the program, as the splash screen and the start-up log show it.
inline constexpr int kNuboVersionMajor = 4;
inline constexpr int kNuboVersionMinor = 57;

// Dialog and menu resources of the main window.
inline constexpr unsigned kWorkspaceTemplate = 750;
inline constexpr unsigned kWorkspaceMenu = 657;
inline constexpr unsigned kPageContextMenu = 260;

// First ids of the command ranges built at run time.
inline constexpr int kRecentCommandFirst = 5000;
inline constexpr int kWorkspaceCommandFirst = 6000;
inline constexpr int kPageCommandFirst = 6500;
inline constexpr int kCutterCommandFirst = 6600;
inline constexpr int kMatPresetCommandFirst = 6900;
inline constexpr int kFontCommandFirst = 7000;
inline constexpr int kCustomMatCommand = 33200;
inline constexpr int kCustomMaterialCommand = 33237;

// Private messages of the main window.
inline constexpr UINT kUpdaterShutdownMessage = 32823;
// A print job's finishing thread could not hand the job over (the window tells the user).
inline constexpr UINT kPrintFailedMessage = 32824;
// WM_COPYDATA kinds another copy of the program sends.
inline constexpr ULONG_PTR kCopyDataImportName = 1000;
inline constexpr ULONG_PTR kCopyDataOpenPath = 1002;

// What a fixed command id reaches; the argument is the operation's own (a size id, a flag).
enum class WorkspaceOp : uint16_t {
    None,
    // Handled without effect (the operation is empty in this window).
    Nothing,
    // Only the canvas is redrawn.
    RedrawCanvas,
    NewProject,
    OpenProject,
    SaveProject,
    SaveProjectAs,
    Import,
    PlaceImage,
    TraceImage,
    Export,
    SendToOlderProduct,
    BatchConvert,
    StoreLogin,
    CutWith,
    PrintAndCut,
    LaserCutPreview,
    CutterSettings,
    ManageCutters,
    LaserCalibration,
    OriginCalibration,
    LoadMat,
    ToggleLoadMat,
    Preview,
    AddPage,
    DeletePage,
    PageProperties,
    EditCommand, // clipboard, selection, undo (the argument is the id)
    TransformCommand, // transform, align, arrange, duplicate (the argument is the id)
    PathCommand, // booleans and path edits (the argument is the id)
    TextCommand,
    EffectCommand, // the argument is the id
    ObjectCommand, // group, visibility, lock (the argument is the id)
    LayerCommand, // the layers section (the argument is the id)
    ZoomIn,
    ZoomOut,
    ZoomSelection,
    FitToWindow,
    ActualSize,
    SnapCommand, // the argument is the id
    ViewCommand, // outlines, rulers, grid, cake circles, ruler units (the argument is the id)
    ShapesLibrary,
    TabletConnection,
    SyncLibrary,
    DialogCommand, // weeding, 3D extrude, project info, path details ... (the argument is the id)
    Preferences,
    // The dialog's own switch.
    Help,
    About,
    WebPage, // forums, tutorials, support (the argument is the id)
    SystemInformation,
    InstallDriver,
    CheckForUpdates,
    SetLanguage, // the argument is the id of the language item
    Exit,
    PasteInPlace,
    PasteAutoFill,
    ChooseMatSize, // the argument is the id
    ChooseMatOrientation, // the argument is the id
    ChooseMaterialSize, // the argument is the id
    ChooseWorkspace, // 0 basic, 1 advanced
    SaveWorkspace,
    ManageWorkspaces,
    LibraryWindow,
    ChooseTextSize, // the argument is the id (33019 "Other...")
    FlipPrintOutlines,
    LoadFontFile,
    InstallLibraryFile,
    Print,
    PrintSetup,
    NodeCommand, // the argument is the id
    DeleteSelection,
    PageMenu,
};

struct WorkspaceCommandEntry {
    int id;
    WorkspaceOp op;
    int argument;
};

// The fixed ids of the base switch and of the dialog's own switch, in id order.
const std::vector<WorkspaceCommandEntry>& GetBaseCommandTable();
const std::vector<WorkspaceCommandEntry>& GetDialogCommandTable();
// The entry of id in a table, or null.
const WorkspaceCommandEntry* FindCommandEntry(const std::vector<WorkspaceCommandEntry>& table, int id);

// The string-table text of the tooltip of a tool id; 0 for none.
unsigned GetTooltipStringId(int toolId);

// Mat sizes of the "Mat Size" and "Material Size" items (1/1000 inch; across, along).
bool GetMatSizeOfCommand(int id, int32_t& across, int32_t& along);
bool GetMaterialSizeOfCommand(int id, int32_t& width, int32_t& height);
// The file's extension in lower case, without the dot.
std::u16string LowerExtension(const FilePath& path);
// Whether the extension is one of the list.
bool IsOneOf(const std::u16string& extension, std::initializer_list<std::u16string_view> list);
// Whether the file's extension names a project of a version from first to last (the project
// files' one extension table).
bool IsProjectOfVersion(const FilePath& path, int first, int last);
// Only a regular file is handed to a reader: a folder, a FIFO or a device would fail it or block it.
bool IsRegularFile(const FilePath& path);
// The canvas's orientation flags for the document's mat: 2 (turned) or 1 (as set).
int CanvasOrientationFlags(const CZR_NuboDocument& document);
// The "Material Size" item whose size the document's material has; 0 for none.
int FindMaterialSizeCommand(int32_t width, int32_t height);
// The "Mat Size" item of the document's mat; 0 for none.
int FindMatSizeCommand(int32_t width, int32_t height);

class CZR_NuboWorkspaceUI : public CZR_Dialog,
                            public CZR_NuboPreferencesHost,
                            public PanelControlsHost,
                            public CZR_NuboFxDialogHost {
public:
    CZR_NuboWorkspaceUI();
    ~CZR_NuboWorkspaceUI() override;

    // The one main window, or null.
    static CZR_NuboWorkspaceUI* GetWorkspace();

    // ---- CZR_NuboPreferencesHost
    HWND GetWindow() override { return m_window; }
    void ApplyPreferences() override;
    void RedrawCanvas(int flags) override;
    int GetDocumentUnit() override;
    uint32_t GetMatPreviewFlags() override;
    void SetCanvasPreviewFlags(uint32_t flags) override;
    void EndPreviewMode(bool destroy) override;
    void RebuildWorkspaceMenu() override;

    // ---- Messages
    bool PreTranslateMessage(const DialogMessage& message) override;
    bool OnInitDialog() override;
    bool OnClose() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // The dialog base hands over each dropped file in name order.
    void OnDropFile(const FilePath& path, int x, int y) override { OnFileDropped(path, x, y); }
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnNotify(int id, NMHDR* header) override;
    bool OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
    // Sees every message of the window first; never consumes it.
    virtual bool FilterMessage(const DialogMessage& message);

    // ---- Command dispatch
    // The base switch: the range handlers, then the fixed ids. True when handled.
    virtual bool OnBaseCommand(int id);
    virtual bool OnCutterMenuCommand(int id);
    virtual bool OnPageMenuCommand(int id);
    virtual bool OnMatPresetCommand(int id);
    const WideStringBuffer& GetCurrentMatPresetName() const { return m_currentMatPresetName; }
    virtual bool OnFourthRangeCommand(int id);
    virtual bool OnWorkspaceLayoutCommand(int id);
    virtual bool OnFontMenuCommand(int id);
    // Runs the operation a table entry names; true when handled.
    virtual bool Perform(const WorkspaceCommandEntry& entry);
    // Runs the named operation of an entry; false for the entries Perform serves itself.
    bool RunCommandOperation(const WorkspaceCommandEntry& entry);

    // ---- Initialisation and close
    virtual bool InitPaths(CZR_NuboLog* log);
    virtual bool CheckStartupSwitches(CZR_NuboLog* log);
    virtual bool LoadLibraries(CZR_NuboLog* log);
    // The closing steps of initialisation: menus, recent projects, font menu, a new document, crash
    // recovery, the layout of "current_workspace" (with the last mat when remembered), the snap and
    // material checks, the default font; the start-up log ends. True.
    virtual bool FinishInit();
    // The folders and libraries loaded again without a log, then the menus. True.
    virtual bool ReloadData();
    // The canvas, the cutter's menu item, cut area and panel, and the layout of "current_workspace"
    // (the mat as it is). True.
    virtual bool RefreshWorkspace();
    // Moves the preset files of an older installation's shared folder into the user's own.
    void MoveOldPresets(CZR_NuboLog* log);
    virtual bool InitMenusAndItems();
    virtual void BindMenuBar();
    virtual void AdjustMenuItems();
    virtual void RebuildCutterMenu();
    virtual void ApplyActiveCutter();
    // The window's title: string 1096 followed by the document's title ("Untitled" without one).
    virtual void UpdateTitle();
    // The window's title as the text stands; the desktop's title bar follows at once.
    virtual void SetTitle(const char16_t* text);
    virtual void ShowSplashText(unsigned stringId);
    void ShowSplashLiteral(const char16_t* text);
    virtual void CloseMainWindow(bool postQuit);
    // Sets up the updater: its callbacks and the update feed of the installed edition.
    virtual void StartUpdater();
    // Asked by the updater before it shuts the program down; runs on the user-interface thread.
    virtual bool CanShutdownForUpdate();

    // ---- Documents
    // Open flags: 1 a new unnamed project, 2 read into the current document (an insert), 4 ask
    // the save question first (OpenPath only), 8 with 2 the library's read mode.
    // A project is read into a fresh document that replaces the current one only when the read
    // succeeds; true when it was read and applied (or the required-files question was shown).
    virtual bool OpenProjectFile(const FilePath& path, int flags);
    virtual bool ImportSvgFile(const FilePath& path);
    virtual bool OpenPath(const FilePath& path, int flags);
    // Puts the path at the front of the window's recent projects and rebuilds their sub-menu; true.
    virtual bool AddRecentProject(const FilePath& path);
    // The window's recent projects become the saved ones (newest first); true.
    virtual bool LoadRecentProjects();
    // Pending actions: 1 open chooser, 2 open the path, 3 exit, 4 new, 5 question only, 6 and 7
    // close the document. True when the save question was shown.
    virtual bool RequestDocumentAction(int action, const FilePath* path, int flags);
    // 2 Cancel, 6 Yes (save, then the pending action), anything else runs the pending action.
    virtual void OnSaveChangesAnswer(int button);
    virtual void RunPendingAction();
    // Missing images and fonts, title, recent list, mat and material of a project just read; true.
    virtual bool ApplyReadProject(std::unique_ptr<CZR_NuboZorpReader> reader, int flags);
    // The two halves of ApplyReadProject, on the reader and open flags the window holds for the
    // project being opened: the missing images and fonts, then the rest (the reader goes).
    virtual void ResolveMissingFiles();
    virtual bool FinishOpenedProject();
    virtual void OnRequiredFilesAnswer(int button, std::unique_ptr<CZR_NuboZorpReader> reader, int flags);
    // Save flags: 1 a copy (path kept), 4 write mode 7, 0x20 adds 4 to the write mode.
    virtual bool SaveProjectFile(const FilePath& path, uint32_t flags);
    virtual bool NewDocument();
    virtual void ResetDocument(int flags);
    // Removes the current document from the document list: the one before it (or the new first)
    // becomes current; the last one gives way to a fresh document.
    virtual bool CloseDocument();
    // The document's mat, material, orientation and units become the preferences' last ones.
    void StoreLastMat();
    // The open chooser (project files); true when a chosen project was opened.
    virtual bool ChooseProjectToOpen();
    // The save chooser with the proposed name; true when the project was saved there.
    virtual bool ChooseProjectToSave(const char16_t* defaultName, const char16_t* defaultExtension);
    // By extension: projects are inserted, SVG and the other formats imported, PNG traced for print
    // and cut; the import's result, false for any other extension.
    virtual bool ImportFile(const FilePath& path);
    virtual bool PlaceImageFile(const FilePath& path);
    // A partner site's design archive unpacked into that site's download folder (in a folder
    // named after the archive when its entries share no root); false for any other archive.
    virtual bool ImportDesignArchive(const FilePath& archive);
    // Placement flags: 1 a clone, 0x20 at (0, 0), 0x40 at the canvas's placement point, 0x100 at
    // (x, y) starting a row, 0x200 next to the row so far, 0x80 no undo step of its own, 0x400 no
    // redraw. Takes the object over; false without a page or object.
    virtual bool AddObjectToPage(std::unique_ptr<CZR_NuboObject> object, uint32_t flags, double x, double y);
    // Whether edits were made since the last save (or Undo went back past it).
    bool IsDocumentModified() const { return m_editsSinceSave != 0; }
    // The trace dialog's settings, kept for the window's life (the mode also over a restart), and
    // the copy the dialog takes when it loads them ("Restore Settings" goes back to it).
    CZR_TraceParams traceParams;
    CZR_TraceParams initialParams;
    int GetPendingAction() const { return m_pendingAction; }
    int GetAnswerState() const { return m_answerState; }

    // Yes removes the document and opens its file again; any other answer shows a new document.
    virtual void OnRevertAnswer(int button);
    // Yes: a document whose file is gone, or never was, gives way to a new one.
    virtual void OnFileMissingAnswer(int button);
    // The split bar's and the properties side bar's rectangles, in that order (empty while the
    // window has no such panels).
    virtual void GetPanelRects(RECT out[2]);
    // Draws a picture of the file (an SVG's objects, a project's preview, a raster picture) fitted
    // into the rectangle of the target; false when there is nothing to draw.
    virtual bool DrawFilePreview(const FilePath& path, CZR_NuboGraphicsContext& target, const RECT& rect);
    // The design-library entries, in key order: designs are placed in a row from the canvas's
    // centre, projects inserted. False without a list.
    virtual bool AddLibraryEntries(const NuboLibraryEntries* entries);
    // A project inserted into the current document (with place: the library's read mode); true
    // when it was inserted.
    virtual bool OpenPathForLibrary(const FilePath& path, bool place);
    // The picture traced into a shape and placed (flags 1: grouped with the picture, print and cut).
    virtual bool TraceImageFile(const FilePath& path, int flags);
    // Imports of the other formats; false when nothing was placed.
    virtual bool ImportPdfFirstPage(const FilePath& path);
    virtual bool ImportGsdFile(const FilePath& path);
    virtual bool ImportFcmFile(const FilePath& path);
    // A file of two or more pages asks for its page first; true also when that choice is cancelled.
    virtual bool ImportPdfFile(const FilePath& path);
    virtual bool ImportEpsFile(const FilePath& path);
    virtual bool ImportAiFile(const FilePath& path);
    virtual bool ImportDxfFile(const FilePath& path);
    virtual bool ImportDigiFile(const FilePath& path);
    virtual bool ImportWpcFile(const FilePath& path);
    // The one refusal of the imports: an error box saying nothing could be imported from the file.
    // Shown by the import entry points (the import command, drops) when a file gives nothing.
    virtual void ReportImportFailure(const FilePath& path);
    // A plot file keeps the position it gives its shapes (no placement flag).
    virtual bool ImportPltFile(const FilePath& path);
    // The raster importers, once per program: one registry, tried in this order when a file's
    // extension names none of them.
    virtual void RegisterMediaImporters();
    // What the export chooser gave (format codes 0 SVG, 1 BMP, 2 JPEG, 3 PNG, 4 TIFF, 5 FCM, 6 plot
    // file): the format's options dialog, then the write. False when a write failed (said in a
    // message box); true when it was written, cancelled or nothing was chosen. Export flag bit 0
    // writes the page's tile layout into an SVG file.
    virtual bool ExportChosenFile(const CZR_FileDialogResult& chosen, int format, int exportFlags = 0);
    // The current page as a plot file; true also when its options are cancelled.
    virtual bool ExportPlt(const FilePath& path);

    // ---- Choosers: new objects bound to the window; the caller runs and deletes them.
    virtual std::unique_ptr<CZR_NuboChooseFileUI> NewChooseFileUI();
    virtual std::unique_ptr<CZR_NuboChooseFolderUI> NewChooseFolderUI();
    virtual std::unique_ptr<CZR_NuboSaveFileUI> NewSaveFileUI();
    // Where Save As and Export open: the folder last chosen, else the current project's own, else
    // the user's projects folder; empty when none of them is there.
    FilePath GetFileChooserFolder() const;
    // The folder of a file the user chose, for the next chooser.
    void RememberChosenFolder(const FilePath& file);
    // A finished design download handed to the library window; its answer.
    // The design library is not part of this program: nothing takes the item; false.
    virtual bool NotifyDownloadFinished(void* item);

    // ---- Crash recovery
    // Offers the pages that ended runs auto-saved; nothing happens when there are none.
    virtual void CheckRecovery();
    // Yes reads each set into a document (the first into the current one); every answer clears
    // the folders the auto-save listed.
    virtual void RecoverPages(int button, CZR_NuboAutoSave& autoSave, const std::vector<FilePath>& indexFiles);
    // The auto-save the window asks (tests give their own).
    virtual std::unique_ptr<CZR_NuboAutoSave> NewAutoSave();
    // A clean exit: every document's history and auto-save files go, with their folders.
    void DeleteHistoryFiles();
    size_t GetOtherDocumentCount() const { return m_otherDocuments.size(); }

    // ---- The document list: the current document (m_document) has its place among the others.
    // Makes document index current and shows it with its own path, title and history; the
    // current index or one out of range changes nothing.
    virtual void SelectDocument(int index);
    // The move rule of MovePage on the document list, without an auto-save; false when nothing moved.
    virtual bool MoveDocument(long from, long to);
    size_t GetDocumentCount() const { return m_document ? m_otherDocuments.size() + 1 : 0; }
    size_t GetCurrentDocumentIndex() const { return m_currentDocumentIndex; }
    // Document index of the list, or null.
    CZR_NuboDocument* GetListedDocument(size_t index) const;

    // ---- Undo
    // A new step labelled from the string table, or null without a document.
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned labelId, int flags) override;
    // A step that changed the document: counted for the save question and handed to the history.
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder> action) override;
    CZR_UndoManager_Nubo* GetUndoManager() const { return m_undoManager.get(); }
    // The current document's manager, made when it has none yet (bound to the document).
    CZR_UndoManager_Nubo* EnsureUndoManager();
    // The manager of document index of the list (counted with the current one), made when
    // missing; none past the list.
    CZR_UndoManager_Nubo* GetListedUndoManager(size_t index);
    // Undo, Redo, Cut, Copy and the Paste items follow the history, the selection and the clipboard.
    virtual void UpdateEditMenuState();
    // Whether the window's clipboard holds objects to paste.
    virtual bool HasClipboardObjects();
    // Undo and Redo with their labels, enabled while the history has a step to offer.
    virtual void UpdateUndoRedoMenu();
    // The Edit, Object, Path and Layer items that depend on the current page's selection.
    virtual void UpdateSelectionMenus();
    // Each enabler grays or enables its Edit items and the matching quick bar button; the Paste
    // items need a current page besides.
    virtual void EnableUndo(bool enable);
    virtual void EnableRedo(bool enable);
    virtual void EnableCut(bool enable);
    virtual void EnableCopy(bool enable);
    virtual void EnablePaste(bool enable);
    virtual void SetUndoAvailable(bool flag);
    virtual void SetRedoAvailable(bool flag);
    // Whole-menu states; active counts only with a document that has a current page.
    virtual void EnableFileMenu(bool active);
    virtual void EnableEditMenu(bool active);
    virtual void EnablePageMenu(bool active);
    virtual void EnableTextMenu(bool active);
    virtual void EnableViewMenu(bool active);
    virtual void EnableCutterMenu(bool active);
    virtual void EnableWindowMenu(bool active);
    // The items of the menu bar that depend on the selection given (null: nothing selected).
    virtual void UpdateObjectMenus(bool active, const CZR_NuboSelection* selection);
    virtual void UpdatePathMenus(bool active, const CZR_NuboSelection* selection);
    // The boolean and path items of another menu (a context menu) by the current page's selection.
    virtual void UpdatePathMenuItems(HMENU menu);
    virtual void UpdateLayerMenus();
    // The check marks of the align and distribute references, from the preferences.
    virtual void UpdateAlignModeChecks();
    virtual void UpdateDistributeModeChecks();
    // Refreshes the font lists when forced or when the project's fonts changed since the last look.
    virtual void RefreshFontListsIfChanged(bool force);
    // The font lists by the kinds the font manager answers.
    static constexpr int kInstalledFontList = 0, kProjectFontList = 2;
    // The Text section shows the font manager's list of that kind again, when it shows that kind.
    void RefreshTextSectionFonts(int kind);
    bool HasCurrentPage() const;
    // The window's object clipboard and its access to the system clipboard (made on first use).
    CZR_NuboClipboard& GetObjectClipboard();
    CZR_Clipboard& GetSystemClipboard();
    // The page items of "Page" (6500 + index) follow the document's pages, the current one checked.
    virtual void RebuildPagesMenu();
    // The user's custom mat presets as items 6900 + n of "Mat Size", then "Custom Size...".
    virtual void RebuildMatSizeMenu();
    // Yes deletes the current page (the last page gives way to a new empty one).
    virtual void OnDeletePageAnswer(int button);
    // From above to: the page ends at to; from below: it ends before the page at to (to may be
    // the page count). False when nothing was asked to move or the auto-save did not write.
    virtual bool MovePage(long from, long to);

    // ---- Mat, material, view
    virtual void SetMatSize(int32_t across, int32_t along);
    // The canvas takes the mat (inches); bit 0 redraws it at once, bit 1 then fits it to the window.
    // The size checks and the scroll ranges follow, both scroll positions go back to 0.
    virtual void SetCanvasMatSize(double along, double across, int changeFlags);
    // The canvas takes the material (1/1000 inch), redrawn at once when asked; the checks follow.
    virtual void SetCanvasMaterialSize(int32_t width, int32_t height, bool redraw);
    // A fixed "Mat Size" item's size (any other id: the current size again) through SetMatSize.
    virtual void SetMatSizeCommand(int id);
    // 33195 landscape, 33196 portrait, any other id the current orientation, applied to the view.
    virtual void SetOrientationCommand(int id);
    // Cancel keeps the orientation; Yes turns the objects with the mat, any other answer the mat only.
    virtual void OnOrientationAnswer(int button, int orientation);
    virtual void ChooseMatSize(int id);
    virtual void ChooseMaterialSize(int id);
    // "Custom..." of the mat and material sizes: the two size dialogs, run modally.
    virtual int ShowCustomMatSizeDialog();
    virtual int ShowCustomMaterialSizeDialog();
    // The radio marks of "Mat Size" and "Material Size" (null: the window's own sub-menus).
    virtual void UpdateMatSizeChecks(HMENU menu = nullptr);
    virtual void UpdateMaterialSizeChecks(HMENU menu = nullptr);
    virtual void SelectPage(int index);
    virtual bool SelectTool(int tool, bool fit);
    // Negative positions are taken as 0.
    virtual void SetScrollPosition(int horizontal, int vertical);
    virtual void GetScrollPosition(int& horizontal, int& vertical);
    // The largest scroll positions; the scroll bars take them as their range.
    virtual void SetScrollRange(int horizontal, int vertical);
    void GetScrollRange(int& horizontal, int& vertical) const
    {
        horizontal = m_scrollRangeX;
        vertical = m_scrollRangeY;
    }
    // A scroll bar's request (SB_LINEUP ... SB_BOTTOM) moves the view; a wheel notch or an arrow
    // of the bar moves it by the line step.
    static constexpr int kScrollLinePixels = 40;
    void ScrollByBar(bool horizontal, int request, int trackPosition);
    // The scroll ranges follow the canvas's extent.
    virtual void UpdateCanvasExtent();
    virtual void ForwardToCanvas(bool horizontal, int position);
    // A factor in 0.01 < z <= 100 becomes the document's; any other re-zooms the canvas about
    // (x, y) at the stored one and answers false.
    virtual bool SetZoom(double factor, double x, double y);
    bool Zoom(double factor, double x, double y) { return SetZoom(factor, x, y); }
    // SetZoom, then the status bar shows the zoom.
    virtual bool ZoomAt(double factor, double x, double y);
    // The mat layer repainted, then the objects.
    virtual void RedrawMat();
    // The canvas takes the document's units with the orientation; the unit and snap marks follow.
    virtual void ApplyMatTypeToCanvas();
    // One step from the document's zoom about the canvas centre; 0 is actual size.
    void ZoomStep(double step);
    // Cancel keeps the orientation; Yes turns the objects with the mat.
    virtual void OnRotateObjectsAnswer(int button, int orientation);
    // The check marks, the canvas and the view follow the document's orientation.
    virtual void ApplyMatOrientation();
    // Each side limited to the mat's; false (nothing changed) when a side is then under an inch.
    virtual bool SetMaterialSizeWithinMat(int32_t width, int32_t height);
    virtual void FitToWindow();

    // ---- Status bar
    virtual void SetStatusText(const char16_t* text);
    // The tool's name in the status bar's message field: its status text, else the name the tool
    // bar gives it.
    void ShowToolName(int tool);
    void SetStatusMessageF(const char16_t* format, ...);
    virtual void ShowCursorPosition(double x, double y);
    virtual void SaveStatusMessage();
    virtual void RestoreStatusMessage();

    // ---- Language
    // "<Default>" (33400) follows the language of the user's messages; the code is kept and a
    // restart asked for once the language resources switched.
    virtual bool SetLanguage(int id);
    // Where the support report reads the system's files (tests give a fixture tree).
    virtual SystemReportSources GetSystemReportSources();

    // ---- Accessors
    CZR_NuboDocument* GetDocument() const { return m_document.get(); }
    CZR_NuboQuickbarUI* GetQuickbar() const { return m_quickbar; }
    CZR_NuboStatusBarUI* GetStatusBar() const { return m_statusBar; }
    virtual CZR_NuboControlMatUI* GetCanvas() { return nullptr; }
    // The tool bar and the tool options bar; null where the window has none.
    virtual CZR_NuboToolsPanel* GetToolBar() { return nullptr; }
    virtual CZR_NuboFooterUI4* GetOptionsBar() { return nullptr; }
    // The properties panel, its side bar and the split bar between mat and panel; null where the
    // window has none.
    virtual CZR_NuboPropertiesUI4* GetPropertiesPanel() { return nullptr; }
    virtual CZR_NuboPropSideBarUI* GetPropertiesSideBar() { return nullptr; }
    virtual CZR_Control* GetPropertiesSplitBar() { return nullptr; }
    // The Layers and Hints sections of the properties panel; null where the window has none.
    CZR_NuboPropertiesSectionUI4Layers* GetLayersSection();
    CZR_NuboPropertiesSectionUI4Hints* GetHintsSection();
    // The Hints section shows a page (kImportHintsPage for the import command).
    static constexpr int kImportHintsPage = 10;
    void ShowHintsPage(int page);
    // The layers panel reads its rows again and repaints them; with top it scrolls to the first.
    virtual void RefreshLayersPanel(bool top);
    // Runs "Layer Properties" (template 298) for the layer, or for the selection without one;
    // nothing when neither is there.
    virtual void ShowLayerPropertiesDialog(CZR_NuboObject* layer);
    // The layers panel's delete button: the selection goes as one step, then the panels and the
    // canvas follow.
    virtual void DeleteSelectionFromLayers();
    // "Delete Current Layer": the Delete key handed to the canvas.
    virtual void DeleteCurrentLayer();
    // A change without an undo step of its own (layers shown, hidden, locked): closing must ask.
    void MarkDocumentModified() { ++m_editsSinceSave; }
    // The options bar's zoom section shows the document's zoom.
    void UpdateZoomReadout();
    // After undo and redo: the tool bar shows the document's tool, the options bar the selection.
    void FollowToolAfterHistoryStep();
    // The options bar's shown section follows the selection.
    void UpdateOptionsBarFromSelection(CZR_NuboSelection* selection);
    HMENU GetMenuBar() const { return m_menuBar; }
    CZR_Menu& GetCutterMenu() { return m_cutterMenu; }
    CZR_Menu& GetPageContextMenu() { return m_pageContext; }
    CZR_NuboFontMenu& GetFontMenu() { return m_fontMenu; }
    int GetCutterMenuSize() const { return m_cutterMenuSize; }
    int GetPageMenuSize() const { return m_pageMenuSize; }
    CZR_NuboRecentProjects& GetRecentProjects() { return m_recentProjects.GetList(); }
    CZR_Menu& GetRecentProjectsMenu() { return m_recentProjects.GetSubmenu(); }
    bool IsInitialised() const { return m_initialised; }

    // ---- Cutting: the Cutter menu's commands, the runners of the cut flow's dialogs and the cut
    // flow's callbacks (NuboWorkspaceCut.cpp)
    // The Cutter menu's entries of the command table; true, as every taken id.
    bool PerformCutCommand(const WorkspaceCommandEntry& entry);
    virtual bool CutWith();
    virtual bool CutWithCutter(CZR_NuboCutter* cutter);
    virtual bool PrintAndCut();
    virtual bool LaserCutPreview();
    virtual bool ShowCutterSettings();
    virtual bool ManageCutters();
    virtual bool CalibrateLaser();
    virtual bool CalibrateOrigin();
    virtual bool LoadMat(bool load);
    virtual bool ToggleMat();
    // Each runs the dialog modally over the main window and deletes it; false for no dialog.
    virtual bool RunCutSettingsDialog(CZR_Dialog* dialog);
    // "Print and Cut" of the cutters that find the marks themselves; the end code goes to the cut flow.
    virtual bool RunPrintAndCutDialog864(CZR_Dialog* dialog);
    // The same from another template (Pazzles 860, Silhouette 556).
    virtual bool RunPrintAndCutDialogFrom(CZR_Dialog* dialog, unsigned templateId);
    virtual bool RunCutterSettingsDialog(CZR_Dialog* dialog, CZR_NuboCutter* cutter);
    virtual bool RunTestCutDialog(CZR_Dialog* dialog, CZR_NuboCutter* cutter);
    virtual bool RunCutterManagerDialog(CZR_Dialog* dialog);
    // The controller dialogs: print-and-cut (527), laser calibration (455), the laser values
    // (461, back to print-and-cut; B: unless the flow is a calibration), set origin (886) and
    // replace tool (911). Each hands the end code to the cut flow.
    virtual bool RunPrintAndCutDialog527(CZR_Dialog* dialog);
    // The KNK Force camera wizards (928); the end code goes to the cut flow.
    virtual bool RunKnkForcePrintAndCutDialog(CZR_Dialog* dialog);
    virtual bool RunCalibrateLaserDialog(CZR_Dialog* dialog);
    virtual bool RunLaserValuesDialog(CZR_Dialog* dialog);
    virtual bool RunLaserValuesDialogB(CZR_Dialog* dialog);
    // The laser values from another template (the KNK Zing Orbit's 938), back to print-and-cut.
    virtual bool RunLaserValuesDialogFrom(CZR_Dialog* dialog, unsigned templateId);
    virtual bool RunSetOriginDialog(CZR_Dialog* dialog);
    virtual bool RunReplaceToolDialog(CZR_Dialog* dialog);
    int RunControllerDialog(CZR_Dialog* dialog, unsigned templateId, int context);
    virtual bool OnCutDone3();
    virtual int PrepareCutPass(int cookie, CZR_NuboDocument* document, CZR_NuboPage* page, CZR_NuboCutPass* pass);
    virtual void OnCutStarting() {}
    virtual void OnCutEnded() {}
    virtual bool PrepareCutJob(CZR_NuboCutter* cutter, CZR_NuboCutJob* job, double a, double b, double c, double d,
                               int* cookie, int* result);
    virtual void ReportCutResult(int brand, int code, HWND owner);
    virtual void ShowCutterNotFound(int brand, HWND owner);
    virtual void ShowCutterNotFoundDefault(HWND owner);
    virtual bool ShowCutPreview(bool showNodes);
    virtual void EnterPreviewMode();
    virtual void LeavePreviewMode(bool destroyWindow);
    // The current cutter of the user's list, or null.
    CZR_NuboCutter* GetActiveCutter();
    virtual CZR_NuboCutUI* GetCutUI();
    virtual CZR_NuboProgressDialog* GetCutProgressDialog() const;
    virtual void SetCutProgressDialog(std::unique_ptr<CZR_NuboProgressDialog> dialog);
    virtual CZR_NuboProgress* GetCutProgress() const;
    // Whether the cut progress window offers Pause.
    bool cutPauseAllowed = false;

    // Listens for what another copy hands over (path empty: the per-user socket); false when it
    // cannot (another copy listens).
    bool StartCopyDataServer(const std::string& path = {});
    void StopCopyDataServer();

    // ---- The companion app's remote cut (WorkspaceRemote.cpp)
    // Hooks the parser and the local-network server up to this window; with start, starts the
    // server (not when a pass is required and none is set). False when it was asked to start and
    // did not.
    virtual bool SetupRemoteCut(bool start);
    // Unhooks and stops the server when it is this window's.
    void StopRemoteCut();
    static int OnRemoteConnect(void* window);
    static int OnRemoteData(const uint8_t* bytes, int32_t length, void* window);
    static void OnRemoteCommand(std::unique_ptr<CZR_NuboLocalNetworkCommand> command, void* window);
    // Whether the current peer passed the pairing (reset for every new peer).
    bool IsRemotePaired() const { return m_remotePaired; }
    // Asks the user whether a job of a peer that has not paired may cut, naming its address and
    // the job; the answer holds for that address until the window closes.
    bool ConfirmUnpairedJob(const CZR_NuboLocalNetworkCommand_CutJob& job);

    // ---- Preferences and menu state
    // Copies the preferences into the window and into the drawing, snap and font settings of the
    // document layer; first is set once at start-up, when the last mat is restored as well.
    virtual void ApplyPreferences(bool first);
    // The check marks of "Ruler Units" follow the document's units.
    virtual void UpdateRulerUnitChecks();
    // The window's print settings (the system's default printer from start-up on).
    virtual CZR_Printer& GetPrinter();

    // ---- Commands on documents, files, printing and help; each lives in the Workspace<Menu>.cpp
    // file of its menu.
    // Documents and files
    virtual bool NewProject();
    virtual bool OpenProject();
    virtual bool SaveProject();
    virtual bool SaveProjectAs();
    virtual void OnFileDropped(const FilePath& path, int x, int y);
    virtual bool Import(FilePath* out);
    // Brings one file into the current page as File > Import does by its extension (a project is
    // opened into it); what gave nothing is said. False when nothing came in.
    bool ImportFileOfKind(const FilePath& path);
    virtual bool PlaceImage();
    // "Trace Image" on the selected picture or a chosen file; false.
    virtual bool ShowTraceDialog();
    virtual bool ShowExportDialog(int kind);
    virtual bool SendToOlderProduct();
    virtual bool BatchConvertFcm();
    // The store's sign-in (as the design library's items and drops below) says that the design
    // library is not part of this program; false.
    virtual bool ShowPublishSignIn(int mode);
    // The one message of every design-library item, button and drop.
    virtual void ShowDesignLibraryNotice();
    virtual bool LoadFontFile();
    // Reads the file as a font and adds it to the process's fonts; false when it is no font.
    virtual bool InstallFontFile(const FilePath& path);
    // The installed-font lists read again, then the font menu; true.
    virtual bool ReloadFonts();
    // The start-up's font lists: the holder of the open documents (made when there is none) loads
    // the available fonts once, and the project readers resolve names against them.
    void LoadAvailableFonts();
    // The font menu lists the document's fonts as items 7000 + n.
    virtual void LoadFontMenu();
    const FilePathList& GetAddedFontFiles() const { return m_addedFontFiles; }
    // A chosen library file copied into the library folder (replacing one of its name); true.
    virtual bool AddLibraryFile();
    virtual bool Print(CZR_NuboDocument* document);
    // The print dialog with its three boxes and the marks' bounds check, then PrintPage; true when
    // the dialog ran (printed or cancelled), false while a job is still being sent.
    virtual bool RunPrintDialog(CZR_NuboDocument* document, uint32_t flags);
    // The current page of the print document on the job's queue; the job then finishes on a thread
    // the window owns. False without a job or when the page could not be drawn.
    virtual bool PrintPage(std::unique_ptr<NuboPrintJob> job, uint32_t flags);
    // Whether the design to be printed lies inside the paper's printable area; when it does not, the
    // user is asked (printing it as it is, cut off at the paper's edge, or not at all). True: print.
    virtual bool DesignFitsPaper(const CZR_NuboDocument& document, CZR_NuboPage& page, const NuboPrintJob& job,
                                 uint32_t flags);
    // Whether a print job is still being finished.
    bool IsPrintJobPending() const;
    // Waits for a print job still being finished.
    void WaitForPrintJob();
    // Runs on the finishing thread once the page has gone to the print queue, before the job is
    // cleared; touches nothing of the window.
    virtual void PrintJobFinishing() {}
    // Tells the user which queue refused the last job, or which file could not be written, and why.
    void ReportPrintFailure();
    // Export by extension (svg, svgz, jpg, png, bmp, tiff); false for any other extension and when
    // the file could not be written (the user is told).
    virtual bool ExportToFile(const FilePath& path, const CZR_NuboImageRenderOptions& options, uint32_t flags);
    // The current page as SVG at 90 dots per inch when the preference svg_dpi is 1, else 72.
    virtual bool ExportSvgFile(const FilePath& path);
    // Runs the batch dialog modally from its template, without an owner.
    virtual void RunBatchFcmDialog(CZR_NuboBatchFcmDialog& dialog);
    // A library view's choice: kind 1 places its entries; anything else is refused.
    virtual bool OnLibraryEntriesChosen(const NuboLibraryChoice* choice, int a, int b);
    // Help, web and diagnostics
    virtual bool OpenHelpPage();
    virtual bool OpenForumPage();
    virtual bool OpenTutorialsPage();
    virtual bool OpenSupportPage();
    virtual bool InstallDriver();
    virtual bool ShowAbout();
    virtual bool WriteSystemInfo();
    virtual bool CheckForUpdates();
    // Preferences, fonts and text size
    virtual bool ShowPreferences(int page);
    // 33030 to 33039 the sizes 1 to 10, 33019 "Other..." the font size dialog; a selection of
    // texts takes the size as one step.
    virtual void ChooseTextSize(int id);
    // The text options show the size; the text tools make new texts at it.
    virtual void SetTextSize(double size);
    double GetTextSize() const { return m_textSize; }
    // The window's glyph attributes are taken from the selected texts.
    virtual void SetGlyphAttributes(CZR_NuboSelection* selection);
    // The properties panel refreshes its sections.
    virtual void UpdatePropertySections();
    // Every panel shows the document as it is now: the properties sections and the layers rows.
    // Sent after each recorded step, undo and redo, and whenever another document is shown; the
    // layers rows must not outlive objects an undo has replaced.
    virtual void ShowDocumentInPanels();
    // Empty texts of an all-text selection go as one step; then the panels and menus follow the
    // selection (flags 1: the layers panel as well).
    void OnSelectionChanged(CZR_NuboSelection* selection, int flags) override;
    virtual void ShowFontPreviewDialog();
    virtual void ApplyFont(int fontIndex, int flags);
    // Typing: a glyph of the character in the current attributes into the text being edited, or
    // into a new text at the insertion point of the kind the tool number asks for; one "Add text"
    // step. False when the glyph cannot be made or there is no page.
    virtual bool AddGlyph(int character, int tool);
    // The selected characters, else the one before (backspace) or after the caret; one "Delete
    // text" step when anything went. False without a page.
    virtual bool DeleteTextAtCursor(bool backspace);
    // The selected text made to read text: the characters both share at the start and at the end
    // stay, the ones between are replaced, as one "Add text" step. Without a selected text a new
    // text of the characters. Control codes (but line breaks) and lone surrogates are left out, and
    // no more than kMaxTypedCharacters characters come in at once. False without a page.
    virtual bool UpdateGlyphs(const WideStringBuffer& text);
    static constexpr size_t kMaxTypedCharacters = 1024;
    // The characters of the selected text, those outside 33 to 125 as "_"; false without one.
    virtual bool GetSelectedTextString(WideStringBuffer& out);
    // The font (copied; null does nothing) becomes the current text font.
    virtual void SetGlyphFont(const CZR_NuboFont* font);
    // The font at the index of the installed list goes to the selected texts (flags 8: as one
    // "Select font" step) and becomes the current text font; flags 1, 0x10 or 4 refresh the panels.
    virtual void SetTextFont(const CZR_NuboFont* font, int index, int flags);
    // The current text attributes: copied with no mixed marks, or taken from glyphs with them.
    virtual void SetCurrentTextAttributes(const CZR_NuboGlyphAttr& attributes);
    virtual void TakeTextAttributesFromGlyphs(const CZR_NuboGlyphAttr& attributes);
    // The empty texts of an all-text selection go as one "Delete text" step; true when the
    // selection is empty afterwards.
    bool RemoveEmptySelectedTexts(CZR_NuboSelection* selection);
    // The favourites list (the fonts added to the program); the index changed, negative when
    // nothing did.
    virtual int AddFavoriteFont(const CZR_NuboFont* font);
    virtual int RemoveFavoriteFont(const CZR_NuboFont* font);
    // For each font the open document uses that is not installed, the Missing Font dialog; the
    // texts then take the replacements chosen.
    virtual void ResolveMissingFonts();
    // Pages
    virtual void AddPage();
    virtual void DeletePage();
    virtual void ShowPageProperties();
    // ---- PanelControlsHost (the page bar and the layer list)
    CZR_NuboPage* GetCurrentPage() override;
    // DeletePage: asks, then deletes the current page on Yes.
    void AskDeletePage() override;
    // The page dialog for the current page.
    void EditPage() override;
    // The page menu button (1131): add, delete, or one of the pages.
    virtual void ShowPageMenu();
    // Clipboard, selection, undo
    virtual bool Undo();
    virtual bool Redo();
    virtual bool Cut();
    virtual bool Copy();
    virtual bool Paste();
    virtual bool PasteInPlace();
    virtual void SelectAll();
    virtual void DeselectAll();
    virtual bool DeleteSelection();
    // The number of objects selected on the current page.
    virtual int GetSelectionSize();
    // Transform, align, arrange
    virtual void ShowDuplicateDialog();
    virtual void ShowRotatedDuplicateDialog();
    virtual void ShowMoveDialog();
    virtual void ShowRotateDialog();
    virtual void ShowScaleDialog();
    virtual void FlipHorizontal();
    virtual void FlipVertical();
    virtual void AutoFit();
    virtual void PasteAutoFill();
    virtual void BringToFront();
    virtual void BringForward();
    virtual void SendBackward();
    virtual void SendToBack();
    virtual void SetAlignToPage();
    virtual void SetAlignToSelection();
    virtual void AlignLeft();
    virtual void AlignRight();
    virtual void AlignTop();
    virtual void AlignBottom();
    virtual void AlignCenters();
    virtual void AlignHorizontalCenter();
    virtual void AlignVerticalCenter();
    virtual void SetDistributeToPage();
    virtual void SetDistributeToSelection();
    virtual void SetDistributeToSelectionBelow();
    virtual void DistributeLeft();
    virtual void DistributeRight();
    virtual void DistributeCenterHorizontally();
    virtual void DistributeSpaceHorizontally();
    virtual void DistributeTop();
    virtual void DistributeBottom();
    virtual void DistributeCenterVertically();
    virtual void DistributeSpaceVertically();
    // Paths and nodes
    virtual void ConvertToPath();
    virtual void BreakApart();
    virtual void Merge();
    virtual void ShowSimplifyDialog();
    virtual void Union();
    virtual void Intersection();
    virtual void Exclude();
    virtual void FrontMinusBack();
    virtual void BackMinusFront();
    virtual void ReversePath();
    virtual void SplitPath();
    virtual void ClosePath();
    virtual void JoinPaths();
    // The selected paths' leaf objects gathered after the layer transforms were applied; no step.
    virtual void UnjoinPaths();
    // The selected objects' outlines become filled shapes, as one "Stroke to path" step.
    virtual void StrokeToPath();
    virtual void ShowPathOffsetDialog();
    virtual void ConvertNodesToCorner();
    virtual void ConvertNodesToCusp();
    virtual void ConvertNodesToSmooth();
    virtual void ConvertNodesToSymmetric();
    // Effects and image filters
    virtual void Show3dRotate();
    virtual void ShowArch();
    virtual void ShowBarrelDistortion();
    virtual void ShowBulge();
    virtual void ShowPerspective();
    virtual void ShowRandomEdge();
    virtual void ShowSphericalMap();
    virtual void ShowTitleCrawl();
    virtual void ShowCanned();
    virtual void ShowWave();
    virtual void ShowWrapper();
    virtual void ShowLatticeDialog();
    virtual void ShowShadowLayerDialog();
    virtual void ShowRhinestoneDialog();
    virtual void ShowLineFillDialog();
    virtual void ShowPierceDialog();
    // Whether every selected outline is short enough for a shadow, line fill or lattice to be built
    // around it (a longer one would get none); tells the user once when one is not.
    bool SelectionFitsEffects();
    virtual void ShowKnockoutDialog();
    virtual void ShowObjectOnPathDialog();
    virtual void ShowTilingDialog();
    virtual void ShowPuzzleGenerator();
    virtual void RemoveEffects();
    virtual void ShowBlackWhiteFilter();
    virtual void ShowGrayscaleFilter();
    virtual void ShowHalftoneFilter();
    virtual void ShowBrightnessFilter();
    // Dialogs of the main window
    virtual void ShowWeeding();
    virtual void ShowExtrude();
    virtual void ShowProjectInfo();
    virtual void ShowPathDetails();
    virtual void ShowScanCut();
    // Groups, visibility, snapping
    virtual void Group();
    virtual void Ungroup();
    virtual void HideSelection();
    virtual void HideAll();
    virtual void ShowAll();
    virtual void LockSelection();
    virtual void LockAll();
    virtual void UnlockAll();
    // Clip groups of the selection, each as one "Group" step.
    virtual void ReleaseClip();
    virtual void MakeClipPath();
    virtual void MakeClipMask();
    // The selected texts become plain shapes, as one "Text to path" step.
    virtual void TextToPath();
    virtual void ShowSendLayerDialog();
    virtual void ToggleSnapToGrid();
    virtual void ToggleSnapToObjects();
    virtual void ToggleSnapToCenters();
    virtual void ToggleSnapToSubLayers();
    virtual void ToggleSnapToGuides();
    // The current page's guides: shown or hidden (new pages follow), locked or unlocked, deleted.
    virtual void SetGuidesVisible(bool visible);
    virtual void SetGuidesLocked(bool locked);
    virtual void ClearGuides();

    // ---- Dialog factories: each makes its dialog for the window (with the current page or its
    // selection where it needs them) or answers none (without a page, or while the dialog is not
    // part of the program). The caller owns the dialog and hands it to its runner.
    virtual std::unique_ptr<CZR_Dialog> NewMoveDialog();
    virtual std::unique_ptr<CZR_Dialog> NewRotateDialog();
    virtual std::unique_ptr<CZR_Dialog> NewScaleDialog();
    virtual std::unique_ptr<CZR_Dialog> NewDuplicateDialog();
    virtual std::unique_ptr<CZR_Dialog> NewRotatedDuplicateDialog();
    virtual std::unique_ptr<CZR_Dialog> NewSimplifyDialog();
    virtual std::unique_ptr<CZR_Dialog> NewPathOffsetDialog();
    virtual std::unique_ptr<CZR_Dialog> NewLatticeDialog();
    virtual std::unique_ptr<CZR_Dialog> NewRhinestoneDialog();
    virtual std::unique_ptr<CZR_Dialog> NewShadowLayerDialog();
    virtual std::unique_ptr<CZR_Dialog> NewLineFillDialog();
    virtual std::unique_ptr<CZR_Dialog> NewPierceDialog();
    virtual std::unique_ptr<CZR_Dialog> NewKnockoutDialog();
    virtual std::unique_ptr<CZR_Dialog> NewObjectOnPathDialog();
    virtual std::unique_ptr<CZR_Dialog> NewTilingDialog();
    virtual std::unique_ptr<CZR_Dialog> NewPuzzleGeneratorDialog();
    // The effect dialog of an effect kind (1 to 15) and the image filter dialog of a filter kind.
    virtual std::unique_ptr<CZR_Dialog> NewEffectDialog(int kind);
    virtual std::unique_ptr<CZR_Dialog> NewImageFilterDialog(int kind);
    virtual std::unique_ptr<NuboObjectResultDialog> NewWeedDialog();
    virtual std::unique_ptr<CZR_Dialog> NewExtrudeDialog();
    virtual std::unique_ptr<CZR_Dialog> NewPathDetailDialog();
    virtual std::unique_ptr<CZR_Dialog> NewScanCutDialog();
    virtual std::unique_ptr<CZR_Dialog> NewSendLayerDialog();
    // The page properties of page number (counted from 0) of the current document; -1 adds a page.
    virtual std::unique_ptr<CZR_Dialog> NewPageDialog(int pageNumber);

    // ---- Dialog runners: nothing for none (0); else the dialog runs modally over the main window
    // from its template with its context number and is deleted. The code it ended with.
    int RunDialogTemplate(std::unique_ptr<CZR_Dialog> dialog, unsigned templateId, LONG_PTR context);
    virtual int RunMoveDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunRotateDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunScaleDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunDuplicateDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunRotatedDuplicateDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunSimplifyDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunPathOffsetDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunLatticeDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunRhinestoneDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunShadowLayerDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunLineFillDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunPierceDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunKnockoutDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunObjectOnPathDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunTilingDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunScanCutDialog(std::unique_ptr<CZR_Dialog> dialog);
    virtual int RunPageDialog(std::unique_ptr<CZR_Dialog> dialog);
    // By the kind the dialog was made for; a kind without a template is not run.
    virtual int RunEffectDialog(std::unique_ptr<CZR_Dialog> dialog, int kind);
    virtual int RunImageFilterDialog(std::unique_ptr<CZR_Dialog> dialog, int kind);
    virtual void UpdateSnapMenu();
    // The layers section of the properties panel takes the layer commands (the argument is the id).
    virtual void ForwardToLayersSection(int id);
    // View, zoom, window layout
    virtual void ZoomIn();
    virtual void ZoomOut();
    virtual void ZoomSelection();
    virtual void ActualSize();
    virtual void ToggleOutlinesOnly();
    virtual void ToggleRulers();
    virtual void ToggleGrid();
    // The preferences at their grid page; the canvas is redrawn when the grid shows.
    virtual void ShowGridOptions();
    virtual void ToggleMatCakeCircles();
    virtual void ChooseRulerUnits(int id);
    virtual void ChooseMatOrientation(int id);
    virtual void ToggleLibraryWindow();
    virtual void ChooseWorkspace(int id);
    virtual void SaveWorkspace();
    virtual void ManageWorkspaces();
    virtual void ApplyWorkspaceLayout(CZR_NuboWorkspaceLayout* layout);
    // Inches, portrait, the window across the work area above the library band.
    virtual void ShowBasicWorkspace();
    virtual void ShowAdvancedWorkspace();
    // The document's mat and the window's place into the layout.
    virtual void CaptureWorkspaceLayout(CZR_NuboWorkspaceLayout& layout);
    virtual void OpenTabletConnection();
    virtual bool SyncMyLibrary(int unused);

    // One line into the start-up log while it is open (the text layer's font lines come here).
    void WriteStartupLog(const char* line);
    // This process's own sub-folder of the temporary "Assets" folder; another copy has its own.
    static bool GetProcessAssetsFolder(FilePath& out);

    // The start-up log file on the desktop.
    static bool GetStartupLogPath(FilePath& out);

protected:
    // The quick bar button (a CZR_NuboQuickbarUI::Button) that mirrors an Edit item.
    void EnableQuickbarButton(int button, bool enable);
    // The Object and Path items after Undo or Redo changed the page under the selection.
    void UpdateMenusAfterHistoryStep();
    // The private marker on the system clipboard while the object clipboard holds objects.
    void MarkClipboardObjects();
    // The object clipboard into the page as one step; offset moves each paste further.
    bool PasteObjects(bool offset);
    // The edit-command pattern of the Object, Path and Layer commands: with a current page (and,
    // with needSelection, something selected) the tools finish their edit when finishTool, the
    // change counter starts at 0 and a step labelled from the string table begins (beginFlags 1
    // snapshots the page); transforms keeps the selected objects' matrices first and records them
    // as the step's items. The step is pushed when the edit changed something, else dropped.
    // True when it was pushed.
    struct EditStep {
        unsigned label = 0;
        uint32_t beginFlags = 0;
        bool finishTool = false;
        bool transforms = false;
        bool needSelection = true;
        // A snapshot step whose edit changes only the layers holding the selection (and adds
        // layers): recorded as those layers before and after it when it can be, which costs a
        // few layers instead of the whole page twice.
        bool asLayers = false;
    };
    bool RunEditStep(const EditStep& step, const std::function<void(CZR_NuboPage&)>& edit);
    // A step begun, edited by the caller, then pushed when the change counter moved (ended with
    // endFlags) or dropped; true when pushed. With undoUnchanged, a step that changed nothing is
    // still undone, as a snapshot step is, to take back what getting ready touched.
    bool FinishEditStep(std::unique_ptr<NuboUndoRecorder> action, uint32_t endFlags, bool undoUnchanged = false);
    // The page's text (or a text made for the first character) gains the character at its caret
    // inside the caller's step; false when the glyph cannot be made.
    bool AddGlyphInStep(int character, int tool, NuboUndoRecorder* action);
    // The Align and Distribute commands: the selection's bounds (inches) handed to the operation.
    void AlignSelection(void (CZR_NuboSelection::*align)(const NuboSelectionRect&), bool both);
    void DistributeSelection(void (CZR_NuboSelection::*distribute)(const NuboSelectionRect&, uint32_t));
    // The arrange commands: the operation on each selected object (in selection order).
    void ArrangeSelection(unsigned label, void (CZR_NuboObject::*arrange)());
    void ArrangeSelection(unsigned label, const std::function<void(CZR_NuboPage&)>& arrange);
    // The boolean commands: the result of the selection selected, one step; none leaves no step.
    void RunBoolean(unsigned label, int kind);
    // The node-type commands: the selected nodes take type, one step when any changed.
    void ConvertSelectedNodes(unsigned label, int32_t type);
    // Hides or locks the selected objects (or with all, every object of the page); no step.
    void SetVisibilityOrLock(bool lock, bool value, bool all);
    // Run a launcher's dialog over the current page (or needing no page).
    void LaunchDialog(std::unique_ptr<CZR_Dialog> (CZR_NuboWorkspaceUI::*factory)(),
                      int (CZR_NuboWorkspaceUI::*runner)(std::unique_ptr<CZR_Dialog>), bool needPage = true);
    // The selected objects deleted as one labelled step; false when nothing was deleted.
    bool DeleteSelectedAsStep(unsigned label);
    // The two built-in layouts (0 basic, 1 advanced) share their arrangement.
    void ArrangeBuiltInWorkspace(int kind);
    // The check mark of Window > Workspace sits on the layout in use.
    void UpdateWorkspaceChecks();
    // The layout "current_workspace" names: 0 basic, 1 advanced, 100 + n the saved layout n, any
    // other value (or a saved layout that is not there) advanced. With restoreMat a built-in
    // layout takes the remembered mat as well.
    void ApplyCurrentWorkspace(bool restoreMat);
    // The last mat's orientation and units, when the preferences remember them; true when they did.
    bool RestoreRememberedMat();
    // The default font for new text, logged while the start-up log is open; its index, -1 for none.
    int SelectDefaultFont();
    // Writes one stage text to the start-up log when it is open.
    void LogStage(const char* text);
    // The stages that the window part adds: the controls, the bars, the layout.
    virtual void CreateWindowParts();
    // The start-up stages "Tools Panel" and "Footer": the tool bar and the tool options bar.
    virtual void CreateToolsPanel() {}
    virtual void CreateOptionsBar() {}
    // The start-up stages "Properties" and "Prop Splitter": the properties panel and its split bar.
    virtual void CreatePropertiesPanel() {}
    virtual void CreatePropertiesSplitter() {}
    virtual void LayoutWindowParts();
    // The cutter group of the user's list (made empty on first use).
    CZR_NuboCutterCatalogue* GetUserCutters();

    std::unique_ptr<CZR_NuboDocument> m_document;
    CZR_NuboQuickbarUI* m_quickbar = nullptr;
    CZR_NuboStatusBarUI* m_statusBar = nullptr;
    CZR_NuboRecentProjectsMenu m_recentProjects;
    HMENU m_menuBar = nullptr;
    // Sub-menus of the bar, bound by position.
    CZR_Menu m_fileMenu, m_editMenu, m_objectMenu, m_pathMenu, m_layerMenu, m_pageMenu, m_effectsMenu, m_textMenu,
        m_viewMenu, m_cutterBarMenu, m_windowMenu, m_helpMenu, m_workspaceMenu, m_transformMenu, m_arrangeMenu,
        m_alignMenu, m_distributeMenu, m_snapMenu, m_matSizeMenu, m_rulerUnitsMenu, m_sizeMenu,
        m_cutterMenu, m_materialSizeMenu, m_languageMenu, m_pageContext, m_spareMenu;
    // Text > Font: every installed font with its sample.
    CZR_NuboFontMenu m_fontMenu;
    WideStringBuffer m_undoText;
    WideStringBuffer m_redoText;
    // Why the import under way refused its file, when its importer said (a drawing too large to
    // place): told in place of the plain "nothing imported".
    std::u16string m_importRefusal;
    int m_cutterMenuFixed = 0;
    int m_cutterMenuSize = 0;
    int m_pageMenuFixed = 0;
    int m_pageMenuSize = 0;
    int m_matPresetMenuSize = 0;
    // The name of the custom mat preset chosen last from "Mat Size"; its item is checked while the
    // mat keeps that preset's size.
    WideStringBuffer m_currentMatPresetName;
    int m_workspaceMenuSize = 0;
    bool m_initialised = false;
    std::unique_ptr<CZR_NuboLog> m_log;
    FilePath m_logPath;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_scrollRangeX = 0;
    int m_scrollRangeY = 0;
    bool m_clipboardListening = false;
    std::unique_ptr<CopyDataServer> m_copyData;
    std::unique_ptr<CZR_NuboLocalNetworkCommandParser> m_remoteParser;
    bool m_remotePaired = false;
    // The user's answer for each peer address whose unpaired job was asked about, and whether the
    // question is up.
    std::map<std::string, bool> m_remotePeerAnswers;
    bool m_remoteAsking = false;
    CZR_Printer m_printer;
    // The print job being finished on its thread (WorkspacePrint.cpp); joined when the window goes.
    struct PrintState;
    struct PrintStateDeleter {
        void operator()(PrintState* state) const;
    };
    std::unique_ptr<PrintState, PrintStateDeleter> m_print;
    CZR_NuboDocument* m_printDocument = nullptr;
    // The cut flow's state: its controller, the progress window of the running cut, the mat
    // action and the cut preview mode (NuboWorkspaceCut.cpp).
    struct CutState;
    struct CutStateDeleter {
        void operator()(CutState* state) const;
    };
    std::unique_ptr<CutState, CutStateDeleter> m_cut;
    CutState& CutFlow();
    // The save question's state (see RequestDocumentAction).
    int m_pendingAction = 0;
    FilePath m_pendingPath;
    int m_pendingFlags = 0;
    int m_answerState = 7;
    // The documents whose save question the user answered No while the window is closing: the
    // close asks about every other changed document of the list before it ends.
    std::vector<const CZR_NuboDocument*> m_closeDeclined;
public:
    // What a document's project file on disk was when it was last read or written here.
    struct DiskState {
        std::string path;
        long long time = 0;
        uintmax_t size = 0;
    };
protected:
    std::map<const CZR_NuboDocument*, DiskState> m_diskStates;
    // Notes the current document's file as it is on disk now.
    void RememberDiskState();
    // Whether the save may replace path: asked when it is read-only or changed on disk since.
    bool MayReplaceOnDisk(const FilePath& path);
    // The first changed document of the list that a close has not asked about yet, or -1.
    long FindUnaskedModifiedDocument() const;
    // Document index of the list (counted with the current one) counts as changed.
    void MarkListedDocumentModified(size_t index);
    // The project being opened between ResolveMissingFiles and FinishOpenedProject.
    struct OpenReaderDeleter {
        void operator()(CZR_NuboZorpReader* reader) const;
    };
    std::unique_ptr<CZR_NuboZorpReader, OpenReaderDeleter> m_openReader;
    int m_openFlags = 0;
    // Edits pushed since the last save, less those undone; kept even while the history keeps
    // no steps, so the save question never lets an edit go unasked.
    int m_editsSinceSave = 0;
    // The user was told that the history could not record a step (a full disk).
    bool m_toldUndoUnavailable = false;
    std::unique_ptr<CZR_UndoManager_Nubo> m_undoManager;
    FilePath m_lastChosenFolder;
    // opf font files loaded into the program's own list.
    FilePathList m_addedFontFiles;
    // The title, menus, pages menu, canvas mat and material, rulers and tools follow the current
    // document; its path, title and history stay as they are.
    void ShowCurrentDocument();
    // A document of the list other than the current one, kept with its own history.
    struct ListedDocument {
        std::unique_ptr<CZR_NuboDocument> document;
        std::unique_ptr<CZR_UndoManager_Nubo> undoManager;
        int editsSinceSave = 0;
    };
    // The current document and its history leave for the list at its place; entry index of the
    // list (counted with the current one) takes over. The canvas's tools let go first.
    void SwapCurrentDocument(size_t index);
    // The documents of the list other than the current one, in list order; the current one sits
    // before entry m_currentDocumentIndex.
    std::vector<std::unique_ptr<ListedDocument>> m_otherDocuments;
    size_t m_currentDocumentIndex = 0;
    std::unique_ptr<CZR_NuboClipboard> m_objectClipboard;
    std::unique_ptr<CZR_Clipboard> m_systemClipboard;
    // The text size the text options show (ChooseTextSize).
    double m_textSize = 0;
    // The row AddObjectToPage lays objects out in (left, top, right, bottom; inches).
    double m_placementBox[4] = {0, 0, 0, 0};
    // Where a file dropped on the canvas goes: its top left corner at the drop, while it is read.
    bool m_hasDropPlace = false;
    double m_dropPlaceX = 0;
    double m_dropPlaceY = 0;
};

// The texts of the start-up log's system lines.
struct StartupSystemInfo {
    std::string systemName; // os-release's PRETTY_NAME
    int majorVersion = 0; // the kernel's
    int minorVersion = 0;
    double processorGhz = 0;
    long long memoryMiB = 0;
    std::string userName;
    std::string programPath;
    std::string programFolder;
};
StartupSystemInfo ReadStartupSystemInfo();

// The language item "<Default>" stands for: 33397 English, 33398 Spanish, 33399 Portuguese from
// the user's message locale, else 33400 itself (the program's own texts).
int DefaultLanguageCommand();

// The resolution of the page's SVG export for the preference svg_dpi: 90 for 1, else 72.
double SvgExportResolution(int svgDpi);
// The user unit of SVG import for the preference svg_dpi: 72, 90, 96, 100 or 300 for 0 to 4; an
// index no list item has counts as the default, the CSS inch (96).
double SvgImportResolutionFromPreference(int svgDpi);
