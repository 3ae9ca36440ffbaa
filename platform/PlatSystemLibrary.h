#pragma once
// A system library opened at run time, by its soname through the system's search paths: for what
// most runs never use or where none may be installed. Each user keeps a table of the calls it
// needs and fills it through loadSystemLibrary.

#include <dlfcn.h>
#include <type_traits>

namespace plat {

// Opens the library into library (once) and has bindAll bind each call through the binder it is
// handed, bind(slot, "name"); all or none: when one is missing the library is closed again.
template <class BindAll> bool loadSystemLibrary(const char* soname, void*& library, BindAll bindAll) {
    if (library) return true;
    library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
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
