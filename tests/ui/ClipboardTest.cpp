// The main window's clipboard access: the paste order, the private marker, text, and pictures saved
// as numbered BMP files (hostile pictures included).

#include "UiTestSupport.h"

#include "core/FilePath.h"
#include "imaging/Image.h"
#include "platform/window/Clipboard.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/Clipboard.h"

#include <cstring>
#include <string>
#include <vector>

namespace unity_ClipboardTest {

using namespace uitest;

namespace {

// The clipboard must be open when this is called. Once SetClipboardData succeeds the system owns
// the block, so it is not freed here.
void Put(UINT format, const std::vector<uint8_t>& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    ASSERT_NE(SetClipboardData(format, block), nullptr);
}

std::vector<uint8_t> TextBytes(std::u16string text)
{
    // The extra character stays zero and ends the string, as CF_UNICODETEXT requires: "words"
    // takes 12 bytes.
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
}

// Writes the low byte first, the order DIB headers use: 1234 becomes D2 04 00 00. The caller must
// leave four bytes of room at the position.
void Write32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A packed DIB: a header of headerSize bytes, then width x height pixels of 24 bits, bottom-up.
std::vector<uint8_t> Dib(int width, int height, uint32_t headerSize = 40, int bits = 24, uint32_t compression = 0)
{
    // DIB rows are padded to a multiple of four bytes: three pixels of 24 bits take 9 bytes and
    // are stored as 12.
    const size_t stride = (static_cast<size_t>(std::abs(width)) * bits / 8 + 3) & ~size_t{3};
    // A header size above 124 is still written into the size field, but only 40 bytes are stored,
    // so the block claims more than it holds.
    const size_t stored = headerSize > 124 ? 40 : headerSize;
    // Compression 3 with a 40-byte header is followed by three colour masks, 12 bytes that stay
    // zero here. Pixels are added only for sides from 1 to 99, so a 100000 x 100000 picture is a
    // bare 40-byte header and costs no memory.
    std::vector<uint8_t> b(stored + (compression == 3 && headerSize == 40 ? 12 : 0) +
                               (width > 0 && height > 0 && width < 100 && height < 100 ? stride * height : 0),
                           0);
    Write32(b, 0, headerSize);
    Write32(b, 4, static_cast<uint32_t>(width));
    Write32(b, 8, static_cast<uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<uint8_t>(bits);
    Write32(b, 16, compression);
    if (bits == 24 && width > 0 && height > 0 && width < 100 && height < 100)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Counts back from the end of the block, so the header's length does not matter.
                // Green tells the column and red the stored row: x 2, y 1 gives blue 200, green
                // 20, red 10, which makes a flipped or shifted picture show up.
                uint8_t* p = &b[b.size() - stride * height + stride * y + x * 3];
                p[0] = 200; // blue
                p[1] = static_cast<uint8_t>(x * 10);
                p[2] = static_cast<uint8_t>(y * 10);
            }
    return b;
}

} // namespace

class ClipboardTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        owner = TopLevel(u"Main");
        // The counter is shared by all clipboard objects, so without the reset a test's file
        // numbers would depend on the tests run before it.
        CZR_Clipboard::ResetBitmapCounterForTesting();
    }
    HWND owner = nullptr;
    CZR_Clipboard clipboard;
};

