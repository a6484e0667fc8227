/*
 * Has the device driver check a chosen firmware file, then runs the blocking upload while the
 * window stays responsive. A file accepted by LoadFirmware is what enables the update button, and
 * a rejected one disables it again. StartFirmwareUpdate keeps the job and the wait box on its own
 * stack and lends both to the worker by pointer. The worker stores its result and ends the box,
 * and it is joined before the result is read or either object goes away.
 */
#include "cutui/controllers/NuboHpglFirmwareUpdateDialog.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutui/controllers/ControllerStrings.h"
#include "devices/base/NuboDevice.h"
#include "platform/window/Window.h"
#include "ui/framework/FileDialog.h"
#include "ui/framework/FileDialogRequest.h"
#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/PleaseWaitDialog.h"

#include <atomic>
#include <thread>

namespace {

constexpr unsigned kCaptionError = controller_strings::kError;
constexpr unsigned kCaptionOk = controller_strings::kOk;
constexpr unsigned kTextInvalidFile = 66000; // "Invalid bin file"
constexpr unsigned kTextUpdateOk = 66001; // "Update ok"
constexpr unsigned kTextUpdateFailed = 66002; // "Update failed"

// What the upload thread works with; the user-interface thread reads the result after the join.
struct UploadJob {
    CZR_NuboDevice* device = nullptr;
    CZR_NuboDocument* document = nullptr;
    CZR_NuboCutterSettings* model = nullptr;
    CZR_PleaseWaitDialog* wait = nullptr;
    std::atomic<bool> succeeded{false};
};

// The model's connection values as the upload needs them, put back when it ends.
class UploadConnection {
public:
    // The copy is taken before any field changes, since the destructor has no other source for the
    // old values. With a null model both constructor and destructor do nothing.
    explicit UploadConnection(CZR_NuboCutterSettings* model) : m_model(model)
    {
        if (!m_model)
            return;
        CZR_DeviceCommSettings& comm = m_model->comm_params;
        m_saved = CZR_DeviceCommSettings(comm);
        comm.readInterval = CZR_NuboHpglFirmwareUpdateDialog::kUploadReadInterval;
        comm.readTotalMultiplier = CZR_NuboHpglFirmwareUpdateDialog::kUploadReadMultiplier;
        comm.readTotalConstant = CZR_NuboHpglFirmwareUpdateDialog::kUploadReadConstant;
        // The firmware is binary: XON and XOFF bytes are data.
        comm.flow &= ~kFlowXonXoff;
    }
    // Puts back just the four fields changed above, so this destructor leaves other fields of
    // comm_params as it finds them. It also runs when Connect fails.
    ~UploadConnection()
    {
        if (!m_model)
            return;
        CZR_DeviceCommSettings& comm = m_model->comm_params;
        comm.readInterval = m_saved.readInterval;
        comm.readTotalMultiplier = m_saved.readTotalMultiplier;
        comm.readTotalConstant = m_saved.readTotalConstant;
        comm.flow = m_saved.flow;
    }
    UploadConnection(const UploadConnection&) = delete;
    UploadConnection& operator=(const UploadConnection&) = delete;

private:
    CZR_NuboCutterSettings* m_model;
    CZR_DeviceCommSettings m_saved;
};

// Runs on the worker thread. A null device skips the connection and leaves sent false, so the user
// gets the failure message.
void UploadThreadProc(UploadJob* job)
{
    bool sent = false;
    if (job->device) {
        // Built before Connect so that the connection opens with the upload values, and destroyed
        // at the closing brace, after Disconnect, so the old values return once the device has
        // been closed.
        UploadConnection connection(job->model);
        if (job->device->Connect(job->document, nullptr))
            sent = job->device->UploadFirmware();
        job->device->Disconnect();
    }
    job->succeeded = sent;
    // End comes last because it lets the modal Run in StartFirmwareUpdate return. The job and the
    // box outlive this call because that function joins the thread before it leaves.
    job->wait->End(1);
}

} // namespace

