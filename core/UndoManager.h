#pragma once
// The generic undo and redo list that the document's undo manager (CZR_UndoManager_Nubo) builds
// on: actions oldest first, a position that separates the done actions from the undone ones, and a
// limit on how many are kept. Recording a new action forgets everything that was undone.
//
// An action is never freed while its own Undo or Redo runs: a push from inside them is refused
// (and the pushed action deleted), and so is a push of an action the list already holds.
// User-interface thread only.

#include "core/WideStringBuffer.h"

#include <cstdint>
#include <vector>

// One undoable step. The manager that holds it owns it.
class CZR_UndoAction {
public:
    CZR_UndoAction() = default;
    CZR_UndoAction(const CZR_UndoAction&) = delete;
    CZR_UndoAction& operator=(const CZR_UndoAction&) = delete;
    virtual ~CZR_UndoAction() = default;

    // True when the step was applied; the manager does not read the answer.
    virtual bool Redo() = 0;
    virtual bool Undo() = 0;
    // Called once the manager has recorded the action: what the action kept only for recording
    // can go now.
    virtual void FreeItems() {}

    // Shown with the Undo and Redo menu entries.
    WideStringBuffer description;
};

class CZR_UndoManager {
public:
    enum State : int32_t {
        kIdle = 0,
        kUndoing = 3,
        kRedoing = 4,
    };

    CZR_UndoManager() = default;
    CZR_UndoManager(const CZR_UndoManager&) = delete;
    CZR_UndoManager& operator=(const CZR_UndoManager&) = delete;
    virtual ~CZR_UndoManager();

    // Deletes every action (oldest first); position 0, both flags false, state idle.
    virtual void Clear();
    // Takes ownership of action. Deletes the undone actions, appends the action, lets it free what
    // it kept for recording, then deletes the oldest actions beyond the limit; the position then
    // stands after the last action. A null action changes nothing. False when nothing was recorded:
    // for a null action, an action already held (it stays where it is), and one pushed while an
    // Undo or Redo runs (it is deleted).
    virtual bool Push(CZR_UndoAction* action);
    virtual void Undo();
    // Only after an Undo, and only while something undone is left.
    virtual void Redo();
    virtual void Refresh() {}

    // Callers may set their own state values around Undo and Redo; the manager reports 3 while it
    // undoes and 4 while it redoes, and 0 afterwards.
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t GetPosition() const { return m_position; }
    int32_t GetLimit() const { return m_limit; }
    size_t GetActionCount() const { return m_actions.size(); }
    CZR_UndoAction* GetAction(size_t index) const { return index < m_actions.size() ? m_actions[index] : nullptr; }
    bool IsRedoAllowed() const { return m_redoAllowed; }
    bool GetFlag() const { return m_flag; }

protected:
    int32_t m_limit = 0;

private:
    int32_t m_state = kIdle;
    std::vector<CZR_UndoAction*> m_actions;
    int32_t m_position = 0;
    bool m_flag = false;
    bool m_redoAllowed = false;
    // The action whose Undo or Redo is running.
    CZR_UndoAction* m_running = nullptr;
};
