#pragma once

#include "framework/ui/application/IHostApplication.h"

// Identity and order of two component objects; one static instance that counts nothing.
class UComparer : public IComparer {
public:
    static UComparer& get();

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    // 0 for the same object (two nulls included), else 1.
    int32 isSameObject(FUnknown* a, FUnknown* b) override;
    // a's order against b into out: 0, or 2 for a null out or an argument that is no object.
    int32 compare(FUnknown* a, FUnknown* b, int32* out) override;

private:
    UComparer() = default;
    ~UComparer() = default;
};
