/*
 * Implements a test object whose live count and peer reference make ownership mistakes visible.
 */
#include "framework/attributes/tests/AttrCounted.h"

#include "framework/files/FStream.h"

CM_IMPLEMENT_CLASS(AttrCounted, CmObject, 0)

int AttrCounted::live = 0;

AttrCounted::~AttrCounted() {
    live--;
    releaseObject(peer);
}

void AttrCounted::setPeer(AttrCounted* other) {
    if (other) other->incRef();
    releaseObject(peer);
    peer = other;
}

bool AttrCounted::storeAttributes(FAttributes& attributes) {
    attributes.setInt("key", key);
    // Flag 0 stores the peer borrowed, while flag 1 below hands over the new child's only
    // reference; key 5 gives a child with key 1005.
    if (peer) attributes.setObject("peer", peer, 0);
    if (makeChild) attributes.setObject("child", new AttrCounted(key + 1000), 1);
    // A refusal comes after the values were set, so they remain in attributes.
    return !refuseStore;
}

bool AttrCounted::loadAttributes(FAttributes& attributes) {
    loads++;
    key = int32(attributes.getInt("key"));
    CmObject* other = attributes.getObject("peer", "AttrCounted");
    releaseObject(peer);
    // getObject answered a retained object, so the peer takes that reference over without another
    // incRef.
    peer = static_cast<AttrCounted*>(other);
    return !refuseLoad;
}

bool AttrCounted::read(FArchive& archive) {
    return archive.getStream() && archive.getStream()->readInt32(&key);
}

bool AttrCounted::write(FArchive& archive) {
    return archive.getStream() && archive.getStream()->writeInt32(key);
}
