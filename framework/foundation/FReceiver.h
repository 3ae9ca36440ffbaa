#pragma once

#include "framework/object/CmObject.h"

// A message receiver with a process-unique identifier (from 1000 upwards, given back when it
// goes) and a tag of its creator's choosing. Receivers order by identifier.
class FReceiver : public CmObject {
    CM_DECLARE_CLASS(FReceiver, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    explicit FReceiver(int32 tag = 0);
    ~FReceiver() override;
    FReceiver(const FReceiver&) = delete;
    FReceiver& operator=(const FReceiver&) = delete;

    // Its identifier is its own.
    CmObject* clone() const override { return nullptr; }
    // 0 for the same identifier, +1 when this one's is greater, -1 otherwise.
    int32 compare(const CmObject* other) const override;

    int32 getId() const { return id; }
    int32 getTag() const { return tag; }

    enum : int32 { kIdBase = 1000, kIdGrowth = 128 };

private:
    int32 id;
    int32 tag;
};
