#include "ui/controls/FilterPanelRows.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

namespace {

// Row geometry from the row's top left, in pixels.
constexpr int kLabelWidth = 58;
constexpr int kEditLeft = 133;
constexpr int kEditRight = 162;
constexpr int kLineHeight = 20;
constexpr int kSliderTop = 24;
constexpr int kSliderWidth = 208;

class ControlRow : public FilterPanelRow {
public:
    ControlRow(CZR_Dialog* host, const FilterPanelRowSpec& spec) : m_host(host), m_built(spec.build)
    {
        const int x = spec.x;
        const int y = spec.y;
        if (spec.build) {
            if (spec.labelId != 0 && spec.label)
                (void)m_label.Create(host, spec.labelId, CZR_Rect{x, y, x + kLabelWidth, y + kLineHeight}, spec.label);
            (void)m_edit.Create(host, spec.editId, CZR_Rect{x + kEditLeft, y, x + kEditRight, y + kLineHeight},
                                WS_TABSTOP | ES_AUTOHSCROLL);
            (void)m_slider.Create(host, spec.sliderId,
                                  CZR_Rect{x, y + kSliderTop, x + kSliderWidth, y + kSliderTop + kLineHeight}, u"");
        } else {
            HWND window = host->GetWindow();
            (void)m_edit.AttachToDialogItem(spec.editId, &window, 0);
            (void)m_slider.AttachToDialogItem(spec.sliderId, &window, 0);
        }
        m_edit.SetMode(CZR_ControlEditBox::kSigned);
        if (spec.editChanged) {
            auto changed = spec.editChanged;
            m_edit.changeEvent.Subscribe([changed](CZR_ControlEditBox*) { changed(); });
        }
        (void)m_edit.SetInteger(spec.value, true);
        if (HWND slider = m_slider.GetWindow()) {
            SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELONG(spec.minimum, spec.maximum));
            SendMessageW(slider, TBM_SETPOS, TRUE, spec.value);
        }
    }

    int GetSliderPosition() override
    {
        HWND slider = m_slider.GetWindow();
        return slider ? static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)) : 0;
    }
    void SetSliderPosition(int position) override
    {
        if (HWND slider = m_slider.GetWindow())
            SendMessageW(slider, TBM_SETPOS, TRUE, position);
    }
    int GetEditValue() override
    {
        int value = 0;
        return m_edit.GetInteger(value) ? value : 0;
    }
    void SetEditValue(int value) override { (void)m_edit.SetInteger(value, true); }
    bool IsSlider(void* window) const override { return window && window == m_slider.GetWindow(); }
    void Destroy() override
    {
        if (!m_built)
            return;
        m_label.Destroy();
        m_edit.Destroy();
        m_slider.Destroy();
    }

private:
    CZR_Dialog* m_host;
    bool m_built;
    CZR_ControlStaticText m_label;
    CZR_ControlEditBox m_edit;
    CZR_ControlSlider m_slider;
};

} // namespace

bool FilterPanelRowBuilder::GrowHost(void* hostDialog, int extraHeight)
{
    auto* host = static_cast<CZR_Dialog*>(hostDialog);
    HWND window = host ? host->GetWindow() : nullptr;
    if (!window)
        return false;
    RECT rect{};
    GetWindowRect(window, &rect);
    return SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top + extraHeight,
                        SWP_NOMOVE | SWP_NOZORDER) != 0;
}

std::unique_ptr<FilterPanelRow> FilterPanelRowBuilder::MakeRow(void* hostDialog, const FilterPanelRowSpec& spec)
{
    auto* host = static_cast<CZR_Dialog*>(hostDialog);
    if (!host || !host->GetWindow())
        return nullptr;
    return std::make_unique<ControlRow>(host, spec);
}

void InstallFilterPanelRows()
{
    static FilterPanelRowBuilder builder;
    SetFilterPanelBuilder(&builder);
}
