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
    return true;
}

bool CZR_ImageFilter::OnCommand(int, int)
{
    return false;
}

bool CZR_ImageFilter::OnNotify(int, int)
{
    return false;
}

bool CZR_ImageFilter::OnHScroll(int, void*)
{
    return false;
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
