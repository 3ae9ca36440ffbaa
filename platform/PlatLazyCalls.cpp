// The system's graphics, audio and database libraries, opened at their first call instead of
// when the module is loaded: a host that loads the instrument and never opens its editor, scans
// content or plays through ALSA maps none of them. Each listed function is a small entry of this
// object that jumps through its slot; a slot first holds a stub that opens the library, binds every
// listed call of it at once and jumps on. The entries take no frame and touch no argument register,
// so they suit any signature, variadic ones too.
//
// This file includes none of the libraries' headers: the entries carry the functions' names.

#include "platform/PlatLazyCalls.h"

#include "platform/PlatSystemLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <mutex>

namespace {

enum LibraryId {
#define PLAT_LAZY_LIBRARY(id, soname) kLibrary_##id,
#define PLAT_LAZY_CALL(id, function)
#include "platform/PlatLazyCalls.inc"
#undef PLAT_LAZY_LIBRARY
#undef PLAT_LAZY_CALL
    kLibraryCount
};

struct Library {
    const char* soname;
    void* handle;
};

Library libraries[kLibraryCount] = {
#define PLAT_LAZY_LIBRARY(id, soname) {soname, nullptr},
#define PLAT_LAZY_CALL(id, function)
#include "platform/PlatLazyCalls.inc"
#undef PLAT_LAZY_LIBRARY
#undef PLAT_LAZY_CALL
};

} // namespace

// Each call's slot, first pointing at its stub; the entries read them, the binder writes them.
extern "C" {
#define PLAT_LAZY_LIBRARY(id, soname)
#define PLAT_LAZY_CALL(id, function)                                                                                   \
    void plat_lazy_stub_##function();                                                                                  \
    void* plat_lazy_slot_##function = reinterpret_cast<void*>(&plat_lazy_stub_##function);
#include "platform/PlatLazyCalls.inc"
#undef PLAT_LAZY_LIBRARY
#undef PLAT_LAZY_CALL
}

namespace {

struct Call {
    LibraryId library;
    const char* name;
    void** slot;
};

const Call calls[] = {
#define PLAT_LAZY_LIBRARY(id, soname)
#define PLAT_LAZY_CALL(id, function) {kLibrary_##id, #function, &plat_lazy_slot_##function},
#include "platform/PlatLazyCalls.inc"
#undef PLAT_LAZY_LIBRARY
#undef PLAT_LAZY_CALL
};

std::mutex& bindingLock() {
    static std::mutex lock;
    return lock;
}

// All or none, through the system library loader. The slots are set only once every call is
// found: other threads may be jumping through them.
bool bindLibrary(Library& library, LibraryId id) {
    if (library.handle) return true;
    void* found[std::size(calls)] = {};
    const bool ok = plat::loadSystemLibrary(library.soname, library.handle, [&](auto& bind) {
        for (size_t i = 0; i < std::size(calls); i++)
            if (calls[i].library == id) bind(found[i], calls[i].name);
    });
    if (!ok) return false;
    for (size_t i = 0; i < std::size(calls); i++)
        if (calls[i].library == id) __atomic_store_n(calls[i].slot, found[i], __ATOMIC_RELEASE);
    return true;
}

int32_t libraryIndex(const char* soname) {
    for (int32_t i = 0; i < kLibraryCount; i++)
        if (std::strcmp(libraries[i].soname, soname) == 0) return i;
    return -1;
}

} // namespace

// The stubs' common path: binds the library of the call whose slot it is handed and returns the
// function to jump to. A library that cannot be opened at a call that has no way to fail ends the
// process with its name: the instrument's installation lacks one of its packages.
extern "C" __attribute__((used)) void* plat_lazy_bind(void** slot) {
    for (const Call& call : calls) {
        if (call.slot != slot) continue;
        std::lock_guard<std::mutex> hold(bindingLock());
        Library& library = libraries[call.library];
        if (!bindLibrary(library, call.library)) {
            const char* error = dlerror();
            std::fprintf(stderr, "cannot load the system library %s: %s\n", library.soname,
                         error ? error : "a listed function is missing");
            std::abort();
        }
        return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    }
    std::abort();
}

#if defined(__SANITIZE_ADDRESS__)
#define PLAT_LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAT_LEAKS_CHECKED 1
#endif
#endif
#ifdef PLAT_LEAKS_CHECKED
// The leak checker misreads the thread-local blocks of libraries opened after start-up (libjpeg's,
// libasound's and pixman's are) and crashes scanning them at exit; it leaves them unscanned. Read
// by the sanitizer runtime in the programs and tests built with it.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace plat {

