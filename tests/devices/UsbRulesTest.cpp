// Rules of the USB channels that hold without a device attached.

#include "devices/transports/GenericFtdi.h"
#include "platform/usb/UsbChannel.h"

#include <gtest/gtest.h>

namespace unity_UsbRulesTest {

// Checks USB rules that follow from plain values: which bulk pipes are taken from a list of
// endpoint addresses, and which flow control wins when several flags are set. A last test opens
// paths that are no USB device and checks that the channel stays closed and its transfers fail.
// That one needs libusb to start and is skipped where it cannot.
TEST(UsbRules, BulkPipesLastListedUnlessPreferred)
{
    // Bit 7 of an endpoint address marks the IN direction, so 0x81 and 0x83 are IN pipes and 0x02
    // is OUT.
    const uint8_t twoIn[] = {0x81, 0x02, 0x83};
    nubo::usb::BulkEndpoints chosen = nubo::usb::ChooseBulkEndpoints(twoIn, 3, 0, 0);
    EXPECT_EQ(chosen.in, 0x83);
    EXPECT_EQ(chosen.out, 0x02);
    // The third argument prefers an OUT pipe and the fourth an IN pipe; 0 states no preference.
    chosen = nubo::usb::ChooseBulkEndpoints(twoIn, 3, 0, 0x81);
    EXPECT_EQ(chosen.in, 0x81);
    chosen = nubo::usb::ChooseBulkEndpoints(twoIn, 3, 0x05, 0x84); // preferred pipes that are not there
    EXPECT_EQ(chosen.in, 0x83);
    EXPECT_EQ(chosen.out, 0x02);
    const uint8_t twoOut[] = {0x01, 0x82, 0x03};
    EXPECT_EQ(nubo::usb::ChooseBulkEndpoints(twoOut, 3, 0x01, 0).out, 0x01);
    EXPECT_EQ(nubo::usb::ChooseBulkEndpoints(twoOut, 3, 0, 0).out, 0x03);
    chosen = nubo::usb::ChooseBulkEndpoints(nullptr, 0, 0, 0);
    EXPECT_EQ(chosen.in, 0);
    EXPECT_EQ(chosen.out, 0);
}

TEST(UsbRules, FtdiFlowControlLastAskedWins)
{
    EXPECT_EQ(CZR_NuboDevice_GenericFtdi::FlowModeFor(0), CZR_FtdiBase::FlowNone);
    EXPECT_EQ(CZR_NuboDevice_GenericFtdi::FlowModeFor(kFlowDsrDtr), CZR_FtdiBase::FlowDtrDsr);
    // With two flags set, RTS/CTS beats DTR/DSR, and XON/XOFF beats RTS/CTS.
    EXPECT_EQ(CZR_NuboDevice_GenericFtdi::FlowModeFor(kFlowDsrDtr | kFlowRtsCts), CZR_FtdiBase::FlowRtsCts);
    EXPECT_EQ(CZR_NuboDevice_GenericFtdi::FlowModeFor(kFlowRtsCts | kFlowXonXoff), CZR_FtdiBase::FlowXonXoff);
    EXPECT_EQ(CZR_NuboDevice_GenericFtdi::FlowModeFor(kFlowRtsHandshake), CZR_FtdiBase::FlowNone);
}

TEST(UsbRules, NodesThatAreNoUsbDeviceDoNotOpen)
{
    if (!nubo::usb::LibraryAvailable())
        GTEST_SKIP() << "libusb cannot start here";
    nubo::usb::UsbChannel channel;
    std::string detail;
    EXPECT_NE(channel.Open("/nonexistent/bus/usb/001/002", nubo::usb::ChannelOptions(), detail), 0);
    EXPECT_FALSE(detail.empty());
    EXPECT_FALSE(channel.IsOpen());
    // This path exists, so the refusal does not rest on a missing file.
    EXPECT_NE(channel.Open("/dev/null", nubo::usb::ChannelOptions(), detail), 0);
    EXPECT_FALSE(channel.IsOpen());
    size_t moved = 0;
    int error = 0;
    uint8_t byte = 0;
    EXPECT_EQ(channel.Write(&byte, 1, moved, 100, nullptr, error), nubo::io::IoStatus::Failed);
    EXPECT_EQ(channel.Read(&byte, 1, moved, 100, nullptr, error), nubo::io::IoStatus::Failed);
}

} // namespace unity_UsbRulesTest
