// The base undo recorder records nothing: until the undo history implements the items, every
// change is made without one.

#include "document/services/UndoRecorder.h"

// An override returns true only once it has recorded the change, since callers take false as
// nothing recorded.
bool NuboUndoRecorder::RecordAddPage(CZR_NuboPage&, int32_t, long)
{
    return false;
}
// The pointer is passed by reference and not moved from, so the page stays with the caller after
// the false.
bool NuboUndoRecorder::RecordDeletePage(std::unique_ptr<CZR_NuboPage>&, int32_t, long)
{
    return false;
}
bool NuboUndoRecorder::RecordAddLayer(CZR_NuboObject&, const NuboLayerPlace&)
{
    return false;
}
// As with RecordDeletePage, the caller's pointer still holds the layer on return.
bool NuboUndoRecorder::RecordDeleteLayer(std::unique_ptr<CZR_NuboObject>&, const NuboLayerPlace&)
{
    return false;
}
bool NuboUndoRecorder::RecordLayerBefore(CZR_NuboObject&, const NuboLayerPlace&)
{
    return false;
}
bool NuboUndoRecorder::RecordEditTransform(CZR_NuboObject&)
{
    return false;
}
bool NuboUndoRecorder::RecordKeepAspectRatio(CZR_NuboObject&, bool)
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
bool NuboUndoRecorder::RecordEditLayerAttributes(CZR_NuboObject&, int32_t)
{
    return false;
}
bool NuboUndoRecorder::RecordAddGlyph(CZR_NuboObject&)
{
    return false;
}
// Only the glyph could change owner here; the text is a plain reference and stays in the document.
bool NuboUndoRecorder::RecordDeleteGlyph(std::unique_ptr<CZR_NuboObject>&, CZR_NuboObject&, long)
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
bool NuboUndoRecorder::RecordDrawBezierPath(CZR_NuboObject&)
{
    return false;
}
bool NuboUndoRecorder::RecordDrawBezierPathEdit(CZR_NuboObject&)
{
    return false;
}

// Opens nothing and keeps no state, so EndAction has nothing to close and gives 0 with or without
// it.
bool NuboUndoRecorder::BeginAction(uint32_t)
{
    return false;
}

int32_t NuboUndoRecorder::EndAction(uint32_t)
{
    return 0;
}
