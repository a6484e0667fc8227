// Text in project files: the text elements, their glyphs and the glyphs' fonts, and the group of a
// text laid on a path.

#include "project/NuboZorp.h"

#include "core/WideStringBuffer.h"
#include "core/XmlReader.h"
#include "document/NuboObject.h"
#include "project/NuboZorpAttributes.h"

using namespace zorp;

std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::CreateTextObject(const WideStringBuffer&)
{
    // Stub: the text objects fill this; until then a text element is left out.
    return nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboZorp::CreateGroupPathObject()
{
    // Stub: the text objects fill this; until then a text on a path is left out.
    return nullptr;
}

void CZR_NuboZorp::PlaceTextOnPath(CZR_NuboObject&, double) {}
