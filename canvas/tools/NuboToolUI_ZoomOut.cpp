#include "canvas/tools/NuboToolUI_ZoomOut.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"

#include <algorithm>

bool CZR_NuboToolUI_ZoomOut::OnPointerDown(int, int, int)
{
    int x = 0, y = 0;
    m_canvas->GetCursorPosition(x, y);
    double px = 0, py = 0;
    m_canvas->WindowToDocument(x, y, px, py);
    NuboCanvasHost* host = m_canvas->GetHost();
    CZR_NuboDocument* document = m_canvas->GetDocument();
    if (!host || !document)
        return true;
    host->ZoomAt(std::max(document->GetMatZoom() * 0.8, kSmallestZoom), px, py);
    const double factor = m_canvas->GetUnitFactor();
    host->ShowCursorPosition(px * factor, py * factor);
    return true;
}

bool CZR_NuboToolUI_ZoomOut::OnTap(int x, int y, int keys)
{
    OnPointerDown(x, y, keys);
    m_canvas->Redraw(0);
    return true;
}
