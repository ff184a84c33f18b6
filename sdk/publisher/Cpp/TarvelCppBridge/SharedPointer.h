#pragma once

#include <cstddef>
#include <utility>

namespace Qo::Tarvel {

// Drops one reference from a count; true (and the count freed) when it was
// the last.
bool DropSharedReference(long* count);

// The SDK's own shared holder: the object, a separately allocated count and a
// deleter called with the object when the last copy goes. The count is a
// plain integer: a holder and its copies are used from one thread at a time.
template <class T>
class SharedPointer {
public:
    using Deleter = void (*)(T*);

    SharedPointer() = default;
    SharedPointer(T* object, Deleter deleter) : m_object(object), m_count(new long(1)), m_deleter(deleter) {}
    SharedPointer(const SharedPointer& other) : m_object(other.m_object), m_count(other.m_count), m_deleter(other.m_deleter) {
        if (m_count)
            ++*m_count;
    }
    SharedPointer& operator=(SharedPointer other) {
        swap(other);
        return *this;
    }
    ~SharedPointer() { release(); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    long useCount() const { return m_count ? *m_count : 0; }

private:
    void swap(SharedPointer& other) {
        std::swap(m_object, other.m_object);
        std::swap(m_count, other.m_count);
        std::swap(m_deleter, other.m_deleter);
    }
    void release() {
        long* count = std::exchange(m_count, nullptr);
        if (count && DropSharedReference(count) && m_deleter)
            m_deleter(m_object);
    }

    T* m_object = nullptr;
    long* m_count = nullptr;
    Deleter m_deleter = nullptr;
};

// Drops the platform reference a bridge holder keeps and deletes the holder.
template <class T>
void defaultDeleter(T* holder) {
    if (holder) {
        holder->reference.reset();
        delete holder;
    }
}

// A view of bytes owned elsewhere: valid only while the owner lives.
struct TarvelCppData {
    const unsigned char* bytes = nullptr;
    size_t length = 0;
};

} // namespace Qo::Tarvel
