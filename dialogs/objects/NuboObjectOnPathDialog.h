#pragma once
// The "Object On Path" dialog (template 868): copies of the selected objects placed along the
// selected object lowest in drawing order, which is the path. The placed copies are previewed on
// the canvas over the subdued page; OK adds them as a new layer (optionally deleting the path and
// the originals) in one "FX" step; Cancel (and the close box) leave the page as it was.

#include "dialogs/objects/NuboObjectsHost.h"
#include "operations/generators/NuboObjectUtilsObjectOnPath.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <vector>

class CZR_NuboObject;
class CZR_NuboPage;
class NuboUndoRecorder;

class CZR_NuboObjectOnPathDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 868;
    static constexpr int32_t kMaxCount = 100;

    explicit CZR_NuboObjectOnPathDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboObjectOnPathDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnClose() override;

    // 0 inch, 1 millimetre, 2 centimetre; another unit keeps the factor and shows inches.
    void SetUnits(int unit);
    // Reads the lists, the boxes that hold numbers (in range) and the check boxes. True.
    bool ControlsToValues();
    // Places the copies and shows them with the path; a run that places nothing shows nothing.
    void Preview();
    // OK: the previewed (or a new) group becomes a layer; false, dialog open, when none is made.
    bool Apply();
    void Finish(int result);

    // The placement values, for a dialog without a window.
    CZR_NuboObjectOnPathParams& Values() { return m_values; }
    // The objects in drawing order: the path first.
    const NuboObjectList& GetObjects() const { return m_objects; }
    CZR_NuboObject* GetPreview() const { return m_preview.get(); }
    double GetUnitFactor() const { return m_factor; }
    int GetResult() const { return m_result; }

private:
    std::unique_ptr<CZR_NuboObject> Place();
    void DropPreview();
    void ShowCountBox();
    void AutoPreview();

    CZR_NuboObjectsHost& m_host;
    CZR_NuboPage* m_page = nullptr;
    NuboObjectList m_objects;
    CZR_NuboObjectOnPathParams m_values;
    std::unique_ptr<CZR_NuboObject> m_preview;
    std::unique_ptr<NuboUndoRecorder> m_action;
    double m_factor = 1.0;
    int m_unitKind = 1;
    bool m_autoPreview = false;
    bool m_loading = false;
    int m_result = 0;
    bool m_finished = false;
    CZR_ControlDropList m_repeat;
    CZR_ControlDropList m_alignment;
    CZR_ControlDropList m_crop;
    CZR_ControlDropList m_hidden;
    CZR_ControlEditBox m_count;
    CZR_ControlEditBoxMeasure m_startOffset;
    CZR_ControlEditBoxMeasure m_spacing;
    CZR_ControlEditBoxMeasure m_offset;
};
