// The jog pad: hit areas from its pictures, the step index from Ctrl and Shift, the centre button
// by mode, and the continuous move that always ends.

#include "CutPreviewTestSupport.h"
#include "UiTestSupport.h"

#include "devices/base/NuboDeviceHpgl.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/window/MessageLoop.h"
#include "ui/controls/NuboControlBladeMover.h"

#include <string>
#include <vector>

namespace unity_BladeMoverTest {

namespace {

using namespace uitest;
using namespace cutpreviewtest;

// Plays both the device and its continuous-jog interface: the pad asks the device for that
// interface and gets the same object back. Each call is noted by name, so a test can check the
// order of moves and stops.
class ContinuousRecorder : public CZR_NuboDevice, public CZR_NuboContinuousJog {
public:
    CZR_NuboContinuousJog* GetContinuousJog() override { return this; }
    bool JogLeft() override { return Record("left"); }
    bool JogRight() override { return Record("right"); }
    bool JogUp() override { return Record("up"); }
    bool JogDown() override { return Record("down"); }
    bool JogStop() override { return Record("stop"); }
    bool Record(const char* what)
    {
        calls.push_back(what);
        return true;
    }
    std::vector<std::string> calls;
};

// Points inside each part of the pad pictures.
constexpr int kCentre[2] = {80, 80};
// The four arrow points lie 55 pixels from the centre (80,80) of the 160 x 160 pad, one on each
// side.
constexpr int kLeftArrow[2] = {25, 80};
constexpr int kUpArrow[2] = {80, 25};
constexpr int kRightArrow[2] = {135, 80};
constexpr int kDownArrow[2] = {80, 135};
constexpr int kBetween[2] = {42, 42}; // on the diagonal gap between two arrows

// Collects what the position callback delivers. The callback is a static function, so the log
// itself travels through the user pointer; the coordinates come as pointers and are copied out
// during the call.
struct PositionLog {
    int calls = 0, x = 0, y = 0;
    static void Take(int* x, int* y, void* user)
    {
        auto* log = static_cast<PositionLog*>(user);
        ++log->calls;
        log->x = *x;
        log->y = *y;
    }
};

// The same pattern for the arrow callback, keeping the directions in the order they arrive; the
// second argument is expected to be 1 each time.
struct ArrowLog {
    std::vector<int> directions;
    static void Take(int direction, int one, void* user)
    {
        EXPECT_EQ(one, 1);
        static_cast<ArrowLog*>(user)->directions.push_back(direction);
    }
};

class BladeMoverTest : public UiTest {
protected:
    // Attaches a pad to a child window of a template-given size.
    template <class Pad> void Attach(Pad& pad, int width = 240, int height = 100)
    {
        parent = TopLevel(u"Pad", 0, 0, 400, 300);
        CreateWindowExW(0, u"WNDCLASS_BLADE_MOVER", u"", WS_CHILD | WS_VISIBLE, 10, 10, width, height, parent,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(1461)), nullptr, nullptr);
        ASSERT_TRUE(pad.AttachToDialogItem(1461, &parent, 0));
    }
    HWND parent = nullptr;
};

TEST_F(BladeMoverTest, PadIsAlwaysFullSizeAndHitsByPicture)
{
    // Declared before the pad, here and in the other tests, so the device outlives the pad that
    // points to it.
    JogRecorder device;
    CZR_NuboControlBladeMoverHpgl pad(nullptr, &device);
    Attach(pad);
    int width = 0, height = 0;
    pad.GetSize(width, height);
    // Attach made the window 240 x 100, so 160 x 160 shows that the pad sets its own size and
    // ignores the template's.
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 160);
    EXPECT_EQ(pad.HitTest(kCentre[0], kCentre[1]), NuboBladeMoverPad::kCentre);
    EXPECT_EQ(pad.HitTest(kLeftArrow[0], kLeftArrow[1]), NuboBladeMoverPad::kLeft);
    EXPECT_EQ(pad.HitTest(kUpArrow[0], kUpArrow[1]), NuboBladeMoverPad::kUp);
    EXPECT_EQ(pad.HitTest(kRightArrow[0], kRightArrow[1]), NuboBladeMoverPad::kRight);
    EXPECT_EQ(pad.HitTest(kDownArrow[0], kDownArrow[1]), NuboBladeMoverPad::kDown);
    EXPECT_EQ(pad.HitTest(kBetween[0], kBetween[1]), NuboBladeMoverPad::kNone);
    // Points outside the pictures belong to no part, even with a negative coordinate.
    EXPECT_EQ(pad.HitTest(-5, 400), NuboBladeMoverPad::kNone);
    pad.OnLButtonDown(kBetween[0], kBetween[1]);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(BladeMoverTest, HpglArrowsJogWithTheStepOfTheModifiers)
{
    JogRecorder device;
    CZR_NuboControlBladeMoverHpgl pad(nullptr, &device);
    Attach(pad);
    struct Case {
        int key, modifiers;
        const char* call;
    };
    // A recorded call reads as axis, direction and step index. Left and right go to Y, up and down
    // to X. The index is 0 with Ctrl and Shift, 1 with Ctrl, 2 with neither and 3 with Shift, so
    // Shift and right gives "Y-3".
    const Case cases[] = {
        {VK_LEFT, 8 | 4, "Y+0"}, {VK_LEFT, 8, "Y+1"},  {VK_LEFT, 0, "Y+2"}, {VK_LEFT, 4, "Y+3"},
        {VK_UP, 0, "X+2"},       {VK_RIGHT, 4, "Y-3"}, {VK_DOWN, 8, "X-1"},
    };
    for (const Case& c : cases) {
        device.calls.clear();
        EXPECT_TRUE(pad.OnKeyDown(c.key, c.modifiers));
        ASSERT_EQ(device.calls.size(), 1u) << c.call;
        EXPECT_EQ(device.calls[0], c.call);
        pad.OnKeyUp(c.key, 0);
        EXPECT_EQ(pad.GetPressedPart(), 0);
    }
    // A plain click uses index 2; the arrow shows pressed until the button comes up.
    device.calls.clear();
    pad.OnLButtonDown(kUpArrow[0], kUpArrow[1]);
    EXPECT_EQ(device.calls, std::vector<std::string>{"X+2"});
    EXPECT_EQ(pad.GetPressedPart(), NuboBladeMoverPad::kUp);
    COLORREF shown = 0;
    // The check asks for clearly more blue than red instead of one exact colour, so small changes
    // to the picture do not break it.
    ASSERT_TRUE(GetWindowPixel(pad.GetWindow(), kUpArrow[0], 10, &shown));
    EXPECT_GT(GetBValue(shown), GetRValue(shown) + 60) << "the pressed arrow is blue";
    pad.OnLButtonUp(kUpArrow[0], kUpArrow[1]);
    EXPECT_EQ(pad.GetPressedPart(), 0);
}

TEST_F(BladeMoverTest, HpglCentreAndModeThree)
{
    JogRecorder device;
    device.lastX = 120;
    device.lastY = -40;
    CZR_NuboControlBladeMoverHpgl pad(nullptr, &device);
    Attach(pad);
    PositionLog position;
    ArrowLog arrows;
    pad.SetPositionCallback(&PositionLog::Take, &position);
    pad.SetArrowCallback(&ArrowLog::Take, &arrows);
    for (int mode = 0; mode <= 3; ++mode) {
        pad.SetMode(mode);
        position.calls = 0;
        pad.OnLButtonDown(kCentre[0], kCentre[1]);
        // On this pad the centre reports the position in modes 1 and 2 only.
        EXPECT_EQ(position.calls, (mode == 1 || mode == 2) ? 1 : 0) << mode;
        pad.OnLButtonUp(kCentre[0], kCentre[1]);
    }
    // Mode 3 made no call, so these values are still the ones delivered in mode 2.
    EXPECT_EQ(position.x, 120);
    EXPECT_EQ(position.y, -40);

    pad.SetMode(3);
    device.calls.clear();
    for (auto point : {kLeftArrow, kUpArrow, kRightArrow, kDownArrow}) {
        pad.OnLButtonDown(point[0], point[1]);
        pad.OnLButtonUp(point[0], point[1]);
    }
    // Numbered clockwise from the left arrow: 1 left, 2 up, 3 right, 4 down.
    EXPECT_EQ(arrows.directions, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(device.calls.empty()) << "mode 3 moves nothing";
}

TEST_F(BladeMoverTest, DisabledPadTakesNoKeysAndNoMouse)
{
    JogRecorder device;
    CZR_NuboControlBladeMoverHpgl pad(nullptr, &device);
    Attach(pad);
    pad.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(pad.GetWindow()));
    // The disabled pad still reports the key as handled, but no jog reaches the device.
    EXPECT_TRUE(pad.OnKeyDown(VK_LEFT, 0));
    EXPECT_TRUE(device.calls.empty());
    pad.SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(pad.GetWindow()));
}

