// File > Import and Place Image: one file chosen and brought into the current page by its
// extension, a picture placed as an image object, and the per-format imports the window holds
// itself. Also the raster importers' registry, made once at start-up.

#include "workspace/NuboWorkspaceUI.h"
#include "workspace/NuboAppHooks.h"

#include "dialogs/files/NuboImportPdfDialog.h"
#include "dialogs/files/NuboOpenFileDialog.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "formats/dxf/NuboObjectImporterDxf.h"
#include "formats/fcm/NuboObjectImporterFcm.h"
#include "formats/gsd/NuboObjectImporterGsd.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/plt/NuboObjectImporterPlt.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "formats/wpc/NuboObjectImporterWpc.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kChooseImageTitle = 600;
constexpr unsigned kNothingImportedText = 62000;
constexpr LONG_PTR kImportPdfContext = 0;
// The PostScript importer reads points, 72 to the inch, and scales them to document units itself;
// no flag changes what it reads.
constexpr uint32_t kPostscriptImportFlags = 0;

constexpr unsigned kImportCaption = 241;
constexpr unsigned kOnePageLeftOutText = 62095;
constexpr unsigned kPagesLeftOutText = 62096;
constexpr unsigned kPasswordProtectedText = 62097;

// The painted paths of a PostScript, EPS or Illustrator file as one group, or null; a file of
// several pages gives its first, and pagesLeftOut the number of later pages that painted.
// stopped: the interpreter ended the file at one of its limits (what it painted before is kept).
std::unique_ptr<CZR_NuboObject> ImportPostscript(const FilePath& path, int32_t& pagesLeftOut, bool& stopped)
{
    CZR_NuboObjectImporterPs importer;
    std::unique_ptr<CZR_NuboObject> group = importer.Import(path, kPostscriptImportFlags);
    pagesLeftOut = 0;
    stopped = importer.EndedAtALimit();
    if (!group || group->GetChildCount() == 0)
        return nullptr;
    pagesLeftOut = importer.PagesLeftOut();
    return group;
}

// A file the interpreter had to stop is said, so that a part is not taken for the whole.
constexpr const char16_t* kPostscriptStoppedText =
    u"The file asks for more work than one import does, so it was stopped; only what it painted until then "
    u"was imported.";
constexpr const char16_t* kPostscriptStoppedBeforePaintingText =
    u"The file asks for more work than one import does, so it was stopped before it painted anything; "
    u"nothing was imported.";

// The later pages of a placed file are said, so the user does not take the first for the whole.
void TellPagesLeftOut(HWND window, const FilePath& path, int32_t pages)
{
    if (pages <= 0)
        return;
    const std::u16string name = path.GetFileName(false);
    auto request = std::make_unique<MessageBoxRequest>(window, MB_OK | MB_ICONINFORMATION);
    if (pages == 1)
        MessageBoxWithRequest(std::move(request), kImportCaption, kOnePageLeftOutText, name);
    else
        MessageBoxWithRequest(std::move(request), kImportCaption, kPagesLeftOutText, name, static_cast<int>(pages));
}

} // namespace

bool CZR_NuboWorkspaceUI::Import(FilePath* out)
{
    CZR_NuboOpenFileDialog dialog;
    if (!dialog.Show(m_window, 0) || dialog.GetFirstPath().IsEmpty())
        return false;
    const FilePath path = dialog.GetFirstPath();
    if (out) {
        *out = path;
        return true;
    }
    if (!IsImportExtension(path.GetExtension()))
        return true; // a kind of file that Import does not read: nothing changes
    return ImportFileOfKind(path);
}

bool IsImportExtension(const std::u16string& extension)
{
    WideStringBuffer lower(extension.c_str());
    lower.MakeLower();
    return IsOneOf(lower.GetText(), {u"zorp2", u"zorp3", u"zorp4", u"zorp", u"pdf", u"wpc", u"svg", u"svgz", u"ai",
                                     u"eps", u"png", u"nubo", u"mds", u"gsd", u"fcm", u"plt", u"dxf"});
}

