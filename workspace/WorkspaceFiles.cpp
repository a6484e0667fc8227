// The main window's files beyond Open and Save: the answers to the revert and missing-file
// questions, file previews, design-library entries placed on the page, pictures traced into
// shapes, the export chooser and its options dialogs, the project information and the chooser objects
// the window makes.

#include "workspace/NuboWorkspaceUI.h"

#include "canvas/NuboControlMatUI.h"
#include "core/AppFolders.h"
#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "cutjob/export/NuboImageExporter.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "cutjob/export/NuboObjectExporterPlt.h"
#include "cutui/NuboFileChoosers.h"
#include "dialogs/files/NuboExportImageOptionsDialog.h"
#include "dialogs/files/NuboExportImageOptionsDialog4.h"
#include "dialogs/files/NuboExportPltOptionsDialog.h"
#include "dialogs/files/NuboExportSaveDialog.h"
#include "dialogs/files/NuboProjectInfoDialog.h"
#include "dialogs/trace/NuboAutotrace4Dialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/ImagePng.h"
#include "operations/preview/NuboShapePreview.h"
#include "operations/trace/TraceBitmap4.h"
#include "operations/trace/TraceParams.h"
#include "platform/window/WindowConstants.h"
#include "project/NuboZorpReader.h"
#include "ui/framework/FileDialog.h"
#include "workspace/panels/NuboPropSideBarUI.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboSaveFileUI.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kLibraryFileFailedText = 346;
constexpr unsigned kImageFailedText = 448;
// Placed where the canvas puts new objects, each its own step and redrawn.
constexpr uint32_t kPlaceAtCanvas = 0x40 | 0x10;
// A preview leaves this much of the target's rectangle free on each side.
constexpr int kPreviewInset = 2;
// Fills and outlines, as the pictures projects carry are drawn.
constexpr uint32_t kPreviewDrawFlags = 7;
// The export chooser's format codes.
constexpr int kExportSvg = 0;
constexpr int kExportBmp = 1;
constexpr int kExportJpeg = 2;
constexpr int kExportPng = 3;
constexpr int kExportTiff = 4;
constexpr int kExportFcm = 5;
constexpr int kExportPlt = 6;
constexpr unsigned kExportFailedText = 61201;
// The help contexts the export options dialogs run with.
constexpr LONG_PTR kExportOptionsContext = 2921;
constexpr LONG_PTR kExportPltContext = 2946;
constexpr LONG_PTR kProjectInfoContext = 0;

// The picture at 32 bits as one grey byte per pixel; what is transparent counts as white, so
// only what the picture shows is traced.
bool MakeGreyPicture(const CZR_Image& source, CZR_Image& grey)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bytes = source.GetBytesPerPixel();
    if (!source.GetPixels() || (bytes != 3 && bytes != 4) || !grey.Create(width, height, 8))
        return false;
    const uint8_t* in = source.GetPixels();
    uint8_t* out = grey.GetPixels();
    for (int64_t i = 0; i < static_cast<int64_t>(width) * height; ++i, in += bytes) {
        const int level = (3 * in[0] + 4 * in[1] + 2 * in[2]) / 9;
        const int alpha = bytes == 4 ? in[3] : 255;
        out[i] = static_cast<uint8_t>((level * alpha + 255 * (255 - alpha)) / 255);
    }
    return true;
}

// The picture reduced to fit the rectangle (never enlarged) and copied centred into it.
bool DrawPictureCentred(CZR_Image& picture, CZR_NuboGraphicsContext& target, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return false;
    if (picture.GetWidth() > width || picture.GetHeight() > height) {
        if (!picture.Resize(width, height, true))
            return false;
    }
    const int x = rect.left + (width - picture.GetWidth()) / 2;
    const int y = rect.top + (height - picture.GetHeight()) / 2;
    return target.DrawImage(picture, x, y, false);
}

} // namespace

uint32_t LibraryEntryPlacementBits(size_t index, size_t count)
{
    uint32_t bits = 0x1 | (index == 0 ? 0x100 : 0x200);
    if (index + 1 < count)
        bits |= 0x400;
    return bits;
}

// ---- Questions about the open document ----------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::OnRevertAnswer(int button)
{
    if (button != IDYES || !m_document) {
        ResetDocument(2);
        return;
    }
    // The file is read into a document of its own, which replaces this one only when the read
    // succeeds; a file that no longer reads keeps the document as it is.
    const FilePath path = m_document->GetFilePath();
    OpenProjectFile(path, 0);
}

