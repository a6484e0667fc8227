#pragma once
// The driver of the KNK Force. It speaks a text protocol of its own: commands are short texts
// ended by ";" ("U %d,%d;", "D %d,%d;"), tool values travel as name=value pairs and the cutter
// answers queries in the same form. A Z axis gives every pass its own blade depth; a camera on the
// head takes a picture that is fetched over HTTP from the cutter's address, and the automatic
// print-and-cut job has the cutter find three marks with it ("DETECT").

#include "devices/drivers/NuboDeviceHpglBodies.h"
#include "devices/finder/NuboUsbBrands.h"

#include <cstdint>
#include <memory>
#include <string>

struct CZR_NuboHpglCommandList;

class CZR_NuboDeviceKnkForce : public CZR_NuboDeviceHpglBodies {
public:
    // The cutter did not find a mark (or gave up looking): nothing was cut.
    static constexpr int32_t kStatusMarksNotFound = 28;
    // Where the camera sits from the blade when it leaves the factory.
    static constexpr int32_t kCameraFactoryX = 850;
    static constexpr int32_t kCameraFactoryY = 228;
    // The capture poll of the print-and-cut dialog.
    static constexpr int kCameraPolls = 31;
    static constexpr int kCameraPollMs = 500;
    // A camera picture larger than this is refused.
    static constexpr uint64_t kLongestCameraPicture = 32ull << 20;
    // Mark state queries before a search gives up.
    static constexpr int kMarkStatusQueries = 600;
    // The bytes a reply may bring before its ";".
    static constexpr size_t kLongestQueryReply = 256;

    CZR_NuboDeviceKnkForce();
    ~CZR_NuboDeviceKnkForce() override;

    void BeginCommands() override;
    // Its copy walk goes along the first coordinate.
    bool CopyColumnsRunAlongY() const override { return false; }
    void EndCommands(int32_t flags) override;
    // Lights at the connection, in place of the base's preparation.
    void PrepareJob() override;
    bool CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress) override;
    bool ReadRegMarks(CZR_NuboRegMarksBase* marks) override;
    bool ReadRegMarksResult(CZR_NuboRegMarksBase*) override { return true; }
    bool TestCut(CZR_NuboDocument* testDocument) override;
    bool SendPaths(CZR_NuboProgress* jobProgress) override;
    void FinishCommands() override;
    void JogYPlus(int32_t stepIndex) override;
    void JogYMinus(int32_t stepIndex) override;
    void JogXPlus(int32_t stepIndex) override;
    void JogXMinus(int32_t stepIndex) override;
    void MoveHead(int32_t x, int32_t y) override;
    void MoveHeadFromOrigin(int32_t x, int32_t y) override;
    void PenUp(int32_t x, int32_t y) override;
    void PenDown(int32_t x, int32_t y) override;
    void Flush() override { WriteOut(true); }
    void FinishJob() override;
    void AppendEnd() override {}

    void StartCameraCapture();
    // The capture's progress in percent; 0 when the cutter gave no such answer.
    float GetCameraProgress();
    // The camera's picture from the cutter's address; none without an address that is only a
    // host (and port), on a failed or over-long transfer, or when the body is not a JPEG.
    std::unique_ptr<CZR_Image> GetCameraImage();
    // The capture as the print-and-cut dialog runs it: a pause, the capture, then up to 31
    // progress polls half a second apart; true once the progress reached 100.
    bool CaptureCameraPicture();
    void MoveCameraTo(int32_t x, int32_t y);
    void SelectToolHead(int32_t tool);
    // The replace-tool guide's moves: the carriage up to a point, the new tool lowered to the
    // surface height.
    bool MoveUpTo(int32_t x, int32_t y) override;
    bool LowerToSurface();
    bool LowerTool() override { return LowerToSurface(); }
    // Runs before the paths go out; nothing here.
    virtual void BrandHook() {}

    // The "http://host[:port]/eye_capture.jpg" of an address; empty when the address is more than
    // a host name or IP address and an optional port.
    static std::string CameraAddress(const std::string& address);

    int32_t machineOriginX = 0;
    int32_t machineOriginY = 0;
    int32_t surfaceHeight = 300;
    int32_t headOffsetX = 0;
    int32_t headOffsetY = 0;
    // The longest the picture's transfer may take, and the most bytes it may bring.
    uint32_t cameraTimeoutMs = 10000;
    uint64_t cameraMaxBytes = kLongestCameraPicture;
    CZR_NuboUsb_KnkForce knkForceFinder;

private:
    void SendCommands(const CZR_NuboHpglCommandList& list);
    void SendToolString(int32_t tool);
    void SendPassDepth(int32_t tool, int32_t pass, int32_t passes);
    // 4 (found, position in x and y), 5 (not found) or -1 (a silent cutter, a cancel or a search
    // that went on too long).
    int WaitMarkStatus(int32_t* x, int32_t* y);
    bool ReadMarkPosition(int32_t* x, int32_t* y);
    void ReadHeadPosition();
    // Without force nothing leaves while fewer than 64 bytes are pending.
    void WriteOut(bool force);
    // Asks with the text and gathers the reply up to its ";" (one that follows an "=" when asked);
    // false on a silent cutter, a cancel or a reply past its bound.
    bool Query(const char* text, std::string& reply, bool afterEquals, int emptyReadLimit);
    // Has the cutter look for a mark about (x, y) and gives where it found it.
    bool DetectMark(double x, double y, int32_t size, int32_t index, double originX, double originY, double* outX,
                    double* outY);
};
