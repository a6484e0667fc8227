#include "imaging/filters/ImageFilter.h"

#include "core/XmlReader.h"
#include "core/XmlWriter.h"

CZR_ImageFilter::~CZR_ImageFilter()
{
    Changed.ClearHandlers();
}

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilter::Clone() const
{
    return std::make_unique<CZR_ImageFilter>();
}

bool CZR_ImageFilter::Apply(CZR_Image&)
{
    return true;
}

bool CZR_ImageFilter::CreatePanel(void*, FilterPanelOrigin)
{
    return true;
}

bool CZR_ImageFilter::DestroyPanel()
{
    for (PanelRow& row : m_panelRows)
        if (row.controls)
            row.controls->Destroy();
    return true;
}

bool CZR_ImageFilter::OnCommand(int controlId, int)
{
    for (size_t i = 0; i < m_panelRows.size(); ++i) {
        if (controlId == m_panelRows[i].sliderId) {
            SliderToSetting(i);
            return true;
        }
        if (controlId == m_panelRows[i].editId) {
            EditToSetting(i);
            return true;
        }
    }
    return false;
}

bool CZR_ImageFilter::OnNotify(int, int)
{
    return false;
}

bool CZR_ImageFilter::OnHScroll(int scrollCode, void* scrollWindow)
{
    constexpr int kThumbTrack = 5;
    // While the thumb is dragged nothing changes; the release takes the value.
    if ((scrollCode & 0xFFFF) == kThumbTrack || !scrollWindow)
        return false;
    for (size_t i = 0; i < m_panelRows.size(); ++i)
        if (m_panelRows[i].controls && m_panelRows[i].controls->IsSlider(scrollWindow)) {
            SliderToSetting(i);
            break;
        }
    return false;
}

bool CZR_ImageFilter::AddPanelRow(void* hostDialog, const FilterPanelRowSpec& spec, int32_t& setting)
{
    FilterPanelBuilder* builder = GetFilterPanelBuilder();
    if (!builder || !hostDialog)
        return false;
    std::unique_ptr<FilterPanelRow> controls = builder->MakeRow(hostDialog, spec);
    if (!controls)
        return false;
    PanelRow row;
    row.controls = std::move(controls);
    row.setting = &setting;
    row.sliderId = spec.sliderId;
    row.editId = spec.editId;
    row.minimum = spec.minimum;
    row.maximum = spec.maximum;
    // A panel built again replaces the row of the same controls.
    for (PanelRow& existing : m_panelRows)
        if (existing.sliderId == row.sliderId && existing.editId == row.editId) {
            existing = std::move(row);
            return true;
        }
    m_panelRows.push_back(std::move(row));
    return true;
}

void CZR_ImageFilter::SliderToSetting(size_t index)
{
    PanelRow& row = m_panelRows[index];
    if (!row.controls || !row.setting)
        return;
    const int position = row.controls->GetSliderPosition();
    if (position != *row.setting)
        ChangeSetting(*row.setting, position);
    row.controls->SetEditValue(*row.setting);
}

void CZR_ImageFilter::EditToSetting(size_t index)
{
    PanelRow& row = m_panelRows[index];
    if (!row.controls || !row.setting)
        return;
    int value = row.controls->GetEditValue();
    if (value < row.minimum || value > row.maximum) {
        value = value < row.minimum ? row.minimum : row.maximum;
        row.controls->SetEditValue(value);
    }
    if (value != *row.setting)
        ChangeSetting(*row.setting, value);
    row.controls->SetSliderPosition(*row.setting);
}

bool CZR_ImageFilter::ReadAttributes(CZR_XmlReader*, const XmlElement&)
{
    return true;
}

bool CZR_ImageFilter::WriteAttributes(CZR_XmlWriter&)
{
    return true;
}

void CZR_ImageFilter::ChangeSetting(int32_t& setting, int32_t value)
{
    if (setting == value)
        return;
    setting = value;
    Changed.Fire(this);
}

void CZR_ImageFilter::ReadIntAttribute(const XmlElement& element, const char* attribute, int32_t& setting)
{
    XmlValue value;
    if (element.GetAttribute(attribute, value))
        setting = value.GetInt(0);
}

void CZR_ImageFilter::WriteIntAttribute(CZR_XmlWriter& writer, const char16_t* attribute, int32_t value)
{
    std::u16string text = u"\" ";
    text += attribute;
    text += u"=\"";
    writer.WriteWide(text.c_str());
    writer.WriteInt(value);
}

bool ResolveFilterArea(const CZR_Image& source, const PixelRect* rect, PixelRect& area)
{
    if (!source.GetPixels() || source.GetWidth() <= 0 || source.GetHeight() <= 0)
        return false;
    if (!rect) {
        area = PixelRect{0, 0, source.GetWidth(), source.GetHeight()};
        return true;
    }
    if (rect->left < 0 || rect->top < 0 || rect->right > source.GetWidth() || rect->bottom > source.GetHeight() ||
        rect->left >= rect->right || rect->top >= rect->bottom)
        return false;
    area = *rect;
    return true;
}