void CZR_NuboWorkspaceUI::OnFileMissingAnswer(int button)
{
    if (button != IDYES || !m_document)
        return;
    const FilePath& path = m_document->GetFilePath();
    if (path.IsEmpty() || !path.Exists())
        ResetDocument(1);
}

void CZR_NuboWorkspaceUI::GetPanelRects(RECT out[2])
{
    out[0] = RECT{};
    out[1] = RECT{};
    CZR_Control* parts[2] = {GetPropertiesSplitBar(), GetPropertiesSideBar()};
    for (int i = 0; i < 2; ++i)
        if (parts[i] && parts[i]->GetWindow()) {
            CZR_Rect rect;
            parts[i]->GetRectInParent(rect);
            out[i] = RECT{rect.left, rect.top, rect.right, rect.bottom};
        }
}

// ---- Previews ------------------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::DrawFilePreview(const FilePath& path, CZR_NuboGraphicsContext& target, const RECT& rect)
{
    if (!target.GetCairo() || !IsRegularFile(path))
        return false;
    const std::u16string extension = LowerExtension(path);
    if (IsOneOf(extension, {u"svg", u"svgz"})) {
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> object = importer.Import(path, 0);
        if (!object)
            return false;
        CZR_NuboShapePreview preview;
        preview.CollectDrawableObjects({object.get()}, false);
        const RECT inset{rect.left + kPreviewInset, rect.top + kPreviewInset, rect.right - kPreviewInset,
                         rect.bottom - kPreviewInset};
        return preview.DrawObjects(target, inset, kPreviewDrawFlags);
    }
    if (IsProjectOfVersion(path, 2, 5)) {
        CZR_ImagePng picture;
        CZR_NuboZorpReader reader;
        return reader.ReadPreview(path, picture) && DrawPictureCentred(picture, target, rect);
    }
    const CZR_MediaImporterRegistry* registry = GetMediaImporterRegistry();
    std::unique_ptr<CZR_MediaImporter> importer = registry ? registry->CreateImporterFor(path) : nullptr;
    if (!importer || !importer->Open(path))
        return false;
    CZR_Image picture;
    return importer->ReadFrame(0, picture, nullptr, 24) == 1 && DrawPictureCentred(picture, target, rect);
}

// ---- Library entries and projects inserted ------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::AddLibraryEntries(const NuboLibraryEntries* entries)
{
    if (!entries)
        return false;
    const size_t count = entries->size();
    double centreX = 0;
    double centreY = 0;
    if (count > 0)
        if (CZR_NuboControlMatUI* canvas = GetCanvas())
            canvas->GetViewCentre(centreX, centreY);
    size_t index = 0;
    for (const auto& [key, entry] : *entries) {
        const uint32_t bits = LibraryEntryPlacementBits(index, count);
        const bool first = index == 0;
        ++index;
        if (!entry)
            continue;
        const int kind = entry->GetKind();
        if (kind == 3 || kind == 5) {
            if (std::unique_ptr<CZR_NuboObject> group = entry->BuildObjects())
                AddObjectToPage(std::move(group), bits, first ? centreX : 0, first ? centreY : 0);
        } else if (kind == 4) {
            OpenPathForLibrary(entry->GetProjectPath(), false);
        }
    }
    return true;
}

bool CZR_NuboWorkspaceUI::OpenPathForLibrary(const FilePath& path, bool place)
{
    // Whether the project was inserted, so an import of nothing is not taken for one.
    return OpenPath(path, place ? 10 : 2);
}

bool CZR_NuboWorkspaceUI::AddLibraryFile()
{
    static constexpr const char16_t* kLibraryFiles[] = {u"*.lcut2"};
    std::unique_ptr<CZR_NuboChooseFileUI> chooser = NewChooseFileUI();
    if (!chooser)
        return true;
    FileDialogRequest& request = chooser->GetRequest();
    request.flags |= kFileDialogUseFilters;
    request.filters.AddGroup(u"NUBO Library (*.lcut2)", 1, kLibraryFiles);
    request.filterIndex = 1;
    CZR_FileDialogResult result;
    if (!RunFileDialog(kFileDialogOpen, request, result, m_window) || result.path.IsEmpty())
        return true;
    // The file keeps its name inside the library folder, replacing one of that name; a library
    // path that is no folder is never written over.
    const FilePath& library = GetNuboPreferences().libraryFolder;
    const std::u16string name = result.path.GetFileName(false);
    if (!IsRegularFile(result.path) || library.IsEmpty() || !library.CreateFolder() || !library.IsFolder() ||
        !result.path.CopyTo(library, name.c_str(), true))
        MessageBoxError(nullptr, kErrorCaption, kLibraryFileFailedText);
    return true;
}

