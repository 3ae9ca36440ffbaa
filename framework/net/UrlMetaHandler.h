#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmLinkedList;
class FUrl;
class FUrlHandler;

// One entry of the protocol registry: a protocol, its default port and the factory that makes
// the protocol's handler for a URL. Entries are added by FUrl::registerProtocol at start-up and
// stay until the process ends.
class UrlMetaHandler : public CmObject {
    CM_DECLARE_CLASS(UrlMetaHandler, CmObject)
    CM_DECLARE_CLONE(UrlMetaHandler)
public:
    // A new handler bound to the URL, or null when the protocol cannot serve it.
    using Factory = FUrlHandler* (*)(FUrl* url);

    UrlMetaHandler(const char* protocol, uint16 defaultPort, Factory factory)
        : protocol(protocol), defaultPort(defaultPort), factory(factory) {}

    const FString& getProtocol() const { return protocol; }
    uint16 getDefaultPort() const { return defaultPort; }
    Factory getFactory() const { return factory; }
    // The factory's handler for the URL; null without a factory.
    FUrlHandler* createHandler(FUrl* url) const { return factory ? factory(url) : nullptr; }
    // The protocol equals the text in the default comparison mode.
    bool matches(const FTypes::String& text) const { return protocol.compare(text, 0) == 0; }

    // The process-wide registry, in registration order; it owns its entries. Filled before other
    // threads run and only read afterwards.
    static CmLinkedList& getRegistry();

private:
    FString protocol;
    uint16 defaultPort;
    Factory factory;
};
