#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

// Two pages whose addresses differ in exactly one bit, the lowest free one from lowestBit up, so
// that objects placed at the same offset in each agree in every other address bit. Not valid
// when the system grants no such pair.
class FarApartPages {
public:
    explicit FarApartPages(int lowestBit) : size(std::size_t(sysconf(_SC_PAGESIZE))) {
        void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) return;
        pages[0] = base;
        for (int candidate = lowestBit; candidate <= 46 && !pages[1]; ++candidate) {
            auto* wanted =
                reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(base) ^ (std::uintptr_t(1) << candidate));
            void* got =
                mmap(wanted, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (got == wanted) {
                pages[1] = got;
                differingBit = candidate;
            } else if (got != MAP_FAILED) {
                munmap(got, size);
            }
        }
    }
    ~FarApartPages() {
        for (void* page : pages)
            if (page) munmap(page, size);
    }
    FarApartPages(const FarApartPages&) = delete;
    FarApartPages& operator=(const FarApartPages&) = delete;

    bool valid() const { return pages[1] != nullptr; }
    void* page(int index) const { return pages[index]; }
    int bit() const { return differingBit; }

private:
    std::size_t size;
    void* pages[2] = {nullptr, nullptr};
    int differingBit = -1;
};
