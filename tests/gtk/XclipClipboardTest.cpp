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
