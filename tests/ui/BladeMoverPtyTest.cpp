// The HPGL jog pad driving a real Roland driver whose serial port is a pseudo-terminal: each arrow
// and step index reaches the "cutter" as one pen-up move with the driver's origin offsets.

#include "CutPreviewTestSupport.h"
#include "UiTestSupport.h"

#include "devices/drivers/NuboDeviceRoland.h"
#include "devices/drivers/NuboDeviceSilhouetteCameo3.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/transports/GenericComIO.h"
#include "ui/controls/NuboControlBladeMover.h"

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace unity_BladeMoverPtyTest {

namespace {

using namespace uitest;
using namespace cutpreviewtest;

// Does no searching. Hold places an already opened transport in the serial slot and takes
// ownership of it, and FindDevice succeeds as long as one is there.
class PortFinder : public CZR_NuboUsb_Base {
public:
    void Hold(std::unique_ptr<CZR_NuboDevice_GenericBase> transport) { Store(SlotSerial, std::move(transport)); }
    bool FindDevice(CZR_NuboCutter*) override { return HasTransport(); }
};

// One command as the cutter side of the terminal receives it (up to its ";"), waiting at most 2 s.
std::string Drain(int master)
{
    std::string got;
    char buffer[256];
    pollfd fd{master, POLLIN, 0};
    // A command may arrive in several reads, so the loop goes on until the last byte is ";". When
    // nothing comes in time, the partial text is returned and the comparison fails instead of the
    // test hanging.
    while ((got.empty() || got.back() != ';') && poll(&fd, 1, 2000) > 0) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, size_t(n));
    }
    return got;
}

class BladeMoverPty : public UiTest {};

TEST_F(BladeMoverPty, HpglPadMovesARolandOverASerialLine)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after both grantpt and unlockpt have succeeded on the
    // master.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // Copied at once, since ptsname returns a pointer to a static buffer that a later call may
    // overwrite.
    const std::string slave = ptsname(master);

    PreviewBrand cutter(45, 0);
    // Four clearly different distances, so the size of a move alone tells which step index the pad
    // chose.
    cutter.model.jog_step_fine = 1;
    cutter.model.jog_step_small = 10;
    cutter.model.jog_normal = 100;
    cutter.model.jog_fast = 1000;
    CZR_NuboDeviceRoland driver;
    driver.cutter = &cutter;
    // Different values with different signs, so that swapped or missing offsets show up in the
    // coordinates.
    driver.originX = 7;
    driver.originY = -3;
    auto transport = std::make_unique<CZR_NuboDevice_GenericComIO>(&cutter);
    transport->port.kind = kConnectionSerial;
    transport->port.number = 1;
    transport->port.path.Assign(std::u16string(slave.begin(), slave.end()).c_str());
    ASSERT_TRUE(transport->Open(CZR_DeviceCommSettings{}));
    PortFinder finder;
    // The finder owns the transport from here on and the local pointer is empty, so the port
    // settings and Open have to come first.
    finder.Hold(std::move(transport));
    driver.finder = &finder;

    CZR_NuboControlBladeMoverHpgl pad(nullptr, &driver); // registers the pad's window class
    HWND parent = TopLevel(u"Pad", 0, 0, 300, 300);
    CreateWindowExW(0, u"WNDCLASS_BLADE_MOVER", u"", WS_CHILD | WS_VISIBLE, 0, 0, 160, 160, parent,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1461)), nullptr, nullptr);
    ASSERT_TRUE(pad.AttachToDialogItem(1461, &parent, 0));

    struct Case {
        int key, modifiers, dx, dy; // head movement in device units
    };
    // The Roland moves its Y slots along X and its X slots along Y.
    const Case cases[] = {
        {VK_LEFT, 8 | 4, -1, 0}, {VK_LEFT, 8, -10, 0}, {VK_LEFT, 0, -100, 0},  {VK_LEFT, 4, -1000, 0},
        {VK_UP, 0, 0, 100},      {VK_RIGHT, 8, 10, 0}, {VK_DOWN, 4, 0, -1000},
    };
    for (const Case& c : cases) {
        // A move starts from the last position, so it is put back before each case to keep the
        // cases independent of each other.
        driver.lastX = driver.lastY = 5000;
        pad.OnKeyDown(c.key, c.modifiers);
        pad.OnKeyUp(c.key, 0);
        char expected[64];
        // For the left arrow without modifiers, x is 5000 - 100 + 7 = 4907 and y is 5000 + 0 - 3 =
        // 4997, so the terminal must deliver "PU4907,4997;".
        std::snprintf(expected, sizeof expected, "PU%d,%d;", 5000 + c.dx + 7, 5000 + c.dy - 3);
        EXPECT_EQ(Drain(master), expected) << c.key << "/" << c.modifiers;
    }
    // The finder is declared after the driver and is destroyed before it, so the driver's pointer
    // is cleared while the finder still exists.
    driver.finder = nullptr;
    close(master);
}

