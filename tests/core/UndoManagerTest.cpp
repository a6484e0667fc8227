// CZR_UndoManager: the limit, the undone tail that a push forgets, when redo is allowed, and an
// action that is never freed while its own Undo or Redo runs.

#include "core/ProgramRandom.h"
#include "core/UndoManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace unity_UndoManagerTest {

namespace {

// Which actions exist, and what happened to them.
struct Journal {
    std::set<int> alive;
    std::vector<std::string> events;
};

class TestAction : public CZR_UndoAction {
public:
    TestAction(Journal& journal, int id) : m_journal(journal), m_id(id) { m_journal.alive.insert(id); }
    ~TestAction() override { m_journal.alive.erase(m_id); }

    bool Undo() override
    {
        m_journal.events.push_back("undo" + std::to_string(m_id));
        if (onUndo)
            onUndo();
        return true;
    }
    bool Redo() override
    {
        m_journal.events.push_back("redo" + std::to_string(m_id));
        if (onRedo)
            onRedo();
        return true;
    }
    void FreeItems() override { m_journal.events.push_back("recorded" + std::to_string(m_id)); }

    std::function<void()> onUndo;
    std::function<void()> onRedo;

private:
    Journal& m_journal;
    int m_id;
};

class LimitedUndo : public CZR_UndoManager {
public:
    explicit LimitedUndo(int limit) { m_limit = limit; }
};

} // namespace

TEST(UndoManager, TheLimitForgetsTheOldestActions)
{
    Journal journal;
    LimitedUndo undo(3);
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(undo.Push(new TestAction(journal, id)));
    EXPECT_EQ(journal.alive, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(undo.GetActionCount(), 3u);
    EXPECT_EQ(undo.GetPosition(), 3);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"recorded1", "recorded2", "recorded3", "recorded4"}));
}

TEST(UndoManager, APushAfterUndoForgetsTheUndoneActions)
{
    Journal journal;
    LimitedUndo undo(10);
    for (int id = 1; id <= 3; ++id)
        undo.Push(new TestAction(journal, id));
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(undo.GetPosition(), 1);
    EXPECT_TRUE(undo.IsRedoAllowed());

    undo.Push(new TestAction(journal, 4));
    EXPECT_EQ(journal.alive, (std::set<int>{1, 4}));
    EXPECT_EQ(undo.GetPosition(), static_cast<int32_t>(undo.GetActionCount()));
    EXPECT_FALSE(undo.IsRedoAllowed());
    journal.events.clear();
    undo.Redo();
    EXPECT_TRUE(journal.events.empty());
}

TEST(UndoManager, RedoOnlyAfterUndoAndWhileSomethingIsUndone)
{
    Journal journal;
    LimitedUndo undo(10);
    undo.Push(new TestAction(journal, 1));
    undo.Push(new TestAction(journal, 2));
    journal.events.clear();

    undo.Redo(); // right after a push: not allowed
    EXPECT_TRUE(journal.events.empty());
    undo.Undo();
    undo.Redo();
    undo.Redo(); // the position has reached the end
    undo.Undo();
    undo.Undo();
    undo.Undo(); // nothing done any more
    EXPECT_EQ(journal.events, (std::vector<std::string>{"undo2", "redo2", "undo2", "undo1"}));
    EXPECT_EQ(undo.GetPosition(), 0);
}

TEST(UndoManager, StateTellsActionsWhyTheyAreCalled)
{
    Journal journal;
    LimitedUndo undo(10);
    auto* action = new TestAction(journal, 1);
    std::vector<int32_t> states;
    action->onUndo = [&] { states.push_back(undo.GetState()); };
    action->onRedo = [&] { states.push_back(undo.GetState()); };
    undo.Push(action);
    undo.SetState(1); // a caller's own value before it asks for an undo
    undo.Undo();
    EXPECT_EQ(undo.GetState(), 0);
    undo.Redo();
    EXPECT_EQ(undo.GetState(), 0);
    EXPECT_EQ(states, (std::vector<int32_t>{CZR_UndoManager::kUndoing, CZR_UndoManager::kRedoing}));
}

TEST(UndoManager, RefusedPushesLeaveTheListAsItWas)
{
    Journal journal;
    LimitedUndo undo(10);
    auto* first = new TestAction(journal, 1);
    undo.Push(first);
    undo.Push(new TestAction(journal, 2));
    undo.Undo();

    // A null action, and an action the list already holds.
    EXPECT_FALSE(undo.Push(nullptr));
    EXPECT_FALSE(undo.Push(first));
    EXPECT_EQ(undo.GetActionCount(), 2u);
    EXPECT_EQ(undo.GetPosition(), 1);
    EXPECT_TRUE(undo.IsRedoAllowed());
    EXPECT_EQ(journal.alive, (std::set<int>{1, 2}));
}

TEST(UndoManager, APushFromInsideUndoOrRedoIsDeletedAndTheRunningActionLives)
{
    for (bool duringUndo : {true, false}) {
        Journal journal;
        LimitedUndo undo(1);
        auto* running = new TestAction(journal, 1);
        bool pushed = true;
        auto pushAnother = [&] { pushed = undo.Push(new TestAction(journal, 99)); };
        if (duringUndo)
            running->onUndo = pushAnother;
        else
            running->onRedo = pushAnother;
        undo.Push(running);
        undo.Undo();
        if (!duringUndo)
            undo.Redo();
        EXPECT_FALSE(pushed);
        EXPECT_EQ(journal.alive, std::set<int>{1}) << (duringUndo ? "undo" : "redo");
        EXPECT_EQ(undo.GetAction(0), running);
        EXPECT_EQ(undo.GetState(), 0);
    }
}

TEST(UndoManager, ClearAndDestructionDeleteEveryAction)
{
    Journal journal;
    {
        LimitedUndo undo(10);
        undo.Push(new TestAction(journal, 1));
        undo.Push(new TestAction(journal, 2));
        undo.Undo();
        undo.Clear();
        EXPECT_TRUE(journal.alive.empty());
        EXPECT_EQ(undo.GetPosition(), 0);
        EXPECT_FALSE(undo.IsRedoAllowed());
        undo.Push(new TestAction(journal, 3));
    }
    EXPECT_TRUE(journal.alive.empty());
}

TEST(ProgramRandom, SeededDrawsRepeatAndStayInRange)
{
    SeedProgramRandom(42);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i)
        first.push_back(ProgramRand());
    SeedProgramRandom(42);
    for (int i = 0; i < 200; ++i) {
        const int value = ProgramRand();
        EXPECT_EQ(value, first[i]);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, kProgramRandMax);
    }
    // Seeded from the system, two starts do not draw the same sequence.
    SeedProgramRandomFromSystem();
    const uint32_t a = ProgramRandom32();
    SeedProgramRandomFromSystem();
    const uint32_t b = ProgramRandom32();
    EXPECT_NE(a, b);
}

} // namespace unity_UndoManagerTest