// ---- Tracing a picture -------------------------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::TraceImageFile(const FilePath& path, int flags)
{
    auto image = std::make_unique<CZR_NuboObjectImage>();
    CZR_Image picture;
    CZR_Image grey;
    CZR_TraceBitmap4 tracer;
    bool traced = false;
    // The picture as decoded from the file, or (in a form the grey picture is not made from) as
    // read back from the kept copy.
    const bool loaded = IsRegularFile(path) && image->LoadFromFileKeeping(path, picture);
    if (loaded && picture.GetBytesPerPixel() != 3 && picture.GetBytesPerPixel() != 4)
        (void)image->ReadImage(picture);
    if (loaded && MakeGreyPicture(picture, grey)) {
        CZR_TraceParams params;
        params.SetDefaults();
        params.left = 0;
        params.top = 0;
        params.right = grey.GetWidth();
        params.bottom = grey.GetHeight();
        // The curves go straight into the shape; no intermediate SVG file is written.
        traced = tracer.Trace(grey, FilePath(), params) == 0 && tracer.result;
    }
    if (!traced) {
        MessageBoxError(m_window, kErrorCaption, kImageFailedText);
        return false;
    }
    std::unique_ptr<CZR_NuboObject> shape = std::move(tracer.result);
    const int32_t dpiX = std::max(image->GetResolutionX(), 1);
    const int32_t dpiY = std::max(image->GetResolutionY(), 1);
    shape->Scale(kUnitsPerInch / dpiX, kUnitsPerInch / dpiY, kMatrixCommit);
    const bool printAndCut = (flags & 1) != 0;
    shape->SetFillType(printAndCut ? 0 : 1);
    shape->SetStrokeType(printAndCut ? 0 : 1);
    if (!printAndCut)
        shape->SetFillColor(0);
    shape->SetStrokeColor(0);
    std::unique_ptr<CZR_NuboObject> placed;
    if (printAndCut) {
        auto group = std::make_unique<CZR_NuboObjectGroup>();
        group->SetName(image->GetName());
        shape->SetName(WideStringBuffer(u"Cut"));
        image->SetName(WideStringBuffer(u"Print"));
        group->AddChild(std::move(image));
        group->AddChild(std::move(shape));
        placed = std::move(group);
    } else {
        shape->SetName(image->GetName());
        placed = std::move(shape);
    }
    AddObjectToPage(std::move(placed), kPlaceAtCanvas, 0, 0);
    return true;
}

bool CZR_NuboWorkspaceUI::ShowTraceDialog()
{
    auto dialog = std::make_unique<CZR_NuboAutotrace4Dialog>(this);
    (void)dialog->RunModal(kTraceDialogTemplate, m_window, 2964);
    return false;
}

// ---- Export --------------------------------------------------------------------------------------------------------------

FilePath CZR_NuboWorkspaceUI::GetFileChooserFolder() const
{
    if (!m_lastChosenFolder.IsEmpty() && m_lastChosenFolder.IsFolder())
        return m_lastChosenFolder;
    FilePath own;
    if (m_document && !m_document->GetFilePath().IsEmpty() && m_document->GetFilePath().GetParentFolder(own) &&
        own.IsFolder())
        return own;
    // The program's working folder means nothing to a user; the projects folder it made does.
    const FilePath& projects = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::MyProjects];
    if (!projects.IsEmpty() && projects.IsFolder())
        return projects;
    return FilePath();
}

void CZR_NuboWorkspaceUI::RememberChosenFolder(const FilePath& file)
{
    FilePath folder;
    if (!file.IsEmpty() && file.GetParentFolder(folder) && folder.IsFolder())
        m_lastChosenFolder = folder;
}

bool CZR_NuboWorkspaceUI::ShowExportDialog(int kind)
{
    CZR_NuboExportRequest request;
    request.exportFlags = kind;
    request.startFolder = GetFileChooserFolder();
    // The export takes the project's own name; a name that could reach another folder does not.
    if (m_document && m_document->GetTitle().GetText()) {
        std::u16string name = m_document->GetTitle().GetText();
        if (name.find_first_of(u"/\\") == std::u16string::npos && name != u"." && name != u"..")
            request.proposedName = name;
    }
    CZR_NuboExportSaveDialog saveDialog;
    if (!saveDialog.Show(request, m_window))
        return false;
    RememberChosenFolder(request.path);
    CZR_FileDialogResult chosen;
    chosen.chosen = true;
    chosen.path = request.path;
    return ExportChosenFile(chosen, request.format, request.exportFlags);
}

