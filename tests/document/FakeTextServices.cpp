// The text operations of this test program. Every NuboTextServices operation is defined here, so
// the linker never takes text/NuboTextServices.cpp out of the model library: the page, selection
// and clipboard tests drive texts through FakeTextServices instead. The answers without a living
// FakeTextServices are the model's own.

#include "tests/document/PageTestSupport.h"

namespace {

FakeTextServices* g_active = nullptr;

} // namespace

FakeTextServices::FakeTextServices()
{
    g_active = this;
}

FakeTextServices::~FakeTextServices()
{
    if (g_active == this)
        g_active = nullptr;
}

// ---- What the stand-in keeps per text

int32_t NuboTextServices::GetTextLayout(const CZR_NuboObject& text)
{
    return g_active ? g_active->State(text).layout : kTextLayoutUnknown;
}
long NuboTextServices::CountGlyphs(const CZR_NuboObject& text)
{
    return g_active ? g_active->State(text).glyphs : 0;
}
bool NuboTextServices::SetTextSize(CZR_NuboObject& text, double size, uint32_t, bool)
{
    return g_active && (g_active->State(text).size = size, true);
}
bool NuboTextServices::SetSpacing(CZR_NuboObject& text, double value)
{
    return g_active && (g_active->State(text).spacing = value, true);
}
bool NuboTextServices::SetJustification(CZR_NuboObject& text, int32_t value)
{
    return g_active && (g_active->State(text).justification = value, true);
}
int32_t NuboTextServices::GetArchDirection(const CZR_NuboObject& text)
{
    return g_active ? g_active->State(text).archDirection : 0;
}
int32_t NuboTextServices::GetArchAngle(const CZR_NuboObject& text)
{
    return g_active ? g_active->State(text).archAngle : 0;
}
double NuboTextServices::GetArchRadius(const CZR_NuboObject& text)
{
    return g_active ? g_active->State(text).archRadius : 3.0;
}
bool NuboTextServices::StoreArchDirection(CZR_NuboObject& text, int32_t direction)
{
    return g_active && (g_active->State(text).archDirection = direction, true);
}
bool NuboTextServices::StoreArchAngle(CZR_NuboObject& text, int32_t degrees)
{
    return g_active && (g_active->State(text).archAngle = degrees, true);
}
bool NuboTextServices::StoreArchRadius(CZR_NuboObject& text, double radius)
{
    return g_active && (g_active->State(text).archRadius = radius, true);
}
bool NuboTextServices::LayoutArchNormal(CZR_NuboObject& text)
{
    return g_active && (++g_active->State(text).layouts, true);
}
bool NuboTextServices::LayoutArchReversed(CZR_NuboObject& text)
{
    return g_active && (++g_active->State(text).layouts, true);
}
bool NuboTextServices::LayoutGlyphs(CZR_NuboObject& text)
{
    return g_active && (++g_active->State(text).layouts, true);
}

// ---- The rest answers as a model without the text code

int32_t NuboTextServices::GetGlyphLayout(const CZR_NuboObject&)
{
    return kTextLayoutUnknown;
}
double NuboTextServices::GetGlyphSizeFactor(const CZR_NuboObject&)
{
    return 1.0;
}
std::unique_ptr<CZR_NuboObject> NuboTextServices::CreateText(int32_t, double, int32_t)
{
    return nullptr;
}
bool NuboTextServices::AttachToPath(CZR_NuboObject&, CZR_NuboObject&)
{
    return false;
}
bool NuboTextServices::AddGlyph(CZR_NuboObject&, std::unique_ptr<CZR_NuboObject>&, NuboUndoRecorder*)
{
    return false;
}
void NuboTextServices::ApplyNewGlyphSize(CZR_NuboObject&, CZR_NuboObject*) {}
long NuboTextServices::DeleteChars(CZR_NuboObject&, int32_t, NuboUndoRecorder*)
{
    return 0;
}
void NuboTextServices::AppendGlyphs(CZR_NuboObject&, NuboObjectList&) {}
void NuboTextServices::ClearEditFlag(CZR_NuboObject&) {}
bool NuboTextServices::BreakApart(CZR_NuboObject&)
{
    return false;
}
long NuboTextServices::ConvertToPaths(const NuboObjectList&)
{
    return 0;
}
bool NuboTextServices::ApplyFont(CZR_NuboObject&, const CZR_NuboFont*, const CZR_NuboGlyphAttr*, bool)
{
    return false;
}
bool NuboTextServices::SetCharacterWidth(CZR_NuboObject&, double, uint32_t, bool)
{
    return false;
}
bool NuboTextServices::SetTracking(CZR_NuboObject&, double, bool)
{
    return false;
}
bool NuboTextServices::SetVerticalOffset(CZR_NuboObject&, double, bool)
{
    return false;
}
bool NuboTextServices::RotateGlyphs(CZR_NuboObject&, double, bool)
{
    return false;
}
bool NuboTextServices::SkewGlyphs(CZR_NuboObject&, double, bool)
{
    return false;
}
bool NuboTextServices::SetGlyphRotateType(CZR_NuboObject&, int32_t, bool)
{
    return false;
}
bool NuboTextServices::CollectFromGlyphs(CZR_NuboGlyphAttr&, const NuboObjectList&)
{
    return false;
}
double NuboTextServices::GetPathOffset(const CZR_NuboObject&)
{
    return 0.0;
}
bool NuboTextServices::SetPathOffset(CZR_NuboObject&, double)
{
    return false;
}
CZR_NuboFontManager* NuboTextServices::CreateFontManager()
{
    return nullptr;
}
void NuboTextServices::DestroyFontManager(CZR_NuboFontManager*) {}
void NuboTextServices::RegisterTextFonts(CZR_NuboFontManager&, CZR_NuboObject&) {}
void NuboTextServices::ReleaseTextFonts(CZR_NuboFontManager&, CZR_NuboObject&) {}
void NuboTextServices::RegisterObjectFonts(CZR_NuboFontManager&, CZR_NuboObject&) {}
void NuboTextServices::ReleaseObjectFonts(CZR_NuboFontManager&, CZR_NuboObject&) {}
