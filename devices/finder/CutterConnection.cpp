#include "devices/finder/CutterConnection.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"

bool GetCutterModelConnection(const CZR_NuboCutter* cutter, CZR_DeviceModelConnection& out)
{
    if (!cutter)
        return false;
    // The brand answers with its current model's settings; the const is the caller's promise not
    // to change the cutter, which reading does not.
    CZR_NuboCutterSettings* settings = const_cast<CZR_NuboCutter*>(cutter)->GetCurrentSettings();
    if (!settings)
        return false;
    out.modelIndex = cutter->current_model;
    out.connectionKind = settings->connection_type;
    out.port = settings->GetCurrentPort();
    out.port.kind = settings->connection_type;
    return true;
}
