/*
 * Finds the local host name and its IPv4 addresses through the platform's resolver. Static objects
 * register the class's factory and a terminator when the program loads. The lookup itself is
 * static and fills containers of the caller, so it also works without an object, while
 * getLocalAddresses runs it on the object's own members and hands out pointers into them.
 */
#include "framework/net/NAddressLookupImp.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FTerminator.h"
#include "framework/object/CmString.h"
#include "platform/PlatResolver.h"
#include "platform/PlatSocket.h"

#include <algorithm>
#include <string>
#include <vector>

CM_IMPLEMENT_CLASS(NAddressLookupImp, CmObject, 0)

namespace {

FUnknown* createLookup() {
    return static_cast<INetAddressLookup*>(new NAddressLookupImp);
}

struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(INetAddressLookup::iid.getData(), createLookup); });
    }
} hostClassRegistration;

// There is no dial-up connection to end; the entry exists for those who wait on it.
bool endDialUpConnection() {
    return true;
}

FTerminator dialUpTerminator(endDialUpConnection, "NDialUpConnection");

} // namespace

NAddressLookupImp::NAddressLookupImp() {
    // The list has to own its texts, since collectAddresses adds each with new and nothing else
    // here releases them.
    addresses.setOwnership(CmContainer::kOwning);
}

NAddressLookupImp::~NAddressLookupImp() = default;

int32 NAddressLookupImp::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, INetAddressLookup)
    return CmObject::queryInterface(iid, obj);
}

bool NAddressLookupImp::collectAddresses(CmLinkedList& list, FTypes::String& name) {
    plat::Resolver& resolver = plat::currentResolver();
    std::string host;
    if (!resolver.hostName(host)) return false;
    name.assign(host.c_str());
    std::vector<std::uint32_t> found;
    if (!resolver.addressesOf(host, found)) return false;
    // all_of also holds for an empty list, so a name without addresses falls back to the
    // interfaces too. If that query fails, the loopback addresses stay.
    if (std::all_of(found.begin(), found.end(), plat::isLoopbackAddress)) {
        std::vector<std::uint32_t> interfaces;
        if (resolver.interfaceAddresses(interfaces)) found = interfaces;
    }
    for (std::uint32_t address : found)
        list.add(new CmString(plat::dottedAddress(address).c_str()));
    return true;
}

int32 NAddressLookupImp::getLocalAddresses(const char** out, const char** name) {
    if (!enabled) return kResultFalse;
    addresses.removeAll();
    hostName.assign("");
    if (!out || !name) return kInvalidArgument;
    if (!collectAddresses(addresses, hostName)) {
        out[0] = nullptr;
        *name = nullptr;
        return kResultFalse;
    }
    int32 count = 0;
    // With 40 addresses, entries 0 to 31 are filled and entry 32 gets the null.
    for (CmLinkedListNode* node = addresses.getHead(); node && count < kMaxAddresses; node = node->next)
        out[count++] = static_cast<CmString*>(node->element)->str();
    out[count] = nullptr;
    *name = hostName.str();
    return kResultOk;
}
