/*
 * Holds what the studio keeps beyond its live devices: the list of device classes, the state of
 * absent devices and a maker for a device window. The list travels through attributes as one
 * queued entry per item, or is read from an archive as a container of strings. An absent device's
 * state waits as shared attributes or as copied bytes, and the attribute pointer decides which
 * form is used. A window maker registers with both its content and the window around it, and
 * detaches again before it closes or replaces them.
 */
#include "host/devices/studio/PStudioSetup.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FNewArchive.h"
#include "framework/object/CmContainer.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/views/UWindow.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/studio/PStudio.h"

#include <memory>

CM_IMPLEMENT_CLASS(PStudioSetup, CmObject, 1)

namespace {
// Storing and loading share these keys; after a change to one, lists stored before no longer give
// that text.
constexpr const char* kCategory = "Category";
constexpr const char* kName = "Name";
} // namespace

// --- the device list ---

bool PStudioSetupItem::storeAttributes(FAttributes& attributes) {
    attributes.setString(kCategory, category, true);
    attributes.setString(kName, name, true);
    return true;
}

bool PStudioSetupItem::loadAttributes(FAttributes& attributes) {
    category.assign(attributes.getString(kCategory));
    name.assign(attributes.getString(kName));
    return true;
}

PStudioSetup::PStudioSetup() {
    items.setOwnership(CmContainer::kOwning);
}

// The base copy does not carry the items, so each is copied here and the two setups own separate
// ones.
PStudioSetup::PStudioSetup(const PStudioSetup& other) : CmObject(other) {
    items.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < other.countItems(); ++i)
        items.add(new PStudioSetupItem(*other.getItem(i)));
}

bool PStudioSetup::removeItem(PStudioSetupItem* item) {
    const int32 at = items.indexOfPointer(item);
    return at >= 0 && items.removeAt(at);
}

bool PStudioSetup::storeAttributes(FAttributes& attributes) {
    for (int32 i = 0; i < countItems(); ++i) {
        auto* entry = new FAttributes;
        getItem(i)->storeAttributes(*entry);
        // A queued entry belongs to the attributes; only a refused one is still ours to release.
        if (!attributes.queueAttributes(kDevices, entry)) entry->release();
    }
    return true;
}

bool PStudioSetup::loadAttributes(FAttributes& attributes) {
    items.removeAll();
    attributes.rewindList(kDevices);
    PStudioSetupItem scratch;
    while (FAttributes* entry = attributes.unqueueAttributes(kDevices)) {
        // Entries past the limit are still taken out and released: of 10001, the last is read off
        // but not kept.
        if (countItems() < kMaxItems) {
            scratch.loadAttributes(*entry);
            items.add(new PStudioSetupItem(scratch));
        }
        entry->release();
    }
    return true;
}

bool PStudioSetup::read(FArchive& archive) {
    items.removeAll();
    CmObject* stored = archive.readObject(nullptr);
    if (stored && stored->isKindOf("CmContainer")) {
        // The iterator dies with this block, before the container it walks is released below. The
        // strings hold only a class name, so the category is the default one; elements of other
        // kinds are skipped.
        std::unique_ptr<CmIterator> walk(static_cast<CmContainer*>(stored)->newIterator());
        while (CmObject* element = walk ? walk->next() : nullptr)
            if (element->isKindOf("CmString") && countItems() < kMaxItems)
                items.add(new PStudioSetupItem(PDevice::kDefaultDeviceClass, static_cast<CmString*>(element)->str()));
    }
    if (stored) stored->release();
    // An object of another kind leaves the list empty without counting as a failure; only the
    // archive's status decides.
    return archive.getStatus() == FArchive::kStatusOk;
}

// --- missing devices ---

PMissingDeviceData::PMissingDeviceData(const char* text, FAttributes* state) : name(text), attributes(state) {
    if (attributes) attributes->addRef();
}

PMissingDeviceData::PMissingDeviceData(const char* text, FMemoryStream& stream) : name(text) {
    data.assign(stream);
    data.rewind();
}

PMissingDeviceData::~PMissingDeviceData() {
    if (attributes) attributes->release();
}

bool PMissingDeviceData::applyTo(PDevice* device) {
    if (!device || device->getName().compare(name) != 0) return false;
    // Rewinding in both forms lets one record be applied more than once. True means the name
    // matched and the state was handed over.
    if (attributes) {
        attributes->rewindLists();
        device->loadAttributes(*attributes);
    } else {
        data.rewind();
        FNewArchive archive(&data, false);
        device->read(archive);
    }
    return true;
}

bool PMissingDeviceData::writeTo(FArchive& archive) {
    if (attributes) return true;
    FStream* stream = archive.getStream();
    if (!stream) return false;
    const int64 size = data.getSize();
    // A state of 12 bytes goes out as name, 12, then the bytes; an empty one ends after its 0. A
    // short write gives false.
    return stream->writeSizedString(name.str()) && stream->writeInt32(int32(size)) &&
           (size == 0 || stream->write(data.getData(), size) == size);
}

// --- device windows ---

PPanelMaker::PPanelMaker(const char* text, int32 number, CreateFunction function, bool translate)
    : name(text), id(number), create(function), translateTitle(translate) {}

PPanelMaker::~PPanelMaker() {
    // forget clears the pointer, so it is saved first; detaching before the close keeps
    // windowClosed from reaching a maker that is being destroyed.
    UWindow* open = shown;
    forget();
    if (open) open->close();
}

int32 PPanelMaker::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("PPanelMaker")) return CmObject::compare(other);
    return name.compare(static_cast<const PPanelMaker*>(other)->name);
}

void PPanelMaker::forget() {
    if (window) window->removeDependent(this);
    if (shown) shown->removeListener(this);
    window = nullptr;
    shown = nullptr;
}

void PPanelMaker::update(CmObject* sender, int32 message) {
    if (sender && sender == static_cast<CmObject*>(window) && message == kDestroyed) forget();
}

void PPanelMaker::windowClosed(IWindow*) {
    // The window is closing: its listeners are being told, it must not be asked to forget us.
    shown = nullptr;
    // With shown already null, this detaches from the content alone.
    forget();
}

void PPanelMaker::setWindow(UView* view, UWindow* shownIn) {
    forget();
    window = view;
    shown = shownIn;
    if (window) window->addDependent(this);
    if (shown) shown->addListener(this);
}

void PPanelMaker::closeWindow() {
    if (UWindow* open = shown) {
        forget();
        open->close();
    }
}

bool PPanelMaker::ownsWindow(UWindow* candidate) {
    if (!candidate || !window) return false;
    if (static_cast<UView*>(candidate) == window) return true;
    return candidate->countChildren() > 0 && candidate->getChild(0) == window;
}

UWindow* PPanelMaker::newWindow(int32) {
    if (UWindow* shown = getShownWindow()) return shown;
    PStudio* studio = PStudio::getStudio();
    return studio ? studio->openDeviceWindow(this, false) : nullptr;
}

bool PPanelStripFactory::ownsWindow(UWindow* window) {
    return window && window->isTypeOf("PPanelStrip");
}

UWindow* PPanelStripFactory::newWindow(int32) {
    PStudio* studio = PStudio::getStudio();
    if (!studio) return nullptr;
    if (UWindow* strip = studio->getPanelStrip()) return strip;
    // Showing returns nothing, so the strip is asked for again and may still be null.
    studio->showPanelStrip();
    return studio->getPanelStrip();
}
