// The text operations the document model calls. The text code is not part of the program yet:
// until it is, each answers as a model without texts would (nothing laid out, nothing made, no
// font lists), never with a made-up success.
//
// This file holds the definitions of NuboTextServices and nothing else: the document tests link
// their own text stand-in in its place (tests/document/FakeTextServices.cpp).

#include "text/NuboTextServices.h"

int32_t NuboTextServices::GetTextLayout(const CZR_NuboObject&)
{
    // Stub: the text object code fills this.
    return kTextLayoutUnknown;
}
int32_t NuboTextServices::GetGlyphLayout(const CZR_NuboObject&)
{
    // Stub: the text object code fills this.
    return kTextLayoutUnknown;
}
double NuboTextServices::GetGlyphSizeFactor(const CZR_NuboObject&)
{
    // Stub: the text object code fills this.
    return 1.0;
}
std::unique_ptr<CZR_NuboObject> NuboTextServices::CreateText(int32_t, double, int32_t)
{
    // Stub: the text object code fills this.
    return nullptr;
}
bool NuboTextServices::AttachToPath(CZR_NuboObject&, CZR_NuboObject&)
{
    // Stub: the text object code fills this.
    return false;
}
bool NuboTextServices::AddGlyph(CZR_NuboObject&, std::unique_ptr<CZR_NuboObject>&, NuboUndoRecorder*)
{
    // Stub: the text object code fills this.
    return false;
}
void NuboTextServices::ApplyNewGlyphSize(CZR_NuboObject&, CZR_NuboObject*)
{
    // Stub: the text layout code fills this.
}
long NuboTextServices::DeleteChars(CZR_NuboObject&, int32_t, NuboUndoRecorder*)
{
    // Stub: the text object code fills this.
    return 0;
}
long NuboTextServices::CountGlyphs(const CZR_NuboObject&)
{
    // Stub: the text object code fills this.
    return 0;
}
void NuboTextServices::AppendGlyphs(CZR_NuboObject&, NuboObjectList&)
{
    // Stub: the text object code fills this.
}
void NuboTextServices::ClearEditFlag(CZR_NuboObject&)
{
    // Stub: the text object code fills this.
}
bool NuboTextServices::BreakApart(CZR_NuboObject&)
{
    // Stub: the tree edits and conversions (break apart) fill this.
    return false;
}
long NuboTextServices::ConvertToPaths(const NuboObjectList&)
{
    // Stub: the tree edits and conversions (convert to path) fill this.
    return 0;
}
bool NuboTextServices::ApplyFont(CZR_NuboObject&, const CZR_NuboFont*, const CZR_NuboGlyphAttr*, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SetTextSize(CZR_NuboObject&, double, uint32_t, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SetCharacterWidth(CZR_NuboObject&, double, uint32_t, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SetTracking(CZR_NuboObject&, double, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SetSpacing(CZR_NuboObject&, double)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SetVerticalOffset(CZR_NuboObject&, double, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::RotateGlyphs(CZR_NuboObject&, double, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SkewGlyphs(CZR_NuboObject&, double, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SetGlyphRotateType(CZR_NuboObject&, int32_t, bool)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::SetJustification(CZR_NuboObject&, int32_t)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::CollectFromGlyphs(CZR_NuboGlyphAttr&, const NuboObjectList&)
{
    // Stub: the text object code fills this.
    return false;
}
double NuboTextServices::GetPathOffset(const CZR_NuboObject&)
{
    // Stub: the text layout code fills this.
    return 0.0;
}
bool NuboTextServices::SetPathOffset(CZR_NuboObject&, double)
{
    // Stub: the text layout code fills this.
    return false;
}
int32_t NuboTextServices::GetArchDirection(const CZR_NuboObject&)
{
    // Stub: the text layout code fills this.
    return 0;
}
int32_t NuboTextServices::GetArchAngle(const CZR_NuboObject&)
{
    // Stub: the text layout code fills this.
    return 0;
}
double NuboTextServices::GetArchRadius(const CZR_NuboObject&)
{
    // Stub: the text layout code fills this.
    return 3.0;
}
bool NuboTextServices::StoreArchDirection(CZR_NuboObject&, int32_t)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::StoreArchAngle(CZR_NuboObject&, int32_t)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::StoreArchRadius(CZR_NuboObject&, double)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::LayoutArchNormal(CZR_NuboObject&)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::LayoutArchReversed(CZR_NuboObject&)
{
    // Stub: the text layout code fills this.
    return false;
}
bool NuboTextServices::LayoutGlyphs(CZR_NuboObject&)
{
    // Stub: the text layout code fills this.
    return false;
}
