// The values every mark design keeps: limits, resets, storage in the settings file and the
// settings store, the bounds check and the drawing every design shares.

#include "cutters/regmarks/NuboRegMarksBase.h"

#include "core/GraphicsContext.h"
#include "core/RegistryKey.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/ModelValueName.h"
#include "cutters/regmarks/RegMarksGeometry.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboObjectRoot.h"

#include <cairo.h>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

using regmarks::kPixelsPerInch;

namespace {

// Ten metres: beyond any media a cutter takes.
constexpr double kSecondOriginLimitMm = 10000.0;

struct LayoutCode {
    int32_t layout;
    const char* code;
};
constexpr LayoutCode kLayoutCodes[] = {{0, "2"},   {1, "3t"},  {2, "3b"},  {3, "4"},     {4, "1tl"},
                                       {5, "1tr"}, {6, "1bl"}, {7, "1br"}, {8, "paper"}, {11, "3ta"}};

const char* CodeOfLayout(int32_t layout)
{
    for (const LayoutCode& entry : kLayoutCodes)
        if (entry.layout == layout)
            return entry.code;
    return "";
}

CZR_XmlWriter& Attribute(CZR_XmlWriter& writer, const char* name)
{
    return writer.WriteNarrow("\" ").WriteNarrow(name).WriteNarrow("=\"");
}

bool AttributeText(const XmlElement& element, const char* name, std::string& text)
{
    XmlValue value;
    if (!element.GetAttribute(name, value))
        return false;
    text = value.Text().ToUtf8String();
    return true;
}

// A whole attribute that is a finite number; anything else leaves the caller's value alone.
bool AttributeDouble(const XmlElement& element, const char* name, double& out)
{
    std::string text;
    if (!AttributeText(element, name, text) || text.empty())
        return false;
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool AttributeInt(const XmlElement& element, const char* name, int32_t& out)
{
    std::string text;
    if (!AttributeText(element, name, text) || text.empty())
        return false;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    out = value;
    return true;
}

bool EqualsNoCase(const std::string& text, const char* word)
{
    if (text.size() != std::strlen(word))
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return true;
}

// Doubles go to the store as their eight bytes; only values read back whole and finite count.
void ReadBinaryDouble(CZR_RegistryKey& key, const std::u16string& name, double& field)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes = key.ReadBinary(name.c_str(), length);
    double value = 0.0;
    if (!bytes || length != sizeof value)
        return;
    std::memcpy(&value, bytes.get(), sizeof value);
    if (std::isfinite(value))
        field = value;
}

void WriteBinaryDouble(CZR_RegistryKey& key, const std::u16string& name, double value)
{
    key.WriteBinary(name.c_str(), &value, sizeof value);
}

} // namespace

CZR_NuboRegMarksBase::CZR_NuboRegMarksBase(CZR_NuboCutter* owner) : cutter(owner) {}

CZR_NuboRegMarksBase::~CZR_NuboRegMarksBase()
{
    ClearMarks();
}

void CZR_NuboRegMarksBase::ResetDefaults()
{
    thickness = default_thickness;
    size = default_size;
    margin = default_margin;
    margin_l = margin_r = margin_t = margin_b = 0.625;
    show = false;
    sens = 19;
    seg_marks = false;
    seg_x = seg_y = 500.0;
    extra_flag = false;
    extra_a = extra_b = 1;
    second_origin = false;
    second_origin_x = second_origin_y = 0.0;
}

bool CZR_NuboRegMarksBase::Build(CZR_NuboDocument&, CZR_NuboPage&)
{
    return false;
}

bool CZR_NuboRegMarksBase::ComputeCorrection(CZR_NuboDocument&)
{
    return true;
}

bool CZR_NuboRegMarksBase::StoreWithin(double& field, double value, double minimum, double maximum)
{
    if (!(value >= minimum && value <= maximum))
        return false;
    field = value;
    return true;
}

