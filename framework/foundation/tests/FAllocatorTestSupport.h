#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>

// The address ranges handed out and not yet taken back; adding one that overlaps a live range
// means an allocator gave the same memory out twice.
class LiveRanges {
public:
    // False when the range overlaps a live one (it is not added then).
    bool add(const void* memory, size_t size) {
        const auto start = reinterpret_cast<std::uintptr_t>(memory);
        auto after = ranges.upper_bound(start);
        if (after != ranges.end() && after->first < start + size) return false;
        if (after != ranges.begin()) {
            auto before = std::prev(after);
            if (before->first + before->second > start) return false;
        }
        ranges[start] = size;
        return true;
    }
    void remove(const void* memory) { ranges.erase(reinterpret_cast<std::uintptr_t>(memory)); }
    size_t count() const { return ranges.size(); }

private:
    std::map<std::uintptr_t, size_t> ranges;
};

// Fills memory with a pattern made from a tag, and checks that it is still there.
inline void stamp(void* memory, size_t size, std::uint32_t tag) {
    auto* bytes = static_cast<unsigned char*>(memory);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(tag * 31u + i);
}
inline bool stamped(const void* memory, size_t size, std::uint32_t tag) {
    const auto* bytes = static_cast<const unsigned char*>(memory);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(tag * 31u + i)) return false;
    return true;
}

inline bool alignedTo(const void* memory, size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(memory) % alignment == 0;
}
