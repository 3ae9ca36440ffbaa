/*
 * Implements the tree node that devices and channels are built on: its parameters, automation
 * switches, presets, paths, snapshots and stored forms. Parameter access goes through
 * handleParameterRequest, and answerParameterRequest can serve such a request from a table and set
 * up a value as it hands it out. The switches and the preset choice have this node as their
 * controller, so their changes come back through update, which may pass them on to a whole
 * automation group. Snapshots and paths walk the same children and depend on their order and class
 * ids. Many loops go by child index and skip children that are not device nodes.
 */
#include "host/devices/nodes/PDeviceNode.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmUID.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/nodes/PPresetBank.h"
#include "host/devices/nodes/PPresetChoice.h"
#include "host/devices/nodes/PPresetChoiceValue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

CM_IMPLEMENT_ABSTRACT_CLASS(PDeviceNode, FNode, 1)
CM_IMPLEMENT_CLASS(ParameterTagState, CmObject, 1)

namespace {
// The position in the array fixes the tag: "pan" at position 2 is 1026. Inserting or reordering
// names would shift the names of the tags after it.
constexpr const char* kStandardTags[] = {"name", "volume", "pan", "mute", "solo", "fxActive", "eqActive", "insert"};
constexpr int32 kFirstStandardTag = 1024;
// Position counts here too: "stop" at position 16 has tag 4016, so new names belong at the end.
constexpr const char* kTransportTags[] = {
    "selected",    "monitor",      "recordEnable",  "streamCount",    "program",    "bank",     "channel",
    "input",       "output",       "meter",         "meterMax",       "clip",       "peak",     "write",
    "read",        "start",        "stop",          "forward",        "rewind",     "record",   "punchIn",
    "punchOut",    "cycle",        "time",          "displayTime",    "timeFormat", "tempo",    "signature",
    "punchInTime", "punchOutTime", "cycleLeftTime", "cycleRightTime", "preRoll",    "postRoll", "syncActive",
    "syncSource",  "editMode",     "usePreRoll",    "usePostRoll"};
constexpr int32 kFirstTransportTag = 4000;
constexpr int32 kUIDDigits = 32;
constexpr const char* kTagPrefix = "[Tag:";

// While there is no controller, any thread counts as the main thread.
bool onMainThread() {
    UController* controller = UController::getController();
    return !controller || controller->isMainThread();
}

// The texts handed out through IDevice: one per operation and thread.
thread_local FString titleText;
thread_local FString shortTitleText;
thread_local FString pathText;
} // namespace

PDeviceNode::PDeviceNode() : classIDs() {
    classIDs.setOwnership(CmContainer::kShared);
    // addClassID puts its id at the front, so after both calls the node id is first and the base
    // id last. Ids added later by a derived class come before both.
    addClassID(kBaseClassID);
    addClassID(kNodeClassID);
}

PDeviceNode::PDeviceNode(const char* text, const char* shownName, FNode* parentNode)
    : FNode(text, parentNode), className(text) {
    // The node name also becomes the class name. The shown name is taken as given, or else is the
    // translated node name; with neither text it stays unset.
    classIDs.setOwnership(CmContainer::kShared);
    addClassID(kBaseClassID);
    addClassID(kNodeClassID);
    if (shownName)
        deviceName.setText(shownName);
    else if (text)
        deviceName.setText(UTranslator::translate(text));
}

// The const_casts are needed because the getters of the values are not const. Neither the preset
// choice nor the automation link is taken over from the other node.
PDeviceNode::PDeviceNode(const PDeviceNode& other)
    : FNode(other), IController(), IDevice2(), deviceName(const_cast<UStringValue&>(other.deviceName).getText().str()),
      className(other.className), nodeFlags(other.nodeFlags), classIDs(), modified(other.modified) {
    classIDs.setOwnership(CmContainer::kShared);
    for (CmLinkedListNode* node = other.classIDs.getHead(); node; node = node->next)
        if (node->element) {
            CmObject* copy = node->element->clone();
            // Uses add rather than addFirst, which would reverse the ids and change what
            // getClassID(0) gives. The list shares its elements and keeps its own reference, so
            // the one from clone is released.
            classIDs.add(copy);
            copy->release();
        }
    writeEnable.setValue(const_cast<UValue&>(other.writeEnable).getValue());
    readEnable.setValue(const_cast<UValue&>(other.readEnable).getValue());
}

PDeviceNode::~PDeviceNode() {
    // Listeners hear of the end first, while the members below are still intact.
    changed(kDestroyed);
    releaseObject(presetChoice);
    presetChoice = nullptr;
    releaseAndClear(automationLink);
    // The switches and the name may still name this node as their controller.
    writeEnable.setController(nullptr, kWriteEnableTag, false);
    readEnable.setController(nullptr, kReadEnableTag, false);
    deviceName.setController(nullptr, kNameTag, false);
    removeAllChildren();
}

int32 PDeviceNode::queryInterface(const TUID iid, void** obj) {
    if (IDevice::iid == iid || IDevice2::iid == iid) {
        addRef();
        *obj = static_cast<IDevice2*>(this);
        // Both interface ids are answered with the same IDevice2 pointer, and the reference taken
        // above belongs to the caller.
        return kResultOk;
    }
    return FNode::queryInterface(iid, obj);
}

void PDeviceNode::setDeviceName(const char* text) {
    // The controller is attached on the first call here rather than in the constructor, and before
    // the text changes.
    if (!deviceName.getController()) deviceName.setController(this, kNameTag, false);
    deviceName.setText(text);
}

