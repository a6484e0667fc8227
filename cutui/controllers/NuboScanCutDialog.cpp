/*
 * Turns a photo or scan of a sheet into a straightened picture on the page, with registration
 * marks to match. A picture comes from the file dialog or the scanner; both routes go through
 * LoadPicture, set picturePath and switch OK on or off. Finish drives the rest: on page 0 it calls
 * Straighten, which writes straightenedPath from the corners and the real size, then shows page 1
 * or places the result at once. Handle points are picture pixels, the real size is in inches, and
 * unitFactor converts inches to the boxes' units.
 */
#include "cutui/controllers/NuboScanCutDialog.h"

#include "cutui/controllers/ControllerStrings.h"
#include "devices/camera/NuboScanCutAnalyzer.h"
#include "devices/camera/ScannerTwain.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboImageRefCache.h"
#include "document/NuboObjectImage.h"
#include "document/NuboPage.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"
#include "platform/window/Dialog.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kTextNext = controller_strings::kNext;
constexpr unsigned kTextOk = controller_strings::kOk;
constexpr unsigned kTextChooseImage = 600;
constexpr unsigned kTextCustom = 66003;
constexpr unsigned kTextShiftHint = 66004;
constexpr double kZoomStep = 0.25;

// One fixed entry of the size list; width and height are in inches whatever the document's units
// are.
struct SheetSize {
    const char16_t* text;
    double width;
    double height;
};
// OnSizeSelected uses the list's index directly in this table, so the order here must match the
// list, and the number of entries must equal kCustomSize (5).
constexpr SheetSize kSheets[] = {
    {u"8.5\" x 11\"", 8.5, 11.0},
    {u"12\" x 12\"", 12.0, 12.0},
    {u"12\" x 24\"", 12.0, 24.0},
    {u"A3", 11.69291338582677, 16.53543307086614},
    {u"A4", 8.26771653543307, 11.69291338582677},
};

// Units of the measurement boxes: 1 in, 2 mm, 3 cm.
int BoxUnitOf(int32_t documentUnits)
{
    // Any value other than 1 or 2 counts as inches, which also covers the 0 that LoadSettings uses
    // when there is no document.
    return documentUnits == 1 ? 2 : documentUnits == 2 ? 3 : 1;
}

// Box units per inch: multiply to show a size, divide to read it back. 12 in shows as 304.8 in
// millimetres or 30.48 in centimetres.
double FactorOf(int32_t documentUnits)
{
    return documentUnits == 1 ? 25.4 : documentUnits == 2 ? 2.54 : 1.0;
}

} // namespace

CZR_NuboScanCutDialog::CZR_NuboScanCutDialog(CZR_NuboScanCutDialogHost& dialogHost)
    : host(dialogHost), preview(this)
{
    // A half-finished canvas operation is closed before the dialog starts, since Finish later
    // changes the same document.
    host.FinishToolOperations();
    (void)straightenedPath.SetInTempFolder(u"scancut.jpg", true);
}

CZR_NuboScanCutDialog::~CZR_NuboScanCutDialog()
{
    // The scanner's worker ends before the window it posts to goes.
    scanner.reset();
    // The layout was given the addresses of member controls, so it is emptied while they still
    // exist.
    layout.Clear();
}

// ---- Set-up -------------------------------------------------------------------------------------

