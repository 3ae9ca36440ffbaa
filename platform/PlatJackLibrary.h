#pragma once
// The JACK client library, opened at run time so that the program runs where none is installed.
// Each user keeps a table of the calls it needs and fills it through loadJackLibrary.

#include "platform/PlatSystemLibrary.h"

namespace plat {

template <class BindAll> bool loadJackLibrary(void*& library, BindAll bindAll) {
    return loadSystemLibrary("libjack.so.0", library, bindAll);
}

} // namespace plat
