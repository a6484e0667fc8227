#pragma once
// The "Weeding" dialog (template 475): a weed box around the selected objects at a border offset,
// with weeding lines placed in its preview. After OK the caller takes the result: one grey shape
// holding the box and the cut pieces of every line. The border offset is the caller's (the
// preference "weed_bo", inches) and every accepted edit writes it back.
//
// The values live in the dialog, so it can be driven without a window.

#include "core/FilePath.h"
#include "dialogs/objects/NuboObjectResultDialog.h"
#include "dialogs/objects/NuboObjectsHost.h"
#include "document/NuboObject.h"
#include "ui/controls/NuboControlWeedPreview.h"
#include "ui/controls/WebBrowserControl.h"
#include "ui/framework/AnchorLayout.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/ControlEditBox.h"

#include <array>
#include <memory>
#include <string_view>

class CZR_NuboObjectWeedBox;

class CZR_NuboWeedDialog : public NuboObjectResultDialog, public WeedPreviewHost {
public:
    static constexpr unsigned kTemplate = 475;
    static constexpr int kBorderItem = 1480;
    static constexpr int kPreviewItem = 1481;
    static constexpr int kResetItem = 1483;
    static constexpr std::array<int, 8> kModeItems{1484, 1076, 1077, 1078, 1079, 1080, 1081, 1082};

    // borderOffset: the stored offset in inches, read now and written on every accepted edit.
    CZR_NuboWeedDialog(CZR_NuboObjectsHost& host, double& borderOffset, const FilePath& hintPage);
    ~CZR_NuboWeedDialog() override;

    bool OnInitDialog() override;
    void ValuesToControls();
    bool OnCommand(int id, const DialogMessage& message) override;
    bool OnControlNotify(WPARAM codeOrWindow, HWND control) override;
    bool OnSize(int clientWidth, int clientHeight) override;
    // The close box is Cancel.
    bool OnClose() override;

    // ---- WeedPreviewHost
    int GetLineMode() override { return m_mode; }

    void SetUnits(int documentUnit);
    void SetLineMode(int mode);
    // A typed border offset in the shown unit: false, nothing changed, for a text that is no
    // number from 0 up.
    bool SetBorderText(std::u16string_view text);
    void ResetLines();
    // The shape for the page after OK; none after Cancel or when there is no box.
    std::unique_ptr<CZR_NuboObject> TakeResult() override;

    CZR_NuboObjectWeedBox* GetWeedBox() { return m_hasBox ? m_weedBox.get() : nullptr; }
    CZR_NuboControlWeedPreview& GetPreview() { return m_preview; }
    double GetBorderOffset() const { return m_offset; }
    double GetUnitFactor() const { return m_factor; }
    int GetResult() const { return m_result; }

private:
    void ShowBorder();
    void Finish(int result);

    CZR_NuboObjectsHost& m_host;
    double& m_storedOffset;
    FilePath m_hintPage;
    double m_factor = 1.0;
    int m_unitKind = 1;
    double m_offset = 0.2;
    int m_mode = 0;
    int m_result = 0;
    bool m_hasBox = false;
    NuboObjectList m_objects;
    std::unique_ptr<CZR_NuboObjectWeedBox> m_weedBox;
    CZR_ControlEditBoxMeasure m_border;
    CZR_NuboControlWeedPreview m_preview;
    CZR_ControlButton m_ok, m_cancel, m_reset, m_cross;
    std::array<CZR_ControlButtonSticky, 8> m_modes;
    CZR_WebBrowserControl m_hint;
    AnchorLayout m_anchors;
    int m_startWidth = 0;
    int m_startHeight = 0;
};
