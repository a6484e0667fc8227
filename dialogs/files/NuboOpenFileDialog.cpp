/*
 * Runs the file chooser with filters picked from flags and fills a side pane that previews the
 * selected file. Show resets the previous choice, passes this object as the hook unless the
 * preferences turn previews off, and stores the chosen paths for GetPaths to read afterwards.
 * While the chooser runs, its callbacks build the pane's controls, send each new selection through
 * PreviewPath to an importer or the project reader, and finally drop the artwork and the window
 * handles. One list owns the imported artwork and a second one lists the same objects for the
 * preview control, so both have to change together.
 */
#include "dialogs/files/NuboOpenFileDialog.h"

#include "core/WideStringBuffer.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "formats/gsd/NuboObjectImporterGsd.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/system/RegularFile.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "postscript/PostscriptVM.h"
#include "project/NuboZorpReader.h"

#include <cstdio>

namespace {

constexpr unsigned kPreviewText = 64400; // "Preview"
constexpr unsigned kShowOutlinesText = 64401; // "Show Outlines"
// Side of both preview controls. With the left offset of 7 it leaves an equal margin in the 210
// wide pane (7 + 196 + 7), and the size text below ends at 38 + 196 + 8 + 20 = 262 of 270.
constexpr int kPreviewSize = 196;

struct FilterText {
    const char16_t* description;
    const char16_t* patterns;
};

// A new kind needs its pattern in the first entry as well as an entry of its own. Being listed
// here gives no preview: PreviewPath has its own list of extensions, so DXF or PNG files can be
// chosen but leave the pane as it was.
constexpr FilterText kFullSet[] = {
    {u"All Readable Files",
     u"*.ai;*.dxf;*.eps;*.fcm;*.gsd;*.pdf;*.plt;*.png;*.nubo;*.zorp;*.zorp2;*.zorp3;*.zorp4;*.svg;*.svgz;*.wpc"},
    {u"Scalable Vector Files (*.svg,*.svgz)", u"*.svg;*.svgz"},
    {u"Nubovant Projects (*.zorp, *.zorp2, *.zorp3, *.zorp4)", u"*.zorp;*.zorp2;*.zorp3;*.zorp4;"},
    {u"Nubovant Design (*.nubo)", u"*.nubo;"},
    {u"PDF Files (*.pdf)", u"*.pdf;"},
    {u"Adobe Illustrator Files (*.ai)", u"*.ai"},
    {u"EPS (*.eps)", u"*.eps"},
    {u"FCM Files (*.fcm)", u"*.fcm"},
    {u"GSD Files (*.gsd)", u"*.gsd"},
    {u"PLT Files (*.plt)", u"*.plt"},
    {u"PNG Files (*.png)", u"*.png"},
    {u"DXF Files (*.dxf)", u"*.dxf"},
    {u"WPC Files (*.wpc)", u"*.wpc"},
};
constexpr FilterText kSvgSet[] = {
    {u"All Readable Files", u"*.svg;*.svgz"},
    {u"Scalable Vector Files (*.svg,*.svgz)", u"*.svg;*.svgz"},
};
constexpr FilterText kProjectSet[] = {
    {u"All Readable Files", u"*.zorp;*.zorp2;*.zorp3;*.zorp4;"},
    {u"Nubovant Projects (*.zorp, *.zorp2, *.zorp3, *.zorp4)", u"*.zorp;*.zorp2;*.zorp3;*.zorp4;"},
};
constexpr FilterText kImageSet[] = {
    {u"All Readable Files", u"*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tiff"},
};
constexpr FilterText kFontSet[] = {
    {u"All Font Files", u"*.ttf;*.otf;*.opf;"},
};

// Splits each semicolon-separated pattern text into single patterns. For example
// "*.ttf;*.otf;*.opf;" gives three patterns, and the closing semicolon leaves an empty rest that
// ends the loop.
template <size_t N>
std::vector<FileChooserFilter> MakeFilters(const FilterText (&set)[N])
{
    std::vector<FileChooserFilter> filters;
    for (const FilterText& text : set) {
        FileChooserFilter filter;
        filter.description = text.description;
        std::u16string_view patterns = text.patterns;
        while (!patterns.empty()) {
            const size_t end = patterns.find(u';');
            // Without a further semicolon, end is npos and substr takes the whole rest.
            const std::u16string_view one = patterns.substr(0, end);
            // An empty piece, as between two adjacent semicolons, adds no pattern.
            if (!one.empty())
                filter.patterns.emplace_back(one);
            patterns = end == std::u16string_view::npos ? std::u16string_view() : patterns.substr(end + 1);
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

// Lowers only A to Z, which is enough because the result is compared with plain ASCII words; other
// characters pass through unchanged.
std::u16string LowerExtension(const FilePath& path)
{
    std::u16string extension = path.GetExtension();
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return extension;
}

bool IsOneOf(const std::u16string& value, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words)
        if (value == word)
            return true;
    return false;
}

// A group that holds something to draw.
bool HasArtwork(const std::unique_ptr<CZR_NuboObject>& object)
{
    return object && (object->GetChildCount() > 0 || object->OwnPathList().Count() > 0);
}

HWND CreatePaneChild(HWND pane, const char16_t* className, const char16_t* text, DWORD style, DWORD exStyle, int id,
                     int x, int y, int width, int height)
{
    // For a child window the menu argument carries the control id, which is how the dialog item
    // functions and WM_COMMAND identify the control later.
    HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | style, x, y, width, height, pane,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), GetModuleHandleW(nullptr), nullptr);
    // A control made by hand does not pick up a dialog font, so it is sent one here. The font is a
    // stock object and needs no deletion.
    if (child)
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return child;
}

} // namespace

