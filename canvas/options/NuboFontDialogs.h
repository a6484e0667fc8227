#pragma once
// The small text dialogs of the main window: the Font Size dialog asks for a text size in the
// document's unit, the Missing Font dialog asks which installed font replaces one a project uses
// but that is not installed. Each is run modally and deleted by the main window.
// User-interface thread only.

#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class CZR_NuboFont;

inline constexpr unsigned kFontSizeTemplate = 343;
inline constexpr unsigned kFontMissingTemplate = 927;
inline constexpr int kFontSizeDialogContext = 2122;
inline constexpr int kFontMissingDialogContext = 2220;

class CZR_NuboFontSizeDialog : public CZR_Dialog {
public:
    // unit: the document's unit number (0 inches, 1 millimetres, 2 centimetres).
    explicit CZR_NuboFontSizeDialog(int unit) : m_documentUnit(unit) {}

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    // The box's value becomes the current text size; false (the dialog stays) when it does not
    // parse or is not above zero.
    bool ApplyValues();
    virtual void SetUnits(int unit);
    void Refresh();

    double GetUnitFactor() const { return m_unitFactor; }
    CZR_ControlEditBoxMeasure& Box() { return m_box; }

private:
    double m_unitFactor = 1.0;
    int m_documentUnit = 0;
    CZR_ControlEditBoxMeasure m_box;
};

class CZR_NuboFontMissingDialog : public CZR_Dialog {
public:
    // fonts: the installed fonts the replacement is chosen from (not owned, kept by the caller).
    CZR_NuboFontMissingDialog(const std::vector<std::unique_ptr<CZR_NuboFont>>* fonts, std::u16string missing)
        : m_fonts(fonts), m_missing(std::move(missing))
    {
    }

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool InitControls() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    virtual void FillList(int list);
    void Refresh();
    // Takes the replacement from the list's selection; false without one.
    bool ApplyValues();

    const std::u16string& GetReplacement() const { return m_replacement; }
    // The row the list opens at: the first installed font whose name sorts after the missing one.
    static int NeighbourRow(const std::vector<std::unique_ptr<CZR_NuboFont>>& fonts, const std::u16string& missing);

private:
    CZR_ControlStaticText m_missingText;
    CZR_ControlDropList m_list;
    CZR_ControlButton m_replace;
    const std::vector<std::unique_ptr<CZR_NuboFont>>* m_fonts = nullptr;
    std::u16string m_missing;
    std::u16string m_replacement;
};