CmUID* PDeviceNode::getClassID(int32 index) {
    CmObject* element = classIDs.at(index);
    return element && element->isKindOf("CmUID") ? static_cast<CmUID*>(element) : nullptr;
}

// New ids go to the front, so the one added last is the one getClassID(0) gives and makePath
// writes. The list keeps its own reference, hence the release.
void PDeviceNode::addClassID(const FUID& id) {
    auto* uid = new CmUID(id);
    classIDs.addFirst(uid);
    uid->release();
}

// Any id in the list matches, not just the first, so a node also answers to the general ids it got
// from the constructor.
bool PDeviceNode::hasClassID(const FUID& id) {
    for (CmLinkedListNode* node = classIDs.getHead(); node; node = node->next)
        if (node->element && node->element->isKindOf("CmUID") && *static_cast<CmUID*>(node->element) == id) return true;
    return false;
}

// Null at the top of the tree and also below a parent of another kind; the loops that climb the
// tree end at either.
PDeviceNode* PDeviceNode::getParentNode() {
    FNode* up = getParent();
    return up && up->isKindOf("PDeviceNode") ? static_cast<PDeviceNode*>(up) : nullptr;
}

// The index counts all children, including those that are no device nodes, for which the result is
// null. Loops must therefore run to countChildren and test each result.
PDeviceNode* PDeviceNode::getChildNode(int32 index) {
    FNode* child = getChild(index);
    return child && child->isKindOf("PDeviceNode") ? static_cast<PDeviceNode*>(child) : nullptr;
}

// --- parameters ---

int32 PDeviceNode::getParameterTag(int32 index) {
    // handleParameterRequest returns one integer type for every request: a tag here, a pointer to
    // text or to a value elsewhere, or a flag. The caller has to cast it according to the request
    // it made.
    return int32(handleParameterRequest(kRequestTag, index, nullptr));
}

bool PDeviceNode::getParameterTitle(int32 tag, FTypes::String& out) {
    const char* text = reinterpret_cast<const char*>(handleParameterRequest(kRequestTitle, tag, nullptr));
    // A missing title and an empty one are treated alike, and out is left as it was.
    if (!text || !*text) return false;
    out.assign(text);
    return true;
}

bool PDeviceNode::getParameterShortTitle(int32 tag, FTypes::String& out) {
    const char* text = reinterpret_cast<const char*>(handleParameterRequest(kRequestShortTitle, tag, nullptr));
    if (!text || !*text) return false;
    out.assign(text);
    return true;
}

// The tag is written even when the result is false, so false can mean either no parameter or one
// without bracketing; -1 in tag tells them apart.
bool PDeviceNode::getBracketedParameterTag(int32 index, int32& tag) {
    tag = getParameterTag(index);
    return tag != -1 && isParameterBracketed(tag);
}

void PDeviceNode::setParameter(int32 tag, int32 value) {
    if (UValue* parameter = getParameter(tag)) parameter->setAndNotify(value);
}

int32 PDeviceNode::getParameterValue(int32 tag) {
    UValue* parameter = getParameter(tag);
    // An unknown tag gives 0, which a caller cannot tell from a parameter whose value is 0.
    return parameter ? parameter->getValue() : 0;
}

// Leaves a disabled parameter alone, and also one that is being edited, so that the incoming value
// does not fight the user's hand.
void PDeviceNode::setParameterNormalized(int32 tag, float x) {
    UValue* parameter = getParameter(tag);
    if (!parameter || !parameter->isEnabled() || parameter->isEditing()) return;
    FString before;
    parameter->toString(before);
    // Notifications are held back while the value is set, because it is not yet known whether the
    // shown text will change. Listeners get one message if it does and none if, say, the text
    // reads 50 both before and after.
    parameter->enableNotifications(false);
    parameter->setNormalized(x);
    parameter->enableNotifications(true);
    FString after;
    parameter->toString(after);
    if (before.compare(after, 1) != 0) parameter->changed(kChanged);
}

// Covers tags 1024 to 1031 and 4000 to 4038. Other tags give an empty text, not null, so the
// result can be used as a string directly.
const char* PDeviceNode::getStandardTagName(int32 tag) {
    if (tag >= kFirstStandardTag && tag < kFirstStandardTag + int32(std::size(kStandardTags)))
        return kStandardTags[tag - kFirstStandardTag];
    if (tag >= kFirstTransportTag && tag < kFirstTransportTag + int32(std::size(kTransportTags)))
        return kTransportTags[tag - kFirstTransportTag];
    return "";
}

