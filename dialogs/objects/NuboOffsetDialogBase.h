#pragma once
// What the "Path Offset" and "Shadow Layer" dialogs share: a distance set with a slider (steps of
// 1/96 inch, 0 to 3 inches) or typed into a box in the document unit, a corner style list whose
// first entry alone shows the miter box, and an inset check box that resets the distance to 0.05
// inch (ticked) or 0.1 inch. Every accepted change recomputes the subclass's preview.
//
// The values live in the dialog as well as in its controls, so the dialogs can be driven without
// a window: the Set... operations take what a user types or picks.

#include "dialogs/objects/NuboObjectsHost.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string_view>

class CZR_NuboPage;
class NuboUndoRecorder;

class CZR_NuboOffsetDialogBase : public CZR_Dialog {
public:
    // The template's item ids, which differ between the two dialogs.
    struct Items {
        int list;
        int slider;
        int box;
        int miterLabel;
        int miterBox;
        int inset;
        int boxDecimals; // shown after a slider move or a reset
        unsigned firstStyleString; // the three list entries
        unsigned secondStyleString;
        unsigned thirdStyleString;
    };

    static constexpr int kSliderEnd = 288;
    // A typed distance above this many inches is refused: no offset that large is meant.
    static constexpr double kMaxDistance = 100.0;

    ~CZR_NuboOffsetDialogBase() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;
    // The close box is Cancel.
    bool OnClose() override;

    // 0 inch, 1 millimetre, 2 centimetre; any other unit keeps inches.
    virtual void SetUnits(int unit);
    // Ends the dialog: 1 keeps the result as one step, anything else leaves no trace.
    virtual void Finish(int result) = 0;
    // OK: false keeps the dialog open.
    virtual bool OnOK() = 0;

    // A typed distance in the document unit; false, nothing changed, when refused.
    bool SetDistanceText(std::u16string_view text);
    void SetSliderPosition(int position);
    bool SetMiterText(std::u16string_view text);
    void SetCornerStyle(int style);
    void SetInset(bool inset);

    double GetDistance() const { return m_distance; }
    int GetSliderPosition() const { return m_sliderPosition; }
    double GetMiterLimit() const { return m_miter; }
    int GetCornerStyle() const { return m_corner; }
    bool IsInset() const { return m_inset; }
    bool IsMiterShown() const { return m_corner == 0; }
    double GetUnitFactor() const { return m_factor; }
    int GetResult() const { return m_result; }

protected:
    CZR_NuboOffsetDialogBase(CZR_NuboObjectsHost& host, const Items& items);

    // Recomputes and shows the preview after a value changed.
    virtual void Recompute() = 0;
    // Takes the distance, moves the slider and shows the box with the decimals.
    void TakeDistance(double inches, int decimals);
    void ShowMiterControls();
    // Reads the box and the miter box as OK does: false when either holds no number.
    bool ReadBoxesForOK();
    // The Clipper join of the corner style: 2 miter, 1 round, 0 square.
    int JoinOfStyle() const;
    // Ends the modal run when there is a window.
    void EndRun(int result);

    CZR_NuboObjectsHost& m_host;
    Items m_items;
    CZR_NuboPage* m_page = nullptr;
    std::unique_ptr<NuboUndoRecorder> m_action;
    double m_distance = 0.1;
    double m_miter = 1.0;
    int m_corner = 0;
    bool m_inset = false;
    int m_sliderPosition = 9;
    double m_factor = 1.0;
    int m_unitKind = 1;
    int m_result = 0;
    bool m_finished = false;
    bool m_loading = false;
    CZR_ControlDropList m_list;
    CZR_ControlEditBoxMeasure m_box;
    CZR_ControlEditBox m_miterBox;
};
