// ShowMessageBox: the style every box gets, renamed buttons, who receives the answer, formatting
// that never lets an outside text act as a format, windows enabled again as they were, and boxes
// that nest.

#include "UiTestSupport.h"

#include "ui/framework/MessageBoxRequest.h"
#include "ui/framework/MessageText.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace unity_MessageBoxTest {

using namespace uitest;

namespace {

// Records each box as it comes up and answers it, in turn, once its loop runs.
class BoxBackend : public HeadlessBackend {
public:
    // Filled in two stages: style and text as the box starts, the button captions and the default
    // button once the queued step runs. A box that is gone before its step keeps 0 and empty
    // captions.
    struct Seen {
        UINT style = 0;
        int defaultButton = 0;
        std::u16string yes, no, cancel;
        std::u16string text;
    };

    void MessageBoxStarted(HWND box, std::u16string_view text, std::u16string_view caption, UINT style) override
    {
        HeadlessBackend::MessageBoxStarted(box, text, caption, style);
        const size_t index = seen.size();
        seen.push_back(Seen{style, 0, {}, {}, {}, std::u16string(text)});
        // The answer waits for an idle step, since the box has yet to run its loop here. Box and
        // index are copied, as this call has returned by the time the step runs.
        QueueIdleStep([this, box, index] {
            if (!IsWindow(box))
                return;
            Seen& s = seen[index];
            // DM_GETDEFID packs the button's id in the low word and a found flag in the high word,
            // so only LOWORD can be compared with IDNO or IDYES.
            const LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
            s.defaultButton = LOWORD(static_cast<uintptr_t>(def));
            s.yes = ButtonText(box, IDYES);
            s.no = ButtonText(box, IDNO);
            s.cancel = ButtonText(box, IDCANCEL);
            // The hook runs while the box is still open and before an answer is taken from the
            // queue. A box shown from inside it therefore runs to its end first and takes the
            // front answer.
            if (onUp)
                onUp(index);
            // The hook may have closed the box, and a closed box must not use up an answer meant
            // for the next one.
            if (!IsWindow(box))
                return;
            // With no queued answer the box closes by its own default button, so a test that needs
            // no particular answer can queue none: an MB_YESNO box then answers IDNO.
            const int answer = answers.empty() ? s.defaultButton : answers.front();
            if (!answers.empty())
                answers.pop_front();
            SendMessageW(box, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(answer), BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
        });
    }

    static std::u16string ButtonText(HWND box, int id)
    {
        HWND button = GetDlgItem(box, id);
        return button ? GetWindowTextString(button) : std::u16string();
    }

    // In the order the boxes come up, which for nested boxes differs from the order they are
    // answered in.
    std::vector<Seen> seen;
    std::deque<int> answers;
    std::function<void(size_t)> onUp;
};

// Callback is a plain function with no object behind it, so its calls are logged at namespace
// scope. The log outlives a test, which is why SetUp clears it.
std::vector<std::pair<int, LONG_PTR>> g_callbacks;
void Callback(int answer, LONG_PTR value)
{
    g_callbacks.emplace_back(answer, value);
}

} // namespace

class MessageBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto owned = std::make_unique<BoxBackend>();
        boxes = owned.get();
        SetWindowBackend(std::move(owned));
        // The fixture's shared pointer has to follow the swap, or headless would not mean the
        // backend that now sees the boxes.
        headless = boxes;
        g_callbacks.clear();
    }
    BoxBackend* boxes = nullptr;
};

TEST_F(MessageBoxTest, EveryBoxIsTaskModalTopmostWithItsSecondButtonAsDefault)
{
    struct Case {
        UINT style;
        UINT shownStyle;
        int defaultButton;
    };
    const Case cases[] = {
        {MB_YESNO, MB_YESNO | 0x52100, IDNO},
        {MB_OK, MB_OK | 0x52100, IDOK}, // no second button: the first
        {MB_OKCANCEL | MB_ICONSTOP, MB_OKCANCEL | MB_ICONSTOP | 0x52100, IDCANCEL},
        // The added bit is ORed: DEFBUTTON3 becomes DEFBUTTON4, beyond the three buttons.
        {MB_YESNOCANCEL | MB_DEFBUTTON3, MB_YESNOCANCEL | MB_DEFBUTTON4 | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND,
         IDYES},
    };
    for (const Case& c : cases) {
        // Each case reads seen[0], so the record of the case before has to go. No answers are
        // queued here: every box closes by the default button it reports.
        boxes->seen.clear();
        ShowMessageBox(std::make_unique<MessageBoxRequest>(nullptr, c.style), u"Caption", u"Text");
        ASSERT_EQ(boxes->seen.size(), 1u);
        EXPECT_EQ(boxes->seen[0].style, c.shownStyle);
        EXPECT_EQ(boxes->seen[0].defaultButton, c.defaultButton) << std::hex << c.style;
    }
}

