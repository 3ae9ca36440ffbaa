#include "framework/net/UrlMetaHandler.h"

#include "framework/object/CmLinkedList.h"

namespace {
struct Registry {
    Registry() { list.setOwnership(CmContainer::kOwning); }
    CmLinkedList list;
};
} // namespace

CmLinkedList& UrlMetaHandler::getRegistry() {
    // Made on first use, so registrations from static initialisers find it ready.
    static Registry registry;
    return registry.list;
}