// Answers a request from a table of descriptors. Count and tag requests go by position and need no
// search; the others look up a descriptor by tag or, for kRequestValueByName, by name, and the
// first match wins.
intptr_t PDeviceNode::answerParameterRequest(PDeviceNode& node, const PParameterDescriptor* table, int32 count,
                                             int32 request, int32 indexOrTag, const char* name) {
    if (request == kRequestCount) return count;
    // An index outside the table gives -1, the value that getBracketedParameterTag tests for,
    // since 0 could be a real tag.
    if (request == kRequestTag) return indexOrTag >= 0 && indexOrTag < count ? intptr_t(table[indexOrTag].tag) : -1;
    const PParameterDescriptor* found = nullptr;
    for (int32 i = 0; i < count && !found; ++i)
        if (request == kRequestValueByName ? (name && std::strcmp(table[i].name, name) == 0)
                                           : table[i].tag == uint32(indexOrTag))
            found = &table[i];
    // 0 serves as a null pointer for the text and value requests and as false for the flag
    // requests.
    if (!found) return 0;
    switch (request) {
    case kRequestName:
        return reinterpret_cast<intptr_t>(found->name);
    case kRequestTitle:
        return reinterpret_cast<intptr_t>(found->title ? UTranslator::translate(found->title) : found->name);
    case kRequestShortTitle:
        // Falls back from the short title to the title and then to the name, which is not
        // translated.
        return reinterpret_cast<intptr_t>(found->shortTitle ? UTranslator::translate(found->shortTitle)
                                          : found->title    ? UTranslator::translate(found->title)
                                                            : found->name);
    case kRequestValue:
    case kRequestValueByName: {
        UValue* value = found->value(node);
        if (!value) return 0;
        // The value is set up whenever it is handed out, so the table alone decides its options
        // and no separate setup pass is needed. touchParameters relies on this.
        if (found->bracketed) value->setEditBracketing(true);
        if (found->setsValueFlag) value->setOption(2, true);
        // A controller that is already attached stays; replacing it would take the value's changes
        // away from its present owner.
        if (!value->getController()) value->setController(&node, int32(found->tag), false);
        return reinterpret_cast<intptr_t>(value);
    }
    case kRequestBracketed:
        return found->bracketed ? 1 : 0;
    case kRequestValueFlag:
        return found->setsValueFlag ? 1 : 0;
    default:
        return 0;
    }
}

// Counts this node's parameters and then those of its whole subtree. locateParameter splits the
// same total in the same order, so the two must change together.
int32 PDeviceNode::countAllParameters() {
    int32 total = countParameters();
    for (int32 i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = getChildNode(i)) total += child->countAllParameters();
    return total;
}

// Finds parameter n of the subtree, with this node's own first. With 3 own parameters and 2 in the
// first child, n = 4 becomes 1 after the subtraction and lands on that child's second parameter.
// On false, node and tag are not written.
bool PDeviceNode::locateParameter(int32 n, PDeviceNode*& node, int32& tag) {
    if (n < 0) return false;
    const int32 own = countParameters();
    if (n < own) {
        node = this;
        tag = getParameterTag(n);
        return true;
    }
    n -= own;
    for (int32 i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = getChildNode(i)) {
            const int32 inChild = child->countAllParameters();
            // The child's total exceeds n, so the search is certain to end inside that child.
            if (n < inChild) return child->locateParameter(n, node, tag);
            n -= inChild;
        }
    return false;
}

void PDeviceNode::touchParameters() {
    for (int32 i = 0; i < countParameters(); ++i)
        getParameter(getParameterTag(i));
}

// --- the controller ---

CmObject* PDeviceNode::getValue(const char* name) {
    // Tries the fixed names first, then a tag in brackets, then a path to another node, and last a
    // parameter name. A parameter called "deviceName" would thus be hidden by the node's own
    // value.
    if (!name) return nullptr;
    if (std::strcmp(name, "readEnable") == 0) return getReadEnableValue();
    if (std::strcmp(name, "writeEnable") == 0) return getWriteEnableValue();
    if (std::strcmp(name, "preset") == 0) return presetChoice;
    if (std::strcmp(name, "deviceName") == 0) return &deviceName;
    if (std::strncmp(name, kTagPrefix, std::strlen(kTagPrefix)) == 0) {
        char* end = nullptr;
        const char* digits = name + std::strlen(kTagPrefix);
        long tag = std::strtol(digits, &end, 10);
        // Text without digits or outside the int32 range becomes -1 and is not looked up.
        // "[Tag:1025]" gives 1025, as strtol stops at the bracket.
        if (end == digits || tag > INT32_MAX || tag < INT32_MIN) tag = -1;
        if (tag >= 0)
            if (UValue* parameter = getParameter(int32(tag))) return parameter;
    } else if (name[0] == '[') {
        FString rest(name);
        // resolvePath cuts the segments it has used from rest, so the node it finds is asked only
        // for what remains, such as a plain name or a tag. A path that leads nowhere falls through
        // to the lookup by name.
        if (PDeviceNode* node = resolvePath(rest, nullptr)) return node->getValue(rest.str());
    }
    // The integer was made from a UValue pointer, so it must be cast back to exactly that type
    // before it converts to CmObject.
    return reinterpret_cast<UValue*>(handleParameterRequest(kRequestValueByName, 0, name));
}

bool PDeviceNode::checkCondition(const char* name) {
    // The question has a side effect: getPresetChoice creates the choice if a bank exists and none
    // was made yet.
    return name && std::strcmp(name, "HasPresetValue") == 0 && getPresetChoice() != nullptr;
}

UValue* PDeviceNode::getPresetChoice() {
    // The choice value comes with the preset banks; a node without a bank has none.
    if (!presetChoice)
        if (PPresetBank* bank = getPresetBank(0)) makePresetChoice(bank, bank->getCurrentPreset(this));
    return presetChoice;
}

// Replaces any earlier choice; the node holds the one reference to the new value. With this node
// as its controller, picking a preset arrives in update, which does the recall.
void PDeviceNode::makePresetChoice(PPresetBank* bank, int32 number) {
    releaseObject(presetChoice);
    auto* value = new PPresetChoiceValue;
    value->setNode(this);
    value->setBank(bank, number);
    value->setController(this, 0, false);
    presetChoice = value;
}

