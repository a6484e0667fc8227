#include "devices/drivers/NuboDeviceBrother.h"

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/builders/NuboGenericCommandBuilder.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "cutjob/export/NuboObjectExporterFcm.h"
#include "geometry/path/NuboSubPath.h"

#include <utility>

namespace {

constexpr int32_t kChunk = 64;
// "Saving..."
constexpr int32_t kTextSaving = 816;
constexpr int kPacingMs = 20;
// The job's texts go out once the pass is set.
const char* const kStart = ";:H A L0 ECN U;";

CZR_NuboDeviceHpglBodies::PenRule BrotherRule()
{
    CZR_NuboDeviceHpglBodies::PenRule rule;
    rule.pierceSendsAll = true;
    rule.upTakesExtent = true;
    rule.append = true;
    rule.forceDown = false;
    return rule;
}

// A pass name as part of one file name: no separators, no "..", no control characters.
std::u16string FileNamePart(const char16_t* name)
{
    std::u16string part = name ? name : u"";
    for (char16_t& c : part) {
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F)
            c = u'_';
    }
    for (size_t dots = part.find(u".."); dots != std::u16string::npos; dots = part.find(u"..", dots)) {
        part[dots] = u'_';
        part[dots + 1] = u'_';
    }
    return part;
}

} // namespace

CZR_NuboDeviceBrother::CZR_NuboDeviceBrother()
{
    finder = &brotherFinder;
    chunkSize = kChunk;
    pacingMs = kPacingMs;
}

CZR_NuboDeviceBrother::~CZR_NuboDeviceBrother()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceBrother::Connect(CZR_NuboDocument* jobDocument, CZR_NuboProgress* jobProgress)
{
    if (!opened) {
        if (CZR_NuboCutterSettings* model = GetSettings())
            model->comm_params.documentPerWrite = 1;
    }
    return CZR_NuboDeviceHpgl::Connect(jobDocument, jobProgress);
}

void CZR_NuboDeviceBrother::PrepareJob()
{
    endText = "!PG;";
    endText2 = "@ U";
}

void CZR_NuboDeviceBrother::BeginCommands()
{
    lastX = lastY = 0;
    cutSpeed = 97;
    outBuffer = kStart;
    Flush();
}

void CZR_NuboDeviceBrother::EndCommands(int32_t flags)
{
    if (!finder || !finder->HasTransport())
        return;
    outBuffer = flags ? " U0,0 U @;" : " U @;";
    Flush();
}

bool CZR_NuboDeviceBrother::TestCut(CZR_NuboDocument* testDocument)
{
    PrepareJob();
    return TestCutWithTexts(testDocument, {kStart, "U0,500;", "U0,0;", "U @;"});
}

void CZR_NuboDeviceBrother::AdjustOriginForMarks()
{
    OriginFromMarkFrame(*this);
}

void CZR_NuboDeviceBrother::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "U", ";", BrotherRule());
}

void CZR_NuboDeviceBrother::PenDown(int32_t x, int32_t y)
{
    WritePenDown(x, y, "D", ";", BrotherRule());
}

void CZR_NuboDeviceBrother::FlushPen(bool force)
{
    // A file-mode job sends nothing to any device.
    if (fcmPath)
        return;
    FlushB(force);
}

FilePath CZR_NuboDeviceBrother::FcmFilePath(const FilePath& output, const char16_t* passName)
{
    const std::u16string name = output.GetFileName(false) + FileNamePart(passName) + u".fcm";
    FilePath path(output);
    path.SetFileName(name.c_str());
    return path;
}

bool CZR_NuboDeviceBrother::FillSubPath(CZR_NuboSubPath& subPath, const std::vector<FcmPathPoint>& points, bool closed,
                                        double dx, double dy)
{
    size_t i = 0;
    while (i < points.size() && points[i].control)
        ++i;
    if (i >= points.size())
        return false;
    subPath.MoveTo(points[i].x + dx, points[i].y + dy);
    for (++i; i < points.size();) {
        if (!points[i].control) {
            subPath.LineTo(points[i].x + dx, points[i].y + dy);
            ++i;
            continue;
        }
        if (points.size() - i < 3)
            break;
        subPath.CubicTo(points[i].x + dx, points[i].y + dy, points[i + 1].x + dx, points[i + 1].y + dy,
                        points[i + 2].x + dx, points[i + 2].y + dy);
        i += 3;
    }
    if (closed)
        subPath.Close();
    return true;
}

CZR_NuboCommandBuilderBase* CZR_NuboDeviceBrother::CreateCommandBuilder()
{
    return new CZR_NuboGenericCommandBuilder;
}

std::unique_ptr<CZR_NuboObjectExporterFcm> CZR_NuboDeviceBrother::MakeFcmExporter()
{
    return std::make_unique<CZR_NuboObjectExporterFcm>();
}