bool CZR_NuboRegMarksBase::StoreClamped(double& field, double value, double minimum, double maximum)
{
    if (std::isnan(value))
        return false;
    if (value < minimum) {
        field = minimum;
        return false;
    }
    if (value > maximum) {
        field = maximum;
        return false;
    }
    field = value;
    return true;
}

bool CZR_NuboRegMarksBase::SetMargin(double inches)
{
    return StoreWithin(margin, inches, margin_min, margin_max);
}

bool CZR_NuboRegMarksBase::SetSize(double mm)
{
    return StoreWithin(size, mm, size_min, size_max);
}

bool CZR_NuboRegMarksBase::SetThickness(double mm)
{
    return StoreWithin(thickness, mm, thickness_min, thickness_max);
}

bool CZR_NuboRegMarksBase::SetPageMargin(double& field, double inches)
{
    return StoreWithin(field, inches, 0.3, 4.0);
}

bool CZR_NuboRegMarksBase::SetPageMarginLeft(double inches)
{
    return SetPageMargin(margin_l, inches);
}

bool CZR_NuboRegMarksBase::SetPageMarginRight(double inches)
{
    return SetPageMargin(margin_r, inches);
}

bool CZR_NuboRegMarksBase::SetPageMarginTop(double inches)
{
    return SetPageMargin(margin_t, inches);
}

bool CZR_NuboRegMarksBase::SetPageMarginBottom(double inches)
{
    return SetPageMargin(margin_b, inches);
}

void CZR_NuboRegMarksBase::SaveToRegistry(const char16_t* prefix, CZR_RegistryKey& key)
{
    WriteBinaryDouble(key, ModelValueName(prefix, u"_offset"), margin);
    WriteBinaryDouble(key, ModelValueName(prefix, u"_size"), size);
    WriteBinaryDouble(key, ModelValueName(prefix, u"_thick"), thickness);
    key.WriteDword(ModelValueName(prefix, u"_seg_marks").c_str(), seg_marks ? 1 : 0);
    WriteBinaryDouble(key, ModelValueName(prefix, u"_segx"), seg_x);
    WriteBinaryDouble(key, ModelValueName(prefix, u"_segy"), seg_y);
    key.WriteDword(ModelValueName(prefix, u"_sens").c_str(), static_cast<uint32_t>(sens));
}

void CZR_NuboRegMarksBase::LoadFromRegistry(const char16_t* prefix, CZR_RegistryKey& key)
{
    ReadBinaryDouble(key, ModelValueName(prefix, u"_offset"), margin);
    ReadBinaryDouble(key, ModelValueName(prefix, u"_size"), size);
    ReadBinaryDouble(key, ModelValueName(prefix, u"_thick"), thickness);
    uint32_t flag = 0;
    if (key.ReadDword(ModelValueName(prefix, u"_seg_marks").c_str(), flag))
        seg_marks = flag != 0;
    ReadBinaryDouble(key, ModelValueName(prefix, u"_segx"), seg_x);
    ReadBinaryDouble(key, ModelValueName(prefix, u"_segy"), seg_y);
    int32_t sensitivity = 0;
    if (key.ReadDword(ModelValueName(prefix, u"_sens").c_str(), sensitivity))
        sens = sensitivity;
}

void CZR_NuboRegMarksBase::ClearMarks()
{
    mark_tl.reset();
    mark_tr.reset();
    mark_bl.reset();
    mark_br.reset();
    indicator.reset();
    for (auto& list : mark_lists)
        list.clear();
}

bool CZR_NuboRegMarksBase::ReadXml(const XmlElement&)
{
    return true;
}

CZR_NuboObjectShape* CZR_NuboRegMarksBase::Corner(int index) const
{
    switch (index) {
    case 0:
        return mark_tl.get();
    case 1:
        return mark_tr.get();
    case 2:
        return mark_br.get();
    case 3:
        return mark_bl.get();
    default:
        return nullptr;
    }
}

void CZR_NuboRegMarksBase::Log(const char* line)
{
    if (log_sink)
        log_sink(log_context, line);
}

