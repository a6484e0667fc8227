#pragma once
// Where the window system gets its resources. The layer sits below the resource bundle and the
// string table, so the program installs providers at start-up (tests install their own): the
// resource provider answers the bytes of a resource by type and number, the string provider a
// string-table entry by number. Without providers every lookup fails cleanly.
//
// Resource types the window system asks for (the bytes are XML; the formats are described in
// DialogTemplate.h, Menu.h and Accelerator.h):
//   "DIALOG"        dialog templates
//   "MENU"          menus
//   "ACCELERATORS"  accelerator tables
//
// Calls that take a module (DialogBoxParamW, CreateDialogParamW, LoadMenuW, LoadAcceleratorsW) hand
// it to a module-aware provider, so a program with a language bundle beside its own resources can
// tell a lookup in one from a lookup in the other. A plain provider sees every module alike. One
// provider is installed at a time: installing either kind replaces the other.

#include "platform/window/WindowTypes.h"

#include <functional>
#include <string>

inline constexpr const char* kResourceTypeDialog = "DIALOG";
inline constexpr const char* kResourceTypeMenu = "MENU";
inline constexpr const char* kResourceTypeAccelerators = "ACCELERATORS";

using ResourceProvider = std::function<bool(const char* type, unsigned id, std::string& bytes)>;
// module: the module the caller named; null when it named none.
using ModuleResourceProvider = std::function<bool(HINSTANCE module, const char* type, unsigned id, std::string& bytes)>;
using StringProvider = std::function<bool(unsigned id, std::u16string& text)>;
// Texts of the message-box buttons by button id (IDOK, IDCANCEL, IDYES ...), for translations.
using ButtonTextProvider = std::function<bool(int buttonId, std::u16string& text)>;

void SetResourceProvider(ResourceProvider provider);
void SetModuleResourceProvider(ModuleResourceProvider provider);
void SetStringProvider(StringProvider provider);
void SetButtonTextProvider(ButtonTextProvider provider);

[[nodiscard]] bool LoadResourceBytes(const char* type, unsigned id, std::string& bytes);
[[nodiscard]] bool LoadResourceBytes(HINSTANCE module, const char* type, unsigned id, std::string& bytes);
[[nodiscard]] bool LoadStringResource(unsigned id, std::u16string& text);
// The provider's text, else the built-in English one ("OK", "Cancel", "&Yes" ...).
std::u16string MessageBoxButtonText(int buttonId);

// The picture of the program's cursor resource ("CURSOR" type: a PNG) and its hot spot, kept in the
// picture's "hotspot" text chunk as "x,y" (0, 0 when it has none or an unreadable one). False when
// there is no such resource or it is not a PNG.
bool LoadCursorPicture(unsigned number, std::string& png, POINT& hotSpot);
// The hot spot of a PNG's "hotspot" text chunk; false when the bytes hold none.
bool ReadPngHotSpot(const std::string& png, POINT& hotSpot);
