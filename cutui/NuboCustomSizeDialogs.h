#pragma once
// The two small size dialogs of the mat and material menus: "Custom Material Size" (template 414)
// edits the material on the mat, "Custom Mat Size" (template 402) the document's mat, with the
// user's named mat presets. Sizes are exchanged in 1/1000 inch. User-interface thread only.

#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <cstdint>

class CZR_NuboDocument;
class CZR_NuboMatPreset;

inline constexpr unsigned kCustomMatSizeTemplate = 402;
inline constexpr unsigned kCustomMaterialSizeTemplate = 414;

// Material sides accepted, inches.
inline constexpr double kSmallestCustomMaterial = 2.0;
inline constexpr double kLargestCustomMaterial = 40.0;

class CZR_NuboCustomMaterialSizeDialog : public CZR_Dialog {
public:
    // first is the material width, second its height; written only when OK succeeds. "W:" edits
    // the width and "H:" the height.
    CZR_NuboCustomMaterialSizeDialog(int32_t& first, int32_t& second);

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    void LoadSettings() override;
    // False (the dialog stays open) when a side lies outside 2 to 40 inches.
    bool SaveSettings() override;

private:
    CZR_ControlEditBox m_widthBox;
    CZR_ControlEditBox m_heightBox;
    int32_t& m_first;
    int32_t& m_second;
};

// What the mat size dialog needs of the main window.
class CZR_NuboMatSizeHost {
public:
    virtual ~CZR_NuboMatSizeHost() = default;
    virtual CZR_NuboDocument* GetMatDocument() = 0;
    // across and along in 1/1000 inch.
    virtual void ApplyMatSize(int32_t across, int32_t along) = 0;
    virtual void RebuildMatSizeMenu() = 0;
    // The largest mat sides, 1/1000 inch.
    virtual int32_t GetLargestAcross() = 0;
    virtual int32_t GetLargestAlong() = 0;
};

class CZR_NuboCustomMatSizeDialog : public CZR_Dialog {
public:
    explicit CZR_NuboCustomMatSizeDialog(CZR_NuboMatSizeHost& host);

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // Clicks and selection changes of the preset list.
    bool OnNotify(int id, NMHDR* header) override;
    bool AttachControls() override;
    bool InitControls() override;
    void LoadSettings() override;
    bool SaveSettings() override;

    // The preset list: one row per custom preset, "name (across x along unit)".
    void FillPresetList();
    // The preset of the selected row; none without a selection.
    CZR_NuboMatPreset* GetSelectedPreset();
    // Replace updates the preset of the same name; otherwise a new one is appended.
    void SavePreset(bool replace);
    void OnReplaceAnswer(int button);
    void RemovePreset();
    void OnUnitChanged();
    // Between 0 inches, 1 centimetres, 2 millimetres.
    static void ConvertUnits(double& across, double& along, int from, int to);

    int32_t GetAcross() const { return m_across; }
    int32_t GetAlong() const { return m_along; }
    int GetUnit() const { return m_unit; }

private:
    // Ends with code; 1 applies the chosen size, a changed preset list rebuilds the menu.
    void Finish(int code);
    void ShowValues(double across, double along);
    // The spin arrows' ranges, 1 inch to the largest mat side, in the unit shown.
    void SetSpinRanges();
    void UpdateRemoveButton();

    CZR_NuboMatSizeHost& m_host;
    CZR_ControlEditBox m_acrossBox;
    CZR_ControlEditBox m_alongBox;
    CZR_ControlListView m_presetList;
    int m_unit = 0;
    int32_t m_across = 0;
    int32_t m_along = 0;
    bool m_presetsChanged = false;
};
