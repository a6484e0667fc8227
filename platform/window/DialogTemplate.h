#pragma once
// Dialog templates: what a dialog window is built from. They come from resources as XML (format
// below) or are built in memory. Coordinates are dialog units: a horizontal unit is a quarter of
// the dialog font's average character width, a vertical unit an eighth of its height.
//
// XML format (one <dialog>, or several inside a <resources> root, found by id):
//
//   <dialog id="101" caption="Settings" x="0" y="0" width="186" height="95"
//           style="DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU" exstyle="0"
//           font="MS Shell Dlg" pointsize="8" weight="400" italic="0" class="" menu="0">
//     <control class="STATIC" id="-1" text="&amp;Name:" x="7" y="9" width="40" height="8"
//              style="SS_LEFT"/>
//     <control class="BUTTON" id="1" text="OK" x="75" y="74" width="50" height="14"
//              style="BS_DEFPUSHBUTTON | WS_TABSTOP" exstyle="0"/>
//   </dialog>
//
// style/exstyle: constant names and numbers joined by '|'. A dialog without style gets
// WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME. Every control gets WS_CHILD, and WS_VISIBLE
// unless it says visible="0". Controls are created in document order, which is their z-order and
// their Tab order. '&' in a text marks the mnemonic ("&amp;" in XML). Out-of-range numbers,
// unknown style names and missing required attributes make the whole template fail to load.

#include "platform/window/WindowTypes.h"

#include <string>
#include <string_view>
#include <vector>

struct DialogItemTemplate {
    std::u16string className;
    std::u16string text;
    int id = -1;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    unsigned id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::u16string caption;
    std::u16string className; // empty: the standard dialog class
    std::u16string fontFace; // empty: the default dialog font
    int pointSize = 8;
    int weight = 400;
    bool italic = false;
    unsigned menuId = 0;
    // Coordinates in pixels instead of dialog units (templates built in memory).
    bool pixelUnits = false;
    std::vector<DialogItemTemplate> items;
};

[[nodiscard]] bool ParseDialogTemplateXml(std::string_view xml, unsigned id, DialogTemplate& out,
                                          std::string* error = nullptr);
// Through the resource provider (type "DIALOG"), from the given module (null: as the provider
// searches when no module is named).
[[nodiscard]] bool LoadDialogTemplate(unsigned id, DialogTemplate& out);
[[nodiscard]] bool LoadDialogTemplate(HINSTANCE module, unsigned id, DialogTemplate& out);

// Dialog base units (average character width and height in pixels) of the dialog font at a size.
// Fixed per size rather than measured, so layouts are the same on every machine.
SIZE DialogBaseUnitsForPointSize(int pointSize);
