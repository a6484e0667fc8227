#include "dialogs/files/NuboExportPltOptionsDialog.h"

#include "formats/common/NuboObjectExporter.h"
#include "platform/window/Dialog.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cmath>

CZR_NuboExportPltOptionsDialog::CZR_NuboExportPltOptionsDialog(CZR_NuboExportOptions& settings)
    : m_settings(settings)
{
}

CZR_NuboExportPltOptionsDialog::~CZR_NuboExportPltOptionsDialog() = default;

bool CZR_NuboExportPltOptionsDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    LoadSettings();
    return true;
}

bool CZR_NuboExportPltOptionsDialog::AttachControls()
{
    HWND window = GetWindow();
    const std::pair<CZR_Control*, int> items[] = {{&m_originList, kOriginItem},
                                                  {&m_curveList, kCurveItem},
                                                  {&m_units, kUnitsItem},
                                                  {&m_penWidth, kPenWidthItem},
                                                  {&m_velocity, kVelocityItem}};
    for (const auto& [control, id] : items)
        (void)control->AttachToDialogItem(id, &window, 0);
    return true;
}

bool CZR_NuboExportPltOptionsDialog::InitControls()
{
    for (const char16_t* corner : {u"Top Left", u"Top Right", u"Bottom Left", u"Bottom Right"})
        (void)m_originList.AddString(corner);
    for (const char16_t* resolution : {u"Low", u"Normal", u"High"})
        (void)m_curveList.AddString(resolution);
    m_units.SetMode(CZR_ControlEditBox::kUnsigned);
    m_velocity.SetMode(CZR_ControlEditBox::kUnsigned);
    m_penWidth.SetMode(CZR_ControlEditBox::kDecimal);
    return true;
}

void CZR_NuboExportPltOptionsDialog::LoadSettings()
{
    (void)m_originList.SetSelection(m_settings.unitOrOrigin);
    (void)m_curveList.SetSelection(m_settings.curveResolution);
    (void)m_units.SetInteger(m_settings.plotterUnitsPerInch, true);
    (void)m_penWidth.SetDouble(m_settings.penWidth, 0, 3, true);
    (void)m_velocity.SetInteger(m_settings.penVelocity, true);
}

bool CZR_NuboExportPltOptionsDialog::SaveSettings()
{
    int units = 0;
    int velocity = 0;
    double penWidth = 0.0;
    const bool unitsRead = m_units.GetInteger(units) && units > 0;
    const bool widthRead = m_penWidth.GetDouble(penWidth) && std::isfinite(penWidth) && penWidth >= 0.0;
    const bool velocityRead = m_velocity.GetInteger(velocity) && velocity > 0;
    if (!unitsRead || !widthRead || !velocityRead) {
        // A refused box shows the value kept, and the first takes the focus so the user sees it.
        if (!unitsRead)
            (void)m_units.SetInteger(m_settings.plotterUnitsPerInch, true);
        if (!widthRead)
            (void)m_penWidth.SetDouble(m_settings.penWidth, 0, 3, true);
        if (!velocityRead)
            (void)m_velocity.SetInteger(m_settings.penVelocity, true);
        const int refused = !unitsRead ? kUnitsItem : !widthRead ? kPenWidthItem : kVelocityItem;
        if (HWND box = GetDlgItem(GetWindow(), refused))
            SetFocus(box);
        return false;
    }
    const int origin = m_originList.GetSelection(nullptr);
    const int curve = m_curveList.GetSelection(nullptr);
    if (origin >= 0)
        m_settings.unitOrOrigin = origin;
    if (curve >= 0)
        m_settings.curveResolution = curve;
    m_settings.plotterUnitsPerInch = units;
    m_settings.penWidth = penWidth;
    m_settings.penVelocity = velocity;
    return true;
}

bool CZR_NuboExportPltOptionsDialog::OnCommand(int id, const DialogMessage&)
{
    if (id == IDOK) {
        if (SaveSettings())
            End(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        End(IDCANCEL);
        return true;
    }
    return false;
}