TEST_F(MessageBoxTest, OnlyTheButtonsGivenATextAreRenamed)
{
    auto request = std::make_unique<MessageBoxRequest>(nullptr, MB_YESNOCANCEL);
    request->SetYesText(u"Replace");
    request->SetCancelText(nullptr); // not a text: stays as it is
    boxes->answers = {IDYES};
    ShowMessageBox(std::move(request), u"Save", u"The file exists.");
    ASSERT_EQ(boxes->seen.size(), 1u);
    EXPECT_EQ(boxes->seen[0].yes, u"Replace");
    EXPECT_EQ(boxes->seen[0].no, MessageBoxButtonText(IDNO));
    EXPECT_EQ(boxes->seen[0].cancel, MessageBoxButtonText(IDCANCEL));
}

TEST_F(MessageBoxTest, TheAnswerReachesTheCallbackElseTheVariableElseTheEvent)
{
    // Callback and variable: only the callback hears it.
    int32_t variable = -1;
    std::vector<void*> events;
    auto both = std::make_unique<MessageBoxRequest>(
        nullptr, MB_YESNO, [&](void* p) { events.push_back(p); }, &variable);
    both->resultCallback = Callback;
    both->userValue = 77;
    boxes->answers = {IDNO};
    EXPECT_TRUE(ShowMessageBox(std::move(both), u"", u"?"));
    EXPECT_EQ(g_callbacks, (std::vector<std::pair<int, LONG_PTR>>{{IDNO, 77}}));
    EXPECT_EQ(variable, -1);
    EXPECT_TRUE(events.empty());

    // The variable gets it, and the event is fired with its address.
    boxes->answers = {IDYES};
    ShowMessageBox(std::make_unique<MessageBoxRequest>(
                       nullptr, MB_YESNO, [&](void* p) { events.push_back(p); }, &variable),
                   u"", u"?");
    EXPECT_EQ(variable, IDYES);
    EXPECT_EQ(events, std::vector<void*>{&variable});

    // Neither: the event carries the answer itself.
    events.clear();
    boxes->answers = {IDCANCEL};
    ShowMessageBox(std::make_unique<MessageBoxRequest>(nullptr, MB_OKCANCEL, [&](void* p) { events.push_back(p); }),
                   u"", u"?");
    // Without a variable the pointer is no address: it is the button id widened to pointer size,
    // so a handler must cast it back and not follow it.
    EXPECT_EQ(events, std::vector<void*>{reinterpret_cast<void*>(intptr_t{IDCANCEL})});

    // A null request still shows its box.
    boxes->seen.clear();
    EXPECT_TRUE(ShowMessageBox(nullptr, u"", u"No request"));
    EXPECT_EQ(boxes->seen.size(), 1u);
}

TEST_F(MessageBoxTest, OutsideTextsAreArgumentsAndMismatchedFormatsStandAsTheyAre)
{
    // 303 characters in all; END at the tail shows that a long argument arrives uncut.
    std::u16string longText(300, u'x');
    longText += u"END";
    MessageBoxText(nullptr, u"Open", u"%s", longText);
    MessageBoxText(nullptr, u"Open", u"Cannot open %s.", u"design%s%n.svg");
    MessageBoxText(nullptr, u"Open", u"%d of %s", 3);
    const std::vector<std::u16string>& texts = headless->MessageBoxTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], longText);
    EXPECT_EQ(texts[1], u"Cannot open design%s%n.svg.");
    EXPECT_EQ(texts[2], u"%d of %s");
}

