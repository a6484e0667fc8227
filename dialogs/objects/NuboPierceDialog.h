#pragma once
// The "Pierce" dialog (template 863): every selected object is cut as a line of pierce points
// spaced by a distance. Preview applies the spacing to the objects at once; Cancel (and the close
// box) give them back their appearance from before the dialog; OK keeps it as one "Pierce" step.

#include "dialogs/objects/NuboObjectsHost.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string_view>

class CZR_NuboSelection;
class NuboUndoRecorder;

class CZR_NuboPierceDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 863;
    static constexpr int kSpacingItem = 2037;
    static constexpr int kPreviewItem = 2038;
    // A spacing above this many inches is refused: no object is pierced that sparsely.
    static constexpr double kMaxSpacing = 99.0;

    explicit CZR_NuboPierceDialog(CZR_NuboObjectsHost& host);
    ~CZR_NuboPierceDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnClose() override;

    // The typed spacing in the document unit, for a dialog without a window; read as the box is.
    void SetSpacingText(std::u16string_view text);
    // Text that is no number keeps the spacing (true); 0 or less is refused (false).
    bool ControlsToValues();
    // Both pierce every selected object with the spacing; Apply answers false on a refused value.
    bool Apply();
    void Preview();
    void Finish(int result);

    double GetSpacing() const { return m_spacing; }
    double GetUnitFactor() const { return m_factor; }
    int GetResult() const { return m_result; }

private:
    CZR_NuboObjectsHost& m_host;
    CZR_NuboSelection* m_selection = nullptr;
    std::unique_ptr<NuboUndoRecorder> m_action;
    double m_spacing = 0.05;
    double m_factor = 1.0;
    int m_unitKind = 1;
    std::u16string m_typed;
    bool m_typedSet = false;
    int m_result = 0;
    bool m_finished = false;
    CZR_ControlEditBoxMeasure m_box;
};
