// TZR_Event: handlers run in subscription order, a nested Fire is dropped, and handlers may change
// the handler list, or destroy the event's owner, while it fires.

#include "core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace unity_EventTest {

namespace {

struct Recorder {
    std::vector<std::string> calls;
    void OnValue(int value) { calls.push_back("member" + std::to_string(value)); }
};

// A plain function cannot capture anything, so its calls go to a global, which a test has to clear
// before use.
std::vector<int> g_freeCalls;
void FreeHandler(int value)
{
    g_freeCalls.push_back(value);
}

} // namespace

TEST(TypedEvent, FireAnswersWhetherHandlersRan)
{
    // Fire answers true only if handlers ran. Disabling and clearing both make it answer false,
    // with no handler called.
    struct Case {
        const char* what;
        int handlers;
        bool enabled;
        bool cleared;
        bool fired;
    };
    const Case cases[] = {
        {"no handlers", 0, true, false, false},
        {"one handler", 1, true, false, true},
        {"disabled", 2, false, false, false},
        {"cleared", 2, true, true, false},
    };
    for (const Case& c : cases) {
        TZR_Event<int> event;
        int called = 0;
        for (int i = 0; i < c.handlers; ++i)
            event.Subscribe([&called](int) { ++called; });
        event.SetEnabled(c.enabled);
        if (c.cleared)
            event.ClearHandlers();
        EXPECT_EQ(event.Fire(7), c.fired) << c.what;
        EXPECT_EQ(called, c.fired ? c.handlers : 0) << c.what;
        // The firing state must be off after a refused Fire too, or the event would take the next
        // one for a nested call.
        EXPECT_FALSE(event.IsFiring()) << c.what;
    }
}

TEST(TypedEvent, HandlersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice)
{
    TZR_Event<int> event;
    Recorder recorder;
    g_freeCalls.clear();
    std::vector<std::string> order;
    event.Subscribe([&](int) { order.push_back("first"); });
    // The calls land in this very recorder, so it has to outlive every Fire that reaches it.
    event.Subscribe(&recorder, &Recorder::OnValue);
    event.Subscribe(FreeHandler);
    event.Subscribe([&](int) { order.push_back("last"); });
    event.Subscribe(&recorder, &Recorder::OnValue);
    event.Subscribe(TZR_Event<int>::Callback()); // nothing to call: ignored

    EXPECT_TRUE(event.Fire(3));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"member3", "member3"}));
    EXPECT_EQ(g_freeCalls, std::vector<int>{3});
    // Five of the six subscriptions count: the repeated member is kept twice and the empty
    // callback not at all.
    EXPECT_EQ(event.GetHandlerCount(), 5u);
}

TEST(TypedEvent, NestedFireIsDroppedAndTheOuterGoesOn)
{
    TZR_Event<int> event;
    std::vector<int> seen;
    std::vector<bool> innerAnswers;
    event.Subscribe([&](int value) {
        seen.push_back(value);
        // The inner Fire returns false at once, so 101 never reaches the list and the second
        // handler still gets the outer value.
        innerAnswers.push_back(event.Fire(value + 100));
    });
    event.Subscribe([&](int value) { seen.push_back(-value); });

    EXPECT_TRUE(event.Fire(1));
    EXPECT_EQ(seen, (std::vector<int>{1, -1}));
    EXPECT_EQ(innerAnswers, std::vector<bool>{false});
    // Idle again: the next Fire runs normally.
    EXPECT_TRUE(event.Fire(2));
    EXPECT_EQ(seen.size(), 4u);
}

TEST(TypedEvent, HandlersMayClearOrAddHandlersWhileFiring)
{
    TZR_Event<int> event;
    std::vector<std::string> calls;
    event.Subscribe([&](int) {
        calls.push_back("clearer");
        event.ClearHandlers();
        // The closure uses its captured references after the list that held it was cleared. The
        // event must therefore keep the running callable alive until it returns.
        event.Subscribe([&](int) { calls.push_back("added"); });
    });
    event.Subscribe([&](int) { calls.push_back("cleared before its turn"); });

    EXPECT_TRUE(event.Fire(0));
    // A handler added during a Fire waits for the next one, and a cleared one is skipped even
    // though the round had already begun.
    EXPECT_EQ(calls, std::vector<std::string>{"clearer"});
    EXPECT_EQ(event.GetHandlerCount(), 1u);

    calls.clear();
    EXPECT_TRUE(event.Fire(0));
    EXPECT_EQ(calls, std::vector<std::string>{"added"});
}

TEST(TypedEvent, AHandlerMayDestroyTheEventsOwner)
{
    struct Owner {
        TZR_Event<int> changed;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    // The reset destroys the event and its handler list in the middle of Fire, which may not touch
    // its own members afterwards.
    owner->changed.Subscribe([&](int) { owner.reset(); });
    owner->changed.Subscribe([&](int) { ++after; });

    // The answer is still true, since a handler ran, but the second handler went with the owner
    // and is not called.
    EXPECT_TRUE(owner->changed.Fire(1));
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(TypedEvent, ReferenceAndPointerArgumentsReachTheHandler)
{
    struct Tab {
        int page = 0;
    };
    // The argument type is a reference, so the handler must get the caller's object; a copy on the
    // way would leave page at 0.
    TZR_Event<Tab&> changed;
    changed.Subscribe([](Tab& tab) { tab.page = 5; });
    Tab tab;
    EXPECT_TRUE(changed.Fire(tab));
    EXPECT_EQ(tab.page, 5);

    TZR_Event<void*> answered;
    void* got = nullptr;
    answered.Subscribe([&](void* value) { got = value; });
    int answer = 6;
    answered.Fire(&answer);
    EXPECT_EQ(got, &answer);
}

} // namespace unity_EventTest