// The base class has the first say. After that only a control named "Presets" with class
// "PresetChoice" is built here, and anything else gives null.
UView* PDeviceNode::createView(FViewNode* description, UIDescription* skin) {
    if (UView* view = IController::createView(description, skin)) return view;
    if (!description || description->getType() != FTagNode::kControl ||
        std::strcmp(description->getName().str() ? description->getName().str() : "", "Presets") != 0)
        return nullptr;
    auto* control = static_cast<FControlNode*>(description);
    FString className;
    if (!control->getClassName(className) || std::strcmp(className.str(), "PresetChoice") != 0) return nullptr;
    // Style and justification are optional in the description: the style stays 0 when it is
    // absent, and the justification is then not set at all.
    int32 style = 0;
    control->getDisplayStyle(style);
    auto* choice = new PPresetChoice(description->getRect(), style, this);
    int32 justification = 0;
    if (control->getJustification(justification)) choice->setJustification(uint8(justification));
    return choice;
}

// Passes the request up until an ancestor overrides this method. A node without a device node
// above it has no view.
UView* PDeviceNode::createView(int32 kind) {
    PDeviceNode* up = getParentNode();
    return up ? up->createView(kind) : nullptr;
}

bool PDeviceNode::handleEvent(CmObject* event, int64 time) {
    // No object of the system tests true for automation yet: everything is processed.
    return processEvent(event, time);
}

// --- automation switches ---

UValue* PDeviceNode::bindSwitch(UValue& value, int32 tag) {
    // Binding happens on access, so a copied node, which takes over only the numbers of the
    // switches, gets itself as controller here.
    if (value.getController() != this) value.setController(this, tag, false);
    return &value;
}

UValue* PDeviceNode::getWriteEnableValue() {
    return bindSwitch(writeEnable, kWriteEnableTag);
}

UValue* PDeviceNode::getReadEnableValue() {
    return bindSwitch(readEnable, kReadEnableTag);
}

// Sets this node, tells its own link and then goes down the subtree. With skipGroups a child that
// is an automation group is left out together with everything below it.
bool PDeviceNode::setWriteEnable(bool on, bool skipGroups) {
    writeEnable.setValue(on ? 1 : 0);
    if (automationLink) automationLink->writeEnableChanged(on);
    for (int32 i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = getChildNode(i))
            if (!skipGroups || !child->hasNodeFlag(kAutomationGroup)) child->setWriteEnable(on, skipGroups);
    return true;
}

// Works like setWriteEnable, with the same rule for skipGroups.
bool PDeviceNode::setReadEnable(bool on, bool skipGroups) {
    readEnable.setValue(on ? 1 : 0);
    if (automationLink) automationLink->readEnableChanged(on);
    for (int32 i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = getChildNode(i))
            if (!skipGroups || !child->hasNodeFlag(kAutomationGroup)) child->setReadEnable(on, skipGroups);
    return true;
}

void PDeviceNode::setAutomationLink(IAutomationLink* link) {
    // The new link gains its reference before the old one loses its own; otherwise setting the
    // same link again could destroy it in between.
    if (link) link->addRef();
    releaseAndClear(automationLink);
    automationLink = link;
    if (!link) {
        // Without a link the switches may not stay on. automationLink is already null here, so the
        // departing link is not called for this node, and nested groups keep their state.
        if (isReadEnabled()) setReadEnable(false, true);
        if (isWriteEnabled()) setWriteEnable(false, true);
    }
}

// The node itself counts, so a group node finds itself; otherwise the nearest group above wins.
PDeviceNode* PDeviceNode::findGroupNode() {
    for (PDeviceNode* node = this; node; node = node->getParentNode())
        if (node->hasNodeFlag(kAutomationGroup)) return node;
    return nullptr;
}

// The nearest link wins, starting with the node's own. No reference is added for the caller.
IAutomationLink* PDeviceNode::findLink() {
    for (PDeviceNode* node = this; node; node = node->getParentNode())
        if (node->automationLink) return node->automationLink;
    return nullptr;
}

void PDeviceNode::update(CmObject* sender, int32 message) {
    if (message != kChanged) return;
    if (sender && sender == presetChoice) {
        // The choice names a preset: recall it.
        if (PPresetBank* bank = getPresetBank(0)) {
            // The choice counts presets across banks, so locatePreset turns its number into the
            // bank that holds the preset and a number within that bank.
            int32 local = 0;
            if (PPresetBank* holder = bank->locatePreset(presetChoice->getValue(), local))
                holder->recallPreset(local, this);
        }
        return;
    }
    const bool write = sender == &writeEnable;
    if (!write && sender != &readEnable) return;
    UValue& value = write ? writeEnable : readEnable;
    // The minimum counts as off and any other value as on.
    const bool on = value.getValue() != value.getMin();
    // Turning write on without a link asks the application to create automation. This is done
    // before the link tests below, so a link that gets set while the message is handled already
    // counts.
    if (write && !automationLink && on) {
        FMessage request("CreateAutomation");
        request.setObject("DeviceNode", this, 0);
        if (UApplication* application = UApplication::getApplication()) application->notify(&request);
    }
    PDeviceNode* group = findGroupNode();
    // Outside of any group the switch simply keeps its new value and nothing is spread.
    if (!group) return;
    // With a link at the group or at this node, the new state goes to the entire group. skipGroups
    // is false, so groups nested inside follow too.
    if (group->automationLink || automationLink) {
        if (write)
            group->setWriteEnable(on, false);
        else
            group->setReadEnable(on, false);
    } else {
        // Neither node has a link, so there is nothing to read or write and the switch goes back
        // to off.
        value.setValue(0);
    }
}