bool CZR_NuboScanCutDialog::AttachControls()
{
    HWND window = GetWindow();
    preview.AttachToDialogItem(kPreviewItem, &window, 0);
    loupe.AttachToDialogItem(kLoupeItem, &window, 0);
    verticalBar.AttachToDialogItem(kVerticalBarItem, &window, 0);
    horizontalBar.AttachToDialogItem(kHorizontalBarItem, &window, 0);
    statusText.AttachToDialogItem(kStatusItem, &window, 0);
    hintText.AttachToDialogItem(2085, &window, 0);
    hintPane.AttachToDialogItem(kHintPaneItem, &window, 0);
    sizeList.AttachToDialogItem(kSizeListItem, &window, 0);
    widthBox.AttachToDialogItem(kWidthItem, &window, 0);
    heightBox.AttachToDialogItem(kHeightItem, &window, 0);
    customMarks.AttachToDialogItem(kCustomMarksItem, &window, 0);
    // This order gives the indexes of buttons[] their meaning: SetOkCaption writes to 0,
    // OnInitDialog treats 3 as Load Image, and InitControls puts the zoom icons on 4 to 6.
    static constexpr int kButtons[8] = {kOkItem,     kCancelItem,  kPreviousItem, kLoadItem,
                                        kZoomInItem, kZoomOutItem, kFitItem,      kScanItem};
    for (int i = 0; i < 8; ++i)
        buttons[i].AttachToDialogItem(kButtons[i], &window, 0);
    for (int i = 0; i < 4; ++i)
        swatches[i].AttachToDialogItem(kSwatchItems[i], &window, 0);
    verticalBar.positionEvent.Subscribe([this](long) { OnScrolled(); });
    horizontalBar.positionEvent.Subscribe([this](long) { OnScrolled(); });
    return true;
}

bool CZR_NuboScanCutDialog::InitControls()
{
    hintFolder.SetInModuleFolder(u"Hints");
    // Builds Hints/hpgl/ScanCut one level at a time; each pass joins into a separate path because
    // hintFolder is also the base being read.
    for (const char16_t* part : {u"hpgl", u"ScanCut"}) {
        FilePath next;
        next.JoinFolder(part, hintFolder);
        hintFolder = next;
    }
    statusText.SetTextFormat(true, u"%s", u"");
    hintText.SetTextId(kTextShiftHint);
    for (const SheetSize& sheet : kSheets)
        sizeList.AddString(sheet.text);
    // Added after the sheets so that its index is kCustomSize.
    sizeList.AddStringId(kTextCustom);
    // Zoom in, zoom out, fit.
    buttons[4].SetIconId(839);
    buttons[5].SetIconId(838);
    buttons[6].SetIconId(837);
    // Same order as the handle points, so swatch i explains handle i.
    static constexpr COLORREF kMarkColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 255), RGB(0, 0, 255)};
    for (int i = 0; i < 4; ++i)
        if (swatches[i].GetWindow())
            swatches[i].ClearToColor(kMarkColours[i]);
    loupe.Show(true);
    return true;
}

bool CZR_NuboScanCutDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    CZR_Rect client;
    GetClientRect(client);
    // The size at creation is the baseline for OnSize, which does nothing while these are still 0.
    createdWidth = client.Width();
    createdHeight = client.Height();
    // The left column stays, the preview and its bars stretch, the right column follows the right
    // edge and the buttons the bottom edge.
    layout.Add(&preview, false, false, true, true);
    // The four flags are, in order: follow the right edge, follow the bottom edge, grow in width,
    // grow in height. The vertical bar therefore moves right and grows taller.
    layout.Add(&hintPane, false, false, false, true);
    layout.Add(&verticalBar, true, false, false, true);
    layout.Add(&horizontalBar, false, true, true, false);
    for (CZR_Control* right : std::initializer_list<CZR_Control*>{&loupe, &sizeList, &widthBox, &heightBox,
                                                                  &customMarks, &statusText, &hintText})
        layout.Add(right, true, false, false, false);
    // Load Image (the fourth) keeps its column; the others follow both edges' changes.
    for (int i = 0; i < 8; ++i)
        layout.Add(&buttons[i], i != 3, true, false, false);
    // Comes last because it ends in ShowPage, which needs the attached controls and the hint
    // folder.
    LoadSettings();
    return true;
}

