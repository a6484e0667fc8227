/*
 * Moves one position through a list of owned actions: undoing steps back and runs the action just
 * passed, redoing runs the action at the position and then steps forward. The running action is
 * remembered, so calls to undo, redo or record made from inside it are turned away. Redo stays
 * closed until an undo has run, and recording closes it again.
 */
#include "core/UndoManager.h"

#include <algorithm>

CZR_UndoManager::~CZR_UndoManager()
{
    CZR_UndoManager::Clear();
}

void CZR_UndoManager::Clear()
{
    std::vector<CZR_UndoAction*> actions;
    // Emptied first, so an action's destructor that asks the manager finds none held.
    actions.swap(m_actions);
    for (CZR_UndoAction* action : actions)
        delete action;
    m_position = 0;
    m_flag = false;
    m_redoAllowed = false;
    m_state = kIdle;
}

bool CZR_UndoManager::Push(CZR_UndoAction* action)
{
    if (!action)
        return false;
    if (std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end())
        return false;
    if (m_running) {
        // The running action must outlive its own Undo or Redo, and the list must not change
        // under it: a step recorded now would be lost anyway, so it goes at once.
        delete action;
        return false;
    }
    while (static_cast<int32_t>(m_actions.size()) > m_position) {
        delete m_actions.back();
        m_actions.pop_back();
    }
    m_actions.push_back(action);
    action->FreeItems();
    // A limit of 0 or less drops the new action too, so false is returned although it was taken
    // and deleted. With limit 3 and A, B, C held, pushing D deletes A and leaves the position at
    // 3.
    while (static_cast<int32_t>(m_actions.size()) > std::max<int32_t>(m_limit, 0)) {
        delete m_actions.front();
        m_actions.erase(m_actions.begin());
    }
    m_position = static_cast<int32_t>(m_actions.size());
    m_flag = false;
    m_redoAllowed = false;
    return !m_actions.empty() && m_actions.back() == action;
}

void CZR_UndoManager::Undo()
{
    if (m_running)
        return;
    if (m_position > 0 && static_cast<size_t>(m_position) <= m_actions.size()) {
        --m_position;
        m_state = kUndoing;
        m_running = m_actions[static_cast<size_t>(m_position)];
        m_running->Undo();
        m_running = nullptr;
        m_redoAllowed = true;
    }
    m_state = kIdle;
}

void CZR_UndoManager::Redo()
{
    if (m_running)
        return;
    if (m_position >= 0 && static_cast<size_t>(m_position) < m_actions.size() && m_redoAllowed) {
        m_state = kRedoing;
        m_running = m_actions[static_cast<size_t>(m_position)];
        m_running->Redo();
        m_running = nullptr;
        ++m_position;
    }
    m_state = kIdle;
}
