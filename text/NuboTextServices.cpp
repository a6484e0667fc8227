// The text operations the document model calls, answered by the text classes. An object that is
// not one of the text classes (or not a glyph where a glyph is asked for) gets the answers of a
// model without texts: nothing laid out, nothing made, nothing counted.
//
// This file holds the definitions of NuboTextServices and nothing else.

#include "text/NuboTextServices.h"

#include "document/NuboObjectPath.h"
#include "operations/tree/NuboObjectUtilsPath.h"
#include "operations/tree/UngroupObjects.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboObjectGroupTextArch.h"
#include "text/NuboObjectGroupTextPath.h"
#include "text/NuboObjectGroupTextVertical.h"

#include <cmath>

namespace {

CZR_NuboObjectGroupTextArch* AsArch(CZR_NuboObject& text)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    return own && own->GetTextType() == kTextTypeArched ? static_cast<CZR_NuboObjectGroupTextArch*>(own) : nullptr;
}

const CZR_NuboObjectGroupTextArch* AsArch(const CZR_NuboObject& text)
{
    const CZR_NuboObjectGroupText* own = AsText(&text);
    return own && own->GetTextType() == kTextTypeArched ? static_cast<const CZR_NuboObjectGroupTextArch*>(own)
                                                        : nullptr;
}

CZR_NuboObjectGroupTextPath* AsPathText(CZR_NuboObject& text)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    return own && own->GetTextType() == kTextTypePath ? static_cast<CZR_NuboObjectGroupTextPath*>(own) : nullptr;
}

const CZR_NuboObjectGlyph* AsGlyph(const CZR_NuboObject& object)
{
    return object.GetKind() == kObjectKindGlyph ? dynamic_cast<const CZR_NuboObjectGlyph*>(&object) : nullptr;
}

} // namespace

int32_t NuboTextServices::GetTextLayout(const CZR_NuboObject& text)
{
    const CZR_NuboObjectGroupText* own = AsText(&text);
    return own ? own->GetTextType() : kTextLayoutUnknown;
}

int32_t NuboTextServices::GetGlyphLayout(const CZR_NuboObject& glyph)
{
    const CZR_NuboObjectGlyph* own = AsGlyph(glyph);
    if (!own || own->glyphType < kTextLayoutHorizontal || own->glyphType > kTextLayoutArched)
        return kTextLayoutUnknown;
    return own->glyphType;
}

double NuboTextServices::GetGlyphSizeFactor(const CZR_NuboObject& glyph)
{
    const CZR_NuboObjectGlyph* own = AsGlyph(glyph);
    return own ? own->requestedFontSize : 1.0;
}

std::unique_ptr<CZR_NuboObject> NuboTextServices::CreateText(int32_t layout, double archRadius, int32_t archDirection)
{
    switch (layout) {
    case kTextLayoutHorizontal:
        return std::make_unique<CZR_NuboObjectGroupText>();
    case kTextLayoutVertical:
        return std::make_unique<CZR_NuboObjectGroupTextVertical>();
    case kTextLayoutOnPath:
        return std::make_unique<CZR_NuboObjectGroupTextPath>();
    case kTextLayoutArched:
        if (!std::isfinite(archRadius) || archRadius <= 0.0)
            return nullptr;
        return std::make_unique<CZR_NuboObjectGroupTextArch>(archRadius, archDirection);
    default:
        return nullptr;
    }
}

bool NuboTextServices::AttachToPath(CZR_NuboObject& text, CZR_NuboObject& path)
{
    CZR_NuboObjectGroupTextPath* own = AsPathText(text);
    if (!own || path.GetKind() != kObjectKindPath)
        return false;
    return own->AttachToPath(static_cast<CZR_NuboObjectPath*>(&path));
}

bool NuboTextServices::AddGlyph(CZR_NuboObject& text, std::unique_ptr<CZR_NuboObject>& glyph, NuboUndoRecorder* undo)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !glyph || !AsGlyph(*glyph))
        return false;
    return own->InsertGlyph(std::move(glyph), undo);
}

void NuboTextServices::ApplyNewGlyphSize(CZR_NuboObject& text, CZR_NuboObject* glyph)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (own && glyph && AsGlyph(*glyph))
        own->ApplyGlyphSize(static_cast<CZR_NuboObjectGlyph*>(glyph));
}

long NuboTextServices::DeleteChars(CZR_NuboObject& text, int32_t mode, NuboUndoRecorder* undo)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    return own ? own->DeleteChars(mode, undo) : 0;
}

long NuboTextServices::CountGlyphs(const CZR_NuboObject& text)
{
    const CZR_NuboObjectGroupText* own = AsText(&text);
    return own ? own->GetGlyphCount() : 0;
}

void NuboTextServices::AppendGlyphs(CZR_NuboObject& text, NuboObjectList& out)
{
    if (!AsText(&text))
        return;
    for (const auto& child : text.GetChildren())
        out.push_back(child.get());
}

void NuboTextServices::ClearEditFlag(CZR_NuboObject& text)
{
    if (CZR_NuboObjectGroupText* own = AsText(&text))
        own->SetHighlightShown(false);
}

bool NuboTextServices::BreakApart(CZR_NuboObject& text)
{
    if (!AsText(&text))
        return false;
    return UngroupText(text);
}

long NuboTextServices::ConvertToPaths(const NuboObjectList& texts)
{
    CZR_NuboObjectUtilsPath convert;
    for (CZR_NuboObject* text : texts) {
        if (!text || !AsText(text))
            continue;
        // A text laid on a path is converted with its group: the path it followed goes too.
        CZR_NuboObject* parent = text->GetParent();
        if (parent && parent->GetKind() == kObjectKindTextOnPath && parent->GetChildCount() == 2)
            convert.AddObject(parent, 0);
        else
            convert.AddObject(text, 0);
    }
    if (convert.Inputs().empty())
        return 0;
    convert.ConvertToPaths();
    return static_cast<long>(convert.Results().size());
}

