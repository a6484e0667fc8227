/*
 * Links objects into a list owned by the heap current on this thread, so that those still alive
 * can be found and emptied even when they refer to each other. Scope sets that heap and restores
 * the previous one, so scopes must end in reverse order. With no current heap, nodes stay
 * unlinked.
 */
#include "postscript/PostscriptVM_Heap.h"

#include "postscript/PostscriptVM_Object.h"

namespace {
thread_local PsHeap* t_currentHeap = nullptr;
}

void PsHeapNode::Attach(CZR_PostscriptVM_Object* owner)
{
    PsHeap* heap = PsHeap::Current();
    if (!heap || m_heap)
        return;
    m_heap = heap;
    m_owner = owner;
    m_prev = &heap->m_head;
    m_next = heap->m_head.m_next;
    if (m_next)
        m_next->m_prev = this;
    heap->m_head.m_next = this;
    ++heap->m_count;
}

void PsHeapNode::Detach()
{
    if (!m_heap)
        return;
    m_prev->m_next = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    --m_heap->m_count;
    m_heap = nullptr;
    m_prev = m_next = nullptr;
}

PsHeap::PsHeap(size_t budget) : m_account(std::make_shared<PsHeapAccount>())
{
    m_account->budget = budget;
}

PsHeap::~PsHeap()
{
    // Nodes may outlive the heap; unlinking clears their m_heap, so a later Detach returns early.
    while (m_head.m_next)
        m_head.m_next->Detach();
}

PsHeap* PsHeap::Current()
{
    return t_currentHeap;
}

std::shared_ptr<PsHeapAccount> PsHeap::CurrentAccount()
{
    return t_currentHeap ? t_currentHeap->m_account : nullptr;
}

PsHeap::Scope::Scope(PsHeap& heap) : m_previous(t_currentHeap)
{
    t_currentHeap = &heap;
}

PsHeap::Scope::~Scope()
{
    t_currentHeap = m_previous;
}

void PsHeap::BreakCycles()
{
    // Hold every survivor first, so that emptying one cannot free another under our feet.
    std::vector<PsObjectRef> survivors;
    survivors.reserve(m_count);
    for (PsHeapNode* node = m_head.m_next; node; node = node->m_next)
        survivors.push_back(PsObjectRef::Share(node->m_owner));
    // With the nodes unlinked first, a Detach during the release does nothing.
    while (m_head.m_next)
        m_head.m_next->Detach();
    for (PsObjectRef& survivor : survivors)
        survivor->ReleaseContents();
    survivors.clear();
}
