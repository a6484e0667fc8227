#pragma once
// "Export Options" for HPGL plot files (template 583): it edits the plot exporter's settings in
// place: origin corner, plotter units per inch, curve resolution, pen width and pen velocity.
// Cancel leaves them as they were; OK takes them only when every value is sound (units and
// velocity above 0, a pen width not below 0), otherwise the box shows its value again and the
// dialog stays open. User-interface thread only.

#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

struct CZR_NuboExportOptions;

inline constexpr unsigned kExportPltOptionsTemplate = 583;

class CZR_NuboExportPltOptionsDialog : public CZR_Dialog {
public:
    enum : int {
        kOriginItem = 1763,
        kUnitsItem = 1599,
        kCurveItem = 1519,
        kPenWidthItem = 1600,
        kVelocityItem = 1601,
    };

    explicit CZR_NuboExportPltOptionsDialog(CZR_NuboExportOptions& settings);
    ~CZR_NuboExportPltOptionsDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    // False (nothing changed) when a value is refused.
    bool SaveSettings() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

private:
    CZR_NuboExportOptions& m_settings;
    CZR_ControlDropList m_originList;
    CZR_ControlDropList m_curveList;
    CZR_ControlEditBox m_units;
    CZR_ControlEditBox m_penWidth;
    CZR_ControlEditBox m_velocity;
};