bool loadLazyLibrary(const char* soname) {
    const int32_t index = libraryIndex(soname);
    if (index < 0) return false;
    std::lock_guard<std::mutex> hold(bindingLock());
    return bindLibrary(libraries[index], LibraryId(index));
}

bool isLazyLibraryLoaded(const char* soname) {
    const int32_t index = libraryIndex(soname);
    if (index < 0) return false;
    std::lock_guard<std::mutex> hold(bindingLock());
    return libraries[index].handle != nullptr;
}

} // namespace plat

// The entries and stubs. An entry is hidden, so the module's own calls bind to it and never to a
// host's copy of the library; it jumps through its slot. A stub hands its slot to plat_lazy_enter,
// which keeps every argument register (and %al of a variadic call) across the binding.
#define PLAT_LAZY_LIBRARY(id, soname)
#define PLAT_LAZY_CALL(id, function)                                                                                   \
    asm(".text\n"                                                                                                      \
        ".p2align 4\n"                                                                                                 \
        ".globl " #function "\n"                                                                                       \
        ".hidden " #function "\n"                                                                                      \
        ".type " #function ", @function\n" #function ":\n"                                                             \
        "  endbr64\n"                                                                                                  \
        "  jmp *plat_lazy_slot_" #function "(%rip)\n"                                                                  \
        ".size " #function ", .-" #function "\n"                                                                       \
        ".globl plat_lazy_stub_" #function "\n"                                                                        \
        ".hidden plat_lazy_stub_" #function "\n"                                                                       \
        ".type plat_lazy_stub_" #function ", @function\n"                                                              \
        "plat_lazy_stub_" #function ":\n"                                                                              \
        "  endbr64\n"                                                                                                  \
        "  leaq plat_lazy_slot_" #function "(%rip), %r11\n"                                                            \
        "  jmp plat_lazy_enter\n"                                                                                      \
        ".size plat_lazy_stub_" #function ", .-plat_lazy_stub_" #function "\n");
#include "platform/PlatLazyCalls.inc"
#undef PLAT_LAZY_LIBRARY
#undef PLAT_LAZY_CALL

// Entered by a jump from a stub, so the stack is as the caller's call left it (8 past a 16-byte
// boundary); the frame keeps it aligned for the call into C++.
asm(".text\n"
    ".p2align 4\n"
    ".type plat_lazy_enter, @function\n"
    "plat_lazy_enter:\n"
    "  pushq %rbp\n"
    "  movq %rsp, %rbp\n"
    "  subq $192, %rsp\n"
    "  movq %rdi, 0(%rsp)\n"
    "  movq %rsi, 8(%rsp)\n"
    "  movq %rdx, 16(%rsp)\n"
    "  movq %rcx, 24(%rsp)\n"
    "  movq %r8, 32(%rsp)\n"
    "  movq %r9, 40(%rsp)\n"
    "  movq %rax, 48(%rsp)\n"
    "  movq %r10, 56(%rsp)\n"
    "  movaps %xmm0, 64(%rsp)\n"
    "  movaps %xmm1, 80(%rsp)\n"
    "  movaps %xmm2, 96(%rsp)\n"
    "  movaps %xmm3, 112(%rsp)\n"
    "  movaps %xmm4, 128(%rsp)\n"
    "  movaps %xmm5, 144(%rsp)\n"
    "  movaps %xmm6, 160(%rsp)\n"
    "  movaps %xmm7, 176(%rsp)\n"
    "  movq %r11, %rdi\n"
    "  call plat_lazy_bind\n"
    "  movq %rax, %r11\n"
    "  movq 0(%rsp), %rdi\n"
    "  movq 8(%rsp), %rsi\n"
    "  movq 16(%rsp), %rdx\n"
    "  movq 24(%rsp), %rcx\n"
    "  movq 32(%rsp), %r8\n"
    "  movq 40(%rsp), %r9\n"
    "  movq 48(%rsp), %rax\n"
    "  movq 56(%rsp), %r10\n"
    "  movaps 64(%rsp), %xmm0\n"
    "  movaps 80(%rsp), %xmm1\n"
    "  movaps 96(%rsp), %xmm2\n"
    "  movaps 112(%rsp), %xmm3\n"
    "  movaps 128(%rsp), %xmm4\n"
    "  movaps 144(%rsp), %xmm5\n"
    "  movaps 160(%rsp), %xmm6\n"
    "  movaps 176(%rsp), %xmm7\n"
    "  leave\n"
    "  jmp *%r11\n"
    ".size plat_lazy_enter, .-plat_lazy_enter\n");