TEST(MessageText, PlaceholdersMeetArgumentsOfTheirKind)
{
    struct Case {
        const char16_t* format;
        std::vector<MessageArgument> arguments;
        const char16_t* shown;
        bool formatted;
    };
    // A star takes its width from the arguments, so {4, 9} gives 9 in four columns, and %5.2f puts
    // 3.14159 into five. Too few and too many arguments both fail, and so does an int for %f, as
    // kinds are not converted. In %.*s the precision comes before the text, so the pair "x", 2 is
    // the wrong way round.
    const Case cases[] = {
        {u"Delete \"%s\"?", {u"Page 1"}, u"Delete \"Page 1\"?", true},
        {u"%d%% of %u, %x", {50, 200u, 255}, u"50% of 200, ff", true},
        {u"%5.2f|%-4d|%03d", {3.14159, 7, 7}, u" 3.14|7   |007", true},
        {u"%ls and %hs", {u"wide", "narrow"}, u"wide and narrow", true},
        {u"%c%c", {u'o', u'k'}, u"ok", true},
        {u"%*d", {4, 9}, u"   9", true},
        {u"%I64d bytes", {int64_t{1} << 40}, u"1099511627776 bytes", true},
        {u"Version %d.%03d", {4, 57}, u"Version 4.057", true},
        // Mismatches: shown as the format stands.
        {u"%s and %s", {u"one"}, u"%s and %s", false},
        {u"%s", {u"a", u"b"}, u"%s", false},
        {u"%d", {u"text"}, u"%d", false},
        {u"%s", {12}, u"%s", false},
        {u"%f", {12}, u"%f", false},
        {u"%n%p", {1, 2}, u"%n%p", false},
        {u"100%", {}, u"100%", false},
        {u"%999999d", {1}, u"%999999d", false},
        {u"%.*s", {u"x", 2}, u"%.*s", false},
        {u"plain", {}, u"plain", true},
    };
    for (const Case& c : cases) {
        std::u16string out;
        EXPECT_EQ(FormatMessageText(c.format, c.arguments, out), c.formatted)
            << std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format));
        // Checked for refused formats too: a false return still leaves a text to show, the format
        // itself.
        EXPECT_EQ(out, c.shown);
    }
    // Old content shows that a null format empties the string and does not just leave it alone.
    std::u16string out = u"old";
    EXPECT_TRUE(FormatMessageText(nullptr, {}, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(MessageBoxTest, WindowsAreEnabledAgainAsTheyWereBeforeTheBox)
{
    HWND main = TopLevel(u"Main");
    HWND tool = TopLevel(u"Tool", 500, 100);
    HWND disabledBefore = TopLevel(u"Disabled", 500, 400);
    EnableWindow(disabledBefore, FALSE);
    // Starts false, so the test also fails if the box never comes up and the hook never runs.
    bool allDisabledDuring = false;
    boxes->onUp = [&](size_t) { allDisabledDuring = !IsWindowEnabled(main) && !IsWindowEnabled(tool); };
    MessageBoxError(main, 133, 4000000, 1);
    EXPECT_TRUE(allDisabledDuring);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(tool));
    // Enabling every window after the box would pass the two checks above and fail here.
    EXPECT_FALSE(IsWindowEnabled(disabledBefore));
    // A missing string gives an empty text; the caption came from the table.
    ASSERT_EQ(boxes->seen.size(), 1u);
    EXPECT_EQ(boxes->seen[0].text, u"");
    EXPECT_EQ(boxes->seen[0].style & MB_ICONMASK, MB_ICONSTOP);
}

TEST_F(MessageBoxTest, NestedBoxesKeepTheirOwnRequests)
{
    int32_t outerAnswer = 0;
    int32_t innerAnswer = 0;
    boxes->answers = {IDNO, IDYES}; // the inner box is answered first
    boxes->onUp = [&](size_t index) {
        // Without this guard the inner box's own step would open a further box, and so on without
        // end.
        if (index != 0)
            return;
        // While the outer box is up, another box comes.
        auto inner = std::make_unique<MessageBoxRequest>(nullptr, MB_YESNO, nullptr, &innerAnswer);
        inner->SetYesText(u"Inner yes");
        // Returns only when the inner box is answered. It has taken IDNO by then, which leaves
        // IDYES for the outer box.
        ShowMessageBox(std::move(inner), u"Inner", u"Inner box");
    };
    auto outer = std::make_unique<MessageBoxRequest>(nullptr, MB_YESNO, nullptr, &outerAnswer);
    outer->SetYesText(u"Outer yes");
    outer->SetNoText(u"Outer no");
    ShowMessageBox(std::move(outer), u"Outer", u"Outer box");

    ASSERT_EQ(boxes->seen.size(), 2u);
    EXPECT_EQ(boxes->seen[0].yes, u"Outer yes");
    EXPECT_EQ(boxes->seen[0].no, u"Outer no");
    EXPECT_EQ(boxes->seen[1].yes, u"Inner yes");
    // The inner request names no text for No; "Outer no" here would mean that the outer request
    // reached into it.
    EXPECT_EQ(boxes->seen[1].no, MessageBoxButtonText(IDNO));
    EXPECT_EQ(innerAnswer, IDNO);
    EXPECT_EQ(outerAnswer, IDYES);
}

} // namespace unity_MessageBoxTest
