#include "devices/drivers/NuboDeviceCutPlugin.h"

#include "core/NuboProgress.h"
#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"
#include "cutjob/builders/NuboLibCutterCommandBuilder.h"
#include "cutters/CutPluginLoader.h"
#include "cutters/CutterSettings.h"
#include "cutters/brands/CutPluginBrand.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"

CZR_NuboDeviceCutPlugin::CZR_NuboDeviceCutPlugin() = default;

CZR_NuboDeviceCutPlugin::~CZR_NuboDeviceCutPlugin()
{
    Close();
}

bool CZR_NuboDeviceCutPlugin::Initialize()
{
    pluginRecord = std::make_unique<CZR_NuboCutPluginLoader>();
    auto* brand = dynamic_cast<CZR_NuboCutter_CutPlugin*>(cutter);
    return brand && pluginRecord->Load(brand->library_path);
}

bool CZR_NuboDeviceCutPlugin::Close()
{
    opened = 0;
    // The loader deallocates the plug-in and frees the library.
    pluginRecord.reset();
    pluginBuilder.reset();
    return true;
}

bool CZR_NuboDeviceCutPlugin::FindDevice()
{
    return pluginRecord && pluginRecord->FindDevice();
}

void CZR_NuboDeviceCutPlugin::BuildJob()
{
    if (!pluginBuilder)
        pluginBuilder = std::make_unique<CZR_NuboLibCutterCommandBuilder>();
    pluginBuilder->Begin();
    CZR_NuboCutObjectSorter sorter(document, cutter);
    if (cutPass)
        cutPass->CollectObjects(sorter.input);
    const bool horizontal = !document || document->GetOrientation() == kMatHorizontal;
    sorter.Sort(horizontal ? 2 : 0, 3);
    sorter.SendAll(pluginBuilder.get());
    originX = originY = 0;
    if (progress)
        progress->SetRange(0, pluginBuilder->GetCommandCount());
}

bool CZR_NuboDeviceCutPlugin::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    TakeJobRecord(settings, jobProgress);
    remoteRequest.reset();
    if (!document || !cutPass) {
        status = kStatusIncompleteJob;
        return false;
    }
    if (progress)
        progress->SetTextById(kTextInitializing);
    if (!Initialize() || (!opened && !FindDevice())) {
        status = kStatusNotFound;
        Close();
        return false;
    }
    BuildJob();
    if (!opened && !pluginRecord->OpenDevice()) {
        status = kStatusNotFound;
        Close();
        return false;
    }
    if (progress) {
        progress->SetTextById(kTextCutting);
        progress->SetCancelAllowed(false);
        progress->SetPauseAllowed(false);
    }
    SendPaths(progress);
    Close();
    return status == kStatusOk;
}

bool CZR_NuboDeviceCutPlugin::SendPaths(CZR_NuboProgress* jobProgress)
{
    if (!pluginRecord || !pluginBuilder)
        return false;
    std::vector<CutPluginCommand> commands;
    commands.reserve(pluginBuilder->Commands().size());
    for (const auto& command : pluginBuilder->Commands()) {
        CutPluginCommand call;
        switch (command->GetKind()) {
        case CZR_NuboLibCutterCommand::kMove: {
            const auto& move = static_cast<const CZR_NuboLibCutterCommandMove&>(*command);
            call.kind = CutPluginCommand::Move;
            call.x = move.x;
            call.y = move.y;
            break;
        }
        case CZR_NuboLibCutterCommand::kCutLine: {
            const auto& line = static_cast<const CZR_NuboLibCutterCommandCutLine&>(*command);
            call.kind = CutPluginCommand::Line;
            call.x = line.x2;
            call.y = line.y2;
            break;
        }
        case CZR_NuboLibCutterCommand::kCutCurve: {
            const auto& curve = static_cast<const CZR_NuboLibCutterCommandCutCurve&>(*command);
            call.kind = CutPluginCommand::Curve;
            call.x1 = curve.x1;
            call.y1 = curve.y1;
            call.x2 = curve.x2;
            call.y2 = curve.y2;
            call.x = curve.x3;
            call.y = curve.y3;
            break;
        }
        default:
            continue;
        }
        commands.push_back(call);
    }
    const double width = document ? document->GetMatWidth() / 1000.0 : 0.0;
    const double height = document ? document->GetMatHeight() / 1000.0 : 0.0;
    // The brand turned every point for the machine already (the Silhouette family's rule); the
    // description's corner then says where on the mat the library's origin lies. Both apply.
    const int32_t corner = cutter ? cutter->GetOriginCorner() : 0;
    const bool complete = pluginRecord->SendJob(commands, corner, width, height,
                                                jobProgress ? &jobProgress->cancelRequested : nullptr);
    if (jobProgress)
        jobProgress->Advance(pluginBuilder->GetCommandCount());
    if (!complete && IsCancelled())
        status = kStatusCancelled;
    return complete;
}
