#include "workspace/NuboWorkspaceUI.h"

#include "workspace/NuboAppHooks.h"

#include "canvas/NuboControlMatUI.h"
#include "canvas/NuboToolsUI.h"
#include "canvas/options/NuboFooterActionSections.h"
#include "canvas/options/NuboFooterUI.h"
#include "core/AppFolders.h"
#include "core/Gradient.h"
#include "core/InstallConfig.h"
#include "core/RegistryKey.h"
#include "core/Resources.h"
#include "cutters/CutterCatalogue.h"
#include "devices/base/NuboLog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/LineStyle.h"
#include "document/MatPreset.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboRhinestoneLibrary.h"
#include "document/PenLibrary.h"
#include "document/services/DrawSettings.h"
#include "document/services/SnapGuides.h"
#include "formats/svg/ExtrudeSvgReader.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "platform/system/ProcessInfo.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "project/undo/NuboUndo.h"
#include "document/NuboClipboard.h"
#include "ui/controls/Clipboard.h"
#include "text/NuboFontManager.h"
#include "text/NuboTextServices.h"
#include "ui/controls/XAppSplashScreen.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/CopyDataServer.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/net/NuboLocalNetworkCommandParser.h"
#include "workspace/panels/NuboPropertiesSectionUI4Hints.h"
#include "workspace/LanguageResources.h"
#include "workspace/NuboQuickbarUI.h"
#include "workspace/NuboStatusBarUI.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

namespace {

CZR_NuboWorkspaceUI* g_workspace = nullptr;

// ---- Menu adjustments: what this build leaves out of menu 657 ----
constexpr int32_t kTavixEdition = 1;
constexpr UINT kUnofferedEffects[] = {33423, 33448, 33430, 33441, 33436};
constexpr UINT kUnofferedCutterItems[] = {33287, 33290, 33142, 33299, 33247, 33412, 33417, 33418, 32942};
constexpr UINT kUnofferedFileItems[] = {33309, 33410, 33147, 33318};
constexpr UINT kUnofferedHelpItems[] = {33009, 33151};
constexpr UINT kImageFilterItems[] = {33535, 33536, 33537, 33540};
constexpr UINT kSmallMatItem = 32795;
constexpr UINT kBatchConvertItem = 33485;
constexpr UINT kPrintOutlinesItem = 33141;
constexpr UINT kShowGridItem = 33124;
constexpr UINT kShowRulersItem = 32872;
constexpr UINT kMatCakeCirclesItem = 33150;
constexpr UINT kOutlinesOnlyItem = 32981;
constexpr UINT kLibraryWindowItem = 33394;
constexpr UINT kSendLayerToPageItem = 32949;
constexpr UINT kDefaultLanguageItem = 33400;
constexpr UINT kAboutItem = 32790;
constexpr unsigned kAboutText = 1092;
constexpr UINT kSendToPosition = 12;

UINT CheckFlag(bool on)
{
    return on ? MF_CHECKED : MF_UNCHECKED;
}

void RemoveItems(HMENU menu, std::span<const UINT> ids)
{
    for (UINT id : ids)
        RemoveMenu(menu, id, MF_BYCOMMAND);
}

// The position of the direct item or submenu of menu, or -1.
int FindPosition(HMENU menu, UINT id, HMENU submenu)
{
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i)
        if (submenu ? GetSubMenu(menu, i) == submenu : GetMenuItemID(menu, i) == id)
            return i;
    return -1;
}

HMENU FindSubmenuHolding(HMENU menu, UINT id)
{
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i)
        if (HMENU sub = GetSubMenu(menu, i); sub && FindPosition(sub, id, nullptr) >= 0)
            return sub;
    return nullptr;
}

// Takes a submenu off its parent and destroys it; nothing when it is not there.
void DeleteSubmenu(HMENU parent, HMENU submenu)
{
    if (!submenu)
        return;
    if (const int position = FindPosition(parent, 0, submenu); position >= 0)
        DeleteMenu(parent, static_cast<UINT>(position), MF_BYPOSITION);
}

// The picture filters and the separator that sets them apart from the other effects.
void RemoveImageFilterItems(HMENU effects)
{
    const int first = FindPosition(effects, kImageFilterItems[0], nullptr);
    RemoveItems(effects, kImageFilterItems);
    if (first > 0 && (GetMenuState(effects, static_cast<UINT>(first - 1), MF_BYPOSITION) & MF_SEPARATOR))
        DeleteMenu(effects, static_cast<UINT>(first - 1), MF_BYPOSITION);
}

constexpr unsigned kLoadingFontsText = 432;
constexpr unsigned kLoadingStrokesText = 433;
constexpr unsigned kLoadingRhinestonesText = 434;
constexpr unsigned kLoadingPatternsText = 435;
constexpr unsigned kLoadingPensText = 436;
constexpr unsigned kLoadingLibraryText = 437;
constexpr unsigned kLoadingPresetsText = 440;
constexpr unsigned kInitInterfaceText = 441;
constexpr unsigned kInitImportersText = 444;
constexpr unsigned kInitFontMenuText = 442;
constexpr unsigned kInitWorkspaceText = 443;
constexpr unsigned kUndoText = 577;
constexpr unsigned kRedoText = 578;
constexpr unsigned kTitleText = 1096;
constexpr unsigned kAddPageText = 745;
constexpr unsigned kDeletePageText = 744;
constexpr int kAddPageCommand = 32863;
constexpr int kDeletePageCommand = 32864;
constexpr int kPageMenuButton = 1131;
// The "Recent Projects" item of the File menu.
constexpr unsigned kRecentProjectsPosition = 2;
constexpr int kWheelStep = 10;

// The status text of a tool; 0 for the tools that show none.
unsigned ToolStatusStringId(int tool)
{
    switch (tool) {
    case 0:
        return 741;
    case 1:
        return 740;
    case 2:
        return 739;
    case 3:
        return 738;
    case 6:
        return 737;
    case 7:
        return 736;
    case 8:
        return 735;
    case 9:
        return 734;
    default:
        return 0;
    }
}

// The options-bar section a tool shows; -1 where the bar is left as it is.
int HintsPageOfTool(int tool)
{
    switch (tool) {
    case kToolArrow: return 1;
    case kToolArrowNode: return 2;
    case kToolDraw: return 3;
    case kToolText:
    case kToolTextVert:
    case kToolTextPath:
    case kToolTextArch: return 4;
    case kToolZoom: return 5;
    case kToolZoomOut: return 6;
    case kToolHand: return 7;
    default: return -1;
    }
}

int OptionsSectionOfTool(int tool)
{
    static const int kSections[31] = {1, 2,  3,  -1, 27, -1, 4,  -1, 6,  5,  12, 11, -1, 13, 7,  14,
                                      8, 9,  10, 15, 25, 16, 18, 19, 22, 21, 17, 20, 24, 26, 23};
    return tool >= 0 && tool <= 30 ? kSections[tool] : -1;
}

struct SizeCommand {
    int id;
    int32_t across;
    int32_t along;
};

