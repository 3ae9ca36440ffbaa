/*
 * Connects a MIDI device to ports remembered by text, and provides the page on which the user
 * chooses them. The page works on placeholder ports: a menu changes a port value, and update makes
 * the matching placeholder follow it. On "Apply" the choices become device and port texts in the
 * defaults group named after the device. The device is then deactivated and activated, and
 * findStoredPort turns the texts back into registered ports.
 */
#include "host/devices/midi/PMidiDevice.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/ports/PPortID.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/ports/PPortValue.h"

CM_IMPLEMENT_CLASS(PMidiDevice, PDevice, 1)
CM_IMPLEMENT_CLASS(PMidiSetupView, CmObject, 1)

namespace {

constexpr int32 kMenuStyle = 0x10001, kTitleWidth = 276, kMarginMetric = 0, kRowMetric = 3;

// Null means there is no pool or no such key. The text belongs to the stored object, so it is to
// be used before the key is written again.
const char* storedText(const char* group, const char* key) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    CmObject* object = pool ? pool->getObject(group, key, "CmString", 0) : nullptr;
    return object ? static_cast<CmString*>(object)->str() : nullptr;
}

void storeText(const char* group, const char* key, const char* text) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    auto* value = new CmString(text ? text : "");
    // The pool keeps the string when it accepts it; after a refusal it is released here.
    if (!pool->setObject(group, key, value, 0)) value->release();
}

// The only connection of the placeholder becomes the first connection of the device's port,
// else the stored port.
void mirror(PPort* placeholder, PPort* devicePort, PPort* stored) {
    // A live connection wins over the stored texts. The stored port matters for a device that has
    // no connection at the moment, such as one that is not active.
    if (!placeholder || !devicePort) return;
    if (devicePort->countConnections() > 0)
        placeholder->connect(devicePort->getConnection(0));
    else if (stored)
        placeholder->connect(stored);
}

void follow(PPort* placeholder, PPortValue* value) {
    if (!placeholder || !value) return;
    // Dropping the old connection first leaves the placeholder with at most one, and with none
    // when nothing is chosen.
    placeholder->disconnectAll();
    if (PPort* chosen = value->getSelectedPort()) placeholder->connect(chosen);
}

// The device path and port name of the choice, "Not Connected" for what is missing.
void describe(PPortValue* value, FString& device, FString& port) {
    // With nothing chosen both texts become "Not Connected". The page stores them like any other
    // choice, so they overwrite the earlier port names. A port whose owner is not a PDevice keeps
    // its name but gets no device path.
    PPort* chosen = value ? value->getSelectedPort() : nullptr;
    CmObject* owner = chosen ? chosen->getOwner() : nullptr;
    if (owner && owner->isKindOf("PDevice"))
        static_cast<PDevice*>(owner)->getPath(device, nullptr);
    else
        device.assign(PMidiDevice::kNotConnected);
    port.assign(chosen ? chosen->getName() : FString(PMidiDevice::kNotConnected));
    if (device.isEmpty()) device.assign(PMidiDevice::kNotConnected);
}

} // namespace

bool PMidiDevice::activate() {
    PDevice::activate();
    for (bool inputSide : {true, false}) {
        PPort* own = inputSide ? getInput(0) : getOutput(0);
        if (!own) continue;
        // A side whose stored port is not found keeps the connections it has; nothing is cut until
        // there is something to replace it.
        if (PPort* stored = findStoredPort(inputSide)) {
            own->disconnectAll();
            own->connect(stored);
        }
    }
    return true;
}

bool PMidiDevice::deactivate() {
    PDevice::deactivate();
    if (PPort* in = getInput(0)) in->disconnectAll();
    if (PPort* out = getOutput(0)) out->disconnectAll();
    return true;
}

UView* PMidiDevice::createView(int32 kind) {
    return kind == kSetupView ? new PMidiSetupView(this) : nullptr;
}

PPort* PMidiDevice::findStoredPort(bool inputSide) {
    // The group is the device's name, so devices with the same name share one stored choice, and a
    // renamed device looks in another group.
    const char* group = getName().str();
    const char* device = storedText(group, inputSide ? kInputDevice : kOutputDevice);
    const char* port = storedText(group, inputSide ? kInputPort : kOutputPort);
    PPortRegistry* registry = PPortRegistry::global();
    // Both texts are needed: a device without a port, or the reverse, counts as nothing stored.
    if (!device || !port || !registry) return nullptr;
    PPortID id;
    // The input side takes what comes in: an output of the studio.
    if (!PPortID::makeID(id, device, port, inputSide) || !id.isValidPortID()) return nullptr;
    return registry->findPortByID(id, true);
}

// --- the setup page ---

