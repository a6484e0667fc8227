#include "devices/base/NuboLocalNetworkCommand.h"

bool CZR_NuboLocalNetworkCommand::Parse(const uint8_t*, int32_t)
{
    return false;
}

bool CZR_NuboLocalNetworkCommand_CutJob::Parse(const uint8_t*, int32_t)
{
    return false;
}
