// Small helpers shared by the game: callback lists (delegates) and their guarded notification,
// re-parenting with a reset transform, and get-or-add of a component.
#pragma once

#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace game {

/// A list of listeners called in the order they were added. Two lists are equal when they hold
/// the same listeners in the same order; a listener made from a member function is equal to
/// another made from the same member function on the same object, and a listener made from any
/// other callable is equal only to copies of itself.
template <class... Args>
class Action {
public:
    using Fn = std::function<void(Args...)>;

    Action() = default;
    /// A list with one listener that has no identity of its own beyond its copies.
    Action(Fn fn) {  // NOLINT: implicit on purpose, so a lambda can be passed where an Action goes
        if (!fn) return;
        Listener l;
        l.token = std::make_shared<int>(0);
        l.fn = std::move(fn);
        m_listeners.push_back(std::move(l));
    }

    /// A list with one listener calling `method` on `owner`. When `owner` is a component that has
    /// been freed, the listener does nothing.
    template <class T>
    static Action bind(T* owner, void (T::*method)(Args...)) {
        Action a;
        if (!owner || !method) return a;
        Listener l;
        l.owner = owner;
        l.method.resize(sizeof(method));
        std::memcpy(l.method.data(), &method, sizeof(method));
        l.methodType = std::type_index(typeid(method));
        if constexpr (std::is_base_of_v<rt::Component, T>) {
            std::weak_ptr<rt::Component> weak = owner->sharedSelf();
            l.fn = [weak, owner, method](Args... args) {
                if (weak.expired()) return;
                (owner->*method)(std::forward<Args>(args)...);
            };
        } else {
            l.fn = [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); };
        }
        a.m_listeners.push_back(std::move(l));
        return a;
    }

    bool empty() const { return m_listeners.empty(); }
    explicit operator bool() const { return !empty(); }
    size_t size() const { return m_listeners.size(); }

    /// Adds every listener of `other` after the present ones.
    Action& operator+=(const Action& other) {
        m_listeners.insert(m_listeners.end(), other.m_listeners.begin(), other.m_listeners.end());
        return *this;
    }
    /// Removes the last run of listeners equal to `other`, as delegate removal does.
    Action& operator-=(const Action& other) {
        if (other.empty() || other.size() > size()) return *this;
        for (size_t start = size() - other.size() + 1; start-- > 0;) {
            bool match = true;
            for (size_t k = 0; k < other.size() && match; ++k)
                match = m_listeners[start + k].sameAs(other.m_listeners[k]);
            if (match) {
                m_listeners.erase(m_listeners.begin() + long(start),
                                  m_listeners.begin() + long(start + other.size()));
                break;
            }
        }
        return *this;
    }

    bool operator==(const Action& other) const {
        if (size() != other.size()) return false;
        for (size_t i = 0; i < size(); ++i)
            if (!m_listeners[i].sameAs(other.m_listeners[i])) return false;
        return true;
    }

    /// The listeners' callables in order; MyTools::Notify calls them one by one.
    std::vector<Fn> listeners() const {
        std::vector<Fn> out;
        out.reserve(m_listeners.size());
        for (auto& l : m_listeners) out.push_back(l.fn);
        return out;
    }

private:
    struct Listener {
        // Identity: a shared token for plain callables, or the owner and the member function.
        std::shared_ptr<int> token;
        const void* owner = nullptr;
        std::vector<unsigned char> method;
        std::type_index methodType = typeid(void);
        Fn fn;

        bool sameAs(const Listener& o) const {
            if (token || o.token) return token == o.token;
            return owner == o.owner && methodType == o.methodType && method == o.method;
        }
    };
    std::vector<Listener> m_listeners;
};

/// Static helpers of the game.
class MyTools {
public:
    /// The prefix of the error line logged for a listener that throws.
    static constexpr const char* kNotifyError = "action通知异常-->";

    /// Calls every listener of `action` in order; one that throws is logged and the rest still run.
    static void Notify(const Action<>& action) {
        for (auto& fn : action.listeners()) guard([&] { fn(); });
    }
    template <class T>
    static void Notify(const Action<T>& action, T t) {
        for (auto& fn : action.listeners()) guard([&] { fn(t); });
    }
    template <class T, class T2>
    static void Notify(const Action<T, T2>& action, T t, T2 t2) {
        for (auto& fn : action.listeners()) guard([&] { fn(t, t2); });
    }
    template <class T, class T2, class T3>
    static void Notify(const Action<T, T2, T3>& action, T t, T2 t2, T3 t3) {
        for (auto& fn : action.listeners()) guard([&] { fn(t, t2, t3); });
    }

    /// Makes `self` a child of `parent` with local position and rotation zero and scale one;
    /// with `isFirstChildTrans` it becomes the first child.
    static void SetParent(rt::Object& self, rt::Object& parent, bool isFirstChildTrans);

    /// The object's component of type T, added first when the object has none.
    template <class T>
    static T* GetComponent(rt::Object& object) {
        if (T* c = object.getComponent<T>()) return c;
        return object.addComponent<T>();
    }

private:
    static void guard(const std::function<void()>& call);
};

}  // namespace game
