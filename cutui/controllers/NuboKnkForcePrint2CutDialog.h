#pragma once
// Print-and-cut on the KNK Force, whose head carries a camera beside the blade. The wizard moves
// the blade near each printed mark, the user jogs it onto the mark and confirms; then the camera
// goes over the confirmed point, the cutter takes a picture and the view shows it with a cross-hair
// on the mark's corner, which the user may nudge (arrow keys or a click). The cross-hair's offset
// from the picture's centre corrects the confirmed position. After the last mark the marks go to
// the cutter's mark set and the dialog ends with 1 (cut), 2 (cancel) or 1449 (calibrate the
// camera). The automatic variant measures only the bottom-right mark this way; the cutter finds
// the others itself.
//
// The picture is taken on a worker thread (a pause, the capture, up to 31 progress polls half a
// second apart) while a modal "Please Wait..." box runs; the worker only ends the box, the dialog
// joins it when the box has closed. A picture that is missing, cannot be decoded or is too large
// resets the view, and its mark is then taken as confirmed without a camera correction.

#include "cutui/controllers/NuboHpglControllerDialogBase.h"
#include "cutui/controllers/PrintCutMarkRecord.h"
#include "ui/controls/NuboControlKnkForcePrint2CutCamera.h"

#include <atomic>
#include <thread>

class CZR_Image;
class CZR_NuboCutJob;
class CZR_NuboRegMarks;

class CZR_NuboKnkForcePrint2CutDialog : public CZR_NuboHpglControllerDialogBase {
public:
    static constexpr unsigned kTemplateId = 928;
    static constexpr int kHelpContext = 2152;
    static constexpr int kCameraItem = 2218;
    static constexpr int kCameraCaptionItem = 2219;
    static constexpr int kCameraProgressItem = 2220;
    static constexpr int kCalibrateItem = 1449;
    static constexpr int kPrevItem = 1450;
    static constexpr int kNextItem = 1451;
    static constexpr int kPrintItem = 1452;
    static constexpr int kEndCalibrate = 1449;
    // Device units per camera pixel.
    static constexpr double kUnitsPerCameraPixel = 20.0 / 7.0;
    // Camera pictures wider or taller than this are refused (the view enlarges them by 1.5).
    static constexpr int kLargestPictureSide = 4096;

    // Steps of the wizard: a blade step and a camera step per mark.
    static constexpr int kStepIntro = 0;
    static constexpr int kStepTopLeft = 1;
    static constexpr int kStepTopLeftCamera = 2;
    static constexpr int kStepTopRight = 3;
    static constexpr int kStepTopRightCamera = 4;
    static constexpr int kStepBottomLeft = 5;
    static constexpr int kStepBottomRight = 7;
    static constexpr int kStepBottomRightCamera = 8;

    CZR_NuboKnkForcePrint2CutDialog(CZR_NuboWorkspaceUI* workspace, CZR_NuboDocument* document, CZR_NuboCutJob* job,
                                    CZR_NuboDevice* device, PrintCutMarkRecord* record);
    ~CZR_NuboKnkForcePrint2CutDialog() override;

    // ---- Own operations, in slot order
    // Between the cutter's frame and the design frame; fromCutter for a confirmed head position,
    // clear for a target the blade is sent to.
    virtual void MapPoint(double x, double y, double& outX, double& outY, bool fromCutter);
    // Camera mode: 1 left, 2 up, 3 right, 4 down, by step pixels.
    virtual void OnCameraNudge(int direction, int step);
    // Takes a picture and shows it; false when none came (the view is then reset).
    virtual bool CaptureCamera();
    virtual double DocToDeviceX(double value);
    virtual double DocToDeviceY(double value);
    virtual bool BeginCutterSession();
    // The camera (pointer) over (x, y).
    virtual void MoveHeadTo(double x, double y);
    virtual void RequestCalibrate();
    virtual void EndWithResult(int result);
    virtual void StoreTopLeft(int32_t x, int32_t y);
    virtual void StoreTopRight(int32_t x, int32_t y);
    virtual void StoreBottomLeft(int32_t x, int32_t y);
    virtual void StoreBottomRight(int32_t x, int32_t y);
    virtual void CorrectTopLeft();
    virtual void CorrectTopRight();
    virtual void CorrectBottomLeft();
    virtual void CorrectBottomRight();
    // (camera offset + x - pointer offset, camera offset + y - pointer offset).
    virtual void ToModelOrigin(double x, double y, double& outX, double& outY);
    virtual void StartWizard();
    virtual void GoToStep(int step);
    virtual void OnNext();
    virtual void OnPrev();
    virtual void OnPrint();
    virtual void Reserved() {}
    virtual void Step(int delta);