// Mat sizes: across, then along.
constexpr SizeCommand kMatSizes[] = {
    {32795, 6000, 12000}, {32796, 12000, 12000}, {32797, 12000, 24000},
    {33199, 8500, 11000}, {33444, 11690, 16540}, {33445, 8270, 11690},
};
// Material sizes: width, then height. Like the mat items, the texts give the height first: the
// 12 x 24 inch material lies 24 inches wide on the 12 x 24 inch mat.
constexpr SizeCommand kMaterialSizes[] = {
    {33231, 12000, 12000}, {33232, 11000, 8500}, {33233, 8000, 8000},
    {33234, 6000, 6000},   {33235, 8270, 11690}, {33236, 24000, 12000},
};

struct TooltipEntry {
    int tool;
    unsigned text;
};
constexpr TooltipEntry kTooltips[] = {
    {57600, 129}, {57601, 130}, {57603, 131}, {32831, 241}, {32884, 242}, {32825, 243}, {57643, 239}, {57644, 240},
    {32838, 220}, {32942, 244}, {32780, 167}, {33287, 430}, {33290, 429}, {33420, 637}, {33309, 638}, {32783, 168},
};

// UTF-16 text of a WM_COPYDATA record: an even byte count ending in a terminator; false otherwise.
bool CopyDataText(const COPYDATASTRUCT& data, std::u16string& out)
{
    out.clear();
    if (!data.lpData || data.cbData < 2 || data.cbData % 2 != 0)
        return false;
    const size_t units = data.cbData / 2;
    std::u16string raw(units, u'\0');
    std::memcpy(raw.data(), data.lpData, data.cbData);
    if (raw.back() != 0)
        return false;
    raw.pop_back();
    if (raw.find(u'\0') != std::u16string::npos)
        return false;
    out = std::move(raw);
    return true;
}

// A file on the desktop, or in the temporary folder when there is no desktop.
bool DesktopFile(const char16_t* name, FilePath& out)
{
    if (out.SetOnDesktop(name))
        return true;
    if (!out.SetTempFolder())
        return false;
    const std::u16string folder = out.GetString();
    out.Join(name, folder.c_str());
    return true;
}