bool CZR_NuboDeviceBrother::ExportFcm(const FilePath& path)
{
    if (!fcmExporter || !fcmGroup || !fcmExporter->ExportObject(fcmGroup.get(), path, CZR_NuboExportOptions())) {
        LogLine("FCM export failed");
        return false;
    }
    return true;
}

bool CZR_NuboDeviceBrother::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    StartJobLog(u"Tenneth");
    m_writeFailed = false;
    if (!CZR_NuboDevice::CutJob(settings, jobProgress))
        return false;
    CZR_NuboCutterSettings* model = GetSettings();
    if (!model)
        return false;
    // These cutters take their passes as FCM files: a job without an output file would send the
    // preamble alone and call it a cut.
    if (!outputFilePath) {
        LogLine("No output file for the FCM passes");
        status = kStatusIncompleteJob;
        return false;
    }
    PrepareJob();
    TakeToolValues();
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!fcmPath)
        fcmPath = std::make_unique<FilePath>(*outputFilePath);
    fcmExporter = MakeFcmExporter();
    fcmGroup = std::make_unique<CZR_NuboObjectGroup>();
    if (!BuildJob(document, progress))
        return false;
    RememberTransports();
    if (regMarkMode && (model->feature_flags & 1u))
        ReadRegMarks(model->GetRegMarks());
    outBuffer += kStart;
    Flush();
    if (progress)
        progress->SetTextById(kTextSaving);
    SendPaths(progress);
    WaitForRemoteDone();
    // A cancelled walk holds only part of the pass: no file rather than half a design.
    if (IsCancelled()) {
        LogLine("Cancelled, no FCM file written");
        Close();
        return false;
    }
    const FilePath file = FcmFilePath(*fcmPath, cutPass ? cutPass->name.GetText() : u"");
    const bool written = ExportFcm(file);
    if (!written)
        status = kStatusFileFailed;
    Close();
    return written;
}

bool CZR_NuboDeviceBrother::SendPaths(CZR_NuboProgress* jobProgress)
{
    m_penShapes = false;
    return CZR_NuboDeviceHpgl::SendPaths(jobProgress);
}

void CZR_NuboDeviceBrother::SendCutPath(const CZR_NuboHpglCommandCutPath& path)
{
    // Only the generic builder's paths carry the exact geometry a shape is made of.
    if (const auto* generic = dynamic_cast<const CZR_NuboGenericCommandCutPath*>(&path))
        CollectPath(*generic);
}

void CZR_NuboDeviceBrother::SetActionCut()
{
    m_penShapes = false;
    CZR_NuboDeviceHpglBodies::SetActionCut();
}

void CZR_NuboDeviceBrother::SetActionDraw()
{
    m_penShapes = true;
    CZR_NuboDeviceHpglBodies::SetActionDraw();
}

void CZR_NuboDeviceBrother::SetActionScore()
{
    m_penShapes = false;
    CZR_NuboDeviceHpglBodies::SetActionScore();
}

void CZR_NuboDeviceBrother::CollectPath(const CZR_NuboGenericCommandCutPath& path)
{
    if (SkippingPaths() || !fcmGroup || !path.exactPath || path.exactPath->IsEmpty())
        return;
    SendChangedToolValues();
    std::vector<FcmPathPoint> points;
    points.reserve(path.exactPath->NodeCount());
    for (const auto& node : path.exactPath->Nodes())
        points.push_back({node->x, node->y, node->IsControl()});
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    if (!FillSubPath(*subPath, points, path.closed, originX + copyOffsetX, originY + copyOffsetY))
        return;
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->SetCutDrawType(m_penShapes ? kCutDrawDraw : kCutDrawCut);
    if (shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    shape->Refresh(0);
    fcmGroup->AddChild(std::move(shape));
}

void OriginFromMarkFrame(CZR_NuboDevice& driver)
{
    CZR_NuboCutterSettings* model = driver.GetSettings();
    CZR_NuboRegMarksBase* marks = model ? model->GetRegMarks() : nullptr;
    if (!driver.regMarkMode || !marks || !driver.cutter || !driver.document)
        return;
    double matWidth = 0.0, matHeight = 0.0;
    driver.document->GetMatSize(matWidth, matHeight);
    const bool turned = driver.document->GetOrientation() == kMatVertical;
    // The mat as stored, whichever way the page lies.
    if (turned)
        std::swap(matWidth, matHeight);
    if (turned) {
        const double u = driver.cutter->DocToDeviceX((matHeight - marks->bounds_right) * 96.0);
        const double v = driver.cutter->DocToDeviceY((matWidth - marks->bounds_bottom) * 96.0);
        driver.originX = -TruncateToDevice(v);
        driver.originY = -TruncateToDevice(u);
    } else {
        const double u = driver.cutter->DocToDeviceX((matWidth - marks->bounds_right) * 96.0);
        const double v = driver.cutter->DocToDeviceY(marks->bounds_top * 96.0);
        driver.originX = -TruncateToDevice(u);
        driver.originY = -TruncateToDevice(v);
    }
}
