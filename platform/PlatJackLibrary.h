#pragma once
// The JACK client library, opened at run time so that the program runs where none is installed.
// Each user keeps a table of the calls it needs and fills it through loadJackLibrary.

#include <dlfcn.h>
#include <type_traits>

namespace plat {

// Opens the library into library (once) and has bindAll bind each call through the binder it is
// handed, bind(slot, "jack_name"); all or none: when one is missing the library is closed again.
template <class BindAll> bool loadJackLibrary(void*& library, BindAll bindAll) {
    if (library) return true;
    library = dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    bool ok = true;
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        ok = ok && function;
    };
    bindAll(bind);
    if (!ok) {
        dlclose(library);
        library = nullptr;
    }
    return ok;
}

} // namespace plat
