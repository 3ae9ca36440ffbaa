/*
 * Implements the port that takes the place of a missing one, along with the IDs, references and
 * descriptors used to find the real port again. A reference is turned into a descriptor with an ID
 * built from device and port name, and an alias port then answers questions about type, ID and
 * device from that descriptor. matchesPort decides whether an actual port fits a descriptor.
 * Descriptors and referenced objects are counted, and each holder here takes and releases its own
 * reference.
 */
#include "host/devices/ports/PAliasPort.h"

#include "host/devices/ports/PPortDescriptor.h"
#include "host/devices/ports/PPortRegistry.h"

#include <cstring>

namespace {

const char* orEmpty(const FString& text) {
    return text.str() ? text.str() : "";
}

// Null and empty text count as equal.
bool sameText(const char* a, const char* b) {
    return FString(a ? a : "").compare(b ? b : "") == 0;
}

} // namespace

// --- the ID's parts ---

bool PPortID::getPortPart(FTypes::String& out) const {
    // The port part follows the last bar and the device part lies between the first and the last,
    // so a device name may contain bars itself. In "x|Synth|Out" the bars are at 1 and 7: the port
    // is "Out", the device the 7 - 1 - 1 = 5 characters from 2 on. With fewer than two bars the
    // result is false and out stays untouched.
    const int32 first = findChar('|'), last = findLastChar('|');
    if (first < 0 || first >= last) return false;
    out.assign(str() + last + 1);
    return true;
}

bool PPortID::getDevicePart(FTypes::String& out) const {
    const int32 first = findChar('|'), last = findLastChar('|');
    if (first < 0 || first >= last) return false;
    out.assign(str() + first + 1, last - first - 1);
    return true;
}

// --- the alias port ---

PAliasPort::PAliasPort(PPortDescriptor* source) : descriptor(source) {
    if (descriptor) {
        descriptor->addRef();
        FString part;
        if (descriptor->id.getPortPart(part)) name.assign(part);
        userName.assign(descriptor->userName);
    }
    // Without a descriptor the port counts as an input.
    setFlag(kInput, !(descriptor && descriptor->id.isOutputID()));
    setFlag(kMulti, true);
}

PAliasPort::PAliasPort(const PAliasPort& other) : PPort(other), descriptor(other.descriptor) {
    // The copy shares the descriptor and needs a reference of its own, as both destructors release
    // one.
    if (descriptor) descriptor->addRef();
}

PAliasPort::~PAliasPort() {
    if (descriptor) descriptor->release();
}

const char* PAliasPort::getType() {
    return descriptor ? orEmpty(descriptor->type) : "";
}

bool PAliasPort::getID(FTypes::String& out) {
    // Passing on the ID of the descriptor keeps the identity of the port that is being replaced;
    // without a valid one the base class makes the ID.
    if (descriptor && descriptor->id.isValidPortID()) {
        out.assign(descriptor->id);
        return true;
    }
    return PPort::getID(out);
}

bool PAliasPort::getDeviceName(FTypes::String& out) {
    return descriptor && descriptor->id.getDevicePart(out);
}

FString& PAliasPort::getSystemName() {
    // The result may refer to the shared descriptor's own text, so writing through it would also
    // change what other holders of that descriptor see.
    return descriptor && !descriptor->sysName.isEmpty() ? descriptor->sysName : name;
}

void PAliasPort::getDisplayName(FTypes::String& out) {
    FString plain;
    PPort::getDisplayName(plain);
    out.assign(kMissingPrefix);
    out.append(plain);
}

bool PAliasPort::removeConnection(PPort* other) {
    const bool removed = PPort::removeConnection(other);
    // Left alone, the alias port asks to be dropped once the present event is over.
    if (countConnections() == 0)
        if (PPortRegistry* registry = PPortRegistry::global()) registry->postCheckAliasPort(this);
    return removed;
}

// --- references ---

PPortReference::PPortReference(const PPortReference& other)
    : kind(other.kind), deviceName(other.deviceName), portName(other.portName), number(other.number),
      spare(other.spare), object(other.object) {
    if (object) object->addRef();
}

PPortReference& PPortReference::operator=(const PPortReference& other) {
    if (this == &other) return *this;
    // The new object is referenced before the old one is let go. Both references may hold the same
    // object, and releasing first could destroy it.
    if (other.object) other.object->addRef();
    clearObject();
    kind = other.kind;
    deviceName.assign(other.deviceName);
    portName.assign(other.portName);
    number = other.number;
    spare = other.spare;
    object = other.object;
    return *this;
}

PPortReference::~PPortReference() {
    clearObject();
}

void PPortReference::clearObject() {
    if (object) object->release();
    object = nullptr;
}

bool makeIDFromReference(FTypes::String& out, const PPortReference& reference, bool output) {
    if (reference.kind != PPortReference::kPortReference) return false;
    return PPortID::makeID(out, reference.deviceName.str(), reference.portName.str(), output);
}

// --- descriptors ---

bool PPortDescriptor::fillFromReference(const PPortReference& reference, const char* portType, bool output) {
    if (reference.kind != PPortReference::kPortReference) return false;
    id.assign(nullptr);
    // The ID was emptied before, and the result is not passed on: true tells that the reference
    // was of the port kind, not that the ID is valid. matchesPort checks that itself.
    makeIDFromReference(id, reference, output);
    type.assign(portType);
    sysName.assign(nullptr);
    userName.assign(nullptr);
    subType.assign(nullptr);
    return true;
}

// Direction, type and, if given, subtype must all fit. After that one agreeing name is enough: the
// port part of the ID, the user name or the system name. Empty names in the descriptor are
// skipped, as they would otherwise match any port without such a name.
bool PPortDescriptor::matchesPort(PPort* port) {
    if (!port || !id.isValidPortID()) return false;
    if (port->isOutput() != id.isOutputID()) return false;
    if (!port->isType(orEmpty(type))) return false;
    if (!subType.isEmpty() && !port->isSubType(subType.str())) return false;
    FString part;
    if (id.getPortPart(part) && sameText(part.str(), port->getName().str())) return true;
    if (!userName.isEmpty() && sameText(userName.str(), port->getUserName().str())) return true;
    if (!sysName.isEmpty() && sameText(sysName.str(), port->getSystemName().str())) return true;
    // Only audio ports get a last chance by role, for the case that all names differ.
    if (!sameText(orEmpty(type), "audio") || role.isEmpty()) return false;
    IPortRole* roles = nullptr;
    if (port->queryInterface(IPortRole::iid.getData(), reinterpret_cast<void**>(&roles)) != kResultOk || !roles)
        return false;
    const bool fits = sameText(roles->getRoleText(), role.str());
    // The query handed over a reference, released only after the role text has been compared,
    // since the text may belong to that object.
    roles->release();
    return fits;
}

PPortDescriptor* PPortDescriptorList::findDescriptor(const PPortID& wanted) const {
    for (int32 i = 0; i < descriptors.getCount(); ++i) {
        CmObject* each = descriptors.at(i);
        // The list may hold empty slots or other objects, so the kind is checked before the cast.
        // The first match is returned without an added reference.
        if (each && each->isKindOf("PPortDescriptor") && static_cast<PPortDescriptor*>(each)->id.compare(wanted) == 0)
            return static_cast<PPortDescriptor*>(each);
    }
    return nullptr;
}
