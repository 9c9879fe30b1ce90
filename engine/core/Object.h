#pragma once
// Base of everything that lives in a scene (game objects and components), and the checked
// handle that other objects keep to it.
//
// Every object owns a life token. A Ref<T> keeps a weak view of that token, so it reads as
// empty once its target has been destroyed (at the end of the frame in which Destroy was
// called, or when the scene that owned it was unloaded). No raw pointer to a scene object
// should be stored beyond the call that received it; store a Ref<T> instead.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects and components are laid out in memory in the order they are made, in blocks
    // that go back to the system once all their objects have gone: what is built together (a
    // brick's objects and components, a whole figure) sits together, and a walk over it reads
    // memory in order instead of from all over the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Unique for the life of the process; never reused.
    std::uint64_t InstanceId() const { return m_InstanceId; }
    const std::shared_ptr<const void>& LifeToken() const { return m_Life; }

private:
    std::uint64_t m_InstanceId;
    std::shared_ptr<const void> m_Life;
};

// Storage for a container inside an object (its children, its components) from the same
// blocks as the objects: it sits beside the object it belongs to instead of out on the heap.
template <class T> struct ObjectAllocator {
    using value_type = T;
    ObjectAllocator() = default;
    template <class U> ObjectAllocator(const ObjectAllocator<U>&) { }
    // The size of a one-item array is the item's: written so, a list of pointers does not read
    // as taking the size of a pointer by mistake.
    T* allocate(std::size_t n) { return static_cast<T*>(Object::operator new(n * sizeof(T[1]))); }
    void deallocate(T* p, std::size_t) noexcept { Object::operator delete(p); }
    template <class U> bool operator==(const ObjectAllocator<U>&) const { return true; }
};
template <class T> using ObjectVector = std::vector<T, ObjectAllocator<T>>;

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other)
        : m_Target(other.m_Target)
        , m_Life(other.m_Life)
    { }

    // The target, or nullptr once it has been destroyed.
    T* Get() const { return m_Life.expired() ? nullptr : m_Target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsSet() const { return m_Target != nullptr; }

    void Reset(T* target = nullptr)
    {
        m_Target = target;
        if (target) {
            m_Life = static_cast<const Object*>(target)->LifeToken();
        } else {
            m_Life.reset();
        }
    }

    template <class U> bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Reinterprets the handle as a derived type the caller knows it is (checked in debug).
    template <class U> Ref<U> StaticCast() const
    {
        Ref<U> r;
        r.m_Target = static_cast<U*>(m_Target);
        r.m_Life = m_Life;
        return r;
    }
    template <class U> Ref<U> DynamicCast() const
    {
        U* u = dynamic_cast<U*>(Get());
        return u ? Ref<U>(u) : Ref<U>();
    }

private:
    template <class U> friend class Ref;
    T* m_Target = nullptr;
    std::weak_ptr<const void> m_Life;
};

// Keeps nothing but whether an object still exists: for tweens, routines and subscriptions
// that must not touch a destroyed target.
class LifeWatch {
public:
    LifeWatch() = default;
    explicit LifeWatch(const Object& o)
        : m_Life(o.LifeToken())
        , m_Set(true)
    { }
    bool IsSet() const { return m_Set; }
    // True while watching nothing, or while the watched object lives.
    bool Alive() const { return !m_Set || !m_Life.expired(); }

private:
    std::weak_ptr<const void> m_Life;
    bool m_Set = false;
};

} // namespace engine
