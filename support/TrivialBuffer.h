// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

// A growable array of trivially copyable values kept with malloc/realloc. Large blocks grow in
// place or by remapping their pages, so a store of hundreds of megabytes does not need room for
// two copies of itself each time it grows.
template <class T> class TrivialBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TrivialBuffer() = default;
    TrivialBuffer(const TrivialBuffer& other) {
        if (other.m_size == 0)
            return;
        reallocate(other.m_size);
        std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
        m_size = other.m_size;
    }
    TrivialBuffer(TrivialBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    TrivialBuffer& operator=(const TrivialBuffer& other) {
        if (this != &other) {
            TrivialBuffer copy(other);
            swap(copy);
        }
        return *this;
    }
    TrivialBuffer& operator=(TrivialBuffer&& other) noexcept {
        TrivialBuffer moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~TrivialBuffer() { std::free(m_data); }

    void swap(TrivialBuffer& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    // Makes room for `extra` more values without changing the size. Throws std::bad_alloc.
    void reserveExtra(std::size_t extra) {
        if (extra <= m_capacity - m_size)
            return;
        if (extra > maxCount() - m_size)
            throw std::bad_alloc();
        const std::size_t needed = m_size + extra;
        std::size_t next = m_capacity + m_capacity / 2;
        if (next < needed || next > maxCount())
            next = needed;
        if (next < 64)
            next = 64;
        reallocate(next);
    }

    // Extends the size by `count` and returns the first new (uninitialised) value.
    T* grow(std::size_t count) {
        reserveExtra(count);
        T* first = m_data + m_size;
        m_size += count;
        return first;
    }
    // Appends one value; the caller has made room with reserveExtra, so this cannot fail.
    void pushReserved(const T& value) { m_data[m_size++] = value; }

    // Takes the first `size` values of the capacity as the contents, however they were written
    // (into the room past data() + size()). `size` <= capacity().
    void setSize(std::size_t size) { m_size = size; }

    void truncate(std::size_t size) {
        if (size < m_size)
            m_size = size;
    }
    // Removes `count` values from `first` on; the later ones move down.
    void erase(std::size_t first, std::size_t count) {
        if (count == 0)
            return;
        const std::size_t tail = m_size - first - count;
        if (tail != 0)
            std::memmove(m_data + first, m_data + first + count, tail * sizeof(T));
        m_size -= count;
    }
    // Gives the memory back.
    void release() {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

private:
    static constexpr std::size_t maxCount() {
        return std::numeric_limits<std::ptrdiff_t>::max() / sizeof(T);
    }
    void reallocate(std::size_t capacity) {
        void* p = std::realloc(m_data, capacity * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<T*>(p);
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
