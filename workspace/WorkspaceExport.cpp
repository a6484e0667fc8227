// File > Export's writing by extension, the SVG export other parts of the program use, and
// "FCM Batch Convert...".

#include "workspace/NuboWorkspaceUI.h"

#include "cutjob/export/NuboImageExporter.h"
#include "cutui/NuboBatchFcmDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "formats/svg/NuboObjectExporterSvg.h"
#include "ui/framework/MessageBoxRequest.h"
#include "workspace/NuboSendToNubo2.h"

namespace {

constexpr unsigned kErrorCaption = 133;
constexpr unsigned kExportFailedText = 61201;

} // namespace

double SvgExportResolution(int svgDpi)
{
    return svgDpi == 1 ? 90.0 : 72.0;
}

double SvgImportResolutionFromPreference(int svgDpi)
{
    static constexpr double kResolutions[] = {72.0, 90.0, 96.0, 100.0, 300.0};
    return svgDpi >= 0 && svgDpi < 5 ? kResolutions[svgDpi] : 96.0;
}

bool CZR_NuboWorkspaceUI::ExportToFile(const FilePath& path, const CZR_NuboImageRenderOptions& options, uint32_t)
{
    const std::u16string extension = LowerExtension(path);
    if (!IsOneOf(extension, {u"svg", u"svgz", u"jpg", u"png", u"bmp", u"tiff"}))
        return false;
    CZR_NuboImageExporter exporter;
    bool written = m_document && exporter.Setup(m_document.get(), m_document->GetCurrentPage(), options);
    if (written) {
        if (extension == u"svg" || extension == u"svgz")
            written = exporter.SaveSvg(path);
        else if (extension == u"jpg")
            written = exporter.SaveJpg(path);
        else if (extension == u"png")
            written = exporter.SavePng(path);
        else if (extension == u"bmp")
            written = exporter.SaveBmp(path);
        else
            written = exporter.SaveTiff(path);
    }
    // A write that failed is said and answered, never taken for an export.
    if (!written)
        MessageBoxError(m_window, kErrorCaption, kExportFailedText, path.GetText());
    return written;
}

bool CZR_NuboWorkspaceUI::ExportSvgFile(const FilePath& path)
{
    if (!m_document || !m_document->GetCurrentPage())
        return false;
    CZR_NuboExportOptions options;
    options.resolution = SvgExportResolution(GetNuboPreferences().svg_dpi);
    options.pageWidth = 1.0;
    options.pageHeight = 1.0;
    options.penWidth = 0.35;
    options.plotterUnitsPerInch = 1016;
    options.penVelocity = 32;
    CZR_NuboObjectExporterSvg exporter;
    return exporter.Export(m_document.get(), m_document->GetCurrentPage(), path, options);
}

bool CZR_NuboWorkspaceUI::BatchConvertFcm()
{
    CZR_NuboBatchFcmDialog dialog(this);
    RunBatchFcmDialog(dialog);
    return true;
}

void CZR_NuboWorkspaceUI::RunBatchFcmDialog(CZR_NuboBatchFcmDialog& dialog)
{
    dialog.RunModal(kBatchFcmTemplate, nullptr, 2994);
}

bool CZR_NuboWorkspaceUI::SendToOlderProduct()
{
    CZR_NuboSendToNubo2 send;
    return send.Send(*this);
}