// A second load (ReloadData) must not list a custom line style twice: objects may point at the
// first copy, so the newcomer equal to an earlier style goes.
void DropReloadedLineStyles(CZR_NuboLineStyleGroup& group, size_t known)
{
    for (size_t i = group.styles.size(); i-- > known;) {
        // The first equal style in the list: one loaded before this call when there is one.
        const CZR_NuboLineStyle* first = group.FindEqual(*group.styles[i]);
        for (size_t k = 0; k < known; ++k)
            if (group.styles[k].get() == first) {
                group.styles.erase(group.styles.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
}

// Likewise a pen set read again from the file of a set already loaded: the loaded one stays (the
// objects' pens point into it) and stays current when its copy would have become so.
void DropReloadedPenSets(CZR_NuboPenLibrary& pens, size_t known)
{
    for (size_t i = pens.sets.size(); i-- > known;) {
        CZR_NuboPenSet* copy = pens.sets[i].get();
        CZR_NuboPenSet* original = nullptr;
        for (size_t k = 0; k < known && !original; ++k)
            if (!copy->file.IsEmpty() && pens.sets[k]->file.GetNativePath() == copy->file.GetNativePath())
                original = pens.sets[k].get();
        if (!original)
            continue;
        if (pens.currentSet == copy)
            pens.currentSet = original;
        pens.sets.erase(pens.sets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

int CanvasOrientationFlags(const CZR_NuboDocument& document)
{
    return document.GetOrientation() == 1 ? 2 : 1;
}

unsigned GetTooltipStringId(int toolId)
{
    for (const TooltipEntry& e : kTooltips)
        if (e.tool == toolId)
            return e.text;
    return 0;
}

bool GetMatSizeOfCommand(int id, int32_t& across, int32_t& along)
{
    for (const SizeCommand& s : kMatSizes)
        if (s.id == id) {
            across = s.across;
            along = s.along;
            return true;
        }
    return false;
}

bool GetMaterialSizeOfCommand(int id, int32_t& width, int32_t& height)
{
    for (const SizeCommand& s : kMaterialSizes)
        if (s.id == id) {
            width = s.across;
            height = s.along;
            return true;
        }
    return false;
}

int FindMaterialSizeCommand(int32_t width, int32_t height)
{
    for (const SizeCommand& s : kMaterialSizes)
        if (s.across == width && s.along == height)
            return s.id;
    return 0;
}

int FindMatSizeCommand(int32_t width, int32_t height)
{
    for (const SizeCommand& s : kMatSizes)
        if (s.across == width && s.along == height)
            return s.id;
    return 0;
}

namespace {

// Whether this window made the holder of the open documents (and so frees it when it goes).
bool g_madeApplicationDocument = false;

} // namespace

// ---- Life ------------------------------------------------------------------------------------------------------------

CZR_NuboWorkspaceUI::CZR_NuboWorkspaceUI()
{
    m_document = std::make_unique<CZR_NuboDocument>();
    // Texts on a path lay themselves out again when their guide follows its shape; the documents
    // read or recovered later take the handler from this one.
    m_document->SetTextPathLayoutHandler(&NuboTextServices::LayoutGlyphs);
    // The active cutter's margins and marks reach the document (and the documents made from it).
    m_document->SetCutterCatalogueAccess(&GetCutterCatalogueDocumentAccess());
    g_workspace = this;
}

CZR_NuboWorkspaceUI::~CZR_NuboWorkspaceUI()
{
    StopCopyDataServer();
    StopRemoteCut();
    if (g_workspace == this)
        g_workspace = nullptr;
    m_cut.reset();
    m_print.reset();
    m_document.reset();
    if (g_madeApplicationDocument) {
        CurrentAvailableFonts = nullptr;
        FreeApplicationDocuments();
        g_madeApplicationDocument = false;
    }
}

CZR_NuboWorkspaceUI* CZR_NuboWorkspaceUI::GetWorkspace()
{
    return g_workspace;
}

// ---- The program's fonts -------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::LoadAvailableFonts()
{
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    if (!holder) {
        holder = CZR_NuboApplicationDocument::Create();
        g_madeApplicationDocument = holder != nullptr;
    }
    CZR_NuboFontManager* fonts = holder ? holder->GetFontManager() : nullptr;
    if (!fonts)
        return;
    // Later duplicates are dropped, so the order decides which file serves a face.
    if (fonts->availableFonts.empty()) {
        const CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
        fonts->ClearInstalledFonts();
        fonts->LoadDigiFonts(folders[CZR_NuboAppFolders::FontDownloads], nullptr, fonts->availableFonts);
        fonts->LoadDigiFonts(folders[CZR_NuboAppFolders::MyFonts], nullptr, fonts->availableFonts);
        fonts->EnumerateInstalledFonts(fonts->availableFonts);
        if (!folders[CZR_NuboAppFolders::Program].IsEmpty()) {
            FilePath programFonts;
            programFonts.Join(u"Fonts", folders[CZR_NuboAppFolders::Program].GetText());
            fonts->LoadDigiFonts(programFonts, nullptr, fonts->availableFonts);
        }
        fonts->RemoveDuplicateFonts(fonts->availableFonts);
    }
    CurrentAvailableFonts = &fonts->availableFonts;
}

// ---- Preferences host --------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ApplyPreferences()
{
    ApplyPreferences(false);
    RedrawCanvas(1);
}

void CZR_NuboWorkspaceUI::ApplyPreferences(bool first)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    GetDrawSettings().fillClosedOnly = prefs.fill_closed_only;
    NuboSnapSettings& snap = GetSnapSettings();
    snap.gridDistance = prefs.user_grid_hdistance;
    snap.gridSubdivisions = prefs.user_grid_hsubdivisions;
    snap.grid = prefs.snap_grid;
    snap.centres = prefs.snap_objc;
    snap.insideGroups = prefs.snap_objl;
    objectTranslucency = std::clamp(prefs.workspace_alpha_fill / 100.0, 0.0, 1.0);
    SvgImportResolution = SvgImportResolutionFromPreference(prefs.svg_dpi);
    // The font lists belong to the open documents' holder; the window has none before a project
    // is open, and then the values wait for the next time.
    CZR_NuboApplicationDocument* holder = GetActiveApplicationDocument();
    CZR_NuboFontManager* fonts = holder ? holder->GetFontManager() : nullptr;
    if (first) {
        // The trace mode the user left the trace dialog in.
        traceParams.mode = std::clamp(prefs.trace_m, 0, 2);
        if (fonts)
            for (size_t i = 0; i < prefs.favoriteFonts.Count(); ++i)
                if (const WideStringBuffer* name = prefs.favoriteFonts.Get(i))
                    if (CZR_NuboFont* font = FindFontByName(fonts->availableFonts, name->GetText()))
                        fonts->AddFont(font);
        if (prefs.remember_last_mat_size && m_document) {
            const int64_t width = static_cast<int64_t>(prefs.last_mat_xu) * 10;
            const int64_t height = static_cast<int64_t>(prefs.last_mat_yu) * 10;
            if (width >= kSmallestMatSide && height >= kSmallestMatSide && width <= GetLargestMatHeight() &&
                height <= GetLargestMatWidth()) {
                m_document->SetMatSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
                m_document->SetMaterialSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
                m_document->UpdateCutArea();
            }
            m_document->SetOrientation(prefs.last_mat_orientation ? kMatHorizontal : kMatVertical, false);
            m_document->UpdateCutArea();
        }
        // The rulers as the user left them.
        if (CZR_NuboControlMatUI* canvas = GetCanvas())
            canvas->SetRulersVisible(prefs.show_rulers, false);
        // The canvas starts on its own default mat; from here on it shows the document's.
        if (m_document) {
            if (CZR_NuboControlMatUI* canvas = GetCanvas())
                canvas->SetMaterialSize(m_document->GetMaterialWidth() / 1000.0,
                                        m_document->GetMaterialHeight() / 1000.0, CanvasOrientationFlags(*m_document));
            SetCanvasMatSize(m_document->GetMatWidth() / 1000.0, m_document->GetMatHeight() / 1000.0, 1);
        }
    } else {
        UpdateSnapMenu();
    }
    if (m_document && prefs.last_mat_units >= 0 && prefs.last_mat_units <= 2)
        m_document->SetUnits(prefs.last_mat_units);
    UpdateRulerUnitChecks();
    if (fonts)
        fonts->oldFontScan = prefs.old_font_scan;
    CheckMenuItem(m_viewMenu.GetMenu(), 32981, MF_BYCOMMAND | (prefs.outlines_only ? MF_CHECKED : MF_UNCHECKED));
}

void CZR_NuboWorkspaceUI::UpdateRulerUnitChecks()
{
    HMENU menu = m_rulerUnitsMenu.GetMenu();
    if (!menu || !m_document)
        return;
    // Inches, centimetres, millimetres in the menu; the units count inches, millimetres, centimetres.
    constexpr struct {
        UINT id;
        int32_t units;
    } kItems[] = {{33244, 0}, {33245, 2}, {33246, 1}};
    for (const auto& item : kItems)
        CheckMenuItem(menu, item.id, MF_BYCOMMAND | (item.units == m_document->GetUnits() ? MF_CHECKED : MF_UNCHECKED));
}

CZR_Printer& CZR_NuboWorkspaceUI::GetPrinter()
{
    return m_printer;
}

void CZR_NuboWorkspaceUI::RedrawCanvas(int flags)
{
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->Redraw(flags);
}

int CZR_NuboWorkspaceUI::GetDocumentUnit()
{
    return m_document ? m_document->GetUnits() : 0;
}

void CZR_NuboWorkspaceUI::SetCanvasPreviewFlags(uint32_t flags)
{
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SetOutputPreviewFlags(flags);
}

void CZR_NuboWorkspaceUI::RebuildWorkspaceMenu()
{
    HMENU menu = m_workspaceMenu.GetMenu();
    if (!menu)
        return;
    for (int id = kWorkspaceCommandFirst; RemoveMenu(menu, static_cast<UINT>(id), MF_BYCOMMAND); ++id) {}
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    int count = 0;
    for (; CZR_NuboWorkspaceLayout* layout = prefs.GetWorkspace(count); ++count)
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kWorkspaceCommandFirst + count), layout->name.GetText());
    m_workspaceMenuSize = count;
    UpdateWorkspaceChecks();
}

bool CZR_NuboWorkspaceUI::StartCopyDataServer(const std::string& path)
{
    StopCopyDataServer();
    auto server = std::make_unique<CopyDataServer>();
    if (!m_window || !server->Start(m_window, path))
        return false;
    m_copyData = std::move(server);
    return true;
}

void CZR_NuboWorkspaceUI::StopCopyDataServer()
{
    if (m_copyData)
        m_copyData->Stop();
    m_copyData.reset();
}

// ---- Messages ----------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::PreTranslateMessage(const DialogMessage& message)
{
    FilterMessage(message);
    return CZR_Dialog::PreTranslateMessage(message);
}

bool CZR_NuboWorkspaceUI::FilterMessage(const DialogMessage& message)
{
    switch (message.message) {
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.lParam);
        if (item && item->CtlType == ODT_MENU && message.wParam == 0) {
            item->itemWidth = 300;
            item->itemHeight = 20;
        }
        break;
    }
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.lParam);
        std::u16string text;
        if (!data || !CopyDataText(*data, text))
            break;
        if (data->dwData == kCopyDataImportName) {
            if (!IsPlainBaseName(text))
                break;
            FilePath file;
            file.Join((text + u".svg").c_str(), GetNuboPreferences().importFolder.GetText());
            ImportSvgFile(file);
            if (m_window)
                SetForegroundWindow(m_window);
        } else if (data->dwData == kCopyDataOpenPath) {
            // What a second start was given: a project opens (after the save question), a file
            // File > Import reads comes into the page.
            FilePath path(text.c_str());
            if (path.Exists() && !path.IsFolder()) {
                if (m_window)
                    SetForegroundWindow(m_window);
                if (IsImportExtension(path.GetExtension()) && !IsProjectExtension(path.GetExtension()))
                    ImportFileOfKind(path);
                else
                    OpenPath(path, 4);
            }
        }
        break;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        POINT at{static_cast<short>(LOWORD(static_cast<uintptr_t>(message.lParam))),
                 static_cast<short>(HIWORD(static_cast<uintptr_t>(message.lParam)))};
        HWND under = WindowFromPoint(at);
        CZR_NuboControlMatUI* canvas = GetCanvas();
        // With Ctrl held the canvas zooms instead; the view must not scroll away under it.
        const bool zooming =
            message.message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(message.wParam) & MK_CONTROL) != 0;
        const short delta = static_cast<short>(HIWORD(message.wParam));
        if (zooming || delta == 0 || !(under == m_window || (canvas && under == canvas->GetWindow())))
            break;
        int x = 0;
        int y = 0;
        GetScrollPosition(x, y);
        // A tilted wheel or a touch pad's sideways swipe moves the view sideways, by the same step.
        if (message.message == WM_MOUSEHWHEEL)
            SetScrollPosition(std::min(delta > 0 ? x + kWheelStep : x - kWheelStep, m_scrollRangeX), y);
        else
            SetScrollPosition(x, delta > 0 ? y - kWheelStep : y + kWheelStep);
        break;
    }
    case kCopyDataSocketMessage:
        if (m_copyData)
            m_copyData->OnSocketReady();
        break;
    case kLocalNetworkDnsSdMessage:
    case kLocalNetworkSocketMessage:
        if (CZR_LocalNetworkServer* server = GetMobileLinkServer())
            server->HandleSocketMessage(message.window, message.message, message.wParam, message.lParam);
        break;
    case kLocalNetworkBrowseMessage:
        if (CZR_LocalNetworkServer* server = GetMobileLinkServer())
            server->ProcessBrowseResult();
        break;
    case kPrintFailedMessage:
        ReportPrintFailure();
        break;
    case kUpdaterShutdownMessage:
        CloseMainWindow(false);
        PostQuitMessage(0);
        break;
    default:
        break;
    }
    return false;
}

