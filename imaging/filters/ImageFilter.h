#pragma once
// The raster image filters: short-lived algorithm objects. A caller constructs one, writes its
// settings (through the setters where a filter has them, which fire Changed, or directly into the
// public fields, which fire nothing), runs ApplyTo or Apply, and destroys it.
//
// The settings panel operations answer as the base does here: the raster library has no controls.
// The window that hosts a panel installs its controls above the user-interface layer.

#include "core/Event.h"
#include "imaging/Image.h"

#include <memory>
#include <string>

class CZR_XmlReader;
class CZR_XmlWriter;
class XmlElement;
struct HWND__;

// A point in a host dialog's client coordinates.
struct FilterPanelOrigin {
    int x = 0;
    int y = 0;
};

class CZR_ImageFilter {
public:
    CZR_ImageFilter() = default;
    CZR_ImageFilter(const CZR_ImageFilter&) = delete;
    CZR_ImageFilter& operator=(const CZR_ImageFilter&) = delete;
    virtual ~CZR_ImageFilter();

    virtual std::unique_ptr<CZR_ImageFilter> Clone() const;
    // Filters the image in place; the base changes nothing and answers true.
    virtual bool Apply(CZR_Image& image);
    virtual bool CreatePanel(void* hostDialog, FilterPanelOrigin origin);
    virtual bool DestroyPanel();
    virtual bool OnCommand(int controlId, int ignored);
    virtual bool OnNotify(int first, int second);
    virtual bool OnHScroll(int scrollCode, void* scrollWindow);
    // Each attribute present is read with GetInt (default 0) into its setting, unchecked and
    // without firing Changed; the reader is not used. True.
    virtual bool ReadAttributes(CZR_XmlReader* reader, const XmlElement& element);
    // Continues an attribute value the caller opened: for each setting a closing quote, a blank,
    // name=" and the value; the caller writes the last quote. True.
    virtual bool WriteAttributes(CZR_XmlWriter& writer);

    TZR_Event<CZR_ImageFilter*> Changed;
    std::u16string name;

protected:
    // Stores value and fires Changed when it differs from setting.
    void ChangeSetting(int32_t& setting, int32_t value);
    static void ReadIntAttribute(const XmlElement& element, const char* attribute, int32_t& setting);
    static void WriteIntAttribute(CZR_XmlWriter& writer, const char16_t* attribute, int32_t value);
};

// The area an ApplyTo filters: the rectangle, or the whole source. False when the rectangle is
// empty or leaves the source, so no read passes the picture.
bool ResolveFilterArea(const CZR_Image& source, const PixelRect* rect, PixelRect& area);
