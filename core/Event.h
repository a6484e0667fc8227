#pragma once
// TZR_Event: how controls, dialogs, menus, requests and image filters tell their owners that
// something happened. The owner subscribes handlers; the notifier fires the event with one
// argument of type T.
//
// Handlers run in the order they were subscribed. A handler may subscribe more handlers or clear
// all of them while the event is firing: handlers added then first run at the next Fire, handlers
// cleared then are not called any more, and a record is freed only once no call of it is running.
// A handler may even destroy the object that owns the event; Fire then stops at once.
//
// A Fire from inside one of the event's own handlers is dropped, not queued, so an event can never
// recurse into itself. User-interface thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <typename T> class TZR_Event {
public:
    using Callback = std::function<void(T)>;

    // One subscription.
    struct Handler {
        Callback call;
        bool cleared = false;
    };

    TZR_Event() = default;
    TZR_Event(const TZR_Event&) = delete;
    TZR_Event& operator=(const TZR_Event&) = delete;
    virtual ~TZR_Event()
    {
        ClearHandlers();
        *m_alive = false;
    }

    // A free function, any callable, or an object with one of its member functions. Subscribing
    // the same function twice makes two handlers, and it runs twice per Fire. A null callable is
    // ignored.
    void Subscribe(Callback callback)
    {
        if (!callback)
            return;
        auto handler = std::make_shared<Handler>();
        handler->call = std::move(callback);
        m_handlers.push_back(std::move(handler));
    }
    template <typename Object, typename Result> void Subscribe(Object* object, Result (Object::*member)(T))
    {
        if (!object || !member)
            return;
        Subscribe([object, member](T argument) { (object->*member)(static_cast<T>(argument)); });
    }

    // Calls every handler with the argument. False, calling nothing, when the event is firing
    // already, is disabled, or has no handlers.
    bool Fire(T argument)
    {
        if (m_firing || !m_enabled || m_handlers.empty())
            return false;
        m_firing = true;
        // The walk runs over a copy, so handlers may change the list; the alive flag tells whether
        // the event itself outlived a handler.
        std::shared_ptr<bool> alive = m_alive;
        const std::vector<std::shared_ptr<Handler>> walk = m_handlers;
        for (const std::shared_ptr<Handler>& handler : walk) {
            if (handler->cleared)
                continue;
            handler->call(argument);
            if (!*alive)
                return true;
        }
        m_firing = false;
        return true;
    }

    void ClearHandlers()
    {
        for (const std::shared_ptr<Handler>& handler : m_handlers)
            handler->cleared = true;
        m_handlers.clear();
    }

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool IsFiring() const { return m_firing; }
    size_t GetHandlerCount() const { return m_handlers.size(); }

private:
    bool m_firing = false;
    bool m_enabled = true;
    std::vector<std::shared_ptr<Handler>> m_handlers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