TEST_F(ClipboardTest, TheClipboardsOrderDecidesThePaste)
{
    const uint32_t marker = kNuboClipboardMarker;
    // The refusal has to come before the clipboard is emptied. The text set next is read back to
    // show that normal use still works after it.
    EXPECT_FALSE(clipboard.SetPrivateMarker(&marker, owner)) << "before the format is registered";
    ASSERT_TRUE(clipboard.SetText(u"kept", owner));
    WideStringBuffer text;
    ASSERT_TRUE(clipboard.GetText(text, owner));
    EXPECT_TRUE(text.Equals(u"kept", true)) << "the early marker left the clipboard alone";

    ASSERT_TRUE(clipboard.RegisterFormat(kNuboClipboardFormat));
    const UINT privateFormat = clipboard.GetFormat(kNuboClipboardFormat);
    ASSERT_NE(privateFormat, 0u);
    EXPECT_FALSE(clipboard.RegisterFormat(u""));

    UINT format = 0;
    // The allowed value is a mask: 1 admits text, 4 the private marker, and 2 neither of them.
    // With 7 both are admitted, and the one put on the clipboard first wins.
    const struct {
        bool textFirst;
        unsigned allowed;
        int expected;
    } cases[] = {{true, 7, CZR_Clipboard::kText},    {false, 7, CZR_Clipboard::kPrivate},
                 {true, 4, CZR_Clipboard::kPrivate}, {false, 1, CZR_Clipboard::kText},
                 {true, 2, CZR_Clipboard::kNothing}, {false, 0, CZR_Clipboard::kNothing}};
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenClipboard(owner));
        EmptyClipboard();
        std::vector<uint8_t> markerBytes(4);
        Write32(markerBytes, 0, marker);
        // Formats are listed in the order they were set, so swapping the two Put calls is what
        // changes the answer for the same mask.
        if (c.textFirst) {
            Put(CF_UNICODETEXT, TextBytes(u"words"));
            Put(privateFormat, markerBytes);
        } else {
            Put(privateFormat, markerBytes);
            Put(CF_UNICODETEXT, TextBytes(u"words"));
        }
        CloseClipboard();
        format = 0;
        EXPECT_EQ(clipboard.QueryPaste(c.allowed, format, owner), c.expected)
            << "text first " << c.textFirst << " allowed " << c.allowed;
        // The format must agree with the kind returned, and is 0 when nothing can be pasted.
        EXPECT_EQ(format, c.expected == CZR_Clipboard::kText      ? UINT{CF_UNICODETEXT}
                          : c.expected == CZR_Clipboard::kPrivate ? privateFormat
                                                                  : 0u);
    }

    // The marker after a copy: the private format alone, holding 1234.
    ASSERT_TRUE(clipboard.SetPrivateMarker(&marker, owner));
    EXPECT_EQ(clipboard.QueryPaste(7, format, owner), CZR_Clipboard::kPrivate);
    // The last case above left text on the clipboard. Its absence shows that setting the marker
    // empties the clipboard first.
    EXPECT_FALSE(clipboard.IsFormatAvailable(1));
    ASSERT_TRUE(OpenClipboard(owner));
    // The handle stays the clipboard's property: it is not freed, and its content is copied out
    // before CloseClipboard.
    HANDLE block = GetClipboardData(privateFormat);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 4u);
    uint32_t stored = 0;
    std::memcpy(&stored, GlobalLock(block), 4);
    GlobalUnlock(block);
    CloseClipboard();
    EXPECT_EQ(stored, 1234u);
    EXPECT_TRUE(clipboard.Clear());
    EXPECT_EQ(clipboard.QueryPaste(7, format, owner), CZR_Clipboard::kNothing);
    EXPECT_FALSE(clipboard.GetText(text, owner));
}

TEST_F(ClipboardTest, OnlyBitmapsAllowedIgnoresTextAndMarker)
{
    ASSERT_TRUE(clipboard.RegisterFormat(kNuboClipboardFormat));
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    Put(CF_UNICODETEXT, TextBytes(u"words"));
    Put(clipboard.GetFormat(kNuboClipboardFormat), std::vector<uint8_t>(4, 0));
    Put(CF_DIB, Dib(3, 2));
    CloseClipboard();
    UINT format = 0;
    // Text and marker come earlier in the clipboard's order, yet the mask passes over them and
    // reaches the picture.
    EXPECT_EQ(clipboard.QueryPaste(CZR_Clipboard::kAllowBitmap, format, owner), CZR_Clipboard::kBitmap);
    // Only CF_DIB was put. The clipboard converts between the two bitmap formats, and QueryPaste
    // names CF_BITMAP.
    EXPECT_EQ(format, UINT{CF_BITMAP});
    EXPECT_TRUE(clipboard.IsFormatAvailable(2));
    EXPECT_TRUE(clipboard.IsFormatAvailable(1));
    EXPECT_FALSE(clipboard.IsFormatAvailable(3));
    EXPECT_TRUE(clipboard.ProbeText());
    EXPECT_EQ(clipboard.EnumFormats(), 0);
}