// Gives 0 for a message it does not handle, 1 when a title was written into it, and -1 when the
// question was understood but has no answer. The value's tag is looked up among this node's own
// parameters.
int32 PDeviceNode::notify(FMessage* message) {
    if (!message || !message->hasName("Get Value Name")) return 0;
    CmObject* object = message->getObject("Value");
    FString title;
    bool written = false;
    if (object && object->isKindOf("UValue") && getParameterTitle(static_cast<UValue*>(object)->getTag(), title)) {
        message->setString("String", title.str());
        written = true;
    }
    return written ? 1 : -1;
}

// --- children ---

FNode* PDeviceNode::findChild(const char* text) {
    // A match by node name wins over one by shown name, so a child named "A" is found before
    // another child that is merely displayed as "A".
    if (FNode* child = FNode::findChild(text)) return child;
    for (int32 i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = getChildNode(i))
            if (child->getDeviceName().compare(text) == 0) return child;
    return nullptr;
}

bool PDeviceNode::addChild(FNode* child) {
    if (!FNode::addChild(child)) return false;
    // The link is told after the child has been added, so it can already find the node in the
    // tree. The link may belong to an ancestor.
    if (child->isKindOf("PDeviceNode"))
        if (IAutomationLink* link = findLink()) link->nodeAdded(static_cast<PDeviceNode*>(child));
    return true;
}

bool PDeviceNode::removeChild(FNode* child) {
    // Here the link is told before the removal, while the child still has its place. The index
    // test keeps a node that is no child of this one from being reported.
    if (child && child->isKindOf("PDeviceNode") && indexOfChild(child) >= 0)
        if (IAutomationLink* link = findLink()) link->nodeRemoved(static_cast<PDeviceNode*>(child));
    return FNode::removeChild(child);
}

// --- state of the tree ---

bool PDeviceNode::isModifiedTree() {
    if (modified) return true;
    for (int32 i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = getChildNode(i))
            if (child->isModifiedTree()) return true;
    return false;
}

void PDeviceNode::clearModifiedTree() {
    modified = false;
    for (int32 i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = getChildNode(i)) child->clearModifiedTree();
}

// Marks this node and all device nodes above it, but not its children. The flag is a single bit
// without a count, so one call with false ends what several calls with true began.
void PDeviceNode::setQuiet(bool state) {
    for (PDeviceNode* node = this; node; node = node->getParentNode())
        node->nodeFlags = state ? (node->nodeFlags | kQuiet) : (node->nodeFlags & ~kQuiet);
}

void PDeviceNode::getDisplayName(FTypes::String& out) {
    out.assign(getDeviceName());
    // Only an unnamed channel gets a made-up name. A PMidiChannel gets the bare word, while other
    // channels add their position counted from 1, so index 0 ends in " 1". A channel not found in
    // its device has index -1 and ends in " 0".
    if (!out.isEmpty() || !isKindOf("PChannel")) return;
    out.assign(UTranslator::translate("Mixerchannel"));
    if (isKindOf("PMidiChannel")) return;
    PDevice* device = getDevice();
    const int32 index = device ? device->indexOfChannel(this) : -1;
    char number[16];
    std::snprintf(number, sizeof number, " %d", int(index + 1));
    out.append(number);
}

// Collects the nodes from here upward and writes them in reverse, so the topmost comes first, as
// in "A - B - C". Beyond 256 levels the upper ones are left out.
void PDeviceNode::getDisplayPath(FTypes::String& out) {
    out.assign(nullptr);
    PDeviceNode* chain[256];
    int32 depth = 0;
    for (PDeviceNode* node = this; node && depth < 256; node = node->getParentNode())
        chain[depth++] = node;
    for (int32 i = depth - 1; i >= 0; --i) {
        FString shown;
        chain[i]->getDisplayName(shown);
        if (!out.isEmpty()) out.append(" - ");
        out.append(shown);
    }
}

// --- IDevice2 ---

const char* PDeviceNode::getParameterTitleText(int32 tag) {
    // The buffer is emptied on failure so that the title of an earlier call is not returned. The
    // pointer is good until the next call of this method on the same thread.
    if (!getParameterTitle(tag, titleText)) titleText.assign(nullptr);
    return titleText.str();
}

const char* PDeviceNode::getParameterShortTitleText(int32 tag, int32) {
    if (!getParameterShortTitle(tag, shortTitleText)) shortTitleText.assign(nullptr);
    return shortTitleText.str();
}

const char* PDeviceNode::getPathText() {
    getPath(pathText, nullptr);
    return pathText.str();
}

IValue* PDeviceNode::getValueInterface(const char* name) {
    return UValue::getValueInterface(getValue(name));
}

IValue* PDeviceNode::getParameterInterface(int32 tag) {
    return UValue::getValueInterface(getParameter(tag));
}

IDevice2* PDeviceNode::getChildDevice(int32 index) {
    PDeviceNode* child = getChildNode(index);
    return child ? static_cast<IDevice2*>(child) : nullptr;
}

// --- snapshots ---

