#include "framework/files/FArchive.h"

#include "framework/files/FStream.h"

#include <vector>

namespace {

std::vector<FArchive::Callback>& callbacks() {
    static std::vector<FArchive::Callback> list;
    return list;
}

} // namespace

int32 FArchive::getStatus() {
    if (status == kStatusOk && stream && !stream->isValid()) status = kStreamInvalid;
    return status;
}

void FArchive::addCallback(Callback callback) {
    if (callback) callbacks().push_back(callback);
}

void FArchive::runCallbacks() {
    // By index: a callback may add further callbacks.
    auto& list = callbacks();
    for (size_t i = 0; i < list.size(); i++)
        list[i]();
}
