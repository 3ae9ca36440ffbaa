/*
 * Keeps the studio's devices as children of one tree root and takes them through adding,
 * activating, opening, saving and removal. Methods reach the devices by position through
 * countDevices and getDeviceAt, and new ones enter the tree through addDevice. The active and open
 * bits in state decide what a call does; addDevice, for instance, activates a newcomer only while
 * the studio is active. Loaded states without a device wait in missingDevices, to be applied to a
 * matching device or saved again. Device windows sit in a sorted list whose positions also serve
 * as menu tags, which notify turns back into windows.
 */
#include "host/devices/studio/PStudio.h"

#include "host/devices/studio/PSoloManager.h"

#include "framework/edit/GAction.h"
#include "framework/attributes/FAttributes.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FComponentRegistry.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/IComponentBase.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/views/UWindow.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/studio/PDeviceTree.h"
#include "host/devices/studio/PPanelStrip.h"
#include "host/devices/studio/PStudioSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

PStudio* PStudio::current = nullptr;

namespace {
// Ends the search for a free number in renameDevice and addDevice. It also bounds the text: "
// 999999999" with its terminator takes 11 characters, which fits the 20 of the suffix buffers.
constexpr int32 kMaxDeviceNumber = 999999999;
constexpr const char* kReassignGroup = "MIDIPortReassign";

// Looks the studio up at the moment of the call, so the function can be registered before a studio
// exists; until then it yields null.
FUnknown* createDeviceList() {
    PStudio* studio = PStudio::getStudio();
    return studio ? static_cast<IDeviceList2*>(studio) : nullptr;
}

// Both interface ids get the same function, which hands out an IDeviceList2 pointer, just as
// queryInterface answers both ids with one cast.
void registerDeviceLists() {
    FHostClasses::registerClass(IDeviceList2::iid.getData(), createDeviceList);
    FHostClasses::registerClass(IDeviceList::iid.getData(), createDeviceList);
}

// The static object runs its constructor during static initialization. It only leaves a hook
// there; the classes themselves are registered when the hook is called.
struct Registration {
    Registration() { FHostClasses::addRegistrationHook(registerDeviceLists); }
} registration;

// Can be null, so callers test it before they post or cancel.
FMessenger* messenger() {
    return FMessenger::instance;
}

// A translation comes from a file: it is used as a format only when, like the text it
// translates, it takes exactly one "%s" and no other directive.
bool takesOneText(const char* format) {
    int32 texts = 0;
    for (const char* at = std::strchr(format, '%'); at; at = std::strchr(at + 2, '%')) {
        if (at[1] == '%') continue;
        if (at[1] != 's') return false;
        ++texts;
    }
    return texts == 1;
}

// The key is the fallback format, so it must itself take exactly one "%s". The text is passed as
// an argument, so percent signs in a device name do no harm. Output longer than the buffer is cut
// and still terminated.
void formatWithText(char* out, size_t size, const char* key, const char* text) {
    const char* translated = UTranslator::translate(key);
    std::snprintf(out, size, takesOneText(translated) ? translated : key, text);
}
} // namespace

// The default device class goes in first and so has position 0 in deviceClasses, the position that
// menu tags refer to. The windows list is shared, not owning, which is why addDeviceWindow
// releases its own reference after inserting.
PStudio::PStudio() : deviceTree(new PDeviceTree) {
    missingDevices.setOwnership(CmContainer::kOwning);
    deviceClasses.setOwnership(CmContainer::kOwning);
    deviceWindows.setOwnership(CmContainer::kShared);
    deviceClasses.add(new CmString(PDevice::kDefaultDeviceClass));
    current = this;
}

// Deactivation comes first because it still walks the device tree. Messages posted to this studio
// are cancelled before it goes, or a pending detection request would be delivered to a dead
// object. A studio created later may already be the current one, so the pointer is cleared only if
// it still names this one.
PStudio::~PStudio() {
    if (isActive()) deactivate();
    closePanelStrip();
    if (messenger()) messenger()->cancelMessages(static_cast<CmObject*>(this), nullptr);
    releaseObject(deviceTree);
    if (current == this) current = nullptr;
}

void PStudio::shutDown(PStudio* studio) {
    if (!studio) return;
    studio->removeAllDevices();
    studio->decRef();
}

int32 PStudio::queryInterface(const TUID iid, void** obj) {
    if (IDeviceList2::iid == iid || IDeviceList::iid == iid) {
        *obj = static_cast<IDeviceList2*>(this);
        return kResultOk;
    }
    return GModel::queryInterface(iid, obj);
}

// --- IDeviceList2 ---

int32 PStudio::countDevices() {
    return deviceTree->getRootNode()->countChildren();
}

IDevice2* PStudio::getDevice(int32 index) {
    PDevice* device = getDeviceAt(index);
    return device ? static_cast<IDevice2*>(device) : nullptr;
}

