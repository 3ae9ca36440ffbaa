/*
 * Decides which ports pass a set of criteria and in what order two ports stand. A filter tests one
 * port at a time, and through accepts it can serve as a plain callback with a data pointer. The
 * comparers are stateless shared instances that each judge one property and answer 0 for a tie.
 * The chains at the end line them up by priority, so a later comparer is asked only when the
 * earlier ones tie.
 */
#include "host/devices/ports/PPortFilter.h"

#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPort.h"

#include <cstring>
#include <string>

namespace {

const char* orEmpty(const char* text) {
    return text ? text : "";
}

// Whether the port answers isSubType for any "|"-separated part of the list.
bool anySubType(PPort* port, const FString& list) {
    const char* text = list.str();
    if (!text) return false;
    std::string part;
    for (const char* at = text;; ++at) {
        // The closing zero counts as a separator too, so the last part is tested before the loop
        // ends. "merged||side" tests "merged", passes over the empty part, then tests "side".
        if (*at == '|' || *at == 0) {
            if (!part.empty() && port->isSubType(part.c_str())) return true;
            part.clear();
            if (*at == 0) return false;
        } else {
            part += *at;
        }
    }
}

void appendPart(FString& list, const char* part) {
    if (!part || !*part) return;
    // The bar goes in only between parts, so "merged" and then "side" give "merged|side", the form
    // anySubType splits again.
    if (!list.isEmpty()) list.append('|');
    list.append(part);
}

// The place in this table is the sorting rank, so moving an entry changes the order of every list
// sorted by subtype.
constexpr const char* kSubTypeOrder[] = {"merged", "virtual", "proxy", "system", "extern", "side"};
constexpr int32 kSubTypeCount = int32(sizeof kSubTypeOrder / sizeof kSubTypeOrder[0]);

int32 subTypePosition(PPort* port) {
    for (int32 i = 0; i < kSubTypeCount; ++i)
        if (port->isSubType(kSubTypeOrder[i])) return i;
    return -1;
}

int32 sign(int32 v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

PPortFilter::PPortFilter(int16 direction, const char* type) : direction(direction), type(type) {}

PPortFilter::PPortFilter(const PPortFilter& other)
    : direction(other.direction), visibility(other.visibility), connection(other.connection), type(other.type),
      requiredSubTypes(other.requiredSubTypes), excludedSubTypes(other.excludedSubTypes), owner(other.owner) {
    for (int32 i = 0; i < other.excludedPorts.getCount(); ++i)
        excludedPorts.add(other.excludedPorts.at(i));
}

PPortFilter& PPortFilter::operator=(const PPortFilter& other) {
    // Without this test, removeAll below would empty the source's excluded ports before they are
    // copied.
    if (this == &other) return *this;
    direction = other.direction;
    visibility = other.visibility;
    connection = other.connection;
    type.assign(other.type);
    requiredSubTypes.assign(other.requiredSubTypes);
    excludedSubTypes.assign(other.excludedSubTypes);
    owner = other.owner;
    excludedPorts.removeAll();
    for (int32 i = 0; i < other.excludedPorts.getCount(); ++i)
        excludedPorts.add(other.excludedPorts.at(i));
    return *this;
}

void PPortFilter::addRequiredSubType(const char* subType) {
    appendPart(requiredSubTypes, subType);
}

void PPortFilter::addExcludedSubType(const char* subType) {
    appendPart(excludedSubTypes, subType);
}

void PPortFilter::excludePort(PPort* port) {
    if (port) excludedPorts.add(port);
}

// A port must pass every criterion that is set; an "any" value, an empty text or a null owner
// switches its criterion off. One excluded subtype is enough to reject a port, while one required
// subtype out of the list is enough to keep it.
bool PPortFilter::matches(PPort* port) const {
    if (!port) return false;
    // With kHidden the right side is false, so a visible port differs from it and is rejected. The
    // connection and direction tests below work the same way.
    if (visibility != kAnyVisibility && port->isVisible() != (visibility == kVisible)) return false;
    if (connection != kAnyConnection && (port->countConnections() > 0) != (connection == kConnected)) return false;
    if (direction != kBothDirections && port->isOutput() != (direction == kOutputs)) return false;
    if (!type.isEmpty() && !port->isType(type.str())) return false;
    if (!excludedSubTypes.isEmpty() && anySubType(port, excludedSubTypes)) return false;
    if (!requiredSubTypes.isEmpty() && !anySubType(port, requiredSubTypes)) return false;
    if (owner && port->getOwner() != owner) return false;
    // Ports are left out by identity: another port with the same name still passes.
    return excludedPorts.indexOfPointer(port) < 0;
}

bool PPortFilter::accepts(PPort* port, void* filter) {
    // A null filter accepts nothing, unlike a default filter, which accepts visible ports of
    // either direction.
    return filter && static_cast<const PPortFilter*>(filter)->matches(port);
}

// --- comparers ---

int32 PPortDirectionComparer::compare(PPort* a, PPort* b) const {
    if (a->isOutput() == b->isOutput()) return 0;
    return a->isOutput() ? -1 : 1;
}

const PPortComparer& PPortDirectionComparer::instance() {
    static const PPortDirectionComparer comparer;
    return comparer;
}

int32 PPortTypeComparer::compare(PPort* a, PPort* b) const {
    // The port's own isType decides equality first; the texts are compared only to order ports
    // that it tells apart.
    if (a->isType(b->getType())) return 0;
    return sign(std::strcmp(orEmpty(a->getType()), orEmpty(b->getType())));
}

const PPortComparer& PPortTypeComparer::instance() {
    static const PPortTypeComparer comparer;
    return comparer;
}

int32 PPortSubTypeComparer::compare(PPort* a, PPort* b) const {
    if (a->isSubType(b->getSubType())) return 0;
    const int32 pa = subTypePosition(a), pb = subTypePosition(b);
    // The lower rank comes first: "proxy" at 2 against "system" at 3 gives -1, and the reverse
    // gives 1.
    if (pa >= 0 && pb >= 0) return pb < pa ? 1 : -1;
    // The listed subtypes come before all others, so that the order stays one order.
    if (pa >= 0 || pb >= 0) return pa >= 0 ? -1 : 1;
    return sign(std::strcmp(orEmpty(a->getSubType()), orEmpty(b->getSubType())));
}

const PPortComparer& PPortSubTypeComparer::instance() {
    static const PPortSubTypeComparer comparer;
    return comparer;
}

int32 PPortDeviceComparer::compare(PPort* a, PPort* b) const {
    FString da, db;
    a->getDeviceName(da);
    b->getDeviceName(db);
    return sign(da.compare(db));
}

const PPortComparer& PPortDeviceComparer::instance() {
    static const PPortDeviceComparer comparer;
    return comparer;
}

int32 PPortDeviceIndexComparer::compare(PPort* a, PPort* b) const {
    CmObject* owner = a->getOwner();
    // The order of a device's lists means nothing across owners, so such pairs tie and the cast
    // below is reached only for a PDevice.
    if (!owner || owner != b->getOwner() || !owner->isKindOf("PDevice")) return 0;
    auto* device = static_cast<PDevice*>(owner);
    // Inputs and outputs are counted in separate lists, so the first input and the first output of
    // a device both get 0 and tie. A port found in neither gets -1 and sorts ahead of the listed
    // ones.
    auto position = [device](PPort* port) {
        const bool input = !port->isOutput();
        const int32 count = input ? device->countInputs() : device->countOutputs();
        for (int32 i = 0; i < count; ++i)
            if ((input ? device->getInput(i) : device->getOutput(i)) == port) return i;
        return -1;
    };
    const int32 ia = position(a), ib = position(b);
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

const PPortComparer& PPortDeviceIndexComparer::instance() {
    static const PPortDeviceIndexComparer comparer;
    return comparer;
}

int32 PPortComparerChain::compare(PPort* a, PPort* b) const {
    for (const PPortComparer* comparer : comparers)
        if (const int32 result = comparer->compare(a, b)) return result;
    return 0;
}

const PPortComparerChain& PPortValueSorterComparer::chain() {
    // Built on first use. The device index stands last because it can only separate ports of one
    // owner, after the device names have tied.
    static const PPortComparerChain chain{&PPortTypeComparer::instance(), &PPortSubTypeComparer::instance(),
                                          &PPortDeviceComparer::instance(), &PPortDeviceIndexComparer::instance()};
    return chain;
}

const PPortComparerChain& PSetupPortSorterComparer::chain() {
    // The device name leads here, so a device's ports stay together, with its outputs before its
    // inputs.
    static const PPortComparerChain chain{&PPortDeviceComparer::instance(), &PPortDirectionComparer::instance()};
    return chain;
}

const PPortComparerChain& PStdPortSorterComparer::chain() {
    static const PPortComparerChain chain{&PPortDirectionComparer::instance(), &PPortTypeComparer::instance(),
                                          &PPortSubTypeComparer::instance()};
    return chain;
}
