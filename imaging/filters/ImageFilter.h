#pragma once
// The raster image filters: short-lived algorithm objects. A caller constructs one, writes its
// settings (through the setters where a filter has them, which fire Changed, or directly into the
// public fields, which fire nothing), runs ApplyTo or Apply, and destroys it.
//
// The settings panels are rows of a slider and an edit box (FilterPanel.h) that the user interface
// builds for the filters; the base keeps the rows a filter made and runs their messages.

#include "core/Event.h"
#include "imaging/Image.h"
#include "imaging/filters/FilterPanel.h"

#include <memory>
#include <string>
#include <vector>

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
    // The base builds nothing (true).
    virtual bool CreatePanel(void* hostDialog, FilterPanelOrigin origin);
    // The windows of the rows go; the rows stay. True.
    virtual bool DestroyPanel();
    // A row's slider or edit box id runs that row's action (true); any other id answers false.
    virtual bool OnCommand(int controlId, int ignored);
    virtual bool OnNotify(int first, int second);
    // A row's slider that is not being dragged by its thumb gives its setting; false.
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
    // A panel row for the setting through the installed builder; false without one.
    bool AddPanelRow(void* hostDialog, const FilterPanelRowSpec& spec, int32_t& setting);
    void SliderToSetting(size_t row);
    void EditToSetting(size_t row);

    struct PanelRow {
        std::unique_ptr<FilterPanelRow> controls;
        int32_t* setting = nullptr;
        int sliderId = 0;
        int editId = 0;
        int minimum = 0;
        int maximum = 0;
    };
    std::vector<PanelRow> m_panelRows;
    static void ReadIntAttribute(const XmlElement& element, const char* attribute, int32_t& setting);
    static void WriteIntAttribute(CZR_XmlWriter& writer, const char16_t* attribute, int32_t value);
};

// The area an ApplyTo filters: the rectangle, or the whole source. False when the rectangle is
// empty or leaves the source, so no read passes the picture.
bool ResolveFilterArea(const CZR_Image& source, const PixelRect* rect, PixelRect& area);