// Compares the exact class name, so a device of a derived class is not counted; findDeviceOfKind
// accepts derived classes too. The same comparison is used in getDeviceOfClass, which keeps its n
// in step with this count.
int32 PStudio::countDevicesOfClass(const char* className) {
    int32 count = 0;
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i); device && device->getNodeClassName().compare(className) == 0) ++count;
    return count;
}

// The n counts matching devices from zero, not positions in the tree: with devices A, B, A, asking
// for A with n = 1 gives the third. An n outside the matches gives null.
IDevice2* PStudio::getDeviceOfClass(const char* className, int32 n) {
    for (int32 i = 0, seen = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i); device && device->getNodeClassName().compare(className) == 0)
            if (seen++ == n) return static_cast<IDevice2*>(device);
    return nullptr;
}

// Takes over the reference to a freshly created object. When the object is no device, or
// addNumberedDevice refuses it, that reference is released here and the caller gets null. Null
// passes through, so the createDevice methods need not check what the registry returned.
IDevice2* PStudio::addCreated(CmObject* object, int32 count, bool flag) {
    if (!object) return nullptr;
    if (object->isKindOf("PDevice")) {
        auto* device = static_cast<PDevice*>(object);
        if (addNumberedDevice(device, count, flag)) return static_cast<IDevice2*>(device);
    }
    object->release();
    return nullptr;
}

IDevice2* PStudio::createDevice(const TUID classID, int32 count, bool flag) {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    FUID id(classID);
    if (!registry || !classID || !id.isValid()) return nullptr;
    return addCreated(registry->createByClassId(this, id), count, flag);
}

IDevice2* PStudio::createDevice(const char* category, const char* className, int32 count, bool flag) {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!registry || !category || !className) return nullptr;
    return addCreated(registry->createByName(this, category, className), count, flag);
}

// Returns 0 when the device was removed, 2 when the object is no device or may not be removed, and
// 1 when the studio refused it for another reason, such as a device that is not in the tree.
int32 PStudio::removeDevice(FUnknown* unknown) {
    CmObject* object = CmObject::fromUnknown(unknown);
    if (!object || !object->isKindOf("PDevice")) return 2;
    auto* device = static_cast<PDevice*>(object);
    // Tested here as well as in the other removeDevice, so that a call through the interface gets
    // a code and does not open the alert.
    if (device->hasNodeFlag(PDeviceNode::kNotRemovable)) return 2;
    return removeDevice(device) ? 0 : 1;
}

// --- devices ---

PDevice* PStudio::getDeviceAt(int32 index) {
    FNode* child = deviceTree->getRootNode()->getChild(index);
    return child && child->isKindOf("PDevice") ? static_cast<PDevice*>(child) : nullptr;
}

PDevice* PStudio::deviceCarrying(const char* deviceName) {
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i); device && device->getDeviceName().compare(deviceName) == 0) return device;
    return nullptr;
}

PDevice* PStudio::findDeviceByName(const char* name) {
    return deviceCarrying(name);
}

PDevice* PStudio::findDevice(const char* text) {
    FNode* node = deviceTree->getRootNode()->findChild(text);
    return node && node->isKindOf("PDevice") ? static_cast<PDevice*>(node) : nullptr;
}

bool PStudio::isNameTaken(const char* text) {
    return findDevice(text) != nullptr;
}

PDevice* PStudio::findDeviceOfKind(const char* className) {
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i); device && device->isKindOf(className)) return device;
    return nullptr;
}

PDeviceNode* PStudio::findNodeByPath(const char* path) {
    FNode* node = deviceTree->getRootNode()->findByPath(path, false);
    return node && node->isKindOf("PDeviceNode") ? static_cast<PDeviceNode*>(node) : nullptr;
}

// Looks one level below the devices, so a name holding the path separator cannot match and is
// refused at once. The first device with a child of that name decides: if that child is not a
// PDeviceNode the answer is null, and later devices are not asked.
PDeviceNode* PStudio::findDeviceChild(const char* name) {
    if (!name || std::strchr(name, FNode::kPathSeparator)) return nullptr;
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i))
            if (FNode* child = device->findChildByName(name))
                return child->isKindOf("PDeviceNode") ? static_cast<PDeviceNode*>(child) : nullptr;
    return nullptr;
}

// A taken name gets the first free number from 2 on: "Synth", then "Synth 2", then "Synth 3". Each
// candidate is built from the requested name, so numbers do not pile up. If no number up to the
// limit is free, the device keeps its old name.
void PStudio::renameDevice(PDevice* device, const char* name) {
    if (!device || !name || device->getDeviceName().compare(name) == 0) return;
    FString candidate(name);
    for (int32 number = 2; isNameTaken(candidate.str()); ++number) {
        if (number > kMaxDeviceNumber) return;
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, " %d", int(number));
        candidate.assign(name);
        candidate.append(suffix);
    }
    device->setDeviceName(candidate.str());
}