bool NuboTextServices::ApplyFont(CZR_NuboObject& text, const CZR_NuboFont* font, const CZR_NuboGlyphAttr* style,
                                 bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || (!font && !style))
        return false;
    if (font)
        own->SetFont(*font, nullptr, wholeText);
    if (style)
        own->SetGlyphStyleCode(style->styleCode, wholeText);
    return true;
}

bool NuboTextServices::SetTextSize(CZR_NuboObject& text, double size, uint32_t flags, bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !std::isfinite(size) || size <= 0.0)
        return false;
    return own->SetFontSize(size, flags, wholeText);
}

bool NuboTextServices::HasTextSize(const CZR_NuboObject& text, double size)
{
    const CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own)
        return false;
    for (long i = 0; i < own->GetGlyphCount(); ++i) {
        const CZR_NuboObjectGlyph* glyph = own->GlyphAtIndex(i);
        if (glyph && glyph->fontSize != size)
            return false;
    }
    return true;
}

bool NuboTextServices::SetCharacterWidth(CZR_NuboObject& text, double width, uint32_t flags, bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !std::isfinite(width) || width <= 0.0)
        return false;
    return own->SetFontWidth(width, flags, wholeText);
}

bool NuboTextServices::SetTracking(CZR_NuboObject& text, double value, bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !std::isfinite(value) || value <= 0.0)
        return false;
    return own->SetTracking(value, wholeText);
}

bool NuboTextServices::SetSpacing(CZR_NuboObject& text, double value)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !std::isfinite(value))
        return false;
    return own->SetLineSpacing(value);
}

bool NuboTextServices::SetVerticalOffset(CZR_NuboObject& text, double value, bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !std::isfinite(value))
        return false;
    return own->SetVOffset(value, wholeText);
}

bool NuboTextServices::RotateGlyphs(CZR_NuboObject& text, double angle, bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !std::isfinite(angle))
        return false;
    return own->SetRotate(angle, wholeText);
}

bool NuboTextServices::SkewGlyphs(CZR_NuboObject& text, double angle, bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || !std::isfinite(angle))
        return false;
    return own->SetSkew(angle, wholeText);
}

bool NuboTextServices::SetGlyphRotateType(CZR_NuboObject& text, int32_t type, bool wholeText)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    return own && own->SetRotateType(type, wholeText);
}

bool NuboTextServices::SetJustification(CZR_NuboObject& text, int32_t value)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own || value < kJustifyLeft || value > kJustifyFit)
        return false;
    own->SetJustify(value);
    return true;
}

bool NuboTextServices::CollectFromGlyphs(CZR_NuboGlyphAttr& style, const NuboObjectList& glyphs)
{
    style.glyphs.clear();
    for (CZR_NuboObject* object : glyphs)
        if (object && AsGlyph(*object))
            style.glyphs.push_back(static_cast<CZR_NuboObjectGlyph*>(object));
    if (style.glyphs.empty())
        return false;
    style.CollectFromGlyphs();
    return true;
}

double NuboTextServices::GetPathOffset(const CZR_NuboObject& text)
{
    const CZR_NuboObjectGroupText* own = AsText(&text);
    return own ? own->GetStartLength() : 0.0;
}

bool NuboTextServices::SetPathOffset(CZR_NuboObject& text, double offset)
{
    CZR_NuboObjectGroupTextPath* own = AsPathText(text);
    if (!own || !own->GetPathObject())
        return false;
    return own->SetStartLength(offset);
}

int32_t NuboTextServices::GetArchDirection(const CZR_NuboObject& text)
{
    const CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    return arch ? arch->GetArchType() : 0;
}

int32_t NuboTextServices::GetArchAngle(const CZR_NuboObject& text)
{
    const CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    return arch ? arch->GetArchAngle() : 0;
}

double NuboTextServices::GetArchRadius(const CZR_NuboObject& text)
{
    const CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    return arch ? arch->GetArchRadius() : 3.0;
}

bool NuboTextServices::StoreArchDirection(CZR_NuboObject& text, int32_t direction)
{
    CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    if (!arch)
        return false;
    if (direction != arch->GetArchType())
        arch->SetModified();
    arch->SetArchType(direction);
    return true;
}

bool NuboTextServices::StoreArchAngle(CZR_NuboObject& text, int32_t degrees)
{
    CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    return arch && arch->SetArchAngle(degrees, false);
}

bool NuboTextServices::StoreArchRadius(CZR_NuboObject& text, double radius)
{
    CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    return arch && arch->SetArchRadius(radius);
}

bool NuboTextServices::LayoutArchNormal(CZR_NuboObject& text)
{
    CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    if (!arch)
        return false;
    arch->LayoutArchNormal();
    return true;
}

bool NuboTextServices::LayoutArchReversed(CZR_NuboObject& text)
{
    CZR_NuboObjectGroupTextArch* arch = AsArch(text);
    if (!arch)
        return false;
    arch->LayoutArchReversed();
    return true;
}

bool NuboTextServices::LayoutGlyphs(CZR_NuboObject& text)
{
    CZR_NuboObjectGroupText* own = AsText(&text);
    if (!own)
        return false;
    if (CZR_NuboObjectGroupTextArch* arch = AsArch(text)) {
        arch->LayoutGlyphs();
        return true;
    }
    if (own->GetTextType() == kTextTypePath) {
        own->Relayout();
        return true;
    }
    return false;
}
