#include "framework/net/NUrlMsgHandler.h"

#include "framework/foundation/FInitializer.h"
#include "framework/net/FUrl.h"
#include "framework/net/NStream.h"

#include <atomic>

namespace {

std::atomic<bool> registered{false};

FInitializer messageHandlerInitializer(NUrlMsgHandler::registerProtocol, "NUrlMsgHandler", nullptr);

constexpr int32 kTcp = 6;

} // namespace

NUrlMsgHandler::NUrlMsgHandler(FUrl* url) : FUrlHandler(url) {
    setStream(new NStream);
}

bool NUrlMsgHandler::registerProtocol() {
    if (registered.exchange(true)) return true;
    return FUrl::registerProtocol("mvmp", kDefaultPort, create);
}

FUrlHandler* NUrlMsgHandler::create(FUrl* url) {
    return url ? new NUrlMsgHandler(url) : nullptr;
}

NStream* NUrlMsgHandler::getNetStream() const {
    return static_cast<NStream*>(stream);
}

bool NUrlMsgHandler::open() {
    if (!url || !stream) return false;
    if (url->getPort() == 0) url->setPort(kDefaultPort);
    return getNetStream()->connect(url->getHost().str(), url->getPort(), kTcp);
}

bool NUrlMsgHandler::close() {
    return stream && getNetStream()->close();
}

void NUrlMsgHandler::abort() {
    if (stream) getNetStream()->shutdown();
}