// Called once the tree has its new form. Dependents of the studio are told through a deferred
// change, those of the root node directly.
void PStudio::announce() {
    deferChanged(kDevicesChanged);
    deviceTree->getRootNode()->changed(kChanged);
}

// On true the studio has taken over the caller's reference; on false the caller still owns the
// device and must release it. A device already in the tree is refused. A failed activation is no
// refusal: the device stays in the tree, marked kActivationFailed, and the result is true.
bool PStudio::addDevice(PDevice* device, int32 flags) {
    if (!device) return false;
    PDeviceNode* root = deviceTree->getRootNode();
    if (root->indexOfChild(device) >= 0) return false;
    if (deviceCarrying(device->getDeviceName().str())) {
        // The base is copied because every candidate starts from the original name. With "Mixer"
        // and "Mixer 2" present, a third "Mixer" becomes "Mixer 3".
        const FString base(device->getDeviceName());
        FString candidate;
        int32 number = 2;
        for (;; ++number) {
            if (number > kMaxDeviceNumber) return false;
            char suffix[20];
            std::snprintf(suffix, sizeof suffix, " %d", int(number));
            candidate.assign(base);
            candidate.append(suffix);
            if (!deviceCarrying(candidate.str())) break;
        }
        device->setDeviceName(candidate.str());
    }
    device->addNodeFlags(uint32(flags));
    if (!deviceTree->addDevice(device)) return false;
    // The order is activate, apply a kept state, start, so a device already has its state when it
    // starts. In an inactive studio nothing of this happens here; activate() later activates and
    // starts the device.
    if (isActive()) {
        if (device->activate()) {
            // A device that was missing gets the state kept for it.
            for (CmLinkedListNode* node = missingDevices.getHead(); node; node = node->next) {
                auto* record = static_cast<PMissingDeviceData*>(node->element);
                if (record->applyTo(device)) {
                    // The search has to stop here, because the list owns its records and the node
                    // under the loop leaves it with this one.
                    missingDevices.remove(record);
                    break;
                }
            }
            device->start();
        } else {
            device->addNodeFlags(PDeviceNode::kActivationFailed);
        }
    }
    announce();
    return true;
}

// A count below 1 adds the device under its own names. Otherwise the suffix is count + 1, so count
// 1 gives " 2" for the second device of its kind. Unlike addDevice, which looks for a free number,
// this refuses when the node name or the shown name is in use, and leaves both names as they were.
bool PStudio::addNumberedDevice(PDevice* device, int32 count, bool flag) {
    const int32 flags = flag ? PDeviceNode::kAddedByList : (PDeviceNode::kAddedByList | PDeviceNode::kSystem);
    if (!device) return false;
    if (count < 1) return addDevice(device, flags);
    char suffix[20];
    // Widened before the addition, since adding 1 to the largest int32 would overflow. The longest
    // suffix, " 2147483648", still fits the buffer.
    std::snprintf(suffix, sizeof suffix, " %lld", static_cast<long long>(count) + 1);
    FString nodeName(device->getName());
    nodeName.append(suffix);
    FString shownName(device->getDeviceName());
    shownName.append(suffix);
    if (findDevice(nodeName.str()) || deviceCarrying(shownName.str())) return false;
    device->setName(nodeName.str());
    device->setDeviceName(shownName.str());
    return addDevice(device, flags);
}

bool PStudio::removeDevice(PDevice* device) {
    if (!device || deviceTree->getRootNode()->indexOfChild(device) < 0) return false;
    if (device->hasNodeFlag(PDeviceNode::kNotRemovable)) {
        char text[256];
        formatWithText(text, sizeof text, "This device \"%s\" can not be removed.", device->getDeviceName().str());
        UAlert::inform(text);
        return false;
    }
    // A device that failed to activate is not deactivated, here as in deactivate(). The release
    // comes after the tree has let go of the device, as it may drop the last reference; the
    // pointer must not be used afterwards.
    if (isActive() && !device->hasNodeFlag(PDeviceNode::kActivationFailed)) device->deactivate();
    deviceTree->removeDevice(device);
    device->release();
    announce();
    return true;
}

// Goes from the last child to the first, so a removal does not shift the positions still to be
// visited. Devices marked kNotRemovable go too, and no change is announced.
void PStudio::removeAllDevices() {
    PDeviceNode* root = deviceTree->getRootNode();
    for (int32 i = root->countChildren() - 1; i >= 0; --i) {
        FNode* child = root->getChild(i);
        if (!child) continue;
        root->removeChild(child);
        child->release();
    }
    deviceWindows.removeAll();
}

// --- activation ---

