/*
 * Keeps what a window stored about itself, together with the identifier of its factory, and
 * carries that pair between memory and attribute sets. A capture fills one owned attribute set,
 * which the rectangle lookup reads later and which copying and storing clone. The older binary
 * form goes into a separate byte stream and leaves the attributes as they were.
 */
#include "framework/ui/windows/UWindowState.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/windows/UWindowFactory.h"

#include <vector>

CM_IMPLEMENT_CLASS(UWindowState, CmObject, 0)

namespace {
// A point a window stored as its object, or as the attributes of one.
bool readPoint(FAttributes& attributes, const char* name, UPoint& out) {
    if (CmObject* object = attributes.getObject(name, "UPoint")) {
        // The value is copied out before the reference from getObject is given up.
        out = *static_cast<UPoint*>(object);
        object->release();
        return true;
    }
    return attributes.restoreObject(name, &out);
}
} // namespace

UWindowState::UWindowState(const char* id) : factoryId(id ? id : "") {}

UWindowState::UWindowState(const UWindowState& other) : CmObject(other), factoryId(other.factoryId) {
    // Both destructors release their own set, so the copy needs a clone and not the same pointer.
    if (other.attributes) attributes = static_cast<FAttributes*>(other.attributes->clone());
}

UWindowState::~UWindowState() {
    if (attributes) attributes->release();
}

bool UWindowState::capture(UWindowFactory* factory, UWindow* window, int32 context) {
    if (attributes)
        attributes->removeAll();
    else
        attributes = new FAttributes;
    return factory && factory->storeWindowState(window, attributes, context);
}

bool UWindowState::getWindowRect(URect& out, FString& name) const {
    if (!attributes) return false;
    bool minimized = false;
    if (attributes->getBool("Minimized", minimized) && minimized) return false;
    // The name is already set when a missing position makes the result false.
    name = factoryId;
    UPoint position;
    if (!readPoint(*attributes, "Position", position)) return false;
    UPoint size(10, 10);
    readPoint(*attributes, "Size", size);
    // A position of (20, 30) without a size gives (20, 30, 30, 40).
    out = URect(position.x, position.y, position.x + size.x, position.y + size.y);
    return true;
}

bool UWindowState::storeAttributes(FAttributes& target) {
    target.setString("Factory ID", factoryId.str() ? factoryId.str() : "", true);
    if (attributes) target.setAttributes("State", static_cast<FAttributes*>(attributes->clone()), 1);
    return true;
}

bool UWindowState::loadAttributes(FAttributes& source) {
    // A missing identifier keeps the present one, whereas a missing "State" drops the present
    // attributes.
    if (const char* id = source.getString("Factory ID")) factoryId = id;
    FAttributes* nested = source.getAttributes("State");
    // Referenced before the old set is released, in case both are the same object.
    if (nested) nested->addRef();
    if (attributes) attributes->release();
    attributes = nested;
    return true;
}

bool UWindowState::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !factoryId.read(archive)) return false;
    int32 count = 0;
    if (!stream->readInt32(&count)) return false;
    // A negative count is as wrong as one of 1 MiB or more.
    if (count < 0 || count >= kMaxLegacyBytes) return false;
    std::vector<uint8> bytes(static_cast<size_t>(count));
    // The bytes go through a temporary buffer, so a short read leaves the earlier legacy bytes
    // alone, though the identifier has been read by then.
    if (count > 0 && stream->read(bytes.data(), count) != count) return false;
    legacyBytes.setSize(0);
    legacyBytes.rewind();
    if (count > 0 && legacyBytes.write(bytes.data(), count) != count) return false;
    legacyBytes.trim();
    // Readers of the legacy bytes start at the first one, not where writing ended.
    legacyBytes.rewind();
    return true;
}