// Exactly count bytes as the cutter side receives them, waiting at most 2 s.
std::string DrainBytes(int master, size_t count)
{
    std::string got;
    char buffer[64];
    pollfd fd{master, POLLIN, 0};
    // These commands have no end mark and contain zero bytes, so the length is the only guide.
    // Each read is limited to the bytes still missing, which leaves the following command in the
    // terminal for the next call.
    while (got.size() < count && poll(&fd, 1, 2000) > 0) {
        const ssize_t n = read(master, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0)
            break;
        got.append(buffer, size_t(n));
    }
    return got;
}

TEST_F(BladeMoverPty, SilhouettePadJogsACameo3OverASerialLine)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);

    PreviewBrand cutter(45, 0);
    CZR_NuboDeviceSilhouetteCameo3 driver;
    driver.cutter = &cutter;
    auto transport = std::make_unique<CZR_NuboDevice_GenericComIO>(&cutter);
    transport->port.kind = kConnectionSerial;
    transport->port.number = 1;
    transport->port.path.Assign(std::u16string(slave.begin(), slave.end()).c_str());
    ASSERT_TRUE(transport->Open(CZR_DeviceCommSettings{}));
    PortFinder finder;
    finder.Hold(std::move(transport));
    driver.finder = &finder;
    // Set by hand, because the transport was opened directly and not through the driver.
    driver.opened = 1;

    {
        CZR_NuboControlBladeMoverSilhouette pad(nullptr, &driver);
        HWND parent = TopLevel(u"Pad", 0, 0, 300, 300);
        CreateWindowExW(0, u"WNDCLASS_BLADE_MOVER", u"", WS_CHILD | WS_VISIBLE, 0, 0, 160, 160, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(1462)), nullptr, nullptr);
        ASSERT_TRUE(pad.AttachToDialogItem(1462, &parent, 0));
        // The left arrow starts a continuous move, its release stops it.
        pad.OnKeyDown(VK_LEFT, 0);
        // The explicit length is needed because the second byte is zero and would otherwise end
        // the string. The third byte carries the direction: 8 for left, 1 for down, and 0 to stop.
        EXPECT_EQ(DrainBytes(master, 3), std::string("\x1b\x00\x08", 3));
        pad.OnKeyUp(VK_LEFT, 0);
        EXPECT_EQ(DrainBytes(master, 3), std::string("\x1b\x00\x00", 3));
        pad.OnKeyDown(VK_DOWN, 0);
        pad.OnKeyUp(VK_DOWN, 0);
        // Press and release are read together here, so the six bytes also prove their order: the
        // move first, then the stop.
        EXPECT_EQ(DrainBytes(master, 6), std::string("\x1b\x00\x01\x1b\x00\x00", 6));
    }
    // One for each press and release pair; the stops are not counted on top.
    EXPECT_EQ(driver.jogCount, 2);
    driver.finder = nullptr;
    close(master);
}

} // namespace

} // namespace unity_BladeMoverPtyTest
