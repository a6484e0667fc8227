#pragma once
// The scanner of scan-and-cut. It keeps the names the scan-and-cut dialog calls, over SANE:
// InitTwain starts SANE, SelectSource lists the scanners and takes the owner's choice, Acquire
// reads one frame on a worker thread and posts it to the owner window as a picture.

#include "platform/window/WindowTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CZR_Image;

class CZR_ScannerTwain {
public:
    // Posted to the owner window when a frame has been read (wParam 1) or the read failed
    // (wParam 0); the owner then takes the picture with TakeImage.
    static constexpr UINT kImageReadyMessage = 0x0400 + 0x3A1;

    CZR_ScannerTwain() = default;
    CZR_ScannerTwain(const CZR_ScannerTwain&) = delete;
    CZR_ScannerTwain& operator=(const CZR_ScannerTwain&) = delete;
    virtual ~CZR_ScannerTwain();

    virtual void GetIdentity() {}
    // Lists the scanners and takes the owner's choice (the first without a chooser); false when
    // there is none or the owner chose none.
    virtual bool SelectSource();
    // The chosen scanner, or the first one when none was chosen.
    virtual bool OpenSource();
    virtual int ShouldTransfer() { return 0; }
    virtual void CopyImage() {}
    virtual bool DisableSource() { return true; }
    virtual bool CanCloseOnRequest() { return true; }

    // Starts SANE for the owner window (may be none); true when it runs.
    bool InitTwain(HWND parent);
    // Ends a running read and stops SANE.
    void ReleaseTwain();
    // One frame on a worker thread; false when no scanner is chosen or a read is running.
    bool Acquire();
    // Waits for the running read to end; true when it brought a picture.
    bool WaitForImage();
    // The picture of the last read, or none.
    std::unique_ptr<CZR_Image> TakeImage();

    // Gets the scanner names, answers the index chosen or -1.
    std::function<int(const std::vector<std::string>&)> chooseSource;
    std::string sourceName;
    std::string lastError;
    HWND parentWindow = nullptr;
    bool managerOpen = false;
    bool sourceKnown = false;

private:
    void Join();

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::mutex m_lock;
    std::unique_ptr<CZR_Image> m_image;
    bool m_succeeded = false;
};
