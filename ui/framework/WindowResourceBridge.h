#pragma once
// The window system sits below the program's resources and string table; at start-up the program
// hands it lookups into them, so dialogs, menus, accelerators and message-box texts come from the
// embedded resources and the loaded language bundle.
//
// Two modules name the program's resources, as the language resource library and the program's
// own module did: a lookup in the language module searches only the loaded bundle, a lookup in the
// program module only the program's own resources, and a lookup that names no module the bundle
// first, then the program.

#include "platform/window/WindowTypes.h"

void InstallWindowResourceProviders();

// The program's own module (GetModuleHandleW(nullptr)).
HINSTANCE ProgramResourceModule();
// The loaded language bundle; null while none is loaded.
HINSTANCE LanguageResourceModule();
// The language module when a bundle is loaded, else the program's: where templates, menus and
// window classes are looked for first.
HINSTANCE PreferredResourceModule();
