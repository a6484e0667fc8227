#include "canvas/NuboControlMatUI.h"

#include "platform/window/Painting.h"

void CZR_NuboControlMatUI::Redraw(int flags)
{
    (void)flags;
    if (GetWindow())
        InvalidateRect(GetWindow(), nullptr, TRUE);
}

void CZR_NuboControlMatUI::FinishToolEdit() {}

void CZR_NuboControlMatUI::SetMatSize(double, double, int) {}

void CZR_NuboControlMatUI::SetMaterialSize(double, double) {}

bool CZR_NuboControlMatUI::ScrollTo(double, double)
{
    return false;
}

bool CZR_NuboControlMatUI::SetZoom(double, double, double)
{
    return false;
}

void CZR_NuboControlMatUI::GetZoomAnchor(double& x, double& y)
{
    int width = 0;
    int height = 0;
    GetSize(width, height);
    x = width / 2.0;
    y = height / 2.0;
}

double CZR_NuboControlMatUI::GetFitToWindowFactor()
{
    return 1.0;
}

bool CZR_NuboControlMatUI::SelectTool(int)
{
    return false;
}