    // ---- Overrides
    bool SetupControls() override;
    void Ok() override { OnNext(); }
    void Cancel() override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    // One cut pass of the ticked colour groups; false (reported) when none is ticked.
    bool SaveSettings() override;
    bool OnCommand(int id, const DialogMessage& message) override;
    int DefaultCommand() override { return kNextItem; }

    // The mat size of the job in inches (the cut flow's record of it when the flow began).
    void SetMatSizeOfJob(double width, double height)
    {
        matSizeOfJob[0] = width;
        matSizeOfJob[1] = height;
    }
    int GetStep() const { return step; }
    PrintCutMarkRecord* GetRecord() const { return record; }
    CZR_NuboRegMarks* GetRegMarks() const { return regMarks; }
    CZR_NuboControlKnkForcePrint2CutCamera& GetCamera() { return camera; }
    // The correction the camera view asks for now, device units; zero without a picture.
    void CameraCorrection(double& dx, double& dy) const;
    // Whether a design mark (kMarkTopLeft ...) was confirmed in this run.
    bool IsConfirmed(int mark) const { return mark >= 0 && mark < 4 && confirmed[mark]; }
    // How many capture runs the camera took (for the owner's checks).
    int GetCaptureCount() const { return captures; }
    // The camera's offset from the blade as the driver moves it, and the model's pointer offset.
    void GetCameraOffset(double& x, double& y) const;
    void GetPointerOffset(double& x, double& y) const;

protected:
    // Where a design mark is stored: the turned page keeps it, the other orientation rotates it.
    int SlotOf(int mark) const;
    int32_t Orientation() const;
    int32_t Layout() const;
    bool IsFourMarkPage() const;
    // Stores the mapped head position of a design mark and marks it confirmed and measured.
    void StoreMark(int mark, int32_t x, int32_t y);
    // Adds the camera correction to the stored position of a design mark.
    void CorrectMark(int mark);
    // Copies the four measured marks into the mark set; recompute asks the set to correct the cut.
    void HandOver(bool recompute);
    // The blade itself to a target of the design frame.
    void MoveBladeTo(const PointD& target);
    void SetNextCaption(unsigned stringId);
    void EnableButton(CZR_ControlButton& button, bool enable);
    void ClearCamera();
    // The camera over the last head position, then the picture.
    void CameraShot(const char16_t* hintPage);
    // Shows a picture, or resets the view for none or one out of bounds; true when shown.
    bool ShowPicture(std::unique_ptr<CZR_Image> picture);

    CZR_NuboDocument* document;
    CZR_NuboCutJob* cutJob;
    PrintCutMarkRecord* record;
    CZR_NuboRegMarks* regMarks = nullptr;
    double matSizeOfJob[2] = {0.0, 0.0};
    bool confirmed[4] = {false, false, false, false};
    int32_t lastHeadX = 0;
    int32_t lastHeadY = 0;
    int step = kStepIntro;
    int captures = 0;
    CZR_ControlButton prevButton, nextButton, printButton;
    CZR_ControlStaticText cameraCaption, cameraProgress;
    CZR_NuboControlKnkForcePrint2CutCamera camera;
    // The picture the view shows came from the last camera shot.
    bool pictureShown = false;
};

// Only the bottom-right mark by blade and camera; the cutter finds the other marks from it.
class CZR_NuboKnkForceAutoPrint2CutDialog : public CZR_NuboKnkForcePrint2CutDialog {
public:
    static constexpr int kStepMark = 1;
    static constexpr int kStepMarkCamera = 2;

    using CZR_NuboKnkForcePrint2CutDialog::CZR_NuboKnkForcePrint2CutDialog;

    void StartWizard() override;
    void GoToStep(int step) override;
    void OnPositionConfirmed(int32_t x, int32_t y) override;
    void CorrectBottomRight() override;
    void OnNext() override;
    void OnPrev() override;
};