void PStudio::activate() {
    // No device is started before all have been asked to activate. The active flag is set before
    // the studio becomes a dependent of the port registry, because update drops device and port
    // messages while the studio is inactive.
    if (isActive()) return;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->removeDefaults(kReassignGroup, 0);
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i); device && !device->activate())
            device->addNodeFlags(PDeviceNode::kActivationFailed);
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i)) device->start();
    GCommandManager::global().addHandler(this);
    state |= kActive;
    // Detection is posted rather than called, so it runs when notify receives the message and not
    // in the middle of activation.
    if (messenger()) messenger()->post(static_cast<CmObject*>(this), new FMessage(kDetectDevices), true);
    if (PPortRegistry* registry = PPortRegistry::global()) registry->addDependent(this);
}

// Undoes activate() from the other end: port changes and commands are cut off first, then the
// devices go down in reverse order. The active flag falls last, so isActive() still holds while a
// device deactivates.
void PStudio::deactivate() {
    if (!isActive()) return;
    if (PPortRegistry* registry = PPortRegistry::global()) registry->removeDependent(this);
    GCommandManager::global().removeHandler(this);
    for (int32 i = countDevices() - 1; i >= 0; --i) {
        PDevice* device = getDeviceAt(i);
        if (!device || device->hasNodeFlag(PDeviceNode::kActivationFailed)) continue;
        device->deactivate();
        // Delivers what the device deferred while it went down before the next device is
        // deactivated.
        if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
    }
    closePanelStrip();
    state &= ~kActive;
}

void PStudio::resetDevices() {
    if (!isActive()) return;
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i)) device->reset();
}

void PStudio::openDevices() {
    if (state & kOpen) return;
    int32 i = 0;
    while (i < countDevices()) {
        PDevice* device = getDeviceAt(i);
        // Counted right before open(), because opening a device may add or remove others. If the
        // device at 2 opens and puts one in front of itself, it now stands at 3 and the loop goes
        // on at 4; a plain increment would open it twice.
        const int32 before = countDevices();
        if (device) device->open();
        if (device && countDevices() != before) {
            // The device changed the list: go on after it, wherever it now stands.
            const int32 at = deviceTree->getRootNode()->indexOfChild(device);
            if (at < 0) break;
            i = at + 1;
            continue;
        }
        ++i;
    }
    state |= kOpen;
}

void PStudio::closeDevices() {
    if (!(state & kOpen)) return;
    for (int32 i = countDevices() - 1; i >= 0; --i)
        if (PDevice* device = getDeviceAt(i)) device->close();
    state &= ~kOpen;
}

void PStudio::applySettingsAll() {
    UController* controller = UController::getController();
    if (controller) controller->setWaitCursor(true);
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i)) device->applySettings();
    // Has to follow the loop: the mute of one channel depends on the solo states of others, which
    // are complete only when the last device has applied its settings.
    PSoloManager::global().restoreStates();
    if (controller) controller->setWaitCursor(false);
}

void PStudio::resetStoredDevices() {
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i); device && device->hasNodeFlag(PDeviceNode::kStored)) device->start();
    // With the records gone, a device added later finds no kept state to apply.
    missingDevices.removeAll();
    if (PPortRegistry* registry = PPortRegistry::global()) registry->clearPortDescriptors();
}

// --- detection and the add-device menu ---

void PStudio::detectDevices(const char* category, const char* name) {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!registry) return;
    const int32 count = registry->countComponents(kDetectionCategory);
    for (int32 i = 0; i < count; ++i) {
        CmObject* component = registry->createComponent(this, kDetectionCategory, i);
        if (!component) continue;
        IComponentBase* base = nullptr;
        IDeviceDetector* detector = nullptr;
        component->queryInterface(IComponentBase::iid.getData(), reinterpret_cast<void**>(&base));
        component->queryInterface(IDeviceDetector::iid.getData(), reinterpret_cast<void**>(&detector));
        if (base && detector && base->initialize(static_cast<IDeviceList2*>(this)) == kResultOk) {
            PDeviceDetectorInfo info{};
            if (detector->getInfo(info) == kResultOk) {
                // The detector fills fixed arrays, so the last character of each is set to zero
                // before strcmp reads them.
                info.category[sizeof info.category - 1] = 0;
                info.name[sizeof info.name - 1] = 0;
                if (category && std::strcmp(info.category, category) == 0 &&
                    (!name || std::strcmp(info.name, name) == 0))
                    detector->detect();
            }
            // Paired with a successful initialize, so it runs even when getInfo fails or nothing
            // matches. The two interface pointers are then released before the component itself.
            base->terminate();
        }
        releaseAndClear(base);
        releaseAndClear(detector);
        component->release();
    }
}

void PStudio::addDeviceClass(const char* category) {
    if (!category) return;
    for (CmLinkedListNode* node = deviceClasses.getHead(); node; node = node->next)
        if (static_cast<CmString*>(node->element)->compare(category) == 0) return;
    deviceClasses.add(new CmString(category));
}

