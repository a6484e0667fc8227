#pragma once
// The duplicate dialogs: "Duplicate" (template 381) lays copies of the selection out in rows and
// columns, "Rotated Duplicate" (template 842, NuboRotatedDuplicateDialog.h) turns them about a
// pivot. Both preview the copies on the canvas while their values change and on OK replace the
// selected objects by the full set of copies in one "Duplicate" step; Cancel (and the close box)
// leave the page and the history as they were. Counts are held to 1..kMaxGridSide (grid) and
// 1..kMaxCopies (rotated), so no request makes copies without end.
//
// As the transform dialogs, they keep their values themselves so they can be driven without a window.

#include "dialogs/objects/NuboObjectsHost.h"
#include "operations/tree/DuplicateObjects.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string_view>

class CZR_NuboPage;
class CZR_NuboSelection;
class NuboUndoRecorder;

class CZR_NuboDuplicateDialogBase : public CZR_Dialog {
public:
    ~CZR_NuboDuplicateDialogBase() override;

    bool OnCommand(int id, const DialogMessage& message) override;
    // The close box is Cancel.
    bool OnClose() override;

    // 1 hands the step to the host, anything else drops it.
    virtual void Finish(int result);
    // Reads the boxes of a dialog with a window (with reformat they show the stored values again).
    // False, with the refusal's message, when a count is refused.
    virtual bool ReadValues(bool reformat) = 0;
    // Whether the current values would make any copy (the test copies are discarded).
    bool CanDuplicate();
    // The copies of the selection, shown on the canvas; the document is not changed.
    bool UpdatePreview();
    // OK: the copies replace the selection, then Finish(1). False (dialog open) on refused values.
    bool Apply();

    int GetResult() const { return m_result; }
    // The string id of the last refusal (0 when none).
    unsigned GetLastError() const { return m_lastError; }
    double GetUnitFactor() const { return m_factor; }

protected:
    CZR_NuboDuplicateDialogBase(CZR_NuboObjectsHost& host, int previewList);

    // The copies of the objects by the dialog's settings; false when nothing is made.
    virtual bool Duplicate(const NuboObjectList& objects, NuboOwnedObjectList& copies) = 0;
    // Factor, unit kind, spin step and range of the length boxes from the document unit.
    void SetUnits(int unit);
    void Refuse(unsigned textId);
    CZR_NuboSelection* GetSelection() const;
    // Reads a count box: false (message textId) for anything but a whole number in 1..maximum.
    bool ReadCount(CZR_ControlEditBox& box, int32_t& value, int32_t maximum, unsigned textId);
    // Reads a length box in the document unit into inches; an empty box counts as 1 display unit,
    // text that is no number as 0.
    void ReadLength(CZR_ControlEditBox& box, double& inches);
    // Hooks the preview to a box's changes.
    void FollowBox(CZR_ControlEditBox& box);

    CZR_NuboObjectsHost& m_host;
    CZR_NuboPage* m_page = nullptr;
    std::unique_ptr<NuboUndoRecorder> m_action;
    int m_previewList;
    double m_factor = 1.0;
    int m_unitKind = 1;
    double m_step = 0.2;
    double m_range = 100.0;
    int m_result = 0;
    unsigned m_lastError = 0;
    bool m_finished = false;
    bool m_loading = false;
};

class CZR_NuboDuplicateDialog : public CZR_NuboDuplicateDialogBase {
public:
    static constexpr unsigned kTemplate = 381;
    static constexpr int32_t kMaxGridSide = 100;

    explicit CZR_NuboDuplicateDialog(CZR_NuboObjectsHost& host);

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;

    // Typed texts of the boxes 1282 (columns), 1283 (rows), 1284 and 1285 (spacings in the
    // document unit): false, and the last value kept, for a text that is no number in range.
    bool SetEntry(int id, std::u16string_view text);
    void SetGroup(bool group) { m_settings.makeGroup = group ? 1 : 0; }
    const DuplicateGridSettings& GetSettings() const { return m_settings; }
    bool ReadValues(bool reformat) override;

protected:
    bool Duplicate(const NuboObjectList& objects, NuboOwnedObjectList& copies) override;

private:
    DuplicateGridSettings m_settings;
    CZR_ControlEditBox m_columns;
    CZR_ControlEditBox m_rows;
    CZR_ControlEditBoxMeasure m_horizontal;
    CZR_ControlEditBoxMeasure m_vertical;
    CZR_ControlCheckBox m_group;
};
