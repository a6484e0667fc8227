// The project's font lists as the document model asks for them.

#include "text/NuboFontManager.h"
#include "text/NuboTextServices.h"

CZR_NuboFontManager* NuboTextServices::CreateFontManager()
{
    return new CZR_NuboFontManager();
}
void NuboTextServices::DestroyFontManager(CZR_NuboFontManager* fonts)
{
    delete fonts;
}
void NuboTextServices::RegisterTextFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& text)
{
    fonts.AddTextFonts(text);
}
void NuboTextServices::ReleaseTextFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& text)
{
    fonts.RemoveTextFonts(text);
}
void NuboTextServices::RegisterObjectFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& object)
{
    fonts.AddObjectFonts(&object);
}
void NuboTextServices::ReleaseObjectFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& object)
{
    fonts.RemoveObjectFonts(&object);
}