bool PDeviceNode::writeSnapshot(FAttributes& attributes, PSnapshotSelection* selection) {
    // Without a selection all parameters are written. With one, a node that takes part writes its
    // chosen states, or all its parameters if it has none chosen. A node that takes no part writes
    // nothing of its own, but its children are still visited.
    bool written = false;
    auto writeAll = [&]() {
        for (int32 i = 0; i < countParameters(); ++i) {
            const int32 tag = getParameterTag(i);
            if (tag < 0) return false;
            if (UValue* parameter = getParameter(tag)) {
                // Tags and values are two parallel lists in which equal positions belong together,
                // so an entry must be queued in both or in neither.
                attributes.queueInt("Parameter Tags", tag);
                attributes.queueFloat("Parameter Values", parameter->getNormalized());
                written = true;
            }
        }
        return true;
    };
    if (!selection) {
        if (!writeAll()) return false;
    } else if (selection->takesPart(this)) {
        if (selection->countStates(this) > 0) {
            CmArray states(0, 10);
            states.setOwnership(CmContainer::kShared);
            selection->getStates(this, states);
            for (int32 i = 0; i < states.getCount(); ++i) {
                CmObject* element = states.at(i);
                if (!element || !element->isKindOf("ParameterTagState")) continue;
                auto* state = static_cast<ParameterTagState*>(element);
                UValue* parameter = getParameter(state->tag);
                attributes.queueInt("Parameter Tags", state->tag);
                // A value stored in the state wins over the parameter's current one. A state
                // without a value or parameter still queues 0, which keeps the two lists in step.
                attributes.queueFloat("Parameter Values", state->hasValue ? state->value
                                                          : parameter     ? parameter->getNormalized()
                                                                          : 0.f);
                written = true;
            }
        } else if (!writeAll()) {
            return false;
        }
    }
    for (int32 i = 0; i < countChildren(); ++i) {
        FNode* child = getChild(i);
        if (!child) return false;
        if (!child->isKindOf("PDeviceNode")) continue;
        auto* node = static_cast<PDeviceNode*>(child);
        auto* sub = new FAttributes;
        // Name, index and class are what readSnapshot uses to find the node again. The index
        // counts all children, just as getChildNode does.
        sub->setString("SubNodeName", node->getName(), true);
        sub->setInt("SubNodeIndex", i);
        sub->setString("SubNodeClass", node->className, true);
        // On success the list has taken over sub; a child that wrote nothing leaves no entry, and
        // its attributes are released.
        if (node->writeSnapshot(*sub, selection) && attributes.queueAttributes("SubSnapshots", sub)) {
            written = true;
        } else {
            sub->release();
        }
    }
    return written;
}

// Takes the values out of the lists one by one and rewinds them afterwards, on the failure path as
// well, so the same attributes can be applied again. Parameters set before a failure keep their
// new values.
bool PDeviceNode::readSnapshot(FAttributes& attributes) {
    const bool mainThread = onMainThread();
    int32 tag = 0;
    double value = 0;
    for (;;) {
        const bool haveTag = attributes.unqueueInt("Parameter Tags", tag);
        const bool haveValue = attributes.unqueueFloat("Parameter Values", value);
        if (!haveTag || !haveValue) break;
        UValue* parameter = tag >= 0 ? getParameter(tag) : nullptr;
        // NaN is outside 0..1 too.
        if (!parameter || !(value >= 0.0 && value <= 1.0)) {
            attributes.rewindList("Parameter Tags");
            attributes.rewindList("Parameter Values");
            return false;
        }
        // Steps are cut toward the minimum, but a value stored as a float lies a little below
        // its step as often as not: within a small margin it is that step.
        const double range = double(parameter->getMax()) - parameter->getMin();
        double steps = range * value;
        // With a range of 0 to 10, a stored 0.7 comes back from float as 0.69999999 and gives
        // 6.9999999 steps; cutting alone would make that 6, and the margin makes it 7. A value of
        // 0.55 gives 5.5 and is still cut to 5.
        if (std::fabs(steps - std::round(steps)) < 1e-4) steps = std::round(steps);
        const int32 target = int32(parameter->getMin() + std::trunc(steps));
        const bool immediate = parameter->getFlag(UValue::kImmediate);
        // Off the main thread the immediate flag is taken away for this one change and then put
        // back to what it was.
        if (!mainThread) parameter->setImmediate(false);
        parameter->setAndNotify(target);
        if (!mainThread) parameter->setImmediate(immediate);
    }
    attributes.rewindList("Parameter Tags");
    attributes.rewindList("Parameter Values");

    bool ok = true;
    const int32 count = attributes.getListCount("SubSnapshots");
    for (int32 i = 0; i < count; ++i) {
        FAttributes* sub = attributes.unqueueAttributes("SubSnapshots");
        if (!sub) break;
        FString subName;
        FString subClass;
        int32 index = 0;
        const bool complete = sub->getString("SubNodeName", subName) && sub->getInt("SubNodeIndex", index) &&
                              sub->getString("SubNodeClass", subClass);
        if (!complete) {
            if (i == count - 1) ok = false;
            sub->release();
            continue;
        }
        PDeviceNode* target = getChildNode(index);
        // The child at the stored index is accepted only if name and class agree. If children were
        // moved, the search by name below still finds the right one, again only with the same
        // class.
        if (!target || target->getName().compare(subName) != 0 || target->className.compare(subClass) != 0) {
            target = nullptr;
            PDeviceNode* named = static_cast<PDeviceNode*>(findChildByName(subName.str()));
            if (named && named->isKindOf("PDeviceNode") && named->className.compare(subClass) == 0) target = named;
        }
        // A failed child is remembered but does not stop the loop, so the remaining children are
        // still restored.
        if (!target || !target->readSnapshot(*sub)) ok = false;
        sub->release();
    }
    attributes.rewindList("SubSnapshots");
    return ok;
}

// --- device paths ---

