// Operations of the main window whose work belongs to parts of the program still to come. Each is
// reached by its command already; until its part lands it does nothing, or answers failure so no
// caller takes an unfinished command for a done one.

#include "workspace/NuboWorkspaceUI.h"

// Stub: the tablet connection of the main window (the tablet server dialog of the print-and-cut
// and scan-and-cut part); nothing until it lands.
void CZR_NuboWorkspaceUI::OpenTabletConnection() {}
