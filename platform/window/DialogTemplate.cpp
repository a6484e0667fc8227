// Reading dialog templates from XML.

#include "platform/window/DialogTemplate.h"

#include "platform/window/GdiExtras.h"

#include "platform/window/ResourceXml.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowInternal.h"
#include "platform/window/WindowResources.h"

#include <cmath>

using namespace winsys;

namespace {

// Dialog units and point sizes are bounded so a damaged template cannot ask for absurd windows.
constexpr long long kMaxDialogUnits = 8000;
// Checked before each control is read, so a dialog with exactly 2000 controls loads and the 2001st
// makes it fail.
constexpr int kMaxControls = 2000;
constexpr int kMinPointSize = 4;
constexpr int kMaxPointSize = 72;
// The dialog font's character cell at 8 points and 96 dpi.
constexpr int kBaseUnitX8pt = 6;
constexpr int kBaseUnitY8pt = 13;
constexpr int kReferenceDpi = 96;

// Writes out only on success. An absent optional attribute counts as success and leaves out alone,
// so whatever the caller put there beforehand is the default. Both bounds are inclusive, and error
// may be null.
bool ReadInt(const XmlNode& n, const char* key, long long low, long long high, bool required, int& out,
             std::string* error)
{
    const std::string* text = n.Attribute(key);
    if (!text) {
        if (required && error)
            *error = std::string("missing attribute ") + key;
        return !required;
    }
    long long v;
    // The parse comes first in the chain because v has no value to compare until it has succeeded.
    if (!ParseIntText(*text, v) || v < low || v > high) {
        if (error)
            *error = std::string("bad number in attribute ") + key;
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// An absent attribute succeeds and keeps the value already in out, which is how the default dialog
// style survives.
bool ReadStyle(const XmlNode& n, const char* key, DWORD& out, std::string* error)
{
    const std::string* text = n.Attribute(key);
    if (!text)
        return true;
    return ParseStyleText(*text, out, error);
}

std::u16string ReadText(const XmlNode& n, const char* key)
{
    const std::string* text = n.Attribute(key);
    return text ? FromUtf8(*text) : std::u16string();
}

// Position is optional and may be negative; size is required and may be zero. The chain stops at
// the first failure, so error describes that attribute and the later ones stay unread.
bool ReadGeometry(const XmlNode& n, int& x, int& y, int& cx, int& cy, std::string* error)
{
    return ReadInt(n, "x", -kMaxDialogUnits, kMaxDialogUnits, false, x, error) &&
           ReadInt(n, "y", -kMaxDialogUnits, kMaxDialogUnits, false, y, error) &&
           ReadInt(n, "width", 0, kMaxDialogUnits, true, cx, error) &&
           ReadInt(n, "height", 0, kMaxDialogUnits, true, cy, error);
}

} // namespace

// Builds the result in a local and moves it to out only at the end, so a template that fails
// halfway leaves the caller's object unchanged.
bool ParseDialogTemplateXml(std::string_view xml, unsigned id, DialogTemplate& out, std::string* error)
{
    XmlNode root;
    if (!ParseXml(xml, root, error))
        return false;
    const XmlNode* d = FindResourceElement(root, "dialog", id);
    if (!d) {
        if (error)
            *error = "no dialog with that id";
        return false;
    }
    DialogTemplate t;
    t.id = id;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // A given style replaces the default rather than adding to it, so the default bits are cleared
    // before the attribute is read.
    if (d->Attribute("style"))
        t.style = 0;
    // ReadInt needs an int, while the field is unsigned; the 0 to 0xFFFF range keeps the later
    // cast lossless.
    int menu = 0;
    if (!ReadStyle(*d, "style", t.style, error) || !ReadStyle(*d, "exstyle", t.exStyle, error) ||
        !ReadGeometry(*d, t.x, t.y, t.cx, t.cy, error) ||
        !ReadInt(*d, "pointsize", kMinPointSize, kMaxPointSize, false, t.pointSize, error) ||
        !ReadInt(*d, "weight", 0, 1000, false, t.weight, error) || !ReadInt(*d, "menu", 0, 0xFFFF, false, menu, error))
        return false;
    int italic = 0;
    if (!ReadInt(*d, "italic", 0, 1, false, italic, error))
        return false;
    t.italic = italic != 0;
    t.menuId = static_cast<unsigned>(menu);
    t.caption = ReadText(*d, "caption");
    t.className = ReadText(*d, "class");
    t.fontFace = ReadText(*d, "font");
    for (const XmlNode& c : d->children) {
        if (c.name != "control")
            continue;
        if (static_cast<int>(t.items.size()) >= kMaxControls) {
            if (error)
                *error = "too many controls";
            return false;
        }
        DialogItemTemplate item;
        int visible = 1;
        if (!ReadInt(c, "id", -65535, 65535, false, item.id, error) || !ReadStyle(c, "style", item.style, error) ||
            !ReadStyle(c, "exstyle", item.exStyle, error) ||
            !ReadGeometry(c, item.x, item.y, item.cx, item.cy, error) ||
            !ReadInt(c, "visible", 0, 1, false, visible, error))
            return false;
        item.className = ReadText(c, "class");
        if (item.className.empty()) {
            if (error)
                *error = "control without class";
            return false;
        }
        item.text = ReadText(c, "text");
        // Added after the style attribute is read, so the template cannot leave WS_CHILD out. A
        // visible value of 0 only skips adding WS_VISIBLE; it clears nothing that style has set.
        item.style |= WS_CHILD;
        if (visible)
            item.style |= WS_VISIBLE;
        t.items.push_back(std::move(item));
    }
    out = std::move(t);
    return true;
}

bool LoadDialogTemplate(unsigned id, DialogTemplate& out)
{
    return LoadDialogTemplate(nullptr, id, out);
}

// Both a missing resource and a malformed one come back as plain false; the parser's error text is
// not requested here.
bool LoadDialogTemplate(HINSTANCE module, unsigned id, DialogTemplate& out)
{
    std::string bytes;
    if (!LoadResourceBytes(module, kResourceTypeDialog, id, bytes))
        return false;
    return ParseDialogTemplateXml(bytes, id, out, nullptr);
}

SIZE DialogBaseUnitsForPointSize(int pointSize)
{
    // Templates built in memory bypass the parser's point size limits, so zero or negative sizes
    // can arrive here and are treated as 8.
    if (pointSize <= 0)
        pointSize = 8;
    // The cell grows with the screen's logical resolution, as the dialog's font does.
    const double scale = pointSize / 8.0 * GetScreenDpi() / kReferenceDpi;
    // At 96 dpi, 8 points give 6 by 13. At 12 points the scale is 1.5, giving 9 by 19.5, and
    // lround takes the half away from zero to 20.
    return SIZE{static_cast<LONG>(std::lround(kBaseUnitX8pt * scale)),
                static_cast<LONG>(std::lround(kBaseUnitY8pt * scale))};
}