TEST_F(BladeMoverTest, SilhouetteMoveAlwaysEnds)
{
    ContinuousRecorder device;
    {
        CZR_NuboControlBladeMoverSilhouette pad(nullptr, &device);
        Attach(pad);
        // Press on the left arrow, release far outside the pad: the capture brings the release.
        PostMessageW(pad.GetWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(kLeftArrow[0], kLeftArrow[1]));
        PumpMessagesUntilIdle();
        EXPECT_EQ(device.calls, (std::vector<std::string>{"left"}));
        EXPECT_EQ(GetCapture(), pad.GetWindow());
        // The release point hits no part of the pad. The stop must therefore depend on a move
        // being under way, not on where the button comes up.
        pad.OnLButtonUp(-300, 900);
        EXPECT_EQ(device.calls, (std::vector<std::string>{"left", "stop"}));

        // Losing the capture stops a move; so does disabling the pad.
        device.calls.clear();
        pad.OnLButtonDown(kUpArrow[0], kUpArrow[1]);
        // Takes the capture away without a button release, as another window could do; the pad has
        // to end the move by itself.
        ReleaseCapture();
        PumpMessagesUntilIdle();
        EXPECT_EQ(device.calls, (std::vector<std::string>{"up", "stop"}));
        device.calls.clear();
        pad.OnKeyDown(VK_RIGHT, 0);
        // This move was started by a key, so there is no capture to lose and disabling has to send
        // the stop on its own.
        pad.SetEnabled(false);
        EXPECT_EQ(device.calls, (std::vector<std::string>{"right", "stop"}));
        pad.SetEnabled(true);

        // Destroyed while moving.
        device.calls.clear();
        // The button is never released: the pad goes out of scope with the move still running, and
        // its destruction has to deliver the stop to the device, which lives on outside the block.
        pad.OnLButtonDown(kDownArrow[0], kDownArrow[1]);
    }
    EXPECT_EQ(device.calls, (std::vector<std::string>{"down", "stop"}));
}

TEST_F(BladeMoverTest, SilhouetteCentreInEveryModeButZero)
{
    ContinuousRecorder device;
    CZR_NuboControlBladeMoverSilhouette pad(nullptr, &device);
    Attach(pad);
    PositionLog position;
    pad.SetPositionCallback(&PositionLog::Take, &position);
    for (int mode = 0; mode <= 3; ++mode) {
        pad.SetMode(mode);
        position.calls = 0;
        pad.OnLButtonDown(kCentre[0], kCentre[1]);
        pad.OnLButtonUp(kCentre[0], kCentre[1]);
        // Unlike the other pad, this one reports the position in mode 3 as well, once per click.
        EXPECT_EQ(position.calls, mode == 0 ? 0 : 1) << mode;
    }
    // The centre starts no move, so its release must not send a stop either.
    EXPECT_TRUE(device.calls.empty());
}

} // namespace

} // namespace unity_BladeMoverTest
