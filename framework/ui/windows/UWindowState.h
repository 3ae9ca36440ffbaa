#pragma once

#include "framework/files/FMemoryStream.h"
#include "framework/object/FString.h"

class FAttributes;
class URect;
class UWindow;
class UWindowFactory;

// The stored state of one window: the identifier of the factory that can make it again and what
// the window stored about itself.
class UWindowState : public CmObject {
    CM_DECLARE_CLASS(UWindowState, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    // Bytes of a state from the older binary form are refused from this count on.
    static constexpr int32 kMaxLegacyBytes = 0x100000;

    explicit UWindowState(const char* factoryId = nullptr);
    // The identifier and a clone of the attributes; no legacy bytes.
    UWindowState(const UWindowState& other);
    UWindowState& operator=(const UWindowState&) = delete;
    ~UWindowState() override;
    CmObject* clone() const override { return new UWindowState(*this); }

    const FString& getFactoryID() const { return factoryId; }
    FAttributes* getStateAttributes() const { return attributes; }
    const FMemoryStream& getLegacyBytes() const { return legacyBytes; }
    // The byte-order flag of the record the legacy bytes came from becomes their swap flag.
    void setLegacyByteOrder(int16 swapped) { legacyBytes.swap = swapped ? 1 : 0; }

    // Empties (or makes) the attributes and lets the factory store the window into them.
    bool capture(UWindowFactory* factory, UWindow* window, int32 context);
    // The window's rectangle from "Position" and "Size" (10 x 10 without size); false without
    // attributes, for a minimized window or without position.
    bool getWindowRect(URect& out, FString& name) const;

    bool storeAttributes(FAttributes& target) override;
    bool loadAttributes(FAttributes& source) override;
    // The older binary form: identifier, a byte count below 1 MiB and the bytes.
    bool read(FArchive& archive) override;

private:
    FString factoryId;
    FMemoryStream legacyBytes;
    FAttributes* attributes = nullptr;
};
