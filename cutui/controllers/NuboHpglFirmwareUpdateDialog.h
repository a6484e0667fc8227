#pragma once
// "Update Firmware": the user picks a ".bin" file, the driver checks it, and "Update" sends it to
// the cutter. The upload runs on a worker thread behind a modal "Please Wait..." box; the worker
// opens the connection with the short read time-outs and no XON/XOFF that a binary upload needs,
// sends the file, closes and restores the model's connection values whatever happened, then ends
// the box. The dialog joins the worker once the box has closed. A failed upload keeps the file for
// another try. The dialog owns nothing it was given.

#include "core/FilePath.h"
#include "ui/framework/ControlButtons.h"
#include "ui/framework/Dialog.h"

class CZR_NuboCutter;
class CZR_NuboCutterSettings;
class CZR_NuboDevice;
class CZR_NuboDocument;
class CZR_NuboWorkspaceUI;

class CZR_NuboHpglFirmwareUpdateDialog : public CZR_Dialog {
public:
    static constexpr unsigned kTemplateId = 940;
    static constexpr int kChooseItem = 2279;
    static constexpr int kFileItem = 2280;
    static constexpr int kUpdateItem = 2281;
    // The connection values of the upload: read interval, read multiplier, read constant (ms).
    static constexpr int32_t kUploadReadInterval = 10;
    static constexpr int32_t kUploadReadMultiplier = 1;
    static constexpr int32_t kUploadReadConstant = 0;

    CZR_NuboHpglFirmwareUpdateDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboCutter* cutter, CZR_NuboDevice* device,
                                     CZR_NuboDocument* document);
    ~CZR_NuboHpglFirmwareUpdateDialog() override;

    bool AttachControls() override;
    bool InitControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, const DialogMessage& message) override;

    // ---- Own operations, in slot order
    // Asks for a file and has the driver check it; true when one was accepted.
    virtual bool ChooseFirmwareFile();
    // Sends the accepted file; true when the cutter took it (the dialog then ends with 1).
    virtual bool StartFirmwareUpdate();

    const FilePath& GetChosenFile() const { return chosenFile; }

private:
    CZR_NuboWorkspaceUI* workspace;
    CZR_NuboCutter* cutter;
    CZR_NuboCutterSettings* model;
    CZR_NuboDevice* device;
    CZR_NuboDocument* document;
    FilePath chosenFile;
    CZR_ControlStaticText fileText;
    CZR_ControlButton updateButton;
};