// The tag holds the position of the category in its low 8 bits and the index of the component
// above them. Tag 770 is 3 * 256 + 2, so it means component 3 of category 2. buildAddDeviceMenu
// packs the tags the same way, and the two must change together.
PDevice* PStudio::createDeviceFromMenu(int32 tag) {
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    auto* category = static_cast<CmString*>(deviceClasses.at(tag & 0xFF));
    const int32 index = tag >> 8;
    if (!registry || !category) return nullptr;
    const char* className = registry->getName(category->str(), index);
    if (!className) return nullptr;
    // Asked before the component is created, so a second instance of a single-instance class never
    // comes into being.
    if (registry->getCardinality(category->str(), index) == FComponentDescription::kSingleInstance &&
        findDevice(className)) {
        char text[1024];
        formatWithText(text, sizeof text, "The Studio can only have one \"%s\"!", UTranslator::translate(className));
        UAlert::inform(text);
        return nullptr;
    }
    CmObject* object = registry->createComponent(this, category->str(), index);
    if (!object) return nullptr;
    if (!object->isKindOf("PDevice")) {
        object->release();
        return nullptr;
    }
    auto* device = static_cast<PDevice*>(object);
    // Kept with the device because storeDeviceList saves it, and restoreDeviceList needs it to
    // create the device again.
    device->setDeviceClass(category->str());
    if (!addDevice(device, 0)) {
        device->release();
        return nullptr;
    }
    return device;
}

UMenu* PStudio::buildAddDeviceMenu() {
    auto* menu = new UMenu;
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!registry) return menu;
    int32 i = 0;
    // The position advances in the loop header, so it also moves past an empty category that is
    // skipped. Otherwise the tags of the following categories would point at the wrong entry of
    // deviceClasses.
    for (CmLinkedListNode* node = deviceClasses.getHead(); node; node = node->next, ++i) {
        const char* category = static_cast<CmString*>(node->element)->str();
        const int32 classes = registry->countComponents(category);
        if (classes == 0) continue;
        // Added only when the menu already has items, so it stands between two categories and
        // never at the top.
        if (menu->getItems().getCount() > 0) menu->addCommand("~-~");
        for (int32 c = 0; c < classes; ++c)
            menu->addCommand(UTranslator::translate(registry->getName(category, c)), i | (c << 8), this);
    }
    return menu;
}

// --- model ---

bool PStudio::isModified() {
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i);
            device && device->hasNodeFlag(PDeviceNode::kStored) && device->isModifiedTree())
            return true;
    return false;
}

void PStudio::clearModified() {
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i); device && device->hasNodeFlag(PDeviceNode::kStored))
            device->clearModifiedTree();
}

int32 PStudio::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("MenuSelect")) {
        // Held in 64 bits until the range is checked; only then is the offset narrowed to a list
        // position.
        const int64 tag = message->getInt("Tag");
        if (tag < kDeviceWindowTag || tag >= kDeviceWindowTag + kDeviceWindowTagCount) return 0;
        // The studio's tags: one without a window has nothing to toggle.
        toggleDeviceWindow(int32(tag - kDeviceWindowTag));
        return 1;
    }
    if (message->hasName(GCommandManager::kInterpret)) {
        CmObject* object = message->getObject(GAction::kActionArgument);
        if (object && object->isKindOf("GAction")) {
            auto* action = static_cast<GAction*>(object);
            if (action->getCategory().compare("Devices") == 0 && action->getName().compare("Setup") != 0) return 1;
        }
        return 0;
    }
    if (message->hasName(kDetectDevices)) {
        detectDevices("Remote Devices", "Plug and Play");
        return 1;
    }
    if (message->hasName("Broadcast") || message->hasName("Quitting")) {
        for (int32 i = 0; i < countDevices(); ++i)
            if (PDevice* device = getDeviceAt(i)) device->notify(message);
        return 1;
    }
    return 0;
}

void PStudio::update(CmObject* sender, int32 message) {
    // The strip is going away by itself, so the pointer is dropped before anyone can use it. This
    // comes before the activity test because a strip can also disappear while the studio is
    // inactive.
    if (sender && sender == panelStrip && message == kDestroyed) {
        forgetPanelStrip();
        return;
    }
    if (!isActive()) return;
    // Changed ports may mean new hardware, so detection is requested again, by message as in
    // activate(). The devices still get the same change below.
    if (sender == PPortRegistry::global() && message == PPortRegistry::kPortsChanged && messenger())
        messenger()->post(static_cast<CmObject*>(this), new FMessage(kDetectDevices), true);
    for (int32 i = 0; i < countDevices(); ++i)
        if (PDevice* device = getDeviceAt(i)) device->update(sender, message);
}

// --- the stored setup ---

bool PStudio::isStoredDevice(PDevice* device) {
    return device && device->hasNodeFlag(PDeviceNode::kStored) && !device->hasNodeFlag(PDeviceNode::kActivationFailed);
}

