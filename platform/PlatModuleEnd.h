#pragma once

#include <atomic>
#include <memory>

namespace plat {

// State that lives as long as the module holding this code: a shared object a host loads and
// unloads, or the program itself. Such state is made on first use and never destroyed by static
// destruction (code of other units may still reach it there); the module's end frees it instead.

// Registers release(context) for the module's end; the last registered runs first.
void atModuleEnd(void (*release)(void*), void* context);
// Runs and forgets every registered release. State used again afterwards is made again.
void runModuleEnd();

// The object in slot, made by make on first use (from any thread) and given to Dispose (delete
// unless another is named, a release for reference-counted objects) at the module's end.
template <class T, class Make, class Dispose = std::default_delete<T>>
T& moduleSingleton(std::atomic<T*>& slot, Make make, Dispose = {}) {
    T* object = slot.load(std::memory_order_acquire);
    if (object) return *object;
    T* made = make();
    if (!slot.compare_exchange_strong(object, made, std::memory_order_acq_rel)) {
        Dispose{}(made);
        return *object;
    }
    atModuleEnd(
        [](void* context) {
            if (T* gone = static_cast<std::atomic<T*>*>(context)->exchange(nullptr)) Dispose{}(gone);
        },
        &slot);
    return *made;
}
template <class T> T& moduleSingleton(std::atomic<T*>& slot) {
    return moduleSingleton(slot, [] { return new T; });
}

} // namespace plat
