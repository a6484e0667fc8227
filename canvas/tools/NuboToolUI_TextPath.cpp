#include "canvas/tools/NuboToolUI_Text.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "core/WideStringBuffer.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectGroupPath.h"
#include "document/NuboObjectPath.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "text/NuboGlyphAttr.h"
#include "text/NuboObjectGroupText.h"
#include "text/NuboTextServices.h"
#include "ui/framework/MessageBoxRequest.h"

#include <cmath>

namespace {

constexpr unsigned kTextOnPathCaption = 62800;
constexpr unsigned kCannotCreateTextOnPath = 62801;
constexpr double kPathTolerance = 3.0;
constexpr double kPixelsPerInch = 96.0;

// The text a click on the object means: the text of a text-on-path group, or the text itself.
CZR_NuboObjectGroupText* ClickedText(CZR_NuboObject* object)
{
    if (object && object->GetKind() == kObjectKindTextOnPath)
        return AsText(GetTextOfTextOnPathGroup(object));
    return AsText(object);
}

} // namespace

bool CZR_NuboToolUI_TextPath::OnPointerDown(int x, int y, int)
{
    CZR_NuboDocument* document = m_canvas->GetDocument();
    CZR_NuboPage* page = m_canvas->GetCurrentPage();
    NuboCanvasHost* host = m_canvas->GetHost();
    if (!document || !page || !host)
        return false;
    CZR_NuboObjectGroupText* edited = AsText(page->GetSelectedText());
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    CZR_NuboSelection& selection = page->GetSelection();
    CZR_NuboObject* hit = nullptr;
    if (page->GetRoot() && std::isfinite(px) && std::isfinite(py))
        hit = CZR_NuboObject::HitTestVisibleChildren(page->GetRoot(), px, py, kPathTolerance, kPathTolerance, 1,
                                                     nullptr);
    if (CZR_NuboObjectGroupText* text = ClickedText(hit)) {
        if (!selection.Contains(hit)) {
            selection.DeselectAll();
            selection.Select(hit, false, false);
        }
        return PutCaretInto(*text, edited, px, py);
    }
    const bool single = hit && !hit->IsGroupKind() && hit->GetKind() != kObjectKindTextGroup &&
                        hit->GetParent() && hit->HasSingleSubPath();
    if (!single) {
        MessageBoxError(m_canvas->GetWindowHandle(), kTextOnPathCaption, kCannotCreateTextOnPath);
        return false;
    }

    // One step with the page written before and after: the shape moves into a new group.
    std::unique_ptr<NuboUndoRecorder> action = host->NewUndoAction(kTextOnPathCaption, 0);
    if (action)
        action->BeginAction(1);
    if (!hit->MakeOutlineReplacement(false) || !hit->GetOutlineReplacement()) {
        MessageBoxError(m_canvas->GetWindowHandle(), kTextOnPathCaption, kCannotCreateTextOnPath);
        return false;
    }
    // The text starts where the user clicked along the path: at the foot of the perpendicular
    // from the click on the nearest segment, or at the path's start when no segment passes close.
    PointD start{kPixelsPerInch * px, kPixelsPerInch * py};
    if (auto* guide = dynamic_cast<CZR_NuboObjectPath*>(hit->GetOutlineReplacement())) {
        double along = 0.0;
        if (!guide->GetDistanceAtPoint(PointD{px, py}, along) || !std::isfinite(along) || along < 0.0)
            along = 0.0;
        guide->SetTextOffset(along);
        PointD point, direction;
        if (guide->GetPointAtDistance(along, point, direction) && std::isfinite(point.x) && std::isfinite(point.y))
            start = point;
    }
    const CurrentTextOptions& options = GetCurrentTextOptions();
    std::unique_ptr<CZR_NuboObject> text =
        NuboTextServices::CreateText(kTextLayoutOnPath, options.archRadius, options.archDirection);
    if (!text || !NuboTextServices::AttachToPath(*text, *hit->GetOutlineReplacement())) {
        MessageBoxError(m_canvas->GetWindowHandle(), kTextOnPathCaption, kCannotCreateTextOnPath);
        return false;
    }
    document->SetInsertionPoint(start.x / kPixelsPerInch, start.y / kPixelsPerInch);
    const double h = CurrentGlyphAttr().size * kPixelsPerInch;
    m_canvas->SetCaretBounds(start.x, start.y, start.x, start.y - h);
    m_canvas->SetCaretBlinking(true);
    selection.DeselectAll();
    CZR_NuboObject* holder = hit->GetParent();
    std::unique_ptr<CZR_NuboObject> shape = holder->RemoveChild(hit, false);
    if (!shape)
        return false;
    std::unique_ptr<CZR_NuboObject> pair = std::make_unique<CZR_NuboObjectGroupPath>();
    pair->SetPermanentGroup(true);
    pair->SetLayerColor(shape->GetLayerColor());
    pair->AddChild(std::move(shape));
    pair->AddChild(std::move(text));
    WideStringBuffer name;
    name.Assign(u"<Text Path>");
    pair->SetName(name);
    CZR_NuboObject* added = pair.get();
    if (!page->AddObject(pair, 0, nullptr))
        return false;
    selection.Select(added, false, false);
    host->RefreshLayersPanel(false);
    if (action) {
        action->EndAction(1);
        host->PushUndoAction(std::move(action));
    }
    host->RedrawCanvas(0);
    return false;
}

bool CZR_NuboToolUI_TextPath::OnDoubleClick(int x, int y, int)
{
    return SelectAllOfTextAt(x, y, true);
}