void CZR_NuboScanCutDialog::LoadSettings()
{
    CZR_NuboDocument* document = host.GetScanCutDocument();
    const int32_t units = document ? document->GetUnits() : 0;
    unitFactor = FactorOf(units);
    widthBox.SetUnit(BoxUnitOf(units), false);
    heightBox.SetUnit(BoxUnitOf(units), false);
    sizeList.SetSelection(kCustomSize);
    if (customMarks.GetWindow())
        CheckDlgButton(GetWindow(), kCustomMarksItem, BST_CHECKED);
    // Without a document both sizes stay 0, and SaveSettings then refuses until the user enters
    // real ones.
    double width = 0.0, height = 0.0;
    if (document)
        document->GetMatSize(width, height);
    widthBox.SetDouble(width * unitFactor, 0, 3, true);
    heightBox.SetDouble(height * unitFactor, 0, 3, true);
    // No picture has been chosen at this point, so LoadPicture fails on the empty path and OK
    // stays disabled until one is loaded.
    ShowPage(page);
}

bool CZR_NuboScanCutDialog::SaveSettings()
{
    // A box that gives no number keeps the size stored earlier. The test is written as !(value >
    // 0.0) so that NaN is refused along with zero and negatives; infinity needs its own check.
    // With millimetres, 215.9 is stored as 215.9 / 25.4 = 8.5 in.
    double value = 0.0;
    if (widthBox.GetDouble(value)) {
        if (!(value > 0.0) || !std::isfinite(value))
            return false;
        realWidth = value / unitFactor;
    }
    if (heightBox.GetDouble(value)) {
        if (!(value > 0.0) || !std::isfinite(value))
            return false;
        realHeight = value / unitFactor;
    }
    // Both sizes start at 0, so this also fails when a box has never given a usable number.
    return realWidth > 0.0 && realHeight > 0.0;
}

// ---- Pages and pictures -------------------------------------------------------------------------

ScanCutPoint* CZR_NuboScanCutDialog::GetHandlePoints(int step)
{
    // Page 0 edits the sheet's corners and page 1 the marks; any other step gives null, which
    // callers must check.
    return step == 0 ? corners : step == 1 ? marks : nullptr;
}

void CZR_NuboScanCutDialog::SetHandlePoints(int step, const ScanCutPoint points[4])
{
    if (ScanCutPoint* target = GetHandlePoints(step))
        std::copy(points, points + 4, target);
}

void CZR_NuboScanCutDialog::SetScrollRanges(int horizontalMaximum, int verticalMaximum)
{
    if (horizontalBar.GetWindow())
        horizontalBar.SetRange(horizontalMaximum);
    if (verticalBar.GetWindow())
        verticalBar.SetRange(verticalMaximum);
}

void CZR_NuboScanCutDialog::OnScrolled()
{
    // Either bar may have moved, and the preview takes both offsets together, so both are read
    // again. A bar without a window counts as 0.
    const int x = horizontalBar.GetWindow() ? horizontalBar.GetPosition() : 0;
    const int y = verticalBar.GetWindow() ? verticalBar.GetPosition() : 0;
    preview.ScrollTo(x, y);
    loupe.InvalidateNoErase();
}

bool CZR_NuboScanCutDialog::LoadPicture(const FilePath& path)
{
    auto loaded = std::make_unique<CZR_Image>();
    if (path.IsEmpty() || !path.Exists() || !DecodePictureFile(path, *loaded, nullptr) || loaded->GetWidth() <= 0 ||
        loaded->GetHeight() <= 0) {
        // A failed load drops the previous picture too, so the preview does not go on showing a
        // file that is no longer the chosen one.
        picture.reset();
        (void)preview.SetImage(nullptr);
        return false;
    }
    const int w = loaded->GetWidth(), h = loaded->GetHeight();
    // The quarter is cut to whole pixels. For a 1000 x 800 picture c is 200, and the handles start
    // at (200,200), (800,200), (200,600) and (800,600).
    const double c = static_cast<int>(std::min(w, h) * 0.25);
    // The points reset are those of the current page, so page must be set before this runs.
    // Showing a page again reloads its picture and so discards the handles the user had dragged
    // there.
    ScanCutPoint* points = GetHandlePoints(page);
    if (points) {
        points[0] = {c, c};
        points[1] = {w - c, c};
        points[2] = {c, h - c};
        points[3] = {w - c, h - c};
    }
    // The dialog owns the decoded picture; the preview is handed a plain pointer to it.
    picture = std::move(loaded);
    if (!preview.SetImage(picture.get())) {
        picture.reset();
        return false;
    }
    preview.Zoom(1.0, 0);
    return true;
}

