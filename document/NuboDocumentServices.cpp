// The neighbouring services documents, pages and selections call: the interfaces that the undo
// history, the text code and the cutter catalogue install, with the stand-ins used until they
// do (each reports that it did nothing), and the small records documents keep for the project
// files and the cut preparation.

#include "document/NuboObject.h"
#include "document/services/CutterCatalogue.h"
#include "document/services/ObjectUtils.h"
#include "document/services/ProjectInfo.h"
#include "document/services/TextServices.h"
#include "document/services/UndoRecorder.h"

// ---- Undo items: nothing is recorded until the undo history implements them --------------------------

bool NuboUndoRecorder::RecordAddPage(CZR_NuboPage&, int32_t, long)
{
    return false;
}
bool NuboUndoRecorder::RecordDeletePage(std::unique_ptr<CZR_NuboPage>&, int32_t, long)
{
    return false;
}
bool NuboUndoRecorder::RecordAddLayer(CZR_NuboObject&, const NuboLayerPlace&)
{
    return false;
}
bool NuboUndoRecorder::RecordDeleteLayer(std::unique_ptr<CZR_NuboObject>&, const NuboLayerPlace&)
{
    return false;
}
bool NuboUndoRecorder::RecordEditTransform(CZR_NuboObject&)
{
    return false;
}
bool NuboUndoRecorder::RecordEditAppearance(CZR_NuboObject&, int32_t)
{
    return false;
}
bool NuboUndoRecorder::RecordEditAppearanceSimple(CZR_NuboObject&, intptr_t)
{
    return false;
}
bool NuboUndoRecorder::RecordAddGlyph(CZR_NuboObject&)
{
    return false;
}
bool NuboUndoRecorder::RecordEditText(CZR_NuboObject&)
{
    return false;
}
bool NuboUndoRecorder::RecordEditTextArch(CZR_NuboObject&)
{
    return false;
}

// ---- Text services: the stand-in knows no text --------------------------------------------------------

namespace {

NuboTextServices* g_textServices = nullptr;
NuboCutterCatalogueAccess* g_catalogue = nullptr;

} // namespace

CurrentTextOptions& GetCurrentTextOptions()
{
    static CurrentTextOptions options;
    return options;
}

void SetTextServices(NuboTextServices* services)
{
    g_textServices = services;
}

NuboTextServices& GetTextServices()
{
    static NuboTextServices standIn;
    return g_textServices ? *g_textServices : standIn;
}

int32_t NuboTextServices::GetTextLayout(const CZR_NuboObject&) const
{
    return kTextLayoutUnknown;
}
int32_t NuboTextServices::GetGlyphLayout(const CZR_NuboObject&) const
{
    return kTextLayoutUnknown;
}
double NuboTextServices::GetGlyphSizeFactor(const CZR_NuboObject&) const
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
long NuboTextServices::CountGlyphs(const CZR_NuboObject&) const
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
bool NuboTextServices::SetTextSize(CZR_NuboObject&, double, uint32_t, bool)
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
bool NuboTextServices::SetSpacing(CZR_NuboObject&, double)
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
bool NuboTextServices::SetJustification(CZR_NuboObject&, int32_t)
{
    return false;
}
bool NuboTextServices::CollectFromGlyphs(CZR_NuboGlyphAttr&, const NuboObjectList&)
{
    return false;
}
double NuboTextServices::GetPathOffset(const CZR_NuboObject&) const
{
    return 0.0;
}
bool NuboTextServices::SetPathOffset(CZR_NuboObject&, double)
{
    return false;
}
int32_t NuboTextServices::GetArchDirection(const CZR_NuboObject&) const
{
    return 0;
}
int32_t NuboTextServices::GetArchAngle(const CZR_NuboObject&) const
{
    return 0;
}
double NuboTextServices::GetArchRadius(const CZR_NuboObject&) const
{
    return 3.0;
}
bool NuboTextServices::StoreArchDirection(CZR_NuboObject&, int32_t)
{
    return false;
}
bool NuboTextServices::StoreArchAngle(CZR_NuboObject&, int32_t)
{
    return false;
}
bool NuboTextServices::StoreArchRadius(CZR_NuboObject&, double)
{
    return false;
}
bool NuboTextServices::LayoutArchNormal(CZR_NuboObject&)
{
    return false;
}
bool NuboTextServices::LayoutArchReversed(CZR_NuboObject&)
{
    return false;
}
bool NuboTextServices::LayoutGlyphs(CZR_NuboObject&)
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

// ---- Cutter catalogue ------------------------------------------------------------------------------------

void SetCutterCatalogueAccess(NuboCutterCatalogueAccess* access)
{
    g_catalogue = access;
}
NuboCutterCatalogueAccess* GetCutterCatalogueAccess()
{
    return g_catalogue;
}

CZR_NuboCutter* GetActiveCutter()
{
    return g_catalogue ? g_catalogue->GetActiveCutter() : nullptr;
}

CZR_NuboRegMarksBase* GetActiveRegMarks()
{
    CZR_NuboCutter* cutter = GetActiveCutter();
    return cutter ? g_catalogue->GetRegMarks(*cutter) : nullptr;
}

// ---- Object operations of the geometry code ---------------------------------------------------------

long CZR_NuboObjectUtilsBase::AddInput(CZR_NuboObject* object, uint32_t filter)
{
    if (!object)
        return 0;
    if ((filter & kSkipLocked) && object->IsLocked())
        return 0;
    if ((filter & kSkipHidden) && !object->IsVisible())
        return 0;
    long count = 0;
    if (object->GetKind() == kObjectKindLayerFolder) {
        for (const auto& child : object->GetChildren())
            count += AddInput(child.get(), filter);
    } else {
        m_collected.push_back(object);
        count = 1;
    }
    if (count > 0)
        m_inputs.push_back(object);
    return count;
}

long CZR_NuboObjectUtilsBase::AddObjects(const NuboObjectList& objects, uint32_t filter)
{
    long count = 0;
    for (CZR_NuboObject* object : objects)
        count += AddInput(object, filter);
    return count;
}

long CZR_NuboObjectUtilsBoolOp::SubtractFront(uint32_t)
{
    return 0;
}
bool CZR_NuboObjectUtilsBoolOp::Union(uint32_t, std::unique_ptr<CZR_NuboObject>*)
{
    return false;
}
long CZR_NuboObjectUtilsRhinestoneCounter::GetCount() const
{
    return 0;
}

// ---- Project information -------------------------------------------------------------------------------

void CZR_NuboProjectInfo::Reset()
{
    cutType = 0;
    for (WideStringBuffer* text : {&title, &category, &description, &email, &website, &notes, &author})
        text->Assign(u"");
    for (WideStringBuffer& keyword : keywords)
        keyword.Assign(u"");
    projectId = 0;
    ClearAttachments();
    helpKind = 0;
    helpText.Assign(u"");
    ClearHelpFiles();
    firstPath.Set(u"");
}

bool CZR_NuboProjectInfo::HasNotes() const
{
    return !title.IsEmpty() || !notes.IsEmpty() || !email.IsEmpty() || !website.IsEmpty() || !author.IsEmpty();
}

void CZR_NuboProjectInfo::ClearAttachments()
{
    std::unique_ptr<CZR_NuboProjectAttachment> kept;
    for (auto& entry : attachments)
        if (entry && entry->keep)
            kept = std::move(entry);
    attachments.clear();
    if (kept)
        attachments.push_back(std::move(kept));
}
