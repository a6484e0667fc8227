#pragma once
// The "Line Style" dialog (template 341): the first four dash and gap pairs of a line style.
// "Replace" writes the pattern into a custom style, "Add" appends it to the user's group as a new
// custom style; both then save the group's custom styles, so nothing typed is lost when the
// program ends. Built-in styles can only be added to.
//
// The values live in the dialog, so it can be driven without a window.

#include "document/LineStyle.h"
#include "ui/controls/NuboControlLineStylePreview.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/Dialog.h"

#include <array>
#include <string_view>

class CZR_NuboEditLineStyleDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplate = 341;
    static constexpr int kPreviewItem = 1201;
    static constexpr int kReplaceItem = 1199;
    static constexpr int kAddItem = 1200;
    // The boxes of lengths 1 to 8: dash, gap, dash, gap ...
    static constexpr std::array<int, 8> kLengthItems{1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198};
    // Longer typed lengths are held to this.
    static constexpr int kLongestLength = 10000;

    // group: the user's line styles (none: "Add" adds nowhere); style: the one edited, or none.
    CZR_NuboEditLineStyleDialog(CZR_NuboLineStyleGroup* group, CZR_NuboLineStyle* style);
    ~CZR_NuboEditLineStyleDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnClose() override;

    void ValuesToControls();
    // The typed text of length index (0 to 7): whole numbers, anything else counts as 0.
    void SetLength(int index, std::u16string_view text);
    bool CanReplace() const { return m_style && m_style->custom; }
    // False, nothing changed, without a custom style being edited.
    bool Replace();
    bool Add();

    const CZR_NuboLineStyle& GetPattern() const { return m_pattern; }
    // The style to select afterwards: the edited one, or the one "Add" made.
    CZR_NuboLineStyle* GetReportedStyle() const { return m_reported; }
    // Whether the last save of the custom styles was written.
    bool WasSaved() const { return m_saved; }
    int GetResult() const { return m_result; }

private:
    void ReadBoxes();
    void Finish(int result);

    CZR_NuboLineStyleGroup* m_group = nullptr;
    CZR_NuboLineStyle* m_style = nullptr;
    CZR_NuboLineStyle* m_reported = nullptr;
    CZR_NuboLineStyle m_pattern;
    // What the boxes hold; the pattern may repeat a length the boxes do not show.
    std::array<int, 8> m_typed{};
    bool m_saved = false;
    int m_result = 0;
    std::array<CZR_ControlEditBox, 8> m_boxes;
    CZR_NuboControlLineStylePreview m_preview;
    CZR_ControlButton m_replace;
};