bool CZR_NuboWorkspaceUI::ExportChosenFile(const CZR_FileDialogResult& chosen, int format, int exportFlags)
{
    if (!chosen.chosen || chosen.path.IsEmpty())
        return true;
    CZR_NuboExportRequest request;
    request.format = format;
    request.exportFlags = exportFlags;
    request.path = chosen.path;
    request.chosen = true;
    CZR_NuboExportImageOptions options;
    options.FromPreferences(GetNuboPreferences());
    bool written = false;
    switch (format) {
    case kExportSvg: {
        options.flags = kExportOptionsSvg;
        CZR_NuboExportImageOptionsDialog dialog(this, options, request);
        // The dialog says itself when it cannot write; a cancel is no failure unless a write failed.
        if (dialog.RunModal(kExportSvgOptionsTemplate, m_window, kExportOptionsContext) != IDOK)
            return !dialog.HasFailedWrite();
        return dialog.HasWritten();
    }
    case kExportBmp:
    case kExportJpeg:
    case kExportPng:
    case kExportTiff: {
        options.flags = format == kExportPng ? kExportOptionsPng : kExportOptionsPicture;
        CZR_NuboExportImageOptionsDialog4 dialog(this, options, request);
        if (dialog.RunModal(kExportPictureOptionsTemplate, m_window, kExportOptionsContext) != IDOK)
            return !dialog.HasFailedWrite();
        return dialog.HasWritten();
    }
    case kExportFcm:
        if (m_document && m_document->GetCurrentPage()) {
            CZR_NuboExportOptions fcm;
            fcm.selectedOnly = GetNuboPreferences().export_selection;
            CZR_NuboObjectExporterFcm exporter;
            written = exporter.Export(m_document.get(), m_document->GetCurrentPage(), chosen.path, fcm);
        }
        break;
    case kExportPlt:
        written = ExportPlt(chosen.path);
        break;
    default:
        return true;
    }
    // A write that failed is said, never taken for an export.
    if (!written)
        MessageBoxError(m_window, kErrorCaption, kExportFailedText, chosen.path.GetText());
    return written;
}

bool CZR_NuboWorkspaceUI::ExportPlt(const FilePath& path)
{
    if (!m_document || !m_document->GetCurrentPage())
        return false;
    CZR_NuboExportOptions options;
    options.resolution = 72.0;
    options.pageWidth = 1.0;
    options.pageHeight = 1.0;
    options.penWidth = 0.35;
    options.penVelocity = 32;
    options.plotterUnitsPerInch = 1016;
    options.unitOrOrigin = 0;
    options.curveResolution = 1;
    CZR_NuboExportPltOptionsDialog dialog(options);
    if (dialog.RunModal(kExportPltOptionsTemplate, m_window, kExportPltContext) != IDOK)
        return true;
    options.resolution = GetNuboPreferences().svg_dpi == 1 ? 90.0 : 72.0;
    CZR_NuboObjectExporterPlt exporter;
    return exporter.Export(m_document.get(), m_document->GetCurrentPage(), path, options);
}

// ---- Project information -----------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::ShowProjectInfo()
{
    if (!m_document)
        return;
    {
        CZR_NuboProjectInfoDialog dialog(this, m_document.get());
        (void)dialog.RunModal(kProjectInfoTemplate, m_window, kProjectInfoContext);
    }
    // The side bar's document tab shows whether the project now carries information.
    UpdatePropertySections();
}

// ---- Choosers ------------------------------------------------------------------------------------------------------------

std::unique_ptr<CZR_NuboChooseFileUI> CZR_NuboWorkspaceUI::NewChooseFileUI()
{
    return std::make_unique<CZR_NuboChooseFileUI>(this);
}

std::unique_ptr<CZR_NuboChooseFolderUI> CZR_NuboWorkspaceUI::NewChooseFolderUI()
{
    return std::make_unique<CZR_NuboChooseFolderUI>(this);
}

std::unique_ptr<CZR_NuboSaveFileUI> CZR_NuboWorkspaceUI::NewSaveFileUI()
{
    return std::make_unique<CZR_NuboSaveFileUI>(this);
}