void CZR_NuboScanCutDialog::EnableItem(int id, bool enable)
{
    if (HWND item = GetDlgItem(GetWindow(), id))
        EnableWindow(item, enable);
}

bool CZR_NuboScanCutDialog::IsCustomMarks()
{
    return customMarks.GetWindow() && customMarks.IsChecked();
}

void CZR_NuboScanCutDialog::SetOkCaption()
{
    // Uses the same conditions as Finish, so the caption reads Next exactly when a successful
    // press leads to the marks page.
    buttons[0].SetTextId(page == 0 && IsCustomMarks() ? kTextNext : kTextOk);
}

void CZR_NuboScanCutDialog::ShowHintPage(const char16_t* name)
{
    FilePath file;
    GetLocalizedHintPagePath(name, hintFolder, file);
    // When the hint file does not exist, the pane keeps what it was showing.
    if (file.Exists())
        hintPane.NavigateToFile(file);
}

void CZR_NuboScanCutDialog::ShowPage(int number)
{
    // Set before LoadPicture, which uses it to decide whether the corners or the marks are reset.
    page = number;
    ShowHintPage(page == 0 ? u"intro" : u"marks");
    if (page == 0) {
        EnableItem(kPreviousItem, false);
        // OK follows the result of the load: without a readable picture there is nothing to
        // straighten.
        EnableItem(kOkItem, LoadPicture(picturePath));
        EnableItem(kWidthItem, true);
        EnableItem(kHeightItem, true);
        SetOkCaption();
        return;
    }
    (void)LoadPicture(straightenedPath);
    EnableItem(kWidthItem, false);
    EnableItem(kHeightItem, false);
    EnableItem(kPreviousItem, true);
    buttons[0].SetTextId(kTextOk);
}

bool CZR_NuboScanCutDialog::Straighten()
{
    // SaveSettings comes last in the test, so the real size is updated only once the picture file
    // is known to exist.
    if (picturePath.IsEmpty() || !picturePath.Exists() || !SaveSettings())
        return false;
    CZR_Image scan;
    if (!DecodePictureFile(picturePath, scan, nullptr))
        return false;
    ScanCutRectifyRequest request;
    // The points are stored row by row, so index 2 is the bottom left and 3 the bottom right. They
    // are pixels of the full picture, which is why the file is decoded again at its own size.
    request.topLeft = {corners[0].x, corners[0].y};
    request.topRight = {corners[1].x, corners[1].y};
    request.bottomLeft = {corners[2].x, corners[2].y};
    request.bottomRight = {corners[3].x, corners[3].y};
    // Inches: 8.5 x 11 at 72 dots per inch comes to 612 x 792 pixels.
    request.width = realWidth;
    request.height = realHeight;
    request.resolution = kResolution;
    request.outputPath = std::make_unique<FilePath>(straightenedPath);
    return CZR_NuboScanCutAnalyzer(scan, request);
}