void PStudio::storeDeviceList() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    auto* setup = new PStudioSetup;
    for (int32 i = 0; i < countDevices(); ++i) {
        PDevice* device = getDeviceAt(i);
        if (!device) continue;
        // All devices store their settings, including those the next line keeps out of the list.
        // The list names only devices that restoreDeviceList has to create, such as those added
        // from the menu.
        device->storeSettings();
        if (device->hasNodeFlag(PDeviceNode::kNotRemovable) || device->hasNodeFlag(PDeviceNode::kAddedByList)) continue;
        setup->addItem(new PStudioSetupItem(device->getDeviceClass(), device->getNodeClassName().str()));
    }
    // The pool takes the setup over only when setObject succeeds; without a pool or on failure it
    // is released here.
    if (!pool || !pool->setObject(kSetupGroup, kDeviceListKey, setup, 0)) setup->release();
}

void PStudio::restoreDeviceList() {
    UController* controller = UController::getController();
    if (controller && controller->getMode() == 1) return;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    CmObject* stored = pool ? pool->getObject(kSetupGroup, kDeviceListKey, "PStudioSetup", 0) : nullptr;
    FComponentRegistry* registry = FComponentRegistry::getGlobal();
    if (!stored || !registry) return;
    // The pool may give the setup up while devices are added: work on a copy.
    PStudioSetup setup(*static_cast<PStudioSetup*>(stored));
    const bool wasActive = isActive();
    // While the studio is inactive, addDevice only puts the devices into the tree. The activate()
    // at the end then brings old and new devices up together.
    deactivate();
    for (int32 i = 0; i < setup.countItems(); ++i) {
        PStudioSetupItem* item = setup.getItem(i);
        CmObject* object = registry->createByName(this, item->category.str(), item->name.str());
        if (!object) continue;
        if (!object->isKindOf("PDevice")) {
            object->release();
            continue;
        }
        auto* device = static_cast<PDevice*>(object);
        device->setDeviceClass(item->category.str());
        if (!addDevice(device, 0)) device->release();
    }
    if (wasActive) activate();
}

// Each state is stored under the device's name, and the names are queued under kStoredDevices so
// that loadState can also find states whose device is absent. A device that fails to store is left
// out without failing the whole; an exception ends the work with false.
bool PStudio::storeState(FAttributes& attributes) {
    try {
        for (int32 i = 0; i < countDevices(); ++i) {
            PDevice* device = getDeviceAt(i);
            if (!isStoredDevice(device)) continue;
            auto* state = new FAttributes;
            if (!device->storeAttributes(*state)) {
                state->release();
                continue;
            }
            attributes.queueString(kStoredDevices, device->getName().str(), true);
            attributes.setAttributes(device->getName().str(), state, 1);
        }
        for (CmLinkedListNode* node = missingDevices.getHead(); node; node = node->next) {
            auto* record = static_cast<PMissingDeviceData*>(node->element);
            FAttributes* state = record->getAttributes();
            if (!state) continue;
            attributes.queueString(kStoredDevices, record->getName().str(), true);
            // The record keeps its state while the attributes take over a reference of their own,
            // hence the extra one. States of absent devices are thus saved again and not lost.
            // Records read from an archive have no attributes and are passed over.
            state->addRef();
            attributes.setAttributes(record->getName().str(), state, 1);
        }
        if (PPortRegistry* registry = PPortRegistry::global()) registry->storePortDescriptors(&attributes);
        attributes.makeSelfContained();
    } catch (...) {
        return false;
    }
    return true;
}

bool PStudio::loadState(FAttributes& attributes) {
    attributes.rewindLists();
    if (PPortRegistry* registry = PPortRegistry::global()) registry->loadPortDescriptors(&attributes);
    bool result = true;
    std::vector<std::string> present;
    for (int32 i = 0; i < countDevices(); ++i) {
        PDevice* device = getDeviceAt(i);
        if (!isStoredDevice(device)) continue;
        present.emplace_back(device->getName().str() ? device->getName().str() : "");
        if (FAttributes* state = attributes.getAttributes(device->getName().str())) {
            state->rewindLists();
            // The load stands before "&& result", so the remaining devices are still loaded after
            // one has failed.
            result = device->loadAttributes(*state) && result;
        }
    }
    attributes.rewindList(kStoredDevices);
    FTypes::String name;
    while (attributes.unqueueString(kStoredDevices, name)) {
        const char* text = name.str() ? name.str() : "";
        // A device that failed to activate is not in the present list, so its state is kept as a
        // missing record and goes out again with the next storeState.
        if (std::find(present.begin(), present.end(), text) != present.end()) continue;
        if (FAttributes* state = attributes.getAttributes(text))
            missingDevices.add(new PMissingDeviceData(text, state));
    }
    return result;
}

