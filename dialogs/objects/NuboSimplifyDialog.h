#pragma once
// The "Simplify" dialog (template 375): the selection and a simplified copy of it side by side
// with their node counts; OK simplifies the selected objects themselves at threshold / 100 in one
// "Simplify" step that undoes and redoes like every other. The threshold and "Show Nodes" are
// kept in the preferences whenever they are read (Preview and OK), also when the dialog is then
// cancelled.

#include "dialogs/objects/NuboObjectsHost.h"
#include "operations/simplify/NuboShapeSet.h"
#include "ui/controls/NuboControlObjectPreview.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string_view>
#include <vector>

class CZR_NuboSimplifyDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 375;

    explicit CZR_NuboSimplifyDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboSimplifyDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    bool OnClose() override;

    // Reads the threshold (an empty box is 0) and "Show Nodes": outside 0..100 the message
    // "Please enter a valid threshold" and false, nothing stored; else both go to the preferences.
    bool ControlsToValues();
    // The threshold as typed, for a dialog without a window; then read as ControlsToValues does.
    bool SetThresholdText(std::u16string_view text);
    // Simplified copies of the selection in the output preview, with their node count.
    void Preview();
    // Simplifies the selected objects in one step; nothing without a selection. True.
    bool Apply();
    void Finish(int result);

    int GetThreshold() const { return m_threshold; }
    double GetTolerance() const { return m_threshold / 100.0; }
    long GetInputNodes() const { return m_inputNodes; }
    long GetOutputNodes() const { return m_outputNodes; }
    unsigned GetLastError() const { return m_lastError; }
    int GetResult() const { return m_result; }

    static long CountNodes(const NuboObjectList& objects);

private:
    void MakeCopies();
    void ShowNodes();
    int32_t PreviewMode() const;

    CZR_NuboObjectsHost& m_host;
    NuboObjectList m_objects;
    std::vector<std::unique_ptr<CZR_NuboObject>> m_copies;
    NuboObjectList m_copyList;
    CZR_NuboShapeSet m_shapes;
    int m_threshold = 10;
    bool m_showNodes = false;
    std::u16string m_typed;
    bool m_typedSet = false;
    long m_inputNodes = 0;
    long m_outputNodes = 0;
    unsigned m_lastError = 0;
    int m_result = 0;
    bool m_finished = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    AnchorLayout m_layout;
    CZR_ControlEditBox m_thresholdBox;
    CZR_ControlCheckBox m_showNodesBox;
    CZR_NuboControlObjectPreview m_input;
    CZR_NuboControlObjectPreview m_output;
    CZR_ControlStaticText m_inputCount;
    CZR_ControlStaticText m_outputCount;
    CZR_ControlGroupBox m_settingsGroup;
    CZR_ControlGroupBox m_inputGroup;
    CZR_ControlGroupBox m_outputGroup;
    CZR_ControlStaticText m_outputLabel;
    CZR_ControlButton m_ok;
    CZR_ControlButton m_cancel;
    CZR_ControlButton m_preview;
};