PMidiSetupView::PMidiSetupView(PMidiDevice* owner) : UView(URect(0, 0, 400, 350)), device(owner) {
    // Both placeholders are made even if the device lacks that side or there is no device, because
    // the destructor uses them without a null check.
    placeholderOutput = new PMidiOutput(nullptr, "Fake", nullptr);
    placeholderInput = new PMidiInput(nullptr, "Fake", nullptr, nullptr, 0);
    UScheme* scheme = schemeOrStandard(this);
    URect row(0, 0, getWidth(), scheme->getMetric(kRowMetric));
    const int32 step = scheme->getMetric(kMarginMetric) + scheme->getMetric(kRowMetric);
    if (device && device->getInput(0)) {
        // The placeholder takes over the current or stored connection before the PPortValue is
        // built on it.
        mirror(placeholderInput, device->getInput(0), device->findStoredPort(true));
        // The device's input is fed by another port's output, so this menu lists outputs; the
        // output menu below lists inputs.
        PPortFilter filter(PPortFilter::kOutputs, "midi");
        filter.addExcludedSubType("virtual");
        filter.addExcludedSubType("proxy");
        inputValue = new PPortValue(placeholderInput, filter);
        auto* menu = new UOptionMenu(row, kMenuStyle, inputValue, UTranslator::translate("MIDI Input"), kTitleWidth);
        menu->setController(this, kInputTag);
        addView(menu);
        // Moves down only if an input menu was made, so a device with just an output has its menu
        // in the top row.
        row.offsetBy(0, step);
    }
    if (device && device->getOutput(0)) {
        mirror(placeholderOutput, device->getOutput(0), device->findStoredPort(false));
        PPortFilter filter(PPortFilter::kInputs, "midi");
        filter.addExcludedSubType("virtual");
        filter.addExcludedSubType("proxy");
        outputValue = new PPortValue(placeholderOutput, filter);
        auto* menu = new UOptionMenu(row, kMenuStyle, outputValue, UTranslator::translate("MIDI Output"), kTitleWidth);
        menu->setController(this, kOutputTag);
        addView(menu);
    }
    sizeToFit(scheme->getMetric(kMarginMetric), scheme->getMetric(kMarginMetric));
}

PMidiSetupView::~PMidiSetupView() {
    // Each value is released before the placeholder it was built on, and each placeholder is
    // disconnected before its release, so no real port stays linked to it.
    releaseAndClear(inputValue);
    placeholderInput->disconnectAll();
    placeholderInput->release();
    releaseAndClear(outputValue);
    placeholderOutput->disconnectAll();
    placeholderOutput->release();
}

PPort* PMidiSetupView::getPlaceholderInput() const {
    return placeholderInput;
}

PPort* PMidiSetupView::getPlaceholderOutput() const {
    return placeholderOutput;
}

void PMidiSetupView::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UValue")) {
        UView::update(sender, message);
        return;
    }
    // The tags are the ones given to the menus in the constructor. A value with another tag is
    // dropped without a change message.
    const int32 tag = static_cast<UValue*>(sender)->getTag();
    if (tag == kInputTag)
        follow(placeholderInput, inputValue);
    else if (tag == kOutputTag)
        follow(placeholderOutput, outputValue);
    else
        return;
    changed(kChanged);
    // The parent is told as well, so that whatever holds the page learns of an unapplied choice.
    if (UView* above = getParent()) above->changed(kChanged);
}

int32 PMidiSetupView::notify(FMessage* message) {
    if (!message || !message->hasName("Apply")) return UView::notify(message);
    if (!device) return 1;
    FString inputDevice, inputPort, outputDevice, outputPort;
    // A side without a menu has a null value and is stored as "Not Connected".
    describe(inputValue, inputDevice, inputPort);
    describe(outputValue, outputDevice, outputPort);
    const char* group = device->getName().str();
    storeText(group, PMidiDevice::kInputDevice, inputDevice.str());
    storeText(group, PMidiDevice::kInputPort, inputPort.str());
    storeText(group, PMidiDevice::kOutputDevice, outputDevice.str());
    storeText(group, PMidiDevice::kOutputPort, outputPort.str());
    // Deactivating first is what makes "Not Connected" take effect: activate leaves a side alone
    // when it finds no stored port, so the old connection would otherwise survive.
    device->deactivate();
    device->activate();
    return 1;
}

// The base constructor has already built the menus, so this one walks the children and restyles
// what it finds. A device without an input has its output menu first, and that menu then takes the
// first pair of texts.
PMidiCustomSetupView::PMidiCustomSetupView(PMidiDevice* owner, const char* const* menuTexts, int32 style,
                                           int32 titleWidth)
    : PMidiSetupView(owner) {
    UScheme* scheme = schemeOrStandard(this);
    const int32 height = scheme->getMetric(kRowMetric);
    URect frame(0, 0, 300, height);
    // k counts all children and menus counts option menus, so other children do not shift the
    // texts: the second menu reads entries 2 and 3.
    for (int32 k = 0, menus = 0; k < countChildren(); ++k) {
        UView* child = getChild(k);
        if (!child || !child->isKindOf("UOptionMenu")) continue;
        auto* menu = static_cast<UOptionMenu*>(child);
        menu->setFrame(frame, false);
        menu->setStyle(style);
        menu->setDisplayWidth(titleWidth);
        // Without texts the menus keep the translated names the base class gave them.
        if (menuTexts) {
            menu->setName(menuTexts[2 * menus]);
            menu->setToolTip(menuTexts[2 * menus + 1]);
        }
        // Frames are stacked with a gap of 3, so with a row height of 20 the second menu starts at
        // 23.
        frame.offsetBy(0, height + 3);
        ++menus;
    }
}
