// The main window's clipboard access against another program on the desktop: xclip puts text and
// a PNG there and reads our text back; a pasted picture is saved with the PNG's pixels.

#include "GtkTestSupport.h"

#include "core/FilePath.h"
#include "platform/window/Clipboard.h"
#include "platform/window/MessageLoop.h"
#include "ui/controls/Clipboard.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace unity_XclipClipboardTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 10000;

bool HaveTool(const char* name)
{
    return RunChild({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}, kWaitMs) == 0;
}

} // namespace

TEST(XclipClipboard, TextAndPicturesFromAnotherProgramAndOurTextBack)
{
    NUBO_REQUIRE_DESKTOP();
    if (!HaveTool("xclip") || !HaveTool("convert") || !HaveTool("compare"))
        GTEST_SKIP() << "xclip or ImageMagick is not installed";
    CZR_Clipboard clipboard;
    ASSERT_TRUE(clipboard.RegisterFormat(kNuboClipboardFormat));

    // Text put there by xclip (which stays to serve it) is pasted as text.
    ASSERT_EQ(RunChild({"sh", "-c", "printf 'from xclip' | xclip -selection clipboard -i"}, kWaitMs), 0);
    WideStringBuffer text;
    UINT format = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            return clipboard.QueryPaste(7, format, nullptr) == CZR_Clipboard::kText &&
                   clipboard.GetText(text, nullptr) && text.Equals(u"from xclip", true);
        },
        kWaitMs));

    // A PNG put there by xclip is pasted as a picture with the PNG's pixels.
    const std::filesystem::path folder = PrivateFolder();
    const std::string png = (folder / "pasted.png").string();
    ASSERT_EQ(RunChild({"convert", "-size", "5x3", "gradient:red-blue", "PNG24:" + png}, kWaitMs), 0);
    ASSERT_EQ(RunChild({"sh", "-c", "xclip -selection clipboard -t image/png -i \"$0\"", png}, kWaitMs), 0);
    EXPECT_TRUE(PumpUntil([&] { return clipboard.QueryPaste(2, format, nullptr) == CZR_Clipboard::kBitmap; }, kWaitMs));
    FilePath saved;
    ASSERT_TRUE(clipboard.SaveBitmapToFile(saved, nullptr));
    std::string output;
    EXPECT_EQ(RunChild({"compare", "-metric", "AE", png, saved.GetNativePath(), "null:"}, kWaitMs, &output), 0)
        << output;
    EXPECT_NE(output.find('0'), std::string::npos) << output;
    std::remove(saved.GetNativePath().c_str());

    // Our text, read back by xclip.
    ASSERT_TRUE(clipboard.SetText(u"from Nubovant", nullptr));
    PumpFor(200);
    output.clear();
    EXPECT_EQ(RunChild({"xclip", "-o", "-selection", "clipboard"}, kWaitMs, &output, {}, true), 0);
    EXPECT_EQ(output, "from Nubovant");
}

TEST(XclipClipboard, ThePrivateMarkerTravelsUnderItsOwnTarget)
{
    NUBO_REQUIRE_DESKTOP();
    if (!HaveTool("xclip"))
        GTEST_SKIP() << "xclip is not installed";
    CZR_Clipboard clipboard;
    ASSERT_TRUE(clipboard.RegisterFormat(kNuboClipboardFormat));
    const std::string marker("\xd2\x04\x00\x00", 4); // 1234, little-endian

    // Ours, seen by another program under the format's name, with its four bytes.
    ASSERT_TRUE(clipboard.SetPrivateMarker(&kNuboClipboardMarker, nullptr));
    PumpFor(200);
    std::string output;
    EXPECT_EQ(RunChild({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, kWaitMs, &output, {}, true), 0);
    EXPECT_NE(output.find("application/x-nubovant-objects"), std::string::npos) << output;
    output.clear();
    EXPECT_EQ(RunChild({"xclip", "-o", "-selection", "clipboard", "-t", "application/x-nubovant-objects"}, kWaitMs,
                       &output, {}, true),
              0);
    EXPECT_EQ(output, marker);

    // Another program's marker is pasted as the private data, and only as that.
    ASSERT_EQ(
        RunChild({"sh", "-c",
                  "printf '\\322\\004\\000\\000' | xclip -selection clipboard -t application/x-nubovant-objects -i"},
                 kWaitMs),
        0);
    UINT format = 0;
    EXPECT_TRUE(PumpUntil(
        [&] { return clipboard.QueryPaste(CZR_Clipboard::kAllowPrivate, format, nullptr) == CZR_Clipboard::kPrivate; },
        kWaitMs));
    EXPECT_EQ(format, clipboard.GetFormat(kNuboClipboardFormat));
    EXPECT_EQ(clipboard.QueryPaste(CZR_Clipboard::kAllowText | CZR_Clipboard::kAllowBitmap, format, nullptr),
              CZR_Clipboard::kNothing);
    std::string pasted;
    ASSERT_TRUE(OpenClipboard(nullptr));
    if (HANDLE block = GetClipboardData(clipboard.GetFormat(kNuboClipboardFormat))) {
        const auto* bytes = static_cast<const char*>(GlobalLock(block));
        pasted.assign(bytes, GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    EXPECT_EQ(pasted, marker);
}

} // namespace unity_XclipClipboardTest
