#pragma once

#include <atomic>

// A setting one thread writes and others read on their own, with the plain value's syntax: each
// read and write is a whole value (relaxed atomic), and nothing else is ordered by it. For values
// that stand alone, such as a volume the main thread sets and the audio thread reads per block.
template <class T> class VsRelaxed {
public:
    VsRelaxed() = default;
    VsRelaxed(T initial) : value(initial) {}
    VsRelaxed(const VsRelaxed&) = delete;
    VsRelaxed& operator=(const VsRelaxed& other) {
        store(other.load());
        return *this;
    }
    VsRelaxed& operator=(T v) {
        store(v);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T v) { value.store(v, std::memory_order_relaxed); }

private:
    std::atomic<T> value{};
};
