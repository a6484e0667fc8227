/*
 * Clears the flags for reuse, except pauseDisabled, and resets position and text through virtual
 * calls.
 */
#include "core/NuboProgress.h"

void CZR_NuboProgress::Reset()
{
    cancelRequested = false;
    pauseRequested = false;
    done = false;
    pauseAcknowledged = false;
    SetPosition(0);
    SetText(u"");
    cancelAllowed = false;
    pauseAllowed = false;
    pauseChanged = false;
}