CZR_NuboHpglFirmwareUpdateDialog::CZR_NuboHpglFirmwareUpdateDialog(CZR_NuboWorkspaceUI* workspaceUI,
                                                                   CZR_NuboCutter* cutterUsed,
                                                                   CZR_NuboDevice* deviceUsed,
                                                                   CZR_NuboDocument* documentUsed)
    : workspace(workspaceUI), cutter(cutterUsed), model(cutterUsed ? cutterUsed->GetCurrentSettings() : nullptr),
      device(deviceUsed), document(documentUsed)
{
}

CZR_NuboHpglFirmwareUpdateDialog::~CZR_NuboHpglFirmwareUpdateDialog() = default;

bool CZR_NuboHpglFirmwareUpdateDialog::AttachControls()
{
    HWND window = GetWindow();
    fileText.AttachToDialogItem(kFileItem, &window, 0);
    updateButton.AttachToDialogItem(kUpdateItem, &window, 0);
    return true;
}

bool CZR_NuboHpglFirmwareUpdateDialog::InitControls()
{
    fileText.SetTextFormat(true, u"%s", u"");
    updateButton.Enable(false);
    return true;
}

bool CZR_NuboHpglFirmwareUpdateDialog::OnInitDialog()
{
    AttachControls();
    InitControls();
    return true;
}

bool CZR_NuboHpglFirmwareUpdateDialog::OnCommand(int id, const DialogMessage&)
{
    switch (id) {
    // 2 is IDCANCEL, which Windows also sends for the Escape key.
    case 2:
        End(2);
        return true;
    case kChooseItem:
        ChooseFirmwareFile();
        return true;
    case kUpdateItem:
        StartFirmwareUpdate();
        return true;
    default:
        return false;
    }
}

bool CZR_NuboHpglFirmwareUpdateDialog::ChooseFirmwareFile()
{
    FileDialogRequest request;
    request.flags |= kFileDialogUseFilters;
    request.filters.AddPattern(u"*.bin");
    request.filters.AddAllFiles();
    request.filterIndex = 1;
    CZR_FileDialogResult result;
    // Cancelling leaves chosenFile, the shown path and the button untouched, so a file accepted
    // earlier can still be sent.
    if (!RunFileDialog(kFileDialogOpen, request, result, GetWindow()) || !result.chosen || result.path.IsEmpty())
        return false;
    if (device && device->LoadFirmware(&result.path)) {
        chosenFile = result.path;
        fileText.SetTextFormat(true, u"%s", chosenFile.GetText() ? chosenFile.GetText() : u"");
        updateButton.Enable(true);
        return true;
    }
    // A rejected file also drops the one accepted before it: picking a good file and then a bad
    // one leaves no path and a disabled button. A null device counts as a rejection too.
    chosenFile = FilePath();
    fileText.SetTextFormat(true, u"%s", u"");
    updateButton.Enable(false);
    MessageBoxError(GetWindow(), kCaptionError, kTextInvalidFile);
    return false;
}

bool CZR_NuboHpglFirmwareUpdateDialog::StartFirmwareUpdate()
{
    CZR_ProgressHUD wait;
    UploadJob job;
    job.device = device;
    job.document = document;
    job.model = model;
    job.wait = &wait.GetDialog();
    // No return may be added between here and the join: the worker holds addresses on this stack,
    // and destroying a joinable std::thread calls std::terminate.
    std::thread worker(UploadThreadProc, &job);
    CZR_ProgressHUD::RUN_PARAMS params;
    params.owner = GetWindow();
    wait.Run(params);
    // The box ends when the worker is done with the device and the connection values.
    worker.join();
    if (!job.succeeded) {
        MessageBoxError(GetWindow(), kCaptionError, kTextUpdateFailed);
        return false;
    }
    MessageBoxError(GetWindow(), kCaptionOk, kTextUpdateOk);
    End(1);
    return true;
}
