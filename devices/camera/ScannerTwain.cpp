#include "devices/camera/ScannerTwain.h"

#include "imaging/Image.h"
#include "platform/scan/SaneScanner.h"
#include "platform/window/MessageLoop.h"

#include <cstring>

CZR_ScannerTwain::~CZR_ScannerTwain()
{
    ReleaseTwain();
}

bool CZR_ScannerTwain::InitTwain(HWND parent)
{
    if (managerOpen)
        return true;
    parentWindow = parent;
    managerOpen = nubo::scan::Init();
    return managerOpen;
}

void CZR_ScannerTwain::ReleaseTwain()
{
    m_cancel = true;
    Join();
    m_cancel = false;
    if (managerOpen)
        nubo::scan::Exit();
    managerOpen = false;
    sourceKnown = false;
}

bool CZR_ScannerTwain::SelectSource()
{
    sourceKnown = false;
    sourceName.clear();
    std::vector<std::string> names;
    if (!managerOpen || !nubo::scan::ListDevices(names))
        return false;
    const int chosen = chooseSource ? chooseSource(names) : 0;
    if (chosen < 0 || static_cast<size_t>(chosen) >= names.size())
        return false;
    sourceName = names[static_cast<size_t>(chosen)];
    sourceKnown = true;
    return true;
}

bool CZR_ScannerTwain::OpenSource()
{
    return sourceKnown || SelectSource();
}

void CZR_ScannerTwain::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool CZR_ScannerTwain::Acquire()
{
    if (!managerOpen || !OpenSource())
        return false;
    Join();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_image.reset();
        m_succeeded = false;
    }
    m_cancel = false;
    const std::string device = sourceName;
    const HWND owner = parentWindow;
    try {
        m_worker = std::thread([this, device, owner]() {
            nubo::scan::Frame frame;
            std::string detail;
            bool ok = nubo::scan::ReadFrame(device, &m_cancel, frame, detail);
            auto image = std::make_unique<CZR_Image>();
            if (ok) {
                std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[frame.rgb.size()]);
                ok = pixels != nullptr;
                if (ok) {
                    std::memcpy(pixels.get(), frame.rgb.data(), frame.rgb.size());
                    ok = image->Create(frame.width, frame.height, 24, std::move(pixels));
                }
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_succeeded = ok;
                lastError = detail;
                if (ok)
                    m_image = std::move(image);
            }
            if (owner)
                PostMessageW(owner, kImageReadyMessage, ok ? 1 : 0, 0);
        });
    } catch (...) {
        return false;
    }
    return true;
}

bool CZR_ScannerTwain::WaitForImage()
{
    Join();
    std::lock_guard<std::mutex> hold(m_lock);
    return m_succeeded;
}

std::unique_ptr<CZR_Image> CZR_ScannerTwain::TakeImage()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return std::move(m_image);
}