bool PStudio::writeState(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // Records of devices now present, and those of the attribute form, are not written.
    CmLinkedList dropped;
    for (CmLinkedListNode* node = missingDevices.getHead(); node; node = node->next) {
        auto* record = static_cast<PMissingDeviceData*>(node->element);
        if (record->getAttributes() || findDevice(record->getName().str())) dropped.add(record);
    }
    for (CmLinkedListNode* node = dropped.getHead(); node; node = node->next)
        missingDevices.remove(node->element);
    dropped.removeAll();
    int32 stored = 0;
    for (int32 i = 0; i < countDevices(); ++i)
        if (isStoredDevice(getDeviceAt(i))) ++stored;
    // Must equal the number of records that follow, as readState reads exactly that many: 5 stored
    // devices and 2 missing ones give 7. The loop below therefore uses the same test as the count
    // above.
    if (!stream->writeInt32(stored + missingDevices.getCount())) return false;
    for (int32 i = 0; i < countDevices(); ++i) {
        PDevice* device = getDeviceAt(i);
        if (!isStoredDevice(device)) continue;
        // Each record is a name, a size and that many bytes. The size comes before the data but is
        // known only after the device has written, so the state goes into memory first. The swap
        // setting must match the one in readState.
        FMemoryStream state;
        state.swap = 1;
        {
            FNewArchive inner(&state, true);
            if (!device->write(inner) || inner.getStatus() != FArchive::kStatusOk || !state.isValid()) return false;
        }
        const int64 size = state.getSize();
        if (!stream->writeSizedString(device->getName().str()) || !stream->writeInt32(int32(size)) ||
            (size > 0 && stream->write(state.getData(), size) != size))
            return false;
    }
    for (CmLinkedListNode* node = missingDevices.getHead(); node; node = node->next)
        if (!static_cast<PMissingDeviceData*>(node->element)->writeTo(archive)) return false;
    return true;
}

bool PStudio::readState(FArchive& archive) {
    FStream* stream = archive.getStream();
    int32 count = 0;
    if (!stream || !stream->readInt32(&count)) return false;
    missingDevices.removeAll();
    for (int32 i = 0; i < count; ++i) {
        std::unique_ptr<char[]> name(stream->readSizedString());
        if (!name) return false;
        int32 size = 0;
        if (!stream->readInt32(&size) || size < 0) return false;
        // A count beyond what the archive still holds is refused before anything is read.
        const int64 remaining = FStream::remainingIn(*stream);
        if (remaining >= 0 && size > remaining) return false;
        FMemoryStream state;
        if (size > 0) {
            if (!state.setSize(size)) return false;
            if (stream->read(state.getData(), size) != size) return false;
        }
        // The record has been read in full by now, so this and the next skip leave the stream at
        // the start of the following one.
        if (size == 0) continue;
        state.rewind();
        state.swap = 1;
        PDevice* device = findDevice(name.get());
        if (device) {
            if (!isStoredDevice(device)) continue;
            FNewArchive inner(&state, false);
            if (!device->read(inner)) return false;
        } else {
            missingDevices.add(new PMissingDeviceData(name.get(), state));
        }
    }
    return true;
}

// --- device windows ---

bool PStudio::addDeviceWindow(const char* name, int32 id, CreateWindowFunction create, bool translateTitle) {
    if (!name || !create) return false;
    auto* maker = new PPanelMaker(name, id, create, translateTitle);
    // Finds the first maker that sorts after the new one and inserts before it, so equal makers
    // stay in the order they were added. Inserting shifts later positions, and menu tags hold
    // positions, so the device window menu has to be built anew afterwards.
    CmLinkedListNode* node = deviceWindows.getHead();
    int32 at = 0;
    for (; node; node = node->next, ++at)
        if (static_cast<PPanelMaker*>(node->element)->compare(maker) > 0) break;
    deviceWindows.insertAt(at, maker);
    // The list holds it now.
    maker->release();
    rebuildPanelStrip();
    GCommandManager::global().findOrCreateCommand("Devices", name, nullptr);
    deferChanged(kDeviceWindowsChanged);
    return true;
}

bool PStudio::removeDeviceWindow(const char* name, int32 id) {
    for (CmLinkedListNode* node = deviceWindows.getHead(); node; node = node->next) {
        auto* maker = static_cast<PPanelMaker*>(node->element);
        // The id must match; a null name accepts any maker with that id. Only the first match is
        // removed, and its window is closed while the maker is still there to do it.
        if (maker->id != id || (name && maker->name.compare(name) != 0)) continue;
        maker->closeWindow();
        deviceWindows.remove(maker);
        rebuildPanelStrip();
        deferChanged(kDeviceWindowsChanged);
        return true;
    }
    return false;
}

void PStudio::rebuildPanelStrip() {
    // Without an open strip there is nothing to rebuild, and none is opened. Closing clears the
    // pointer, without which showPanelStrip would only activate the old strip.
    if (!panelStrip) return;
    closePanelStrip();
    showPanelStrip();
}