bool CZR_NuboWorkspaceUI::OnInitDialog()
{
    LogStage("Lang");
    LogStage("OK");
    if (m_window)
        DragAcceptFiles(m_window, TRUE);
    InitPaths(m_log.get());
    CheckStartupSwitches(m_log.get());
    if (m_log && GetStartupLogPath(m_logPath)) {
        if (!m_log->Reset(m_logPath))
            m_log->SetPath(FilePath());
        StartupSystemInfo info = ReadStartupSystemInfo();
        m_log->Printf("NUBO %d;%d", kNuboVersionMajor, kNuboVersionMinor);
        m_log->Printf("System: %s; %d;%d", info.systemName.c_str(), info.majorVersion, info.minorVersion);
        m_log->Printf("HW: %f, %lld", info.processorGhz, info.memoryMiB);
        m_log->Printf("User: %s", info.userName.c_str());
        m_log->Printf("App: %s", info.programPath.c_str());
        m_log->Printf("Dir: %s", info.programFolder.c_str());
        m_log->Printf("---------------------");
    }
    LogStage("time");
    LogStage("Init Undo");
    LogStage("Set Title");
    UpdateTitle();
    LoadLibraries(m_log.get());
    ShowSplashText(kInitInterfaceText);
    LogStage("Controls");
    LogStage("Custom Colors");
    CreateWindowParts();
    LogStage("Layers");
    LogStage("Download Manager");
    LogStage("LibraryUI");
    LogStage("Instructions");
    LogStage("Properties");
    CreatePropertiesPanel();
    LogStage("QuickUI");
    m_quickbar = new CZR_NuboQuickbarUI(this);
    m_quickbar->Create();
    LogStage("Tools Panel");
    CreateToolsPanel();
    LogStage("Footer");
    CreateOptionsBar();
    LogStage("Prop Splitter");
    CreatePropertiesSplitter();
    LogStage("Status Bar");
    m_statusBar = new CZR_NuboStatusBarUI(this);
    m_statusBar->Create();
    LayoutWindowParts();
    ShowSplashLiteral(u"Init Menus");
    LogStage("Menus");
    InitMenusAndItems();
    LogStage("Arrow Tool");
    SelectTool(0, false);
    ShowSplashText(kInitFontMenuText);
    LogStage("Load Font Menu");
    LoadFontMenu();
    LogStage("Ready");
    SetStatusMessageF(u"Ready");
    LogStage("Recent");
    LoadRecentProjects();
    LogStage("New");
    ResetDocument(1);
    LogStage("Recovery");
    CheckRecovery();
    LogStage("Show Workspace");
    ShowSplashText(kInitWorkspaceText);
    ApplyCurrentWorkspace(true);
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    LogStage("Update SnapMenu");
    UpdateSnapMenu();
    LogStage("Shapes Default");
    LogStage("Default Printer");
    if (!m_printer.SetDefaultPrinter() || !m_printer.RefreshFromPrinter())
        m_printer.SetPrinterName(u"");
    LogStage("Update");
    UpdateMaterialSizeChecks();
    LogStage("Update Checkmarks");
    if (prefs.auto_scale_mat_to_fit_window)
        FitToWindow();
    LogStage("Adjust Window");
    SetupRemoteCut(prefs.autostart_server);
    m_initialised = true;
    SelectDefaultFont();
    // The panels were built before the document they show was ready.
    ShowDocumentInPanels();
    LogStage("Init Done");
    m_log.reset();
    StartUpdater();
    prefs.first_run = false;
    return true;
}

bool CZR_NuboWorkspaceUI::OnClose()
{
    // The window closes through the pending action once the save question allows it.
    m_closeDeclined.clear();
    RequestDocumentAction(3, nullptr, 0);
    return true;
}

bool CZR_NuboWorkspaceUI::OnCommand(int id, const DialogMessage&)
{
    return OnBaseCommand(id);
}

bool CZR_NuboWorkspaceUI::OnSize(int width, int height)
{
    if (width == 0 || height == 0)
        return false;
    LayoutWindowParts();
    // The canvas made fresh, blank surfaces for its new size: it must draw into them now, not
    // on the next command that happens to redraw.
    UpdateCanvasExtent();
    RedrawCanvas(0);
    return false;
}

bool CZR_NuboWorkspaceUI::OnNotify(int, NMHDR* header)
{
    if (!header || header->code != TTN_GETDISPINFOW)
        return false;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    int tool = static_cast<int>(header->idFrom);
    if (info->uFlags & TTF_IDISHWND)
        tool = GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom));
    const unsigned text = GetTooltipStringId(tool);
    if (text) {
        info->hinst = PreferredResourceModule();
        info->lpszText = reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(text));
    }
    return false;
}

bool CZR_NuboWorkspaceUI::OnDrawItem(int, DRAWITEMSTRUCT* item)
{
    return m_fontMenu.DrawFontItem(item);
}