PDeviceNode* PDeviceNode::resolvePath(FTypes::String& path, CmUID* found) {
    // A segment "[id]" checks the current node, and "[id,n]" steps down to a child. Used segments
    // are cut from path and the rest is left for the caller; on null, part of the path may already
    // be gone.
    PDeviceNode* current = this;
    for (;;) {
        if (path.isEmpty() || path.compare(kTagPrefix, int32(std::strlen(kTagPrefix)), 1) == 0) return current;
        // Bracket, 32 digits and one more character make 34, the least that lets the character
        // after the digits be read below.
        if (path[0] != '[' || path.length() < kUIDDigits + 2) return nullptr;
        FString digits = path.substring(1, kUIDDigits);
        FUID id;
        for (int32 i = 0; i < kUIDDigits; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(digits[i]))) return nullptr;
        if (!id.fromString(digits.str())) return nullptr;
        const char next = path[kUIDDigits + 1];
        if (next == ']') {
            path.remove(0, kUIDDigits + 2);
            if (!current->hasClassID(id)) return nullptr;
        } else if (next == ',') {
            int32 end = kUIDDigits + 2;
            int32 n = 0;
            // Reads at most 5 digits, and the check below refuses more than 4, so n cannot pass
            // 9999 and cannot overflow.
            while (end < path.length() && path[end] >= '0' && path[end] <= '9' && end - (kUIDDigits + 2) < 5) {
                n = n * 10 + (path[end] - '0');
                ++end;
            }
            const int32 digitCount = end - (kUIDDigits + 2);
            if (digitCount < 1 || digitCount > 4 || path[end] != ']') return nullptr;
            path.remove(0, end + 1);
            PDeviceNode* match = nullptr;
            // n counts only children that carry the id, from 0. With children of ids X, Y, X, the
            // segment "[X,1]" means the third child. makePath counts in the same way.
            for (int32 i = 0, seen = 0; i < current->countChildren() && !match; ++i) {
                PDeviceNode* child = current->getChildNode(i);
                if (child && child->hasClassID(id) && seen++ == n) match = child;
            }
            if (!match) return nullptr;
            current = match;
        } else {
            return nullptr;
        }
        // The caller gets the id of the last segment used; a path without any segment leaves found
        // untouched.
        if (found) found->assign(id);
        if (path.isEmpty() || path[0] != '[' || path.compare(kTagPrefix, int32(std::strlen(kTagPrefix)), 1) == 0)
            return current;
    }
}

// Writes a path that resolvePath can follow from the given ancestor down to this node. The path
// from a node to itself is empty, and a node that is not below from gives false.
bool PDeviceNode::makePath(FTypes::String& out, PDeviceNode* from) {
    if (this == from) {
        out.assign(nullptr);
        return true;
    }
    PDeviceNode* up = getParentNode();
    if (!up || !from || !from->isAncestorOf(this)) return false;
    // The parent's part is written first, because segments are read from the top down and this
    // node's own is appended last.
    if (!up->makePath(out, from)) return false;
    CmUID* first = getClassID(0);
    if (!first) return true;
    int32 earlier = 0;
    for (int32 i = 0; i < up->countChildren(); ++i) {
        PDeviceNode* sibling = up->getChildNode(i);
        if (sibling == this) break;
        // Counts the siblings before this one that share the id, so the third child of X, Y, X
        // gets number 1.
        if (sibling && sibling->hasClassID(*first)) ++earlier;
    }
    // Room for 32 digits and the terminator.
    char digits[33];
    first->toString(digits);
    char segment[64];
    std::snprintf(segment, sizeof segment, "[%s,%d]", digits, int(earlier));
    out.append(segment);
    return true;
}

// --- stored forms ---

bool PDeviceNode::write(FArchive& archive) {
    // The order is the shown name, a version byte, a byte telling whether a preset follows, and
    // then the preset number if so. read depends on exactly this order.
    FStream* stream = archive.getStream();
    if (!stream || !getDeviceName().write(archive)) return false;
    stream->writeInt8u(kArchiveVersion);
    if (presetChoice) {
        stream->writeInt8u(1);
        stream->writeInt32(presetChoice->getValue());
    } else {
        stream->writeInt8u(0);
    }
    return archive.getStatus() >= 0 && stream->isValid();
}

bool PDeviceNode::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    FString text;
    if (!stream || !text.read(archive)) return false;
    // The name is set at once and stays changed even if reading fails further on.
    deviceName.setText(text.str());
    uint8 version = 0;
    if (!stream->readInt8u(&version)) return false;
    // This version has a whole object after the version byte. It is read only to get past it, and
    // the present preset choice stays as it is.
    if (version == 1) {
        CmObject* dropped = archive.readObject(nullptr);
        releaseObject(dropped);
        return archive.getStatus() >= 0;
    }
    // For version 0 the next byte is looked at and put back. It must be a valid preset byte, 0 or
    // 1; then the rest is read like the current form.
    if (version == 0) {
        uint8 ahead = 0;
        if (!stream->readInt8u(&ahead)) return false;
        stream->seek(-1, 1);
        if (ahead > 1) return false;
    } else if (version != kArchiveVersion) {
        return false;
    }
    uint8 hasPreset = 0;
    if (!stream->readInt8u(&hasPreset)) return false;
    if (hasPreset == 1) {
        int32 preset = 0;
        if (!stream->readInt32(&preset)) return false;
        // The choice needs a bank to choose from.
        PPresetBank* bank = getPresetBank(0);
        if (!bank) return false;
        makePresetChoice(bank, preset);
        return archive.getStatus() >= 0;
    }
    // A record without a preset also clears a choice the node had before.
    releaseObject(presetChoice);
    presetChoice = nullptr;
    return archive.getStatus() >= 0;
}

bool PDeviceNode::skipArchive(FArchive& archive) {
    PDeviceNode scratch;
    return scratch.read(archive);
}