CZR_NuboOpenFileDialog::CZR_NuboOpenFileDialog()
{
    m_imageView.SetBackgroundColour(204, 204, 204);
}

CZR_NuboOpenFileDialog::~CZR_NuboOpenFileDialog()
{
    // The members would be destroyed in reverse order, the lists before m_objectView. Releasing
    // here makes the view let go of the list while the list still exists.
    ReleaseObjects();
}

std::vector<FileChooserFilter> CZR_NuboOpenFileDialog::FiltersFor(uint32_t flags)
{
    // The first matching flag wins, so SVG and projects together give the SVG set.
    // kOpenDialogMultiple plays no part here; alone it yields the full set.
    if (flags & kOpenDialogSvg)
        return MakeFilters(kSvgSet);
    if (flags & kOpenDialogProjects)
        return MakeFilters(kProjectSet);
    if (flags & kOpenDialogImages)
        return MakeFilters(kImageSet);
    if (flags & kOpenDialogFonts)
        return MakeFilters(kFontSet);
    return MakeFilters(kFullSet);
}

bool CZR_NuboOpenFileDialog::Show(HWND owner, uint32_t flags)
{
    // Clearing first means that after a cancel GetFirstPath returns an empty path, not the choice
    // of an earlier run.
    m_chosen = false;
    m_firstPath = FilePath();
    m_furtherPaths.clear();
    FileChooserRequest chooser;
    chooser.mode = FileChooserMode::Open;
    // A handle that no longer names a window is dropped, and the chooser then runs without an
    // owner.
    chooser.owner = owner && IsWindow(owner) ? owner : nullptr;
    chooser.filters = FiltersFor(flags);
    chooser.filterIndex = 1;
    chooser.multipleFiles = (flags & kOpenDialogMultiple) != 0;
    // Without the hook no pane is created, so m_pane stays null and the preview methods find both
    // boxes unticked.
    if (!GetNuboPreferences().disable_open_preview) {
        chooser.hook = this;
        chooser.paneSize = SIZE{kPaneWidth, kPaneHeight};
    }

    TopLevelDisabler disabler;
    // Disables the windows of the owner's thread, so that none of them takes input while the
    // chooser is open.
    if (chooser.owner)
        disabler.DisableThreadWindows(GetWindowThreadProcessId(chooser.owner, nullptr));
    FileChooserResult result;
    const bool confirmed = RunFileChooser(chooser, result);
    // Restored before the result is looked at, so both return paths leave the windows usable.
    disabler.Restore();
    if (!confirmed || result.paths.empty() || result.paths.front().empty())
        return false;
    m_chosen = true;
    m_firstPath.Set(result.paths.front());
    // Starts at 1 because the front path is already in m_firstPath; GetPaths puts the two back
    // together in the same order.
    for (size_t i = 1; i < result.paths.size(); ++i)
        if (!result.paths[i].empty())
            m_furtherPaths.emplace_back(result.paths[i]);
    return true;
}