// ---- Dispatch ----------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::OnBaseCommand(int id)
{
    if (OnCutterMenuCommand(id) || OnPageMenuCommand(id) || OnMatPresetCommand(id) || OnFourthRangeCommand(id))
        return true;
    const WorkspaceCommandEntry* entry = FindCommandEntry(GetBaseCommandTable(), id);
    return entry && Perform(*entry);
}

CZR_NuboCutterCatalogue* CZR_NuboWorkspaceUI::GetUserCutters()
{
    CZR_NuboCutterCatalogue* group = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    return group ? group : CZR_NuboCutterCatalogue::CreateGroup(CZR_NuboCutterCatalogue::kUserGroup);
}

bool CZR_NuboWorkspaceUI::OnCutterMenuCommand(int id)
{
    if (id < kCutterCommandFirst || id >= kCutterCommandFirst + m_cutterMenuSize)
        return false;
    CZR_NuboCutterCatalogue* group = GetUserCutters();
    const size_t index = static_cast<size_t>(id - kCutterCommandFirst);
    CZR_NuboCutter* cutter = group && index < group->cutters.size() ? group->cutters[index] : nullptr;
    if (cutter && group->SetCurrentCutter(cutter)) {
        HMENU menu = m_cutterMenu.GetMenu();
        for (int i = 0; i < m_cutterMenuSize; ++i)
            CheckMenuItem(menu, static_cast<UINT>(kCutterCommandFirst + i), MF_BYCOMMAND | MF_UNCHECKED);
        CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_CHECKED);
        ApplyActiveCutter();
    }
    return true;
}

bool CZR_NuboWorkspaceUI::OnPageMenuCommand(int id)
{
    if (id < kPageCommandFirst || id >= kPageCommandFirst + m_pageMenuSize)
        return false;
    SelectPage(id - kPageCommandFirst);
    return true;
}

bool CZR_NuboWorkspaceUI::OnMatPresetCommand(int id)
{
    CZR_NuboMatPresetGroup* group = GetCustomMatGroup();
    const int count = group ? static_cast<int>(group->presets.size()) : 0;
    if (id < kMatPresetCommandFirst || id >= kMatPresetCommandFirst + count)
        return false;
    const CZR_NuboMatPreset& preset = *group->presets[static_cast<size_t>(id - kMatPresetCommandFirst)];
    m_currentMatPresetName = preset.name;
    SetMatSize(preset.width, preset.height);
    return true;
}

bool CZR_NuboWorkspaceUI::OnFourthRangeCommand(int)
{
    return false;
}

void CZR_NuboWorkspaceUI::ShowPageMenu()
{
    HMENU menu = GetSubMenu(m_pageContext.GetMenu(), 0);
    HWND buttonWindow = m_window ? GetDlgItem(m_window, kPageMenuButton) : nullptr;
    if (!menu || !buttonWindow || !m_document)
        return;
    while (GetMenuItemCount(menu) > 0)
        DeleteMenu(menu, 0, MF_BYPOSITION);
    AppendMenuW(menu, MF_STRING, kAddPageCommand, WideStringBuffer(kAddPageText).GetText());
    AppendMenuW(menu, MF_STRING, kDeletePageCommand, WideStringBuffer(kDeletePageText).GetText());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const int pages = static_cast<int>(m_document->GetPageCount());
    for (int i = 0; i < pages; ++i)
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kPageCommandFirst + i),
                    m_document->GetPage(static_cast<size_t>(i))->GetName().GetText());
    m_pageMenuSize = pages;
    RECT at{};
    GetWindowRect(buttonWindow, &at);
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD, at.right - 20, at.bottom, 0, m_window, nullptr);
    if (chosen == kAddPageCommand)
        AddPage();
    else if (chosen == kDeletePageCommand)
        DeletePage();
    else if (chosen)
        SelectPage(chosen - kPageCommandFirst);
}

bool CZR_NuboWorkspaceUI::OnWorkspaceLayoutCommand(int id)
{
    if (id < kWorkspaceCommandFirst || id >= kWorkspaceCommandFirst + m_workspaceMenuSize)
        return false;
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    prefs.current_workspace = id - 5900;
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->ResetTools();
    ApplyWorkspaceLayout(prefs.GetWorkspace(id - kWorkspaceCommandFirst));
    if (prefs.auto_scale_mat_to_fit_window)
        FitToWindow();
    return true;
}

bool CZR_NuboWorkspaceUI::Perform(const WorkspaceCommandEntry& entry)
{
    if (RunCommandOperation(entry))
        return true;
    switch (entry.op) {
    case WorkspaceOp::None:
        return false;
    case WorkspaceOp::RedrawCanvas:
        RedrawCanvas(entry.argument);
        return true;
    case WorkspaceOp::Exit:
        m_closeDeclined.clear();
        RequestDocumentAction(3, nullptr, 0);
        return true;
    case WorkspaceOp::ChooseMatSize:
        ChooseMatSize(entry.argument);
        return true;
    case WorkspaceOp::ChooseMaterialSize:
        ChooseMaterialSize(entry.argument);
        return true;
    case WorkspaceOp::SetLanguage:
        SetLanguage(entry.argument);
        return true;
    case WorkspaceOp::FlipPrintOutlines: {
        CZR_NuboPreferences& prefs = GetNuboPreferences();
        prefs.print_outlines_only = !prefs.print_outlines_only;
        CheckMenuItem(m_fileMenu.GetMenu(), 33141, MF_BYCOMMAND | (prefs.print_outlines_only ? MF_CHECKED : 0));
        return true;
    }
    case WorkspaceOp::FitToWindow:
        FitToWindow();
        return true;
    case WorkspaceOp::CutWith:
    case WorkspaceOp::PrintAndCut:
    case WorkspaceOp::LaserCutPreview:
    case WorkspaceOp::CutterSettings:
    case WorkspaceOp::ManageCutters:
    case WorkspaceOp::LaserCalibration:
    case WorkspaceOp::OriginCalibration:
    case WorkspaceOp::LoadMat:
    case WorkspaceOp::ToggleLoadMat:
    case WorkspaceOp::Preview:
        return PerformCutCommand(entry);
    case WorkspaceOp::PageMenu:
        ShowPageMenu();
        return true;
    case WorkspaceOp::Nothing:
        // Ids this window takes without effect by design (Sepia among them).
        return true;
    default:
        return false;
    }
}

// ---- Stages ------------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::GetProcessAssetsFolder(FilePath& out)
{
    const FilePath& assets = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets];
    if (assets.IsEmpty())
        return false;
    const std::string pid = std::to_string(nubo::system::ProcessId());
    out.Join(std::u16string(pid.begin(), pid.end()).c_str(), assets.GetText());
    return true;
}

void CZR_NuboWorkspaceUI::WriteStartupLog(const char* line)
{
    if (m_log && line)
        m_log->Printf("%s", line);
}

void CZR_NuboWorkspaceUI::LogStage(const char* text)
{
    if (m_log)
        m_log->Printf("%s", text);
}

bool CZR_NuboWorkspaceUI::GetStartupLogPath(FilePath& out)
{
    return DesktopFile(u"NUBOLog.txt", out);
}

