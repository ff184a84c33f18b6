/*
 * Binds an object and one of its member functions into a copyable callable without allocating. The
 * constructor picks the invoke instantiation for the exact class and method type and keeps the
 * method pointer as raw bytes; a call hands both back to that instantiation, which restores the
 * types. The bound object must outlive every call.
 */
#pragma once

#include <cstring>
#include <utility>

namespace Qo::Tarvel {

template <class Signature>
class FastDelegate;

// A bound member function: an object pointer and a member-function pointer,
// both kept as they are (the delegate owns nothing). Empty when both are null.
template <class R, class... Args>
class FastDelegate<R(Args...)> {
public:
    FastDelegate() = default;
    template <class C>
    FastDelegate(C* object, R (C::*method)(Args...)) : m_object(object), m_invoke(&invoke<C, R (C::*)(Args...)>) {
        store(method);
    }
    template <class C>
    FastDelegate(const C* object, R (C::*method)(Args...) const)
        : m_object(const_cast<C*>(object)), m_invoke(&invoke<const C, R (C::*)(Args...) const>) {
        store(method);
    }

    bool empty() const { return m_object == nullptr && m_invoke == nullptr; }
    explicit operator bool() const { return !empty(); }
    // Must not be called while empty: m_invoke is used without a check.
    R operator()(Args... args) const { return m_invoke(m_object, m_method, std::forward<Args>(args)...); }

private:
    struct Any {};
    using Storage = unsigned char[sizeof(void (Any::*)())];

    template <class M>
    void store(M method) {
        // Some ABIs give classes with virtual bases a larger member pointer than Any's; such a
        // method stops the build here instead of overrunning m_method.
        static_assert(sizeof(M) <= sizeof(Storage), "member-function pointer too large");
        std::memcpy(m_method, &method, sizeof method);
    }
    template <class C, class M>
    static R invoke(void* object, const Storage& stored, Args... args) {
        M method;
        std::memcpy(&method, stored, sizeof method);
        return (static_cast<C*>(object)->*method)(std::forward<Args>(args)...);
    }

    void* m_object = nullptr;
    R (*m_invoke)(void*, const Storage&, Args...) = nullptr;
    alignas(void*) Storage m_method = {};
};

} // namespace Qo::Tarvel