void CZR_NuboScanCutDialog::Finish()
{
    // The marks page skips this block, because the straightened file was already written on the
    // way there. Each early return leaves the dialog open.
    if (page == 0) {
        if (!Straighten())
            return;
        if (IsCustomMarks()) {
            ShowPage(1);
            return;
        }
    }
    if (!SaveSettings())
        return;
    auto image = std::make_unique<CZR_NuboObjectImage>();
    if (!image->LoadFromFile(straightenedPath, nullptr))
        return;
    // The picture is added before the registration is touched, so a refusal leaves the page's
    // marks as they were.
    if (!host.AddScanCutImage(std::move(image)))
        return;
    CZR_NuboDocument* document = host.GetScanCutDocument();
    if (CZR_NuboPage* current = document ? document->GetCurrentPage() : nullptr) {
        current->SetRegistrationMode(kRegistrationCorners);
        double* at = current->GetRegistrationCorners();
        double* bounds = current->GetRegistrationRect();
        // The check box is read again here: clearing it on the marks page registers the sheet's
        // corners instead of the handles.
        if (page == 1 && IsCustomMarks()) {
            // Top left, top right, bottom right, bottom left, in inches.
            const ScanCutPoint* m = marks;
            // Handles run row by row but the page wants them clockwise, hence 3 before 2.
            const ScanCutPoint order[4] = {m[0], m[1], m[3], m[2]};
            for (int i = 0; i < 4; ++i) {
                // Pixels of the straightened picture become inches: a handle at (144, 36) gives
                // (2.0, 0.5).
                at[2 * i] = order[i].x / kResolution;
                at[2 * i + 1] = order[i].y / kResolution;
            }
            // Left, right, top, bottom. Taking the outermost of each pair keeps skewed marks
            // inside: left handles at x 72 and 75 give a left edge of 72 / 72 = 1.0.
            bounds[0] = std::min(m[0].x, m[2].x) / kResolution;
            bounds[1] = std::max(m[1].x, m[3].x) / kResolution;
            bounds[2] = std::min(m[0].y, m[1].y) / kResolution;
            bounds[3] = std::max(m[2].y, m[3].y) / kResolution;
        } else {
            // x, y pairs in the same clockwise order; a letter sheet gives (0,0), (8.5,0),
            // (8.5,11), (0,11).
            const double sheet[8] = {0.0, 0.0, realWidth, 0.0, realWidth, realHeight, 0.0, realHeight};
            std::copy(sheet, sheet + 8, at);
            bounds[0] = 0.0;
            bounds[1] = realWidth;
            bounds[2] = 0.0;
            bounds[3] = realHeight;
        }
    }
    End(1);
}

// ---- Scanning -----------------------------------------------------------------------------------

void CZR_NuboScanCutDialog::Scan()
{
    // Created on the first scan and kept for later ones. A failed start is thrown away so that the
    // next press tries again.
    if (!scanner) {
        scanner = std::make_unique<CZR_ScannerTwain>();
        if (!scanner->InitTwain(GetWindow())) {
            scanner.reset();
            return;
        }
    }
    if (!scanner->sourceKnown && !scanner->SelectSource())
        return;
    (void)scanner->Acquire();
}

