#include "document/NuboObjectCanvas.h"

CZR_NuboCanvasInfo::CZR_NuboCanvasInfo()
{
    fillColor.SetRgb(0.9, 0.9, 0.9);
}

CZR_NuboObjectCanvas::CZR_NuboObjectCanvas()
{
    m_kind = kObjectKindCanvas;
}

CZR_NuboObjectCanvas::~CZR_NuboObjectCanvas() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectCanvas::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectCanvas>();
}

bool CZR_NuboObjectCanvas::ApplyCanvasInfo(const CZR_NuboCanvasInfo& info)
{
    m_info = info;
    // The canvas turns about its own centre.
    const auto turn = [this](double degrees) {
        double cx = 0.0;
        double cy = 0.0;
        GetCenter(cx, cy);
        SetRotateCenter(cx, cy);
        Rotate(degrees);
    };
    // Size and position belong to the unrotated canvas.
    if (m_appliedAngle != 0.0) {
        turn(-m_appliedAngle);
        m_appliedAngle = 0.0;
    }
    SetKeepAspectRatio(info.keepRatio != 0);
    SetSize(info.width, info.height);
    SetPosition(info.x, info.y);
    if (info.angle != 0.0) {
        turn(info.angle);
        m_appliedAngle = info.angle;
    }
    return true;
}
