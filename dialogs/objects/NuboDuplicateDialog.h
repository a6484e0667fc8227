#pragma once
// The "Duplicate" dialog (template 381): copies of the selection in rows and columns, replacing the
// selected objects in one "Duplicate" step. Columns and rows are held to 1..kMaxGridSide, so no
// request makes more than kMaxGridSide squared copies.
//
// As the transform dialogs, it keeps its values itself so it can be driven without a window.

#include "dialogs/objects/NuboObjectsHost.h"
#include "operations/tree/DuplicateObjects.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string_view>

class CZR_NuboPage;
class NuboUndoRecorder;

class CZR_NuboDuplicateDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 381;
    static constexpr int32_t kMaxGridSide = 100;

    explicit CZR_NuboDuplicateDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboDuplicateDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // The close box is Cancel.
    bool OnClose() override;

    // Typed texts of the boxes 1282 (columns), 1283 (rows), 1284 and 1285 (spacings in the
    // document unit): false, and the last value kept, for a text that is no number in range.
    bool SetEntry(int id, std::u16string_view text);
    void SetGroup(bool group) { m_settings.makeGroup = group ? 1 : 0; }
    const DuplicateGridSettings& GetSettings() const { return m_settings; }
    // OK: the copies replace the selection, then Finish(1). False (dialog open) on refused values.
    bool Apply();
    // 1 hands the step to the host, anything else drops it.
    void Finish(int result);
    int GetResult() const { return m_result; }
    // The string id of the last refusal (0 when none).
    unsigned GetLastError() const { return m_lastError; }

private:
    bool ReadControls();
    void Refuse(unsigned textId);

    CZR_NuboObjectsHost& m_host;
    CZR_NuboPage* m_page = nullptr;
    std::unique_ptr<NuboUndoRecorder> m_action;
    DuplicateGridSettings m_settings;
    double m_factor = 1.0;
    int m_unitKind = 1;
    double m_step = 0.2;
    double m_range = 100.0;
    int m_result = 0;
    unsigned m_lastError = 0;
    bool m_finished = false;
    CZR_ControlEditBox m_columns;
    CZR_ControlEditBox m_rows;
    CZR_ControlEditBoxMeasure m_horizontal;
    CZR_ControlEditBoxMeasure m_vertical;
    CZR_ControlCheckBox m_group;
};