bool CZR_NuboScanCutDialog::TakeScannedImage(std::unique_ptr<CZR_Image> image)
{
    if (!image || !image->GetPixels() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    // The frame has to become a file because Straighten decodes from picturePath, not from the
    // picture in memory.
    FilePath scanFile;
    if (!scanFile.SetInTempFolder(u"scan.jpg", true))
        return false;
    JpegWriteSettings settings;
    settings.quality = 80;
    if (!WriteJpegFile(settings, image->GetWidth(), image->GetHeight(), image->GetBitsPerPixel(), image->GetPixels(),
                       scanFile))
        return false;
    const bool loaded = LoadPicture(scanFile);
    picturePath = scanFile;
    EnableItem(kOkItem, loaded);
    return loaded;
}

bool CZR_NuboScanCutDialog::PreTranslateMessage(const DialogMessage& message)
{
    // Only the scanner's message for this window is handled here; everything else takes the usual
    // route. It counts as handled even when no usable frame comes out of it.
    if (message.message != CZR_ScannerTwain::kImageReadyMessage || message.window != GetWindow())
        return CZR_Dialog::PreTranslateMessage(message);
    if (scanner)
        (void)TakeScannedImage(scanner->TakeImage());
    return true;
}

// ---- Commands -----------------------------------------------------------------------------------

void CZR_NuboScanCutDialog::OnSizeSelected()
{
    const int entry = sizeList.GetSelection(nullptr);
    // No selection (a negative index) changes nothing. A sheet is converted to the boxes' units:
    // A4 with millimetres gives 210 and 297.
    if (entry >= 0 && entry < kCustomSize) {
        widthBox.SetDouble(kSheets[entry].width * unitFactor, 0, 3, true);
        heightBox.SetDouble(kSheets[entry].height * unitFactor, 0, 3, true);
    } else if (entry == kCustomSize) {
        EnableItem(kWidthItem, true);
        EnableItem(kHeightItem, true);
    }
}

void CZR_NuboScanCutDialog::ReshowBox(CZR_ControlEditBoxMeasure& box)
{
    double value = 0.0;
    // Writes the number back in the format LoadSettings uses; text that gives no number is left
    // for the user to correct.
    if (box.GetDouble(value))
        box.SetDouble(value, 0, 3, true);
}

bool CZR_NuboScanCutDialog::OnCommand(int id, const DialogMessage& message)
{
    // The high word carries the notification code. The list and the boxes send several; the ones
    // not acted on are still reported as handled.
    const int code = HIWORD(message.wParam);
    switch (id) {
    case kLoadItem: {
        static const char16_t* const kImages[] = {u"*.bmp", u"*.gif", u"*.jpg", u"*.png"};
        FileDialogRequest request;
        request.flags |= kFileDialogUseFilters | kFileDialogTitle;
        (void)request.title.LoadResourceString(kTextChooseImage);
        request.filters.AddGroup(u"All Images", 4, kImages);
        for (const char16_t* pattern : kImages)
            request.filters.AddPattern(pattern);
        request.filters.AddAllFiles();
        request.filterIndex = 1;
        CZR_FileDialogResult result;
        // Cancelling the file dialog leaves the current picture and the state of OK alone.
        if (RunFileDialog(kFileDialogOpen, request, result, GetWindow()) && result.chosen && !result.path.IsEmpty()) {
            const bool loaded = LoadPicture(result.path);
            picturePath = result.path;
            EnableItem(kOkItem, loaded);
        }
        return true;
    }
    case kScanItem:
        Scan();
        return true;
    case kSizeListItem:
        if (code == CBN_SELCHANGE)
            OnSizeSelected();
        return true;
    case kCustomMarksItem:
        if (page == 0)
            SetOkCaption();
        return true;
    case kZoomInItem:
        // The second argument selects the kind of zoom: 3 in, 4 out, 0 fit.
        preview.Zoom(kZoomStep, 3);
        return true;
    case kZoomOutItem:
        preview.Zoom(kZoomStep, 4);
        return true;
    case kFitItem:
        preview.Zoom(1.0, 0);
        return true;
    case kPreviousItem:
        ShowPage(std::max(0, page - 1));
        return true;
    case kOkItem:
        Finish();
        return true;
    case kCancelItem:
        End(2);
        return true;
    case kWidthItem:
    case kHeightItem:
        // Reformatting waits until the box loses focus, so it does not disturb the user's typing.
        if (code == EN_KILLFOCUS)
            ReshowBox(id == kWidthItem ? widthBox : heightBox);
        return true;
    default:
        return false;
    }
}

bool CZR_NuboScanCutDialog::OnSize(int clientWidth, int clientHeight)
{
    if (createdWidth <= 0 || createdHeight <= 0)
        return false;
    // Only growth counts: created 800 wide and now 900 moves the controls by 100, while anything
    // below 800 gives 0 and they keep their original places.
    layout.Apply(std::max(0, clientWidth - createdWidth), std::max(0, clientHeight - createdHeight));
    preview.Invalidate();
    if (GetWindow())
        InvalidateRect(GetWindow(), nullptr, TRUE);
    return true;
}