bool CZR_NuboWorkspaceUI::ImportFileOfKind(const FilePath& path)
{
    const std::u16string extension = LowerExtension(path);
    bool imported = false;
    bool toldAlready = false;
    // A reason kept from a reading no failure was reported for is not this file's.
    m_importRefusal.clear();
    if (IsOneOf(extension, {u"zorp2", u"zorp3", u"zorp4", u"zorp"})) {
        OpenPath(path, 10);
        return true;
    } else if (extension == u"pdf") {
        imported = ImportPdfFile(path);
    } else if (extension == u"wpc") {
        imported = ImportWpcFile(path);
    } else if (IsOneOf(extension, {u"svg", u"svgz"})) {
        imported = ImportSvgFile(path);
    } else if (extension == u"ai") {
        imported = ImportAiFile(path);
    } else if (extension == u"eps") {
        imported = ImportEpsFile(path);
    } else if (extension == u"png") {
        // The trace says itself when the picture cannot be read.
        imported = TraceImageFile(path, 0);
        toldAlready = true;
    } else if (extension == u"nubo") {
        imported = ImportDigiFile(path);
    } else if (extension == u"mds") {
        imported = false;
    } else if (extension == u"gsd") {
        imported = ImportGsdFile(path);
    } else if (extension == u"fcm") {
        imported = ImportFcmFile(path);
    } else if (extension == u"plt") {
        imported = ImportPltFile(path);
    } else if (extension == u"dxf") {
        imported = ImportDxfFile(path);
    } else {
        MessageBoxError(m_window, kErrorCaption, kNothingImportedText, path.GetText());
        return false;
    }
    // A file that gave nothing is said, so the user does not take the unchanged page for an import.
    if (!imported && !toldAlready)
        ReportImportFailure(path);
    return imported;
}

void CZR_NuboWorkspaceUI::ReportImportFailure(const FilePath& path)
{
    if (!m_importRefusal.empty()) {
        const std::u16string reason = std::move(m_importRefusal);
        m_importRefusal.clear();
        MessageBoxText(m_window, WideStringBuffer(kErrorCaption).GetText(), u"%s", reason.c_str());
        return;
    }
    MessageBoxError(m_window, kErrorCaption, kNothingImportedText, path.GetText());
}

bool CZR_NuboWorkspaceUI::PlaceImage()
{
    static const char16_t* const kImages[] = {u"*.bmp", u"*.gif", u"*.jpg", u"*.png", u"*.tiff"};
    FileDialogRequest request;
    request.flags |= kFileDialogUseFilters | kFileDialogTitle;
    (void)request.title.LoadResourceString(kChooseImageTitle);
    request.filters.AddGroup(u"All Images", 5, kImages);
    for (const char16_t* pattern : {u"*.bmp", u"*.gif", u"*.jpg", u"*.png"})
        request.filters.AddPattern(pattern);
    request.filters.AddAllFiles();
    request.filterIndex = 1;
    CZR_FileDialogResult result;
    if (!RunFileDialog(kFileDialogOpen, request, result, m_window))
        return false;
    if (result.path.IsEmpty())
        return true;
    return PlaceImageFile(result.path);
}

// ---- The window's own per-format imports -------------------------------------------------------------------------------

bool CZR_NuboWorkspaceUI::ImportPdfFile(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    // A file of two or more pages asks which; a cancelled choice places nothing and is no failure.
    CZR_NuboObjectImporterPdf counter;
    const int32_t pages = counter.GetPageCount(path);
    if (pages < 2)
        return ImportPdfFirstPage(path);
    CZR_NuboImportPdfDialog dialog(this, path, pages);
    const int result = dialog.RunModal(kImportPdfTemplate, m_window, kImportPdfContext);
    return result == IDOK || result == IDCANCEL;
}

bool CZR_NuboWorkspaceUI::ImportPdfFirstPage(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    CZR_NuboObjectImporterPdf importer;
    std::unique_ptr<CZR_NuboObject> group = importer.ImportPage(path, 0, 0);
    // A file locked by a password says so, rather than that it gave nothing.
    if (importer.NeedsPassword()) {
        MessageBoxError(m_window, kErrorCaption, kPasswordProtectedText, path.GetText());
        return true;
    }
    // A page refused for its size says which limit it passed, not that it may be damaged.
    m_importRefusal = importer.DescribeRefusal();
    // A page that gave nothing, or only what is not carried over (text), places nothing.
    if (!group || group->GetChildCount() == 0)
        return false;
    return AddObjectToPage(std::move(group), 0x40 | 0x10, 0, 0);
}

bool CZR_NuboWorkspaceUI::ImportAiFile(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    // Older Illustrator files are PostScript; newer ones are PDF, which the interpreter refuses.
    int32_t pagesLeftOut = 0;
    bool stopped = false;
    if (std::unique_ptr<CZR_NuboObject> group = ImportPostscript(path, pagesLeftOut, stopped)) {
        if (!AddObjectToPage(std::move(group), 0x40, 0, 0))
            return false;
        if (stopped)
            MessageBoxText(m_window, WideStringBuffer(kImportCaption).GetText(), u"%s", kPostscriptStoppedText);
        TellPagesLeftOut(m_window, path, pagesLeftOut);
        return true;
    }
    if (stopped) {
        m_importRefusal = kPostscriptStoppedBeforePaintingText;
        return false;
    }
    return ImportPdfFirstPage(path);
}

