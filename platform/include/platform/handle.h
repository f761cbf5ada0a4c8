// Weak handles: references between objects and components that read as gone once the target is
// freed, instead of dangling.
#pragma once

#include <cstddef>
#include <memory>

namespace rt {

/// A weak reference to an Object or a Component (or a subtype). Empty and freed targets compare
/// equal to nullptr; a target whose destroy is still pending reads as present until the frame ends.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) m_ptr = std::static_pointer_cast<T>(target->sharedSelf());
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return m_ptr.expired() ? nullptr : m_ptr.lock().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { m_ptr.reset(); }

private:
    std::weak_ptr<T> m_ptr;
};

}  // namespace rt
