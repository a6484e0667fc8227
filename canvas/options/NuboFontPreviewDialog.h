#pragma once
// Text > "Font Preview": the selected text shown in every installed font (the font preview grid),
// with a zoom slider, "Display selection only", "Deselect All" and "Change font", which ends the
// dialog with the one chosen font for the main window to apply. User-interface thread only.

#include "ui/controls/NuboControlFontPreview.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlScrollBar.h"
#include "ui/framework/ControlScrollView.h"
#include "ui/framework/Dialog.h"

#include <string>

class CZR_NuboFontManager;
class CZR_NuboObject;
class CZR_NuboSelection;

inline constexpr unsigned kFontPreviewTemplate = 866;

class CZR_NuboFontPreviewDialog : public CZR_Dialog, public FontPreviewHost {
public:
    static constexpr int kGridItem = 2048;
    static constexpr int kScrollItem = 2050;
    static constexpr int kZoomItem = 1805;
    static constexpr int kChosenOnlyItem = 1169;
    static constexpr int kDeselectItem = 2049;
    static constexpr int kChangeFontItem = 2047;

    // fonts: the installed fonts shown; text: the sample text (none: names only). Neither owned.
    CZR_NuboFontPreviewDialog(CZR_NuboFontManager* fonts, const CZR_NuboObject* text);
    ~CZR_NuboFontPreviewDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnHScroll(WPARAM wParam, HWND control) override;

    // FontPreviewHost.
    int GetFontCount() override;
    const CZR_NuboFont* GetFont(int index) override;
    std::u16string GetFontName(int index) override;
    void EnableChangeFont(bool enable) override;

    // The font "Change font" ended the dialog with; -1 otherwise.
    int GetChosenFont() const { return m_chosenFont; }
    CZR_NuboControlFontPreview& GetGrid() { return m_grid; }

    // The text the dialog shows for a selection: its single text, or the text of its single
    // text-on-path pair; none otherwise.
    static const CZR_NuboObject* SelectedText(const CZR_NuboSelection& selection);

private:
    CZR_NuboFontManager* m_fonts;
    const CZR_NuboObject* m_text;
    CZR_NuboControlFontPreview m_grid{this};
    CZR_ControlScrollView m_view;
    CZR_ControlScrollBar m_bar;
    CZR_ControlCheckBox m_chosenOnly;
    CZR_ControlButton m_deselect;
    CZR_ControlButton m_changeFont;
    int m_chosenFont = -1;
};