void CZR_NuboOpenFileDialog::GetPaths(FilePathList& out) const
{
    out.Clear();
    if (!m_chosen)
        return;
    out.Add(m_firstPath);
    for (const FilePath& path : m_furtherPaths)
        out.Add(path);
}

// ---- The pane ---------------------------------------------------------------------------------------------------

void CZR_NuboOpenFileDialog::PaneCreated(HWND pane)
{
    // Set before anything else, because attaching the views and reading the boxes go through
    // m_pane.
    m_pane = pane;
    const CZR_NuboPreferences& prefs = GetNuboPreferences();
    const WideStringBuffer previewText(kPreviewText);
    const WideStringBuffer outlinesText(kShowOutlinesText);
    constexpr int left = 7;
    m_previewBox = CreatePaneChild(pane, u"BUTTON", previewText.GetText(), WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0,
                                   kPreviewBoxItem, left, 10, 70, 20);
    m_outlinesBox = CreatePaneChild(pane, u"BUTTON", outlinesText.GetText(),
                                    WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, kOutlinesBoxItem, left + 76, 10, 100,
                                    20);
    m_objectPreview = CreatePaneChild(pane, u"WNDCLASS_NUBO_OBJECT_PREVIEW_EN", u"", WS_VISIBLE, WS_EX_CLIENTEDGE,
                                      kObjectPreviewItem, left, 38, kPreviewSize, kPreviewSize);
    // The Show Outlines box has no state yet, so DrawingMode answers with fills here. That does no
    // harm, since ShowHeldObjects asks for the mode again whenever it hands over artwork.
    if (m_objectPreview && m_objectView.AttachToDialogItem(kObjectPreviewItem, &m_pane, 0))
        (void)m_objectView.SetObjects(nullptr, DrawingMode());
    // Takes the same rectangle as the artwork preview and starts hidden; ShowObjectPreview
    // switches between the two.
    if (CreatePaneChild(pane, u"WNDCLASS_CONTROLIMAGE_EN", u"", 0, WS_EX_CLIENTEDGE, kImageViewItem, left, 38,
                        kPreviewSize, kPreviewSize))
        (void)m_imageView.AttachToDialogItem(kImageViewItem, &m_pane, 0);
    m_sizeTextWindow =
        CreatePaneChild(pane, u"STATIC", u"", WS_VISIBLE, 0, kSizeTextItem, left, 38 + kPreviewSize + 8, kPreviewSize, 20);
    // Setting a check state this way sends no BN_CLICKED, so the handlers do not run and the
    // preferences are not written back.
    CheckDlgButton(pane, kPreviewBoxItem, prefs.show_svg_preview ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(pane, kOutlinesBoxItem, prefs.show_svg_preview_outlines ? BST_CHECKED : BST_UNCHECKED);
    if (m_outlinesBox)
        EnableWindow(m_outlinesBox, prefs.show_svg_preview);
    ShowObjectPreview(true);
    m_sizeText.clear();
}

void CZR_NuboOpenFileDialog::PaneDestroying(HWND pane)
{
    if (pane != m_pane)
        return;
    // Must come before the views are destroyed: ReleaseObjects detaches the list only while the
    // object view still has its live window.
    ReleaseObjects();
    m_imageView.Destroy();
    m_objectView.Destroy();
    // The child windows go with the pane. Null handles make later calls, such as SetSizeText, skip
    // the window and update only the members.
    m_pane = m_previewBox = m_outlinesBox = m_sizeTextWindow = m_objectPreview = nullptr;
}

bool CZR_NuboOpenFileDialog::PaneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (pane != m_pane || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return false;
    switch (LOWORD(wParam)) {
    case kPreviewBoxItem:
        PreviewBoxChanged();
        break;
    case kOutlinesBoxItem:
        OutlinesBoxChanged();
        break;
    default:
        return false;
    }
    result = 0;
    return true;
}

void CZR_NuboOpenFileDialog::SelectionChanged(HWND pane, std::u16string_view path)
{
    // An empty path leaves the last preview standing.
    if (pane == m_pane && !path.empty())
        PreviewPath(FilePath(std::u16string(path)));
}

bool CZR_NuboOpenFileDialog::IsBoxTicked(int id) const
{
    return m_pane && IsDlgButtonChecked(m_pane, id) == BST_CHECKED;
}

void CZR_NuboOpenFileDialog::PreviewBoxChanged()
{
    const bool ticked = IsBoxTicked(kPreviewBoxItem);
    // Ticking only stores the state and enables the other box; no file is read until the selection
    // changes.
    GetNuboPreferences().show_svg_preview = ticked;
    if (m_outlinesBox)
        EnableWindow(m_outlinesBox, ticked);
    // Unticked, the artwork goes from view but stays held; the project picture stays as it is.
    if (!ticked) {
        ClearObjectPreview();
        SetSizeText(u"");
    }
}

void CZR_NuboOpenFileDialog::OutlinesBoxChanged()
{
    GetNuboPreferences().show_svg_preview_outlines = IsBoxTicked(kOutlinesBoxItem);
    // Redraws the artwork already held in the new mode, without reading the file again.
    ShowHeldObjects();
}

void CZR_NuboOpenFileDialog::ShowObjectPreview(bool objects)
{
    if (m_objectPreview)
        ShowWindow(m_objectPreview, objects ? SW_SHOW : SW_HIDE);
    if (m_imageView.GetWindow())
        m_imageView.Show(!objects);
    // Recorded even when the controls could not be created, so it tells which view was asked for.
    m_imageViewShown = !objects;
}

int32_t CZR_NuboOpenFileDialog::DrawingMode() const
{
    return IsBoxTicked(kOutlinesBoxItem) ? 0 : CZR_NuboControlObjectPreview::kModeFills;
}

bool CZR_NuboOpenFileDialog::HasObjectView() const
{
    // The control has to exist, still be a live window and still be the one m_objectView is
    // attached to; SetObjects and Clear are skipped otherwise.
    return m_objectPreview && IsWindow(m_objectPreview) && m_objectView.GetWindow() == m_objectPreview;
}

void CZR_NuboOpenFileDialog::ShowHeldObjects()
{
    // The view gets the address of the member list, not a list of its own, which is why
    // ReleaseObjects has to take it back before clearing.
    if (HasObjectView())
        (void)m_objectView.SetObjects(m_objectList.empty() ? nullptr : &m_objectList, DrawingMode());
}

void CZR_NuboOpenFileDialog::ClearObjectPreview()
{
    if (HasObjectView())
        m_objectView.Clear();
}

void CZR_NuboOpenFileDialog::ReleaseObjects()
{
    // The preview lets go of the list before its objects go.
    if (HasObjectView() && m_objectView.GetObjects())
        (void)m_objectView.SetObjects(nullptr, DrawingMode());
    // The plain pointers go before their owners, so the list never names a deleted object.
    m_objectList.clear();
    m_objects.clear();
}

const CZR_NuboObject* CZR_NuboOpenFileDialog::GetPreviewedObject() const
{
    // PreviewPath releases the old artwork before adding the new, so there is at most one object
    // here.
    return m_objects.empty() ? nullptr : m_objects.back().get();
}

void CZR_NuboOpenFileDialog::SetSizeText(const std::u16string& text)
{
    m_sizeText = text;
    if (m_sizeTextWindow)
        SetWindowTextW(m_sizeTextWindow, m_sizeText.c_str());
}

std::unique_ptr<CZR_NuboObject> CZR_NuboOpenFileDialog::ImportArtwork(const FilePath& path,
                                                                      const std::u16string& extension)
{
    // A file too large to preview quickly, or no regular file at all, previews nothing.
    nubo::system::RegularFileOptions options;
    options.maxBytes = kLargestPreviewFile;
    if (!nubo::system::IsReadableRegularFile(path.GetNativePath(), options))
        return nullptr;
    // Counts files, not importer runs: an Illustrator file tried as PostScript and then as PDF
    // counts once, and a failed import counts too.
    ++m_filesRead;
    if (extension == u"svg" || extension == u"svgz") {
        CZR_NuboObjectImporterSvg importer;
        return importer.Import(path, 0);
    }
    if (extension == u"pdf") {
        CZR_NuboObjectImporterPdf importer;
        return importer.ImportPage(path, 0, 0);
    }
    if (extension == u"gsd") {
        CZR_NuboObjectImporterGsd importer;
        return importer.Import(path, 0);
    }
    // PostScript is a program: a preview gives it far less room than an import, so an endless
    // loop or a runaway allocation ends quickly with nothing shown.
    CZR_PostscriptVM_Limits limits;
    // Of the extensions PreviewPath lets through, EPS and AI get this far. The limits must be set
    // before Import, which runs the program.
    limits.work = 5'000'000;
    limits.memory = 32u << 20;
    limits.operandDepth = 100'000;
    limits.pathPoints = 500'000;
    CZR_NuboObjectImporterPs postscript;
    postscript.SetRunLimits(limits);
    std::unique_ptr<CZR_NuboObject> artwork = postscript.Import(path, 0);
    // Both a null result and an empty group lead to the second attempt, whose result replaces the
    // first even when it is null. An EPS file gets no such retry.
    if (extension == u"ai" && !HasArtwork(artwork)) {
        // Newer Illustrator files are PDF.
        CZR_NuboObjectImporterPdf importer;
        artwork = importer.ImportPage(path, 0, 0);
    }
    return artwork;
}

void CZR_NuboOpenFileDialog::PreviewPath(const FilePath& path)
{
    const std::u16string extension = LowerExtension(path);
    const bool ticked = IsBoxTicked(kPreviewBoxItem);
    if (IsOneOf(extension, {u"zorp2", u"zorp3", u"zorp4", u"zorp5", u"zorp"})) {
        // The view switches even when Preview is unticked; only the reading of the file depends on
        // the box.
        ShowObjectPreview(false);
        if (!ticked)
            return;
        CZR_ImagePng picture;
        CZR_NuboZorpReader reader;
        nubo::system::RegularFileOptions options;
        options.maxBytes = kLargestPreviewFile;
        bool shown = false;
        if (nubo::system::IsReadableRegularFile(path.GetNativePath(), options)) {
            ++m_filesRead;
            shown = reader.ReadPreview(path, picture) && m_imageView.SetImage(picture, 0);
        }
        // Without this a project that has no readable picture would appear with the picture of the
        // project selected before it.
        if (!shown)
            m_imageView.Reset();
        if (m_imageView.GetWindow())
            InvalidateRect(m_imageView.GetWindow(), nullptr, FALSE);
        SetSizeText(u"");
        return;
    }
    if (!IsOneOf(extension, {u"svg", u"svgz", u"pdf", u"gsd", u"eps", u"ai"}))
        return;
    ShowObjectPreview(true);
    if (!ticked)
        return;
    std::unique_ptr<CZR_NuboObject> artwork = ImportArtwork(path, extension);
    if (!artwork) {
        // What the pane showed before stays.
        SetSizeText(u"");
        return;
    }
    double width = 0.0;
    double height = 0.0;
    // The size is read while artwork still owns the object; the move below leaves that pointer
    // null. For the same reason the plain pointer enters m_objectList first.
    artwork->GetSize(width, height);
    ClearObjectPreview();
    // The old artwork is released only now that the new import has succeeded, so a failed import
    // can leave the old one on show.
    ReleaseObjects();
    m_objectList.push_back(artwork.get());
    m_objects.push_back(std::move(artwork));
    ShowHeldObjects();
    std::u16string text;
    // A size of 3.5 by 2 gives "3.5 x 2.0 in.". If either side is zero, as with a straight
    // vertical line, the text stays empty.
    if (width > 0.0 && height > 0.0) {
        WideStringBuffer formatted;
        (void)formatted.Format(u"%.1f x %.1f in.", width, height);
        text = formatted.ToWString();
    }
    SetSizeText(text);
}