bool CZR_NuboWorkspaceUI::InitPaths(CZR_NuboLog* log)
{
    if (log)
        log->Printf("Setup");
    CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    if (log)
        log->Printf("GData");
    folders.SetStandardLayout();
    if (log)
        log->Printf("user path: %s", folders[CZR_NuboAppFolders::UserRoot].GetNativePath().c_str());
    if (log)
        log->Printf("Init Paths");
    (void)folders.CreateMissing();
    if (log)
        log->Printf("Paths ok");
    return true;
}

bool CZR_NuboWorkspaceUI::CheckStartupSwitches(CZR_NuboLog*)
{
    FilePath logMarker;
    FilePath resetMarker;
    const bool logMarked = DesktopFile(u"DoNuboLog.txt", logMarker) && logMarker.Exists();
    const bool resetMarked = DesktopFile(u"DoNuboReset.txt", resetMarker) && resetMarker.Exists();
    auto held = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    if (held(VK_F7) || held('L') || logMarked) {
        MessageBoxW(nullptr, u"A file called NUBOLog.txt will be created on your Desktop", u"Init Log",
                    MB_OK | MB_ICONINFORMATION);
        m_log = std::make_unique<CZR_NuboLog>();
    }
    if (held(VK_F8) || held('D') || resetMarked) {
        const int answer = MessageBoxW(nullptr, u"Are you sure you want to load the default settings", u"Load Defaults",
                                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        if (answer == IDYES)
            GetNuboPreferences().ResetToDefaults();
    }
    if (logMarked)
        logMarker.DeleteFile();
    if (resetMarked)
        resetMarker.DeleteFile();
    return true;
}

bool CZR_NuboWorkspaceUI::LoadLibraries(CZR_NuboLog* log)
{
    CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    FilePath tavix;
    tavix.Join(u"Setup/Init_Tavix.xml", folders[CZR_NuboAppFolders::CommonRoot].GetText());
    if (!folders[CZR_NuboAppFolders::CommonRoot].IsEmpty() && tavix.Exists())
        tavix.DeleteFile();

    auto mark = std::chrono::steady_clock::now();
    // Each step after the first logs how long the one before it took.
    auto step = [&](const char* text, unsigned splash, bool timed) {
        if (log && timed) {
            const auto now = std::chrono::steady_clock::now();
            log->Printf("%f sec\n", std::chrono::duration<double, std::milli>(now - mark).count() / 1000.0);
        }
        mark = std::chrono::steady_clock::now();
        if (log)
            log->Printf("%s", text);
        if (splash)
            ShowSplashText(splash);
    };

    step("Import Manager", kInitImportersText, false);
    RegisterMediaImporters();
    // The stones and the extrusion's shapes are SVG files, which the document model cannot read itself.
    SetRhinestoneFileImporter([](const FilePath& file) { return CZR_NuboObjectImporterSvg().Import(file, 0); });
    InstallExtrudeSvgReader();
    if (!GetCustomMatGroup())
        CreateCustomMatGroup();

    step("Strokes", kLoadingStrokesText, true);
    CZR_NuboLineStyleGroup* strokes = GetUserLineStyleGroup();
    const bool reloadingStrokes = strokes != nullptr;
    if (!strokes && (strokes = CreateUserLineStyleGroup()))
        strokes->ResetToDefaults();
    if (strokes) {
        strokes->folder = folders[CZR_NuboAppFolders::LineStyles];
        const size_t known = strokes->styles.size();
        (void)strokes->LoadCustom(); // a missing file leaves the built-in styles
        if (reloadingStrokes)
            DropReloadedLineStyles(*strokes, known);
    }

    step("Rhinestones", kLoadingRhinestonesText, true);
    LoadUserRhinestones();

    // The pattern library's manager belongs to the design library, which is not part of this
    // program; the step keeps its place in the log and on the splash.
    step("Patterns", kLoadingPatternsText, true);

    step("Import Pens", kLoadingPensText, true);
    CZR_NuboPenLibrary* pens = GetUserPenSet();
    if (!pens && (pens = CreateUserPenLibrary())) {
        FilePath programPens;
        programPens.Join(u"Pens", folders[CZR_NuboAppFolders::Program].GetText());
        pens->LoadFolder(programPens);
    }
    if (pens) {
        pens->folder = folders[CZR_NuboAppFolders::Pens];
        const size_t known = pens->sets.size();
        pens->LoadFolder(pens->folder);
        DropReloadedPenSets(*pens, known);
    }
    if (!FindGradientPresetList())
        if (GradientPresetList* gradients = CreateGradientPresetList()) {
            gradients->Reset();
            gradients->LoadFolder(folders[CZR_NuboAppFolders::Gradients]);
        }

    // The managers of the user's designs and projects belong to the design library, which is not
    // part of this program.
    step("Library", kLoadingLibraryText, true);
    step("Projects", 0, true);

    step("Fonts", kLoadingFontsText, true);
    LoadAvailableFonts();

    step("Presets", kLoadingPresetsText, true);
    MoveOldPresets(log);

    if (log)
        log->Printf("Load Master Presets");
    if (CZR_NuboCutterCatalogue* brands = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
        for (CZR_NuboCutter* brand : brands->cutters)
            brand->LoadPresets(folders[CZR_NuboAppFolders::Presets], true);
    if (log)
        log->Printf("_Loaddone");
    return true;
}

void CZR_NuboWorkspaceUI::MoveOldPresets(CZR_NuboLog* log)
{
    CZR_NuboAppFolders& folders = CZR_NuboAppFolders::Get();
    if (folders[CZR_NuboAppFolders::CommonRoot].IsEmpty())
        return;
    FilePath old;
    old.Join(u"Presets", folders[CZR_NuboAppFolders::CommonRoot].GetText());
    if (!old.IsFolder())
        return;
    if (log)
        log->Printf("moving old presets");
    FilePathList entries;
    if (!old.ListFolder(entries))
        return;
    int moved = 0;
    for (size_t i = 0; i < entries.Count(); ++i) {
        FilePath* entry = entries.Get(i);
        if (!entry || entry->IsFolder() || entry->GetExtension() != u"xml")
            continue;
        WideStringBuffer name;
        if (!entry->GetFileNameText(name, false))
            continue;
        FilePath target;
        target.JoinFolder(name.GetText(), folders[CZR_NuboAppFolders::Presets]);
        if (entry->MoveTo(target, false))
            ++moved;
    }
    if (moved > 0) {
        if (log)
            log->Printf("Moved %d", moved);
        std::error_code ignored;
        std::filesystem::remove(old.GetNativePath(), ignored); // stays while it still holds files
    }
}

void CZR_NuboWorkspaceUI::CreateWindowParts() {}

void CZR_NuboWorkspaceUI::LayoutWindowParts() {}

bool CZR_NuboWorkspaceUI::InitMenusAndItems()
{
    m_undoText = WideStringBuffer(kUndoText);
    m_redoText = WideStringBuffer(kRedoText);
    // A bar is bound and trimmed once: the trimming removes items by position, and the cutter and
    // page lists count the items they find as fixed ones. A new bar (a language switch) is done
    // afresh.
    if (m_menuBar && m_window && GetMenu(m_window) == m_menuBar)
        return true;
    BindMenuBar();
    AdjustMenuItems();
    return true;
}

void CZR_NuboWorkspaceUI::BindMenuBar()
{
    m_menuBar = m_window ? GetMenu(m_window) : nullptr;
    if (!m_menuBar)
        return;
    CZR_Menu* top[] = {&m_fileMenu,    &m_editMenu, &m_objectMenu, &m_pathMenu,      &m_layerMenu,  &m_pageMenu,
                       &m_effectsMenu, &m_textMenu, &m_viewMenu,   &m_cutterBarMenu, &m_windowMenu, &m_helpMenu};
    for (int i = 0; i < 12; ++i)
        top[i]->SetMenu(GetSubMenu(m_menuBar, i));
    m_workspaceMenu.SetMenu(GetSubMenu(m_windowMenu.GetMenu(), 4));
    m_transformMenu.SetMenu(GetSubMenu(m_objectMenu.GetMenu(), 0));
    m_arrangeMenu.SetMenu(GetSubMenu(m_objectMenu.GetMenu(), 1));
    m_alignMenu.SetMenu(GetSubMenu(m_objectMenu.GetMenu(), 2));
    m_distributeMenu.SetMenu(GetSubMenu(m_objectMenu.GetMenu(), 3));
    m_snapMenu.SetMenu(GetSubMenu(m_viewMenu.GetMenu(), 8));
    m_matSizeMenu.SetMenu(GetSubMenu(m_viewMenu.GetMenu(), 9));
    m_materialSizeMenu.SetMenu(GetSubMenu(m_viewMenu.GetMenu(), 10));
    m_rulerUnitsMenu.SetMenu(GetSubMenu(m_viewMenu.GetMenu(), 13));
    m_fontMenu.SetMenu(GetSubMenu(m_textMenu.GetMenu(), 0));
    m_sizeMenu.SetMenu(GetSubMenu(m_textMenu.GetMenu(), 1));
    // The recent projects hang their own sub-menu where the bar has its empty one.
    HMENU empty = GetSubMenu(m_fileMenu.GetMenu(), kRecentProjectsPosition);
    if (m_recentProjects.Attach(m_fileMenu.GetMenu(), kRecentProjectsPosition) && empty &&
        empty != m_recentProjects.GetSubmenu().GetMenu())
        DestroyMenu(empty);
    // Our Help menu has no item behind About to drop, and its language list is not at a fixed
    // place: the list is the submenu that holds the default language.
    m_languageMenu.SetMenu(FindSubmenuHolding(m_helpMenu.GetMenu(), kDefaultLanguageItem));
    m_cutterMenu.SetMenu(GetSubMenu(m_cutterBarMenu.GetMenu(), 4));
    m_cutterMenuFixed = GetMenuItemCount(m_cutterMenu.GetMenu());
    m_pageMenuFixed = GetMenuItemCount(m_pageMenu.GetMenu());
    RebuildPagesMenu();
    HMENU pages = LoadMenuW(PreferredResourceModule(), MAKEINTRESOURCEW(kPageContextMenu));
    if (!pages && LanguageResourceModule())
        pages = LoadMenuW(ProgramResourceModule(), MAKEINTRESOURCEW(kPageContextMenu));
    if (pages)
        m_pageContext.AdoptMenu(pages);
}

void CZR_NuboWorkspaceUI::AdjustMenuItems()
{
    HMENU file = m_fileMenu.GetMenu();
    HMENU view = m_viewMenu.GetMenu();
    HMENU help = m_helpMenu.GetMenu();
    HMENU effects = m_effectsMenu.GetMenu();
    CZR_NuboPreferences& prefs = GetNuboPreferences();

    RemoveItems(effects, kUnofferedEffects);
    RemoveItems(m_cutterBarMenu.GetMenu(), kUnofferedCutterItems);
    // The material sizes stay reachable through their commands; the submenu itself goes.
    DeleteSubmenu(view, m_materialSizeMenu.GetMenu());
    m_materialSizeMenu.SetMenu(nullptr);
    RemoveMenu(m_matSizeMenu.GetMenu(), kSmallMatItem, MF_BYCOMMAND);
    // Library sync lives in our Window menu rather than in File; it leaves the bar all the same.
    RemoveItems(m_menuBar, kUnofferedFileItems);
    if (InstallEdition == kTavixEdition)
        RemoveMenu(file, kBatchConvertItem, MF_BYCOMMAND);

    CheckMenuItem(m_menuBar, kPrintOutlinesItem, MF_BYCOMMAND | CheckFlag(prefs.print_outlines_only));
    CheckMenuItem(view, kShowGridItem, MF_BYCOMMAND | CheckFlag(prefs.show_grid));

    UpdateObjectMenus(false, nullptr);
    UpdatePathMenus(false, nullptr);
    UpdateLayerMenus();
    ApplyPreferences(true);
    RebuildWorkspaceMenu();
    UpdateSnapMenu();
    UpdateRulerUnitChecks();
    UpdateAlignModeChecks();
    UpdateDistributeModeChecks();
    RebuildMatSizeMenu();

    RemoveMenu(m_windowMenu.GetMenu(), kLibraryWindowItem, MF_BYCOMMAND);
    CheckMenuItem(view, kShowRulersItem, MF_BYCOMMAND | CheckFlag(prefs.show_rulers));
    CheckMenuItem(view, kMatCakeCirclesItem, MF_BYCOMMAND | CheckFlag(prefs.show_mat_cake_circles));
    CheckMenuItem(view, kOutlinesOnlyItem, MF_BYCOMMAND | CheckFlag(prefs.outlines_only));
    RemoveMenu(m_layerMenu.GetMenu(), kSendLayerToPageItem, MF_BYCOMMAND);

    DeleteSubmenu(help, m_languageMenu.GetMenu());
    m_languageMenu.SetMenu(nullptr);
    RemoveImageFilterItems(effects);
    m_helpMenu.SetItemText(WideStringBuffer(kAboutText).GetText(), kAboutItem, false);
    RemoveItems(help, kUnofferedHelpItems);

    // What sits at this place once the removals above ran: the older product's item, or in the
    // Tavix edition (one item shorter) the separator behind it.
    DeleteMenu(file, kSendToPosition, MF_BYPOSITION);
}

void CZR_NuboWorkspaceUI::RebuildCutterMenu()
{
    HMENU menu = m_cutterMenu.GetMenu();
    if (!menu)
        return;
    while (GetMenuItemCount(menu) > m_cutterMenuFixed)
        RemoveMenu(menu, static_cast<UINT>(m_cutterMenuFixed), MF_BYPOSITION);
    CZR_NuboCutterCatalogue* group = GetUserCutters();
    int count = 0;
    if (group)
        for (CZR_NuboCutter* cutter : group->cutters) {
            WideStringBuffer name;
            cutter->GetBrandAndModelName(name);
            const UINT id = static_cast<UINT>(kCutterCommandFirst + count);
            AppendMenuW(menu, MF_STRING | (cutter == group->current ? MF_CHECKED : 0u), id, name.GetText());
            ++count;
        }
    m_cutterMenuSize = count;
}

void CZR_NuboWorkspaceUI::UpdateTitle()
{
    WideStringBuffer title(kTitleText);
    std::u16string text = title.GetText();
    const WideStringBuffer& name = m_document ? m_document->GetTitle() : WideStringBuffer();
    text += name.Length() ? std::u16string(name.GetText()) : std::u16string(u"Untitled");
    SetTitle(text.c_str());
}

void CZR_NuboWorkspaceUI::SetTitle(const char16_t* text)
{
    if (m_window)
        SetWindowTextW(m_window, text ? text : u"");
}

void CZR_NuboWorkspaceUI::ShowSplashText(unsigned stringId)
{
    WideStringBuffer text(stringId);
    ShowSplashLiteral(text.GetText());
}

void CZR_NuboWorkspaceUI::ShowSplashLiteral(const char16_t* text)
{
    if (CZR_XAppSplashScreen* splash = CZR_XAppSplashScreen::GetCurrent())
        splash->SetStatusText(text);
}

bool CZR_NuboWorkspaceUI::CanShutdownForUpdate()
{
    // The question alone: the modal box has been answered when the request returns.
    RequestDocumentAction(5, nullptr, 0);
    return m_answerState == 1;
}

bool CZR_NuboWorkspaceUI::AddRecentProject(const FilePath& path)
{
    m_recentProjects.GetList().AddRecent(path);
    m_recentProjects.Rebuild();
    UpdateTitle();
    return true;
}

bool CZR_NuboWorkspaceUI::LoadRecentProjects()
{
    m_recentProjects.GetList().Assign(GetNuboPreferences().recentProjects);
    m_recentProjects.Rebuild();
    return true;
}

void CZR_NuboWorkspaceUI::CloseMainWindow(bool postQuit)
{
    CZR_NuboPreferences& prefs = GetNuboPreferences();
    if (m_document) {
        StoreLastMat();
        prefs.last_mat_zoom = m_document->GetMatZoom();
    }
    prefs.recover_crash = false;
    if (m_window)
        prefs.main_window_maximized = IsZoomed(m_window) != FALSE;
    prefs.recentProjects.Assign(m_recentProjects.GetList());
    prefs.first_run = false;
    // The point-cloud mode has no stored form; the stored mode then stays.
    if (traceParams.mode >= 0 && traceParams.mode <= 2)
        prefs.trace_m = traceParams.mode;
    // Only this process's own asset folder goes; another running copy keeps its files.
    FilePath assets;
    if (GetProcessAssetsFolder(assets) && assets.IsFolder())
        assets.DeleteFolderFiles(true);
    DeleteHistoryFiles();
    prefs.SaveToRegistry();
    if (m_window) {
        HWND window = m_window;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        m_window = nullptr;
    }
    if (postQuit)
        PostQuitMessage(0);
}

// ---- Documents -----------------------------------------------------------------------------------------------------------

// The project commands live in WorkspaceProjects.cpp.

// ---- Mat, material, view ---------------------------------------------------------------------------------------------

// The mat, material, zoom and scroll operations live in WorkspaceView.cpp.

bool CZR_NuboWorkspaceUI::SelectTool(int tool, bool)
{
    CZR_NuboControlMatUI* canvas = GetCanvas();
    if (!m_document || !canvas)
        return false;
    m_document->GetToolData().toolCode = tool;
    if (CZR_NuboToolsPanel* toolBar = GetToolBar())
        toolBar->SetCurrentTool(tool);
    canvas->SetTool(tool, true);
    if (!m_document->GetCurrentPage())
        return true;
    if (CZR_NuboPropertiesSectionUI4Hints* hints = GetHintsSection()) {
        const int page = HintsPageOfTool(tool);
        if (page >= 0)
            hints->ShowPage(page);
    }
    ShowToolName(tool);
    // The vertical text and zoom-out tools leave the options bar as it is.
    CZR_NuboFooterUI4* optionsBar = GetOptionsBar();
    const int section = OptionsSectionOfTool(tool);
    if (optionsBar && section >= 0)
        optionsBar->ShowSection(section);
    return true;
}

void CZR_NuboWorkspaceUI::UpdateZoomReadout()
{
    if (CZR_NuboFooterUI4* optionsBar = GetOptionsBar())
        if (CZR_NuboFooterSectionUI_ToolZoom* zoom = optionsBar->GetZoomSection())
            zoom->UpdateZoomReadout();
}

void CZR_NuboWorkspaceUI::FollowToolAfterHistoryStep()
{
    if (!m_document)
        return;
    const int tool = m_document->GetToolData().toolCode;
    if (CZR_NuboToolsPanel* toolBar = GetToolBar())
        toolBar->SetCurrentTool(tool);
    if (CZR_NuboControlMatUI* canvas = GetCanvas())
        canvas->SetTool(tool, false);
    ShowToolName(tool);
    CZR_NuboPage* page = m_document->GetCurrentPage();
    UpdateOptionsBarFromSelection(page ? &page->GetSelection() : nullptr);
}

void CZR_NuboWorkspaceUI::UpdateOptionsBarFromSelection(CZR_NuboSelection* selection)
{
    if (CZR_NuboFooterUI4* optionsBar = GetOptionsBar())
        optionsBar->UpdateSectionFromSelection(selection);
}

// ---- Status bar ----------------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ShowToolName(int tool)
{
    // Every tool is named, those without a status text of their own by their tool bar name
    // (the part of a tooltip before its explanation).
    const unsigned own = ToolStatusStringId(tool);
    const unsigned id = own ? own : CZR_NuboToolsPanel::ToolNameStringId(tool);
    WideStringBuffer status;
    if (!id || !status.LoadResourceString(id) || !status.GetText())
        return;
    std::u16string name = status.GetText();
    if (const size_t explained = name.find(u" - "); explained != std::u16string::npos)
        name.resize(explained);
    // The first field, until the pointer moves, and the message field, which the pointer's
    // position does not overwrite.
    SetStatusText(name.c_str());
    if (m_statusBar)
        m_statusBar->SetText(name.c_str(), 1);
}

void CZR_NuboWorkspaceUI::SetStatusText(const char16_t* text)
{
    if (m_statusBar)
        m_statusBar->SetText(text, 0);
}

void CZR_NuboWorkspaceUI::SetStatusMessageF(const char16_t* format, ...)
{
    WideStringBuffer text;
    va_list arguments;
    va_start(arguments, format);
    text.FormatV(format, arguments);
    va_end(arguments);
    if (m_statusBar)
        m_statusBar->SetText(text.GetText(), 1);
}

void CZR_NuboWorkspaceUI::ShowCursorPosition(double x, double y)
{
    if (m_statusBar)
        m_statusBar->SetTextF(0, u" %.2f, %.2f", x, y);
}

void CZR_NuboWorkspaceUI::SaveStatusMessage()
{
    if (m_statusBar)
        m_statusBar->SaveMessage();
}

void CZR_NuboWorkspaceUI::RestoreStatusMessage()
{
    if (m_statusBar)
        m_statusBar->RestoreMessage();
}

// ---- Language: WorkspaceHelp.cpp
