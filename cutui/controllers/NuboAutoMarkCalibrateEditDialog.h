#pragma once
// The offset editors: the user types the offset between the blade and the cutter's pointer (laser
// or mark sensor) in inches, millimetres or device units ("HP-GL") instead of measuring it. Save
// takes values within -4000..4000 device units; an empty, unreadable or out-of-range box is refused
// with its axis's message (X first) and nothing is stored. The brand variants choose which pair of
// the model's values is edited, the hint page, and where Save stores it: the laser offset editor
// of the calibration wizard, the Peldra family's and the Zintra family's (which also sends the
// offset to the cutter).

#include "core/FilePath.h"
#include "cutui/controllers/ControllerStrings.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/ControlLists.h"
#include "ui/framework/Dialog.h"

#include <cstdint>

class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboDocument;
class CZR_NuboWorkspaceUI;

class CZR_NuboAutoMarkCalibrateEditDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplateId = 461;
    static constexpr int kUnitsItem = 1473;
    static constexpr int kXItem = 1474;
    static constexpr int kYItem = 1475;
    static constexpr int kDefaultsItem = 1477;
    static constexpr int kHintItem = 1478;
    // Units of the list.
    static constexpr int kUnitInch = 0;
    static constexpr int kUnitMm = 1;
    static constexpr int kUnitDevice = 2;
    static constexpr int32_t kLimit = 4000;
    static constexpr unsigned kCaptionInvalid = controller_strings::kInvalidInput;
    static constexpr unsigned kTextBadX = controller_strings::kBadX;
    static constexpr unsigned kTextBadY = controller_strings::kBadY;

    CZR_NuboAutoMarkCalibrateEditDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboCutter* cutter, CZR_NuboDevice* device,
                                        CZR_NuboDocument* document);
    ~CZR_NuboAutoMarkCalibrateEditDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    // Shows the edited pair.
    void LoadSettings() override;
    // Reads both boxes, checks them (X first) and stores them; false (the box shown) when refused.
    bool SaveSettings() override;

    // ---- Own operations, in slot order
    virtual void FillUnitsList();
    virtual void ShowHint();
    // Where an accepted offset goes; the base stores nothing.
    virtual bool StoreOffsets(int32_t x, int32_t y);
    virtual void ShowOffsets(int32_t x, int32_t y);
    virtual double ToDeviceX(double value, int unit);
    virtual double ToDeviceY(double value, int unit);
    virtual double FromDeviceX(double value, int unit);
    virtual double FromDeviceY(double value, int unit);
    virtual void OnUnitsChanged();
    virtual void SetDefaults();
    // The edited pair as stored and its defaults (the model's origin offsets in the base).
    virtual void GetOffsets(int32_t& x, int32_t& y);
    virtual void GetDefaultOffsets(int32_t& x, int32_t& y);

    // A box's value in device units with the unit; false for an empty or unreadable box, a value
    // that is not finite or one outside -4000..4000 device units.
    bool ReadBox(CZR_ControlEditBox& box, bool xAxis, int unit, int32_t& out);
    int GetUnit() const { return unitIndex; }
    CZR_NuboCutterSettings* GetModelSettings() const { return model; }
    const FilePath& GetHintFolder() const { return hintFolder; }
    const std::u16string& GetHintPageName() const { return hintPage; }

protected:
    // Shows a page of "Hints/<family>/<folder>" (the user's language where there is one).
    void ShowHintPage(const char16_t* family, const char16_t* folder, const char16_t* page);
    void ShowValue(CZR_ControlEditBox& box, double deviceValue, bool xAxis);
    double UnitsPerInch(bool xAxis) const;

    CZR_NuboWorkspaceUI* workspace;
    CZR_NuboCutter* cutter;
    CZR_NuboCutterSettings* model;
    CZR_NuboDevice* device;
    CZR_NuboDocument* document;
    int unitIndex = kUnitInch;
    FilePath hintFolder;
    std::u16string hintPage;
    CZR_ControlDropList unitsList;
    CZR_ControlEditBox xBox, yBox;
    CZR_ControlButton defaultsButton;
    CZR_WebBrowserControl hintPane;
};

// The laser offset of the calibration wizard ("Edit Values..."): stored in the model and as the
// program's pointer offset.
class CZR_NuboHpglCalibrateEditDialog : public CZR_NuboAutoMarkCalibrateEditDialog {
public:
    using CZR_NuboAutoMarkCalibrateEditDialog::CZR_NuboAutoMarkCalibrateEditDialog;
    void ShowHint() override;
    bool StoreOffsets(int32_t x, int32_t y) override;
    void GetOffsets(int32_t& x, int32_t& y) override;
    void GetDefaultOffsets(int32_t& x, int32_t& y) override;
};

// The Peldra family's mark-sensor offset: the model's pointer offset.
class CZR_NuboPeldraAutoMarkCalibrateEditDialog : public CZR_NuboAutoMarkCalibrateEditDialog {
public:
    using CZR_NuboAutoMarkCalibrateEditDialog::CZR_NuboAutoMarkCalibrateEditDialog;
    void ShowHint() override;
    bool StoreOffsets(int32_t x, int32_t y) override;
    void GetOffsets(int32_t& x, int32_t& y) override;
    void GetDefaultOffsets(int32_t& x, int32_t& y) override;
};

// As the Peldra editor, then the offset is sent to the cutter; an offset that cannot be sent is
// reported as a cutter error and stays stored.
class CZR_NuboZintraAutoMarkCalibrateEditDialog : public CZR_NuboPeldraAutoMarkCalibrateEditDialog {
public:
    using CZR_NuboPeldraAutoMarkCalibrateEditDialog::CZR_NuboPeldraAutoMarkCalibrateEditDialog;
    bool StoreOffsets(int32_t x, int32_t y) override;
};
