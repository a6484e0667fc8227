// Version 5's page guides and page canvas.

#include "core/ColorValue.h"
#include "core/Guideline.h"
#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboPage.h"
#include "project/NuboZorpAttributes.h"
#include "project/NuboZorpV5.h"

#include <cmath>

using namespace zorp;

namespace {

void WriteGuide(const CZR_NuboGuideline& guide, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<guide");
    WriteKeywordAttribute(writer, "d", guide.direction == kGuideVertical ? "v" : "h");
    WriteTextAttribute(writer, "n", guide.name);
    BeginAttribute(writer, "c");
    writer.WriteColor(guide.color).WriteNarrow("\"");
    WriteDoubleAttribute(writer, "x", guide.x);
    WriteDoubleAttribute(writer, "y", guide.y);
    WriteDoubleAttribute(writer, "a", guide.angle);
    WriteBoolAttribute(writer, "l", guide.locked);
    WriteBoolAttribute(writer, "v", guide.visible);
    writer.WriteNarrow("/>\n");
}

// Angles in [0, 360); the remainder is taken at once, however far out the value lies.
double NormalizedAngle(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    return angle >= 360.0 ? 0.0 : angle;
}

} // namespace

void CZR_NuboZorpV5::WriteGuides(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    writer.WriteNarrow("<guides>");
    if (const CZR_NuboSnapGuides* snap = page.GetSnapGuides()) {
        for (const auto& guide : snap->guides.horizontal)
            WriteGuide(*guide, writer);
        for (const auto& guide : snap->guides.vertical)
            WriteGuide(*guide, writer);
    }
    writer.WriteNarrow("</guides>\n");
}

bool CZR_NuboZorpV5::ReadGuides(CZR_NuboPage& page, const XmlValue& element)
{
    CZR_NuboSnapGuides* snap = page.GetSnapGuides();
    if (!snap)
        return true;
    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (!children.GetChild(i, child) || !NameIs(child, u"guide"))
            continue;
        if (snap->guides.horizontal.size() + snap->guides.vertical.size() >= kMostGuides) {
            NotePartlyRead();
            break;
        }
        auto guide = std::make_unique<CZR_NuboGuideline>();
        ReadGuide(*guide, child);
        auto& list = guide->direction == kGuideVertical ? snap->guides.vertical : snap->guides.horizontal;
        list.push_back(std::move(guide));
    }
    return true;
}

bool CZR_NuboZorpV5::ReadGuide(CZR_NuboGuideline& guide, const XmlValue& element)
{
    WideStringBuffer direction;
    if (ReadText(element, "d", direction))
        guide.direction = direction.Equals(u"h", true) ? kGuideHorizontal : kGuideVertical;
    ReadText(element, "n", guide.name);
    XmlValue color;
    if (GetAttribute(element, "c", color))
        color.GetColor(guide.color);
    if (!ReadFiniteDoubles(element, {{"x", &guide.x}, {"y", &guide.y}, {"a", &guide.angle}}))
        NotePartlyRead();
    ReadBool(element, "l", guide.locked);
    ReadBool(element, "v", guide.visible);
    return true;
}

void CZR_NuboZorpV5::WriteCanvas(CZR_NuboPage& page, CZR_XmlWriter& writer)
{
    CZR_NuboObjectCanvas* canvas = page.GetCanvas();
    if (!canvas)
        return;
    const CZR_NuboCanvasInfo& info = canvas->GetCanvasInfo();
    writer.WriteNarrow("<canvas");
    WriteIntAttribute(writer, "id", info.id);
    WriteKeywordAttribute(writer, "st", info.style == 0 ? "l" : info.style == 1 ? "f" : "");
    WriteDoubleAttribute(writer, "x", info.x);
    WriteDoubleAttribute(writer, "y", info.y);
    WriteDoubleAttribute(writer, "w", info.width);
    WriteDoubleAttribute(writer, "h", info.height);
    WriteBoolAttribute(writer, "kr", info.keepRatio != 0);
    WriteDoubleAttribute(writer, "a", info.angle);
    WriteBoolAttribute(writer, "fh", info.flipHorizontal != 0);
    WriteBoolAttribute(writer, "fv", info.flipVertical != 0);
    WriteBoolAttribute(writer, "ufc", info.useFillColor != 0);
    BeginAttribute(writer, "fc");
    writer.WriteColor(info.fillColor).WriteNarrow("\"");
    WriteTextAttribute(writer, "vn", info.firstName);
    WriteTextAttribute(writer, "sn", info.secondName);
    writer.WriteNarrow(">\n<objects>");
    WriteObject(*canvas, writer);
    writer.WriteNarrow("</objects></canvas>");
}

