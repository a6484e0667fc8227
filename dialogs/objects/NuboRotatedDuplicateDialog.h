#pragma once
// The "Rotated Duplicate" dialog (template 842): copies of the selection turned step by step about
// a pivot that lies, when the dialog opens, 0.75 selection heights below the selection's centre.
// "Evenly" spreads the copies over the full turn, "Custom" steps by a typed angle; "Clockwise"
// turns by negative angles.

#include "dialogs/objects/NuboDuplicateDialog.h"
#include "ui/framework/ControlLists.h"

class CZR_NuboRotatedDuplicateDialog : public CZR_NuboDuplicateDialogBase {
public:
    static constexpr unsigned kTemplate = 842;
    static constexpr int32_t kMaxCopies = 1000;

    explicit CZR_NuboRotatedDuplicateDialog(CZR_NuboObjectsHost& host);

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    // Typed texts of the boxes 2007 (copies), 2004 (angle step), 2005 and 2006 (pivot offsets in
    // the document unit): false, and the last value kept, for a refused text. Angles above 360
    // are reduced by whole turns.
    bool SetEntry(int id, std::u16string_view text);
    // 0 "Evenly", 1 "Custom".
    void SetRotationMode(int mode);
    // 0 "Clockwise", 1 "Counter-Clockwise".
    void SetDirection(int direction);
    void SetGroup(bool group) { m_settings.makeGroup = group ? 1 : 0; }
    const RotatedDuplicateSettings& GetSettings() const { return m_settings; }
    bool ReadValues(bool reformat) override;

protected:
    bool Duplicate(const NuboObjectList& objects, NuboOwnedObjectList& copies) override;

private:
    // "Evenly": the step is the full turn over the copies, at the two decimals the box shows.
    void SpreadEvenly();
    void ShowAngle();

    RotatedDuplicateSettings m_settings;
    CZR_ControlEditBox m_copies;
    CZR_ControlDropList m_direction;
    CZR_ControlDropList m_mode;
    CZR_ControlEditBoxMeasure m_angle;
    CZR_ControlEditBoxMeasure m_offsetX;
    CZR_ControlEditBoxMeasure m_offsetY;
    CZR_ControlCheckBox m_group;
};
