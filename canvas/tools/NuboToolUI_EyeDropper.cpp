#include "canvas/tools/NuboToolUI_EyeDropper.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/tools/NuboToolUndoNames.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDefaultStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

namespace {

constexpr int kDropperDragMode = 18;
// The objects' own hit test, not only their boxes.
constexpr uint32_t kFineHit = 5;

struct FillValues {
    int32_t type = 0;
    COLORREF color = 0;
    double alpha = 0;
    bool owned = false; // a gradient of its own: a copy always changes it
    bool operator==(const FillValues&) const = default;
};

struct StrokeValues {
    int32_t type = 0;
    COLORREF color = 0;
    double width = 0;
    double alpha = 0;
    bool owned = false; // a pen of its own: a copy always changes it
    bool operator==(const StrokeValues&) const = default;
};

FillValues FillOf(const CZR_NuboObject& object)
{
    FillValues v;
    object.GetFillType(v.type);
    object.GetFillColor(v.color);
    object.GetFillAlpha(v.alpha);
    CZR_NuboGradient* gradient = nullptr;
    object.GetGradient(gradient);
    v.owned = gradient != nullptr;
    return v;
}

StrokeValues StrokeOf(const CZR_NuboObject& object)
{
    StrokeValues v;
    object.GetStrokeType(v.type);
    object.GetStrokeColor(v.color);
    object.GetStrokeWidth(v.width);
    object.GetStrokeAlpha(v.alpha);
    CZR_NuboPen* pen = nullptr;
    object.GetPen(pen);
    v.owned = pen != nullptr;
    return v;
}

// Copies one part of the source's appearance to the selection, each object's old appearance
// recorded first; a change is counted when any object differed.
template <class Values>
void ApplyToSelection(NuboCanvasHost& host, CZR_NuboObject& source, uint32_t part, NuboUndoRecorder* action,
                      Values (*read)(const CZR_NuboObject&))
{
    CZR_NuboDocument* document = host.GetDocument();
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    const Values wanted = read(source);
    bool changed = false;
    for (CZR_NuboObject* object : page->GetSelection().GetObjects()) {
        if (!object || object == &source)
            continue;
        const bool differs = !(read(*object) == wanted) || wanted.owned;
        if (!differs)
            continue;
        if (action)
            action->RecordEditAppearance(*object, 0);
        source.CopyAppearance(*object, part);
        changed = true;
    }
    if (changed)
        CountObjectChange();
}

} // namespace

void NuboCanvasHost::ShowFillOfSource(CZR_NuboObject* source, double, double, int flags, NuboUndoRecorder* action)
{
    if (flags != 1 || !source)
        return;
    ApplyToSelection<FillValues>(*this, *source, kCopyFill, action, FillOf);
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    const FillValues v = FillOf(*source);
    style.fillType = v.type;
    style.fillColor = v.color;
    style.fillAlpha = v.alpha;
}

void NuboCanvasHost::ShowStrokeOfSource(CZR_NuboObject* source, int flags, NuboUndoRecorder* action)
{
    if (flags != 1 || !source)
        return;
    ApplyToSelection<StrokeValues>(*this, *source, kCopyStroke, action, StrokeOf);
    CZR_NuboDefaultStyle& style = CZR_NuboDefaultStyle::Get();
    const StrokeValues v = StrokeOf(*source);
    style.strokeType = v.type;
    style.strokeColor = v.color;
    style.strokeWidth = v.width;
    style.strokeAlpha = v.alpha;
}

CZR_NuboObject* CZR_NuboToolUI_EyeDropper::FindSource(double x, double y) const
{
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    if (!page || !page->GetRoot())
        return nullptr;
    return CZR_NuboObject::HitTestVisibleChildren(page->GetRoot(), x, y, 0, 0, kFineHit, nullptr);
}

void CZR_NuboToolUI_EyeDropper::Sample(double x, double y, bool apply)
{
    NuboCanvasHost* host = m_canvas->GetHost();
    if (!host || !m_canvas->GetCurrentPage())
        return;
    const int32_t sample = GetNuboPreferences().dropper_sample;
    const bool fill = sample == 0 || sample == 1;
    const bool stroke = sample == 0 || sample == 2;
    CZR_NuboObject* source = FindSource(x, y);
    if (!source || !apply) {
        if (fill || !source)
            host->ShowFillOfSource(source, x, y, 2, nullptr);
        if (stroke)
            host->ShowStrokeOfSource(source, 2, nullptr);
        return;
    }
    ResetObjectChangeCounter();
    std::unique_ptr<NuboUndoRecorder> action = host->NewUndoAction(kUndoFillStroke, 0);
    if (action)
        action->BeginAction(0);
    if (fill)
        host->ShowFillOfSource(source, x, y, 1, action.get());
    if (stroke)
        host->ShowStrokeOfSource(source, 1, action.get());
    if (GetObjectChangeCounter() != 0) {
        if (action) {
            action->EndAction(0);
            host->PushUndoAction(std::move(action));
        }
        host->RedrawCanvas(0);
        host->RefreshLayersPanel(false);
    }
}

bool CZR_NuboToolUI_EyeDropper::OnPointerDown(int, int, int)
{
    if (!m_canvas->GetCurrentPage())
        return true;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    m_canvas->BeginDrag(kDropperDragMode, nullptr, px, py);
    Sample(px, py, false);
    return true;
}

bool CZR_NuboToolUI_EyeDropper::OnPointerMove(int, int, int)
{
    if (m_canvas->GetDragMode() != kDropperDragMode)
        return false;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    Sample(px, py, false);
    return false;
}

bool CZR_NuboToolUI_EyeDropper::OnPointerUp(int, int, int)
{
    if (!m_canvas->GetCurrentPage())
        return true;
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    Sample(px, py, true);
    m_canvas->GetDragState().EndDrag();
    if (m_canvas->GetDragMode() != 0) {
        m_canvas->SetDragMode(0);
        m_canvas->ReleaseMouse();
    }
    return true;
}
