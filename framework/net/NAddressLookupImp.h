#pragma once

#include "framework/net/INetAddressLookup.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"

// The host class behind INetAddressLookup: the local host name and the addresses it stands for.
// Where the name only maps to a loopback address (as Debian's 127.0.1.1), the addresses are
// those of the interfaces that are up, loopback ones left out.
class NAddressLookupImp : public CmObject, public INetAddressLookup {
    CM_DECLARE_CLASS(NAddressLookupImp, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    NAddressLookupImp();
    NAddressLookupImp(const NAddressLookupImp&) = delete;
    NAddressLookupImp& operator=(const NAddressLookupImp&) = delete;
    ~NAddressLookupImp() override;
    CmObject* clone() const override { return nullptr; }

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 getLocalAddresses(const char** addresses, const char** hostName) override;

    // Appends the dotted addresses (the list owns them) and sets the host name; false when there
    // is no host name or no address for it.
    static bool collectAddresses(CmLinkedList& list, FTypes::String& hostName);

private:
    CmLinkedList addresses;
    FString hostName;
    bool enabled = true;
};