void PStudio::closePanelStrip() {
    UWindow* strip = panelStrip;
    // Forgotten before it is closed, so the studio is no longer a dependent when the strip reports
    // its end.
    forgetPanelStrip();
    if (strip) strip->close();
}

void PStudio::forgetPanelStrip() {
    if (panelStrip) panelStrip->removeDependent(this);
    panelStrip = nullptr;
}

// The maker may deliver a window, a base view that can turn itself into one, or a plain view that
// gets a document window around it. Null comes back when nothing could be created.
UWindow* PStudio::openDeviceWindow(PPanelMaker* maker, bool show) {
    if (!maker || !maker->create) return nullptr;
    UScheme::setCurrentScheme(nullptr);
    UView* content = maker->create(maker->id);
    if (!content) return nullptr;
    UWindow* window = nullptr;
    if (content->isKindOf("UWindow")) {
        window = static_cast<UWindow*>(content);
    } else if (content->isKindOf("UBaseView")) {
        window = static_cast<UBaseView*>(content)->windowize(4, false, false);
    } else {
        // The window takes the size of the content and starts at 100, 100: a view 300 wide and 200
        // high gives the rectangle 100, 100, 400, 300.
        const URect frame(100, 100, 100 + content->getFrame().getWidth(), 100 + content->getFrame().getHeight());
        window = new UDocWindow(frame, 255, content->getName().str());
        window->addView(content);
    }
    if (!window) return nullptr;
    maker->setWindow(content, window);
    if (show) window->show();
    window->attachToDesktop();
    return window;
}

PPanelMaker* PStudio::getDeviceWindow(int32 index) const {
    CmObject* element = index >= 0 ? deviceWindows.at(index) : nullptr;
    return element ? static_cast<PPanelMaker*>(element) : nullptr;
}

// Opens a window that is not shown, closes one that is a panel or already active, and brings any
// other to the front. A covered document window thus needs two calls to close.
void PStudio::toggleDeviceWindow(int32 index) {
    PPanelMaker* maker = getDeviceWindow(index);
    if (!maker) return;
    UWindow* window = maker->getShownWindow();
    if (!window) {
        openDeviceWindow(maker, true);
        return;
    }
    if (window->isKindOf("UPanel") || window->isActiveWindow()) {
        UController* controller = UController::getController();
        // canClose is asked only in controller mode 0 or without a controller; in other modes the
        // window closes without the question.
        if ((controller && controller->getMode() != 0) || window->canClose()) window->close();
    } else {
        window->toFront();
    }
}

void PStudio::toggleDeviceWindowByName(const char* name) {
    int32 index = 0;
    for (CmLinkedListNode* node = deviceWindows.getHead(); node; node = node->next, ++index)
        if (static_cast<PPanelMaker*>(node->element)->name.compare(name) == 0) {
            // Returns at once, as opening or closing a window may run code that changes the list
            // being walked.
            toggleDeviceWindow(index);
            return;
        }
}

void PStudio::buildDeviceWindowMenu(UMenu* menu) {
    if (!menu) return;
    int32 index = 0;
    for (CmLinkedListNode* node = deviceWindows.getHead(); node; node = node->next, ++index) {
        auto* maker = static_cast<PPanelMaker*>(node->element);
        const char* title = maker->translateTitle ? UTranslator::translate(maker->name.str()) : maker->name.str();
        // The item keeps the untranslated name, whatever language the title is in, so it still
        // matches the name toggleDeviceWindowByName compares. The tag is undone in notify by
        // subtracting kDeviceWindowTag.
        if (UCommandMenuItem* item = menu->addCommand(title, kDeviceWindowTag + index, this))
            item->setName(maker->name.str());
    }
}

bool PStudio::getDeviceWindowName(int32 index, FTypes::String& out) const {
    PPanelMaker* maker = getDeviceWindow(index);
    if (!maker) return false;
    out.assign(maker->name);
    return true;
}

void PStudio::showPanelStrip() {
    if (panelStrip) {
        panelStrip->activate();
        return;
    }
    panelStrip = new PPanelStrip;
    // Lets update hear when the strip is destroyed; otherwise panelStrip would go on pointing at a
    // dead window.
    panelStrip->addDependent(this);
}

// --- settings ---

bool PStudio::setSetting(const char* group, const char* key, CmObject* object) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool) pool->setObject(group, key, object, 0);
    return true;
}

bool PStudio::setSettingValue(const char* group, const char* key, int32 value) {
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setInt(group, key, value);
    return true;
}

// Asks for the general class CmObject, so the caller has to check the kind of object it gets. Null
// means that there is no pool or that it gave nothing.
CmObject* PStudio::getSetting(const char* group, const char* key) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getObject(group, key, "CmObject", 0) : nullptr;
}

// Without a pool the result is false and out is left untouched, so a caller should set its default
// first.
bool PStudio::getSettingInt(const char* group, const char* key, int32& out) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool && pool->getInt(group, key, out);
}
