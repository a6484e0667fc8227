#pragma once
// Which command builder a cutter's settings call for, and a new one of that kind, for the drivers'
// builder factories.

#include "cutjob/builders/NuboCommandBuilderBase.h"

#include <memory>

class CZR_NuboCutterSettings;

enum class CommandBuilderFamily { kHpgl, kGeneric, kGraphtec, kEcraft, kPlugin };

// The Brother model writes cutting files (generic), the Craftwell eCraft speaks its framed protocol,
// plug-in cutters go through their library, GP-GL models take the Graphtec builder; everything
// else speaks HP-GL or DM/PL through the HPGL builder. No settings count as HP-GL.
CommandBuilderFamily CommandBuilderFamilyFor(const CZR_NuboCutterSettings* settings);
std::unique_ptr<CZR_NuboCommandBuilderBase> MakeCommandBuilder(CommandBuilderFamily family);
std::unique_ptr<CZR_NuboCommandBuilderBase> MakeCommandBuilderFor(const CZR_NuboCutterSettings* settings);
