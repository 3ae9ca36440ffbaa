#pragma once

#include "framework/attributes/FAttributes.h"

#include <vector>

// A counted test object with a key, an optional peer (retained) and its attribute and archive
// forms, so that tests see exactly how many references each operation adds and releases and
// whether anything is left alive.
class AttrCounted : public CmObject {
    CM_DECLARE_CLASS(AttrCounted, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(AttrCounted)
public:
    explicit AttrCounted(int32 k = 0) : key(k) { live++; }
    // Clones do not take the peer.
    AttrCounted(const AttrCounted& other) : CmObject(other), key(other.key) { live++; }
    ~AttrCounted() override;

    // "key", and "peer" (borrowed) when there is one; with makeChild also "child", a new object
    // stored owned. False when refuseStore is set.
    bool storeAttributes(FAttributes& attributes) override;
    // "key" and "peer" (a retained object or none); false when refuseLoad is set.
    bool loadAttributes(FAttributes& attributes) override;
    // The key as int32.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;

    void setPeer(AttrCounted* other);

    int32 key;
    AttrCounted* peer = nullptr;
    bool refuseStore = false;
    bool refuseLoad = false;
    bool makeChild = false;
    int32 loads = 0;

    static int live;
};

using Bytes = std::vector<uint8>;
