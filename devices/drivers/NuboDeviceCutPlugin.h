#pragma once
// The driver of a cutter that a plug-in library drives: the library finds and opens the cutter and
// takes each move, line and curve of the job in inches. The library is loaded for every job and
// freed after it.

#include "devices/base/NuboDevice.h"

#include <memory>

class CZR_NuboCutPluginLoader;
class CZR_NuboLibCutterCommandBuilder;

class CZR_NuboDeviceCutPlugin : public CZR_NuboDevice {
public:
    static constexpr int32_t kStatusCancelled = 6;

    CZR_NuboDeviceCutPlugin();
    ~CZR_NuboDeviceCutPlugin() override;

    // Loads the library the plug-in brand names.
    bool Initialize() override;
    bool Close() override;
    bool FindDevice() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;

    std::unique_ptr<CZR_NuboLibCutterCommandBuilder> pluginBuilder;
    std::unique_ptr<CZR_NuboCutPluginLoader> pluginRecord;

private:
    void BuildJob();
};