bool CZR_NuboZorpV5::ReadCanvas(CZR_NuboPage& page, const XmlValue& element)
{
    CZR_NuboCanvasInfo info;
    auto change = [&info](auto& member, auto value) {
        if (member != value) {
            member = value;
            ++info.changeCount;
        }
    };
    constexpr const char* kStyles[] = {"l", "f"};
    const int32_t style = FindKeyword(element, "st", kStyles, 2);
    if (style >= 0)
        change(info.style, style);
    double value = 0.0;
    for (auto [name, member] : {std::pair{"x", &info.x}, std::pair{"y", &info.y}}) {
        const ReadResult read = ReadFiniteDouble(element, name, value);
        if (read == ReadResult::Read)
            change(*member, value);
        else if (read == ReadResult::Refused)
            NotePartlyRead();
    }
    for (auto [name, member] : {std::pair{"w", &info.width}, std::pair{"h", &info.height}}) {
        const ReadResult read = ReadFiniteDouble(element, name, value);
        if (read == ReadResult::Read && value >= 0.1)
            change(*member, value);
        else if (read == ReadResult::Refused)
            NotePartlyRead();
    }
    bool flag = false;
    if (ReadBool(element, "kr", flag))
        change(info.keepRatio, uint8_t(flag ? 1 : 0));
    switch (ReadFiniteDouble(element, "a", value)) {
    case ReadResult::Read:
        change(info.angle, NormalizedAngle(value));
        break;
    case ReadResult::Refused:
        NotePartlyRead();
        break;
    case ReadResult::Absent:
        break;
    }
    if (ReadBool(element, "fh", flag))
        change(info.flipHorizontal, uint8_t(flag ? 1 : 0));
    if (ReadBool(element, "fv", flag))
        change(info.flipVertical, uint8_t(flag ? 1 : 0));
    if (ReadBool(element, "ufc", flag))
        change(info.useFillColor, uint8_t(flag ? 1 : 0));
    XmlValue colorText;
    ColorValue color = info.fillColor;
    if (GetAttribute(element, "fc", colorText) && colorText.GetColor(color) && color.Differs(info.fillColor)) {
        info.fillColor = color;
        ++info.changeCount;
    }
    ReadText(element, "vn", info.firstName);
    ReadText(element, "sn", info.secondName);

    // The objects go into a holder first; only a canvas object in the first place is taken.
    CZR_NuboObjectGroup holder;
    XmlChildList children;
    children.Attach(element.node);
    for (int32_t i = 0; i < children.count; ++i) {
        XmlValue child;
        if (children.GetChild(i, child) && NameIs(child, u"objects"))
            ReadObjectList(holder, child);
    }
    CZR_NuboObject* first = holder.GetChildCount() > 0 ? holder.GetChild(0) : nullptr;
    if (first && first->GetKind() == kObjectKindCanvas) {
        std::unique_ptr<CZR_NuboObject> taken = first->Detach();
        std::unique_ptr<CZR_NuboObjectCanvas> canvas(dynamic_cast<CZR_NuboObjectCanvas*>(taken.get()));
        if (canvas) {
            taken.release();
            canvas->ApplyCanvasInfo(info);
            page.SetCanvas(std::move(canvas));
        }
    }
    return true;
}
