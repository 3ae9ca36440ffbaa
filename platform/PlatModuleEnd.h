#pragma once

#include <atomic>

namespace plat {

// State that lives as long as the module holding this code: a shared object a host loads and
// unloads, or the program itself. Such state is made on first use and never destroyed by static
// destruction (code of other units may still reach it there); the module's end frees it instead.

// Registers release(context) for the module's end; the last registered runs first.
void atModuleEnd(void (*release)(void*), void* context);
// Runs and forgets every registered release. State used again afterwards is made again.
void runModuleEnd();

// The object in slot, made on first use (from any thread) and deleted at the module's end.
template <class T> T& moduleSingleton(std::atomic<T*>& slot) {
    T* object = slot.load(std::memory_order_acquire);
    if (object) return *object;
    T* made = new T;
    if (!slot.compare_exchange_strong(object, made, std::memory_order_acq_rel)) {
        delete made;
        return *object;
    }
    atModuleEnd([](void* context) { delete static_cast<std::atomic<T*>*>(context)->exchange(nullptr); }, &slot);
    return *made;
}

} // namespace plat
