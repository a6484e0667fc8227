#pragma once
// The window system sits below the program's resources and string table; at start-up the program
// hands it lookups into them, so dialogs, menus, accelerators and message-box texts come from the
// embedded resources and the loaded language bundle.

void InstallWindowResourceProviders();