TEST_F(ClipboardTest, PicturesAreSavedAsNumberedFilesWithTheirPixels)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    Put(CF_DIB, Dib(4, 3));
    CloseClipboard();
    FilePath first, second;
    ASSERT_TRUE(clipboard.SaveBitmapToFile(first, owner));
    // Saving does not use up the clipboard's picture: the same content is written again under the
    // next number.
    ASSERT_TRUE(clipboard.SaveBitmapToFile(second, owner));
    EXPECT_EQ(first.GetFileName(false), std::u16string(u"cb1.bmp"));
    EXPECT_EQ(second.GetFileName(false), std::u16string(u"cb2.bmp"));

    CZR_Image image;
    ASSERT_TRUE(clipboard.ReadBitmap(image, owner));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 3);
    // Bottom-up rows: the first stored row (y 0, red 0) is the picture's last.
    const uint8_t* bottomLeft = image.GetPixels() + 2 * image.GetWidth() * 3;
    // The DIB stores blue first, the image red first, so the 200 moves from byte 0 to byte 2. The
    // last row starts at 2 * 4 * 3 = 24.
    EXPECT_EQ(bottomLeft[0], 0);
    EXPECT_EQ(bottomLeft[2], 200);

    // An earlier run's file is never written over.
    CZR_Clipboard::ResetBitmapCounterForTesting();
    // The counter starts over, but cb1.bmp and cb2.bmp still exist, so the search goes on to the
    // first free number, 3.
    FilePath third;
    ASSERT_TRUE(clipboard.SaveBitmapToFile(third, owner));
    EXPECT_EQ(third.GetFileName(false), std::u16string(u"cb3.bmp"));
    // Files left behind would push up the numbers of a later save into the same folder, and the
    // names expected above would no longer match.
    for (FilePath* path : {&first, &second, &third})
        std::remove(path->GetNativePath().c_str());
}

TEST_F(ClipboardTest, HostilePicturesAreRefused)
{
    std::vector<std::vector<uint8_t>> hostile = {
        Dib(100000, 100000), // absurd size
        Dib(-5, 3), // negative width
        Dib(4, 3, 40, 24), // truncated below
        Dib(2, 2, 124, 24), // a V5 header with no pixels
        Dib(2, 2, 40, 16, 3), // bit fields without sound masks
        Dib(2, 2, 0xFFFFFFF0u, 24), // a header larger than the block
        std::vector<uint8_t>{1, 2, 3}, // not even a header
    };
    // The 4 x 3 picture needs 40 + 3 * 12 = 76 bytes and keeps 66, so one row is incomplete. This
    // line and the next go by position in the list, as does the case for 4 in the loop; a new
    // entry belongs at the end.
    hostile[2].resize(hostile[2].size() - 10);
    hostile[3].resize(124);
    for (size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "picture " << i);
        ASSERT_TRUE(OpenClipboard(owner));
        EmptyClipboard();
        Put(CF_DIB, hostile[i]);
        CloseClipboard();
        FilePath path;
        CZR_Image image;
        if (i == 4) {
            // Empty bit fields read as black: false or the right picture, never more.
            if (clipboard.ReadBitmap(image, owner)) {
                EXPECT_EQ(image.GetWidth(), 2);
                EXPECT_EQ(image.GetHeight(), 2);
            }
            continue;
        }
        // Saving and reading are checked apart, since each must refuse the block by itself.
        EXPECT_FALSE(clipboard.SaveBitmapToFile(path, owner));
        EXPECT_FALSE(clipboard.ReadBitmap(image, owner));
    }
    // A sound V5 picture is read.
    std::vector<uint8_t> v5 = Dib(2, 2, 124, 24);
    // A whole block is 124 header bytes and two rows of 8, 140 in all; the refused V5 entry above
    // stops at 124.
    v5.resize(124 + 8 * 2, 0x7F);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    Put(CF_DIB, v5);
    CloseClipboard();
    FilePath path;
    EXPECT_TRUE(clipboard.SaveBitmapToFile(path, owner));
    std::remove(path.GetNativePath().c_str());
}

TEST_F(ClipboardTest, ListeningWindowsHearChanges)
{
    EXPECT_TRUE(clipboard.StartListening(owner));
    // Clears messages already waiting, so that the update heard below comes from the SetText call.
    PumpMessagesUntilIdle();
    ASSERT_TRUE(clipboard.SetText(u"x", owner));
    MSG msg;
    bool heard = false;
    // Reads on after the first update instead of stopping, which leaves the queue empty for the
    // second half. An update left over there would look like one sent after StopListening.
    while (PeekMessageW(&msg, owner, 0, 0, PM_REMOVE))
        heard = heard || msg.message == WM_CLIPBOARDUPDATE;
    EXPECT_TRUE(heard);
    EXPECT_TRUE(clipboard.StopListening(owner));
    ASSERT_TRUE(clipboard.SetText(u"y", owner));
    heard = false;
    while (PeekMessageW(&msg, owner, 0, 0, PM_REMOVE))
        heard = heard || msg.message == WM_CLIPBOARDUPDATE;
    EXPECT_FALSE(heard);
}

} // namespace unity_ClipboardTest