bool CZR_NuboRegMarksBase::FitsInside(double left, double top, double right, double bottom)
{
    for (int i = 0; i < 4; ++i) {
        CZR_NuboObjectShape* mark = Corner(i);
        if (!mark)
            continue;
        PathBox box = mark->GetCurveBox();
        box.minX /= kPixelsPerInch;
        box.minY /= kPixelsPerInch;
        box.maxX /= kPixelsPerInch;
        box.maxY /= kPixelsPerInch;
        const bool isLeft = i == 0 || i == 3;
        const bool isTop = i == 0 || i == 1;
        if (isLeft ? box.minX < left : box.maxX > right)
            return false;
        if (isTop ? box.minY < top : box.maxY > bottom)
            return false;
    }
    return true;
}

bool CZR_NuboRegMarksBase::WriteRegMarksElement(CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<regmarks t=\"").WriteNarrow(CodeOfLayout(layout));
    Attribute(writer, "thick").WriteDouble(thickness);
    Attribute(writer, "size").WriteDouble(size);
    Attribute(writer, "margin").WriteDouble(margin);
    Attribute(writer, "sens").WriteInt(sens);
    // Only a set second origin is written, so files of the cutters without one stay as they were.
    if (second_origin) {
        Attribute(writer, "org2").WriteBool(true);
        Attribute(writer, "org2_x").WriteDouble(second_origin_x);
        Attribute(writer, "org2_y").WriteDouble(second_origin_y);
    }
    writer.WriteNarrow("\" />\n");
    return true;
}

bool CZR_NuboRegMarksBase::ReadRegMarksElement(const XmlElement& element)
{
    if (!element.node)
        return false;
    std::string code;
    if (AttributeText(element, "t", code)) {
        for (const LayoutCode& entry : kLayoutCodes)
            if (code == entry.code)
                layout = entry.layout;
    }
    double value = 0.0;
    if (AttributeDouble(element, "thick", value))
        SetThickness(value);
    if (AttributeDouble(element, "size", value))
        SetSize(value);
    if (AttributeDouble(element, "margin", value))
        SetMargin(value);
    int32_t sensitivity = 0;
    if (AttributeInt(element, "sens", sensitivity) && sensitivity >= -24 && sensitivity <= 24)
        sens = sensitivity;
    std::string flag;
    if (AttributeText(element, "org2", flag))
        second_origin = flag == "true" || flag == "1";
    // A distance that is not a number would reach the cutter as garbage.
    if (AttributeDouble(element, "org2_x", value) && std::isfinite(value) && std::fabs(value) <= kSecondOriginLimitMm)
        second_origin_x = value;
    if (AttributeDouble(element, "org2_y", value) && std::isfinite(value) && std::fabs(value) <= kSecondOriginLimitMm)
        second_origin_y = value;
    return true;
}

bool CZR_NuboRegMarksBase::WriteSilhouetteElement(CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<regmarks_silhouette show=\"").WriteNarrow(show ? "true" : "false");
    Attribute(writer, "margin_l").WriteDouble(margin_l);
    Attribute(writer, "margin_r").WriteDouble(margin_r);
    Attribute(writer, "margin_t").WriteDouble(margin_t);
    Attribute(writer, "margin_b").WriteDouble(margin_b);
    Attribute(writer, "size").WriteDouble(size);
    Attribute(writer, "thick").WriteDouble(thickness);
    writer.WriteNarrow("\" />\n");
    return true;
}

bool CZR_NuboRegMarksBase::ReadSilhouetteElement(const XmlElement& element)
{
    if (!element.node)
        return false;
    std::string text;
    if (AttributeText(element, "show", text))
        show = EqualsNoCase(text, "true");
    AttributeDouble(element, "margin_l", margin_l);
    AttributeDouble(element, "margin_r", margin_r);
    AttributeDouble(element, "margin_t", margin_t);
    AttributeDouble(element, "margin_b", margin_b);
    AttributeDouble(element, "size", size);
    AttributeDouble(element, "thick", thickness);
    return true;
}