bool CZR_NuboWorkspaceUI::ImportEpsFile(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    int32_t pagesLeftOut = 0;
    bool stopped = false;
    std::unique_ptr<CZR_NuboObject> group = ImportPostscript(path, pagesLeftOut, stopped);
    if (!group) {
        if (stopped)
            m_importRefusal = kPostscriptStoppedBeforePaintingText;
        return false;
    }
    if (!AddObjectToPage(std::move(group), 0x40, 0, 0))
        return false;
    if (stopped)
        MessageBoxText(m_window, WideStringBuffer(kImportCaption).GetText(), u"%s", kPostscriptStoppedText);
    TellPagesLeftOut(m_window, path, pagesLeftOut);
    return true;
}

bool CZR_NuboWorkspaceUI::ImportDxfFile(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    // A ".dwg" gives null as well: no DWG reader is available.
    CZR_NuboObjectImporterDxf importer;
    std::unique_ptr<CZR_NuboObject> drawing = importer.Import(path, 0);
    m_importRefusal = importer.DescribeRefusal();
    if (!drawing)
        return false;
    // An empty folder is a drawing without outlines; a single outline comes back by itself.
    if (drawing->GetChildCount() == 0 && drawing->OwnPathList().Count() == 0)
        return false;
    if (!AddObjectToPage(std::move(drawing), 0x40, 0, 0))
        return false;
    // Text, points, pictures and the like have no outline to cut; the user hears what stayed out.
    const std::u16string leftOut = importer.DescribeLeftOut();
    if (!leftOut.empty()) {
        const std::u16string text =
            u"Some entities of the drawing have nothing a cutter can cut and were left out: " + leftOut + u".";
        MessageBoxText(m_window, WideStringBuffer(kErrorCaption).GetText(), u"%s", text.c_str());
    }
    return true;
}

bool CZR_NuboWorkspaceUI::ImportWpcFile(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    CZR_NuboObjectImporterWpc importer;
    std::unique_ptr<CZR_NuboObject> drawing = importer.Import(path, 0);
    if (!drawing || drawing->GetChildCount() == 0)
        return false;
    return AddObjectToPage(std::move(drawing), 0x40, 0, 0);
}

bool CZR_NuboWorkspaceUI::ImportGsdFile(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    CZR_NuboObjectImporterGsd importer;
    std::unique_ptr<CZR_NuboObject> drawing = importer.Import(path, 0);
    // An empty folder is a file without objects; a single object comes back by itself.
    if (!drawing || (drawing->GetChildCount() == 0 && drawing->OwnPathList().Count() == 0 &&
                     drawing->GetKind() != kObjectKindImage && drawing->GetKind() != kObjectKindTextGroup))
        return false;
    return AddObjectToPage(std::move(drawing), 0x40 | 0x10, 0, 0);
}

bool CZR_NuboWorkspaceUI::ImportPltFile(const FilePath& path)
{
    // No placement flag: the shapes keep the position the plot file gives them.
    CZR_NuboObjectImporterPlt importer;
    std::unique_ptr<CZR_NuboObject> plot = importer.Import(path, 0);
    if (!plot || (plot->GetChildCount() == 0 && plot->OwnPathList().Count() == 0))
        return false;
    return AddObjectToPage(std::move(plot), 0, 0, 0);
}

bool CZR_NuboWorkspaceUI::ImportFcmFile(const FilePath& path)
{
    if (!HasCurrentPage())
        return false;
    CZR_NuboObjectImporterFcm importer;
    std::unique_ptr<CZR_NuboObject> group = importer.Import(path, 0);
    if (!group)
        return false;
    return AddObjectToPage(std::move(group), 16, 0, 0);
}

bool CZR_NuboWorkspaceUI::ImportDigiFile(const FilePath&)
{
    // Digi design files belong to the design library, which this program does not have: such a
    // file is refused.
    return false;
}

// ---- Raster importers --------------------------------------------------------------------------------------------------

void CZR_NuboWorkspaceUI::RegisterMediaImporters()
{
    if (GetMediaImporterRegistry())
        return;
    if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
        RegisterRasterImporters(*registry);
}
