/*
 * Gives a canvas tool its default behaviour: basic pointer, gesture and character handlers that
 * report the input as not handled. Press, drag, release and tap are passed on to the basic down,
 * move and up handlers. A use count decides when the tool is deactivated.
 */
#include "canvas/NuboToolUI.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"

bool CZR_NuboToolUI::OnPointerDown(int, int, int)
{
    return false;
}

bool CZR_NuboToolUI::OnPointerUp(int, int, int)
{
    return false;
}

bool CZR_NuboToolUI::OnPointerMove(int, int, int)
{
    return false;
}

bool CZR_NuboToolUI::OnDoubleClick(int, int, int)
{
    return false;
}

// Runs a full click at one point but returns false whatever the two handlers answer.
bool CZR_NuboToolUI::OnTap(int x, int y, int keys)
{
    OnPointerDown(x, y, keys);
    OnPointerUp(x, y, keys);
    return false;
}

bool CZR_NuboToolUI::OnSecondaryTap(int, int, int)
{
    return false;
}

bool CZR_NuboToolUI::OnPress(int x, int y, int keys)
{
    // The move comes first so that the tool has seen the press position before the button goes
    // down; its result is ignored.
    OnPointerMove(x, y, keys);
    return OnPointerDown(x, y, keys);
}

bool CZR_NuboToolUI::OnDrag(int x, int y, int keys)
{
    return OnPointerMove(x, y, keys);
}

bool CZR_NuboToolUI::OnRelease(int x, int y, int keys)
{
    return OnPointerUp(x, y, keys);
}

bool CZR_NuboToolUI::OnZoomGesture(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnZoomGestureEnd(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnMagnifyGesture(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnMagnifyGestureEnd(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnRotateGestureStart(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnRotateGestureStartEnd(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnRotateGesture(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnRotateGestureEnd(int, int, double, int)
{
    return false;
}

bool CZR_NuboToolUI::OnChar(const MSG&)
{
    return false;
}

void CZR_NuboToolUI::SelectAll()
{
    CZR_NuboDocument* document = m_canvas ? m_canvas->GetDocument() : nullptr;
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return;
    page->SelectAll(true);
    // A page was reached through the canvas, so m_canvas cannot be null from here on.
    m_canvas->Redraw(0);
    if (NuboCanvasHost* host = m_canvas->GetHost())
        host->OnSelectionChanged(&page->GetSelection(), 0);
}

// Of two uses, the first release leaves the tool active and the second deactivates it. A surplus
// release keeps the count at 0 and does not deactivate again.
void CZR_NuboToolUI::Release()
{
    if (m_useCount <= 0) {
        m_useCount = 0;
        return;
    }
    if (--m_useCount == 0)
        Deactivate();
}
