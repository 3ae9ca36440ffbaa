// Reads arbitrary bytes as a LAN messenger datagram (an announcement or a farewell). Names are
// looked up in an empty table, and the messages a datagram posts are dropped unread, so nothing
// reaches the network. Each input meets a messenger of its own, whose rate limits it has not
// spent yet.
#include "framework/foundation/FMessenger.h"
#include "framework/net/NMessenger.h"
#include "platform/PlatResolver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static plat::TableResolver table("FUZZHOST");
    static plat::ScopedResolver scoped(table);
    if (size > size_t(NMessenger::kDatagramSize)) size = size_t(NMessenger::kDatagramSize);
    auto* messenger = new NMessenger;
    messenger->handleAnnouncement(reinterpret_cast<const char*>(data), int32(size), "127.0.0.1");
    if (FMessenger::instance) FMessenger::instance->cancelMessages(messenger, nullptr);
    messenger->release();
    return 0;
}
