// Base of the components of which the game keeps exactly one, reached through Instance().
#pragma once

#include <mutex>
#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/world.h"

namespace game {

/// T derives from Singleton<T>. Instance() finds the single T in the scene or creates an object
/// named after T that carries one; once that component has been destroyed it answers nullptr.
template <class T>
class Singleton : public rt::Component {
public:
    /// The single T of `world`, found or created under the per-type lock; nullptr once destroyed.
    static T* Instance(rt::World& world) {
        std::lock_guard<std::recursive_mutex> hold(_lock);
        if (IsDestoried) return nullptr;
        // A remembered instance of another world (tests build many) is not this world's one.
        if (instance && &instance->world() != &world) instance = nullptr;
        if (!instance) instance = world.findComponent<T>();
        if (!instance) {
            rt::Object* o = world.createObject(std::string(T::typeName()));
            T* created = o->addComponent<T>();
            if (!instance) instance = created;
        }
        return instance.get();
    }

    /// Set when the single component has been destroyed; Instance() answers nullptr from then on.
    static bool IsDestoried;

    /// Forgets the instance and the destroyed flag (for a new world).
    static void resetStatics() {
        std::lock_guard<std::recursive_mutex> hold(_lock);
        instance = nullptr;
        IsDestoried = false;
    }

    /// False keeps the object across scene loads. The game runs one long-lived scene, so both
    /// values behave the same; the field is kept for scene data that sets it.
    bool LoadSceneIsDestory = true;

protected:
    void awake() override {
        std::lock_guard<std::recursive_mutex> hold(_lock);
        if (!instance) instance = static_cast<T*>(this);
    }
    void onDestroy() override {
        std::lock_guard<std::recursive_mutex> hold(_lock);
        // Only the single component going away ends the service; a stray duplicate does not.
        T* self = static_cast<T*>(this);
        if (!instance || instance.get() == self) {
            IsDestoried = true;
            instance = nullptr;
        }
    }

private:
    static rt::Ref<T> instance;
    static std::recursive_mutex _lock;
};

template <class T>
bool Singleton<T>::IsDestoried = false;
template <class T>
rt::Ref<T> Singleton<T>::instance;
template <class T>
std::recursive_mutex Singleton<T>::_lock;

}  // namespace game