bool PDeviceNode::storeAttributes(FAttributes& attributes) {
    attributes.setString("DeviceNode Name", getDeviceName(), true);
    attributes.setString("ClassName", className, true);
    FNode::storeAttributes(attributes);
    if (presetChoice) attributes.setInt("Selected Preset", presetChoice->getValue());
    attributes.setInt("NodeFlags", int64(nodeFlags));
    // The count is stored beside the list so that loading knows how many ids to take out. They are
    // queued from the head, which keeps the first id first.
    attributes.setInt("NumberClassIDs", classIDs.getCount());
    for (CmLinkedListNode* node = classIDs.getHead(); node; node = node->next) {
        if (!node->element || !node->element->isKindOf("CmUID")) return false;
        char digits[33];
        static_cast<CmUID*>(node->element)->toString(digits);
        attributes.queueString("ClassIDs", digits, true);
    }
    return true;
}

bool PDeviceNode::loadAttributes(FAttributes& attributes) {
    int64 selected = 0;
    if (attributes.getInt("Selected Preset", selected))
        if (PPresetBank* bank = getPresetBank(0)) makePresetChoice(bank, int32(selected));
    FString text;
    // Accepts "Name" where the node's own key is absent.
    const bool named = attributes.getString("DeviceNode Name", text) || attributes.getString("Name", text);
    if (named) deviceName.setText(text.str());
    attributes.getString("ClassName", className);
    const bool nodeLoaded = FNode::loadAttributes(attributes);
    // A node still without a name after the base class has loaded takes the shown name, so it can
    // be found by name.
    if (name.isEmpty() && named) setName(text.str());
    int64 flags = 0;
    attributes.getInt("NodeFlags", flags);
    // Flags that were not stored become 0; they do not keep their earlier state.
    nodeFlags = uint32(flags);
    bool idsRead = true;
    int32 count = 0;
    // The ids set by the constructor are replaced only if a count was stored. At the first
    // unreadable id the loop stops, and those read so far remain.
    if (attributes.getInt("NumberClassIDs", count)) {
        classIDs.removeAll();
        for (int32 i = 0; i < count; ++i) {
            FString digits;
            FUID id;
            if (!attributes.unqueueString("ClassIDs", digits) || !id.fromString(digits.str())) {
                idsRead = false;
                break;
            }
            auto* uid = new CmUID(id);
            classIDs.add(uid);
            uid->release();
        }
        attributes.rewindList("ClassIDs");
    }
    // False reports that something was missing; whatever was loaded stays in place.
    return nodeLoaded && named && idsRead;
}

// --- panels and menus ---

UWindow* PDeviceNode::openPanelWindow(PDeviceNode* node, bool show) {
    // The view may itself be a window, may already sit in one, or may be loose. A loose view gets
    // a new document window of its size: 300 by 200 gives a rectangle from 100, 100 to 400, 300. A
    // view with a parent but no window gives null.
    if (!node) return nullptr;
    UView* view = node->createView(0);
    if (!view) return nullptr;
    UWindow* window = nullptr;
    if (view->isKindOf("UWindow")) {
        window = static_cast<UWindow*>(view);
    } else if (UWindow* holder = view->getWindow()) {
        window = holder;
    } else if (view->getParent()) {
        return nullptr;
    } else {
        window = new UDocWindow(URect(100, 100, 100 + view->getWidth(), 100 + view->getHeight()), 255,
                                view->getName().str());
        window->addView(view);
    }
    if (show) {
        window->show();
        // A window that has no owner after being shown is handed to the desktop.
        if (!window->getOwnerWindow())
            if (UDesktop* desktop = UDesktop::getDesktop()) desktop->addView(window);
    }
    return window;
}

void PDeviceNode::openFirstSelectedPanel(CmContainer& container) {
    // Only the first element is looked at; an empty selection or another kind of object opens
    // nothing.
    CmObject* first = container.at(0);
    if (first && first->isKindOf("PDeviceNode")) openPanelWindow(static_cast<PDeviceNode*>(first), true);
}

PDeviceNode* PDeviceNode::buildPresetNodeMenu(PDeviceNode* root, CmObject* target, UMenu* menu, PDeviceNode* node,
                                              int32& counter, int32 wanted) {
    // Works in two ways. With a menu it adds a command for each node with preset banks and returns
    // null; without one it returns the node whose number is wanted. Both walk the tree in the same
    // order, so the numbers agree if counter starts at the same value.
    if (!node) return nullptr;
    if (node->countPresetBanks() > 0) {
        FString shown;
        node->getDisplayName(shown);
        // A node takes its number before its children do: if the root has banks and starts at 0,
        // the next node with banks is 1.
        const int32 number = counter++;
        if (menu)
            menu->addCommand(shown.str(), number, target);
        else if (number == wanted)
            return node;
    }
    UMenu* childMenu = menu;
    UMenu* submenu = nullptr;
    // The root's children go straight into the given menu; children of deeper nodes get a submenu,
    // titled after their parent.
    if (menu && node != root && node->countChildren() > 0) {
        FString title;
        node->getDisplayName(title);
        title.append(UTranslator::translate(" children"));
        submenu = new UMenu(title.str());
        childMenu = submenu;
    }
    for (int32 i = 0; i < node->countChildren(); ++i)
        if (PDeviceNode* child = node->getChildNode(i))
            if (PDeviceNode* hit = buildPresetNodeMenu(root, target, childMenu, child, counter, wanted)) return hit;
    if (submenu) {
        // A submenu is added only if something below the node has banks; an empty one is released
        // instead.
        if (submenu->getItems().getCount() > 0)
            menu->addItem(submenu);
        else
            submenu->release();
    }
    return nullptr;
}
