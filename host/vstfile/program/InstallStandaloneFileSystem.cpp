// Built into the standalone program and the ReWire device only: their file layer is the
// standalone one from the start.
#include "host/vstfile/VstStandaloneFileSystem.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    VstStandaloneFileSystem::install();
    return true;
}();

} // namespace
