/*
 * Builds port ID texts and moves port descriptors and ID mappings to and from attributes. A
 * descriptor is filled from a live port, then written as "ID" plus the texts that hold something.
 * Loading reads the same names back through one shared field table, so both directions stay in
 * step.
 */
#include "host/devices/ports/PPortDescriptor.h"

#include "framework/attributes/FAttributes.h"
#include "host/devices/ports/PPort.h"

CM_IMPLEMENT_CLASS(PPortDescriptor, CmObject, 1)
CM_IMPLEMENT_CLASS(PPortIDMapping, CmObject, 1)

bool PPortID::makeID(FTypes::String& out, const char* deviceName, const char* portName, bool output) {
    if (!deviceName || !*deviceName || !portName || !*portName) {
        out.assign(nullptr);
        return false;
    }
    // The names "Synth" and "Left" give "I|Synth|Left" with output true and "O|Synth|Left" with it
    // false.
    out.assign(output ? "I|" : "O|");
    out.append(deviceName);
    out.append('|');
    out.append(portName);
    return true;
}

void PPortDescriptor::fillFromPort(PPort* port) {
    // Cleared first because one descriptor may be filled from several ports in turn; the previous
    // port's ID must not survive if getID writes nothing.
    id.assign(nullptr);
    port->getID(id);
    // Kept only when it differs from the port's name; otherwise it is emptied, and storeAttributes
    // leaves it out.
    sysName.assign(port->getSystemName().compare(port->getName()) != 0 ? port->getSystemName().str() : nullptr);
    userName.assign(port->getUserName());
    type.assign(port->getType());
    subType.assign(port->getSubType());
    role.assign(nullptr);
}

namespace {
struct Field {
    const char* attribute;
    FString PPortDescriptor::*text;
};
// In stored order after "ID".
constexpr Field kFields[] = {{"Type", &PPortDescriptor::type},
                             {"Subtype", &PPortDescriptor::subType},
                             {"SysName", &PPortDescriptor::sysName},
                             {"UserName", &PPortDescriptor::userName},
                             {"Role", &PPortDescriptor::role}};
} // namespace

bool PPortDescriptor::storeAttributes(FAttributes& attributes) {
    if (!id.isValidPortID()) return false;
    attributes.setString("ID", id, true);
    for (const Field& field : kFields)
        if (!(this->*field.text).isEmpty()) attributes.setString(field.attribute, this->*field.text, true);
    return true;
}

bool PPortDescriptor::loadAttributes(FAttributes& attributes) {
    if (!attributes.getString("ID", id)) return false;
    for (const Field& field : kFields)
        attributes.getString(field.attribute, this->*field.text);
    return true;
}

bool PPortIDMapping::storeAttributes(FAttributes& attributes) {
    attributes.setString("SourceID", sourceID.str(), true);
    attributes.setString("DestID", destID.str(), true);
    return true;
}

bool PPortIDMapping::loadAttributes(FAttributes& attributes) {
    // Both reads run before the results are joined; a direct && would skip DestID whenever
    // SourceID is missing.
    const bool source = attributes.getString("SourceID", sourceID);
    const bool dest = attributes.getString("DestID", destID);
    return source && dest;
}
