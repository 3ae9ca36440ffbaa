#include "framework/ui/values/UValueContainer.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FDefaults.h"
#include "framework/object/CmString.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValueProxy.h"

#include <cstring>

namespace {

UFloatValue* asFloat(UValue* value) {
    return value && value->isKindOf(UFloatValue::kClassName) ? static_cast<UFloatValue*>(value) : nullptr;
}

UStringValue* asText(UValue* value) {
    return value && value->isKindOf(UStringValue::kClassName) ? static_cast<UStringValue*>(value) : nullptr;
}

} // namespace

UValueContainer::UValueContainer() : values(0, 10), names(0, 10) {
    values.setOwnership(CmContainer::kOwning);
    names.setOwnership(CmContainer::kOwning);
}

UValueContainer::UValueContainer(const UValueContainer& other)
    : IController(), values(other.values), names(other.names) {}

UValueContainer::~UValueContainer() {
    removeAll();
}

UValue* UValueContainer::valueAt(int32 index) const {
    CmObject* object = index >= 0 && index < values.getCount() ? values.at(index) : nullptr;
    return object && object->isKindOf(UValue::kClassName) ? static_cast<UValue*>(object) : nullptr;
}

UValue* UValueContainer::getValue(const char* name) {
    if (!name) return nullptr;
    for (int32 i = 0; i < names.getCount(); i++) {
        auto* entry = static_cast<CmString*>(names.at(i));
        const char* text = entry ? entry->str() : nullptr;
        if (text && *text && std::strcmp(text, name) == 0) return valueAt(i);
    }
    return nullptr;
}

UValue* UValueContainer::findValue(int32 tag) {
    for (int32 i = 0; i < values.getCount(); i++)
        if (UValue* value = valueAt(i); value && value->getTag() == tag) return value;
    return nullptr;
}

CmObject* UValueContainer::addObject(CmObject* object, const char* name) {
    if (!object) return nullptr;
    values.add(object);
    names.add(new CmString(name));
    return object;
}

UValue* UValueContainer::addValue(UValue* value, CmObject* controller, int32 tag, const char* name) {
    if (!value) return nullptr;
    if (controller)
        value->setController(controller, tag, false);
    else
        value->setTag(tag);
    addObject(value, name);
    return value;
}

UValue* UValueContainer::addBoolValue(CmObject* controller, int32 tag, const char* name) {
    return addValue(new UValue, controller, tag, name);
}

UValue* UValueContainer::addIntValue(int32 minimum, int32 maximum, CmObject* controller, int32 tag, const char* name) {
    return addValue(new UIntValue(minimum, maximum), controller, tag, name);
}

UValue* UValueContainer::addIntDefValue(int32 minimum, int32 maximum, int32 defaultValue, CmObject* controller,
                                        int32 tag, const char* name) {
    return addValue(new UIntDefValue(minimum, maximum, defaultValue), controller, tag, name);
}

UValue* UValueContainer::addFloatValue(float minimum, float maximum, CmObject* controller, int32 tag,
                                       const char* name) {
    return addValue(new UFloatValue(minimum, maximum), controller, tag, name);
}

UValue* UValueContainer::addFloatDefValue(float minimum, float maximum, float defaultValue, CmObject* controller,
                                          int32 tag, const char* name) {
    return addValue(new UFloatDefValue(minimum, maximum, defaultValue), controller, tag, name);
}

UValue* UValueContainer::addStringValue(CmObject* controller, int32 tag, const char* name) {
    return addValue(new UStringValue, controller, tag, name);
}

UValue* UValueContainer::addStringListValue(CmObject* controller, int32 tag, const char* name) {
    return addValue(new UStringListValue, controller, tag, name);
}

UAliasValue* UValueContainer::addAliasValue(CmObject* controller, int32 tag, const char* name) {
    return static_cast<UAliasValue*>(addValue(new UAliasValue, controller, tag, name));
}

UValueProxy* UValueContainer::addProxyValue(CmObject* controller, int32 tag, const char* name) {
    return static_cast<UValueProxy*>(addValue(new UValueProxy, controller, tag, name));
}

UValue* UValueContainer::addCommandValue(const char* category, const char* command, const char* name) {
    auto* value = new UValue;
    // Held with a reference, so that the manager may drop the command while the value lives.
    if (GCommand* found = GCommandManager::global().findCommand(category, command)) {
        found->addRef();
        value->setController(found, 0, true);
    }
    addObject(value, name);
    return value;
}

void UValueContainer::removeAll() {
    values.removeAll();
    names.removeAll();
}

UValue* UValueContainer::getValueAt(int32 index) const {
    return valueAt(index);
}

int32 UValueContainer::indexOf(UValue* value) const {
    return value ? values.indexOfEqual(value) : -1;
}

const char* UValueContainer::getNameOf(UValue* value) const {
    const int32 index = indexOf(value);
    if (index < 0) return nullptr;
    auto* entry = static_cast<CmString*>(names.at(index));
    return entry ? entry->str() : "";
}

const char* UValueContainer::getNameAt(int32 index) const {
    auto* entry = static_cast<CmString*>(index >= 0 && index < names.getCount() ? names.at(index) : nullptr);
    return entry && !entry->isEmpty() ? entry->str() : nullptr;
}

const char* UValueContainer::getNameOfTag(int32 tag) {
    UValue* value = findValue(tag);
    return value ? getNameOf(value) : nullptr;
}

UValueProxy* UValueContainer::getTagProxy(int32 tag) {
    UValue* value = findValue(tag);
    return value && value->isKindOf(UValueProxy::kClassName) ? static_cast<UValueProxy*>(value) : nullptr;
}

int32 UValueContainer::getTagValue(int32 tag) {
    UValue* value = findValue(tag);
    return value ? value->getValue() : 0;
}

void UValueContainer::setTagValue(int32 tag, int32 v) {
    if (UValue* value = findValue(tag)) value->setValue(v);
}

void UValueContainer::setTagValueAndNotify(int32 tag, int32 v) {
    if (UValue* value = findValue(tag)) value->setAndNotify(v);
}

float UValueContainer::getTagNormalized(int32 tag) {
    UValue* value = findValue(tag);
    return value ? value->getNormalized() : 0.f;
}

void UValueContainer::setTagNormalized(int32 tag, float x) {
    if (UValue* value = findValue(tag)) value->setNormalized(x);
}

void UValueContainer::enableTag(int32 tag, bool state) {
    if (UValue* value = findValue(tag)) value->setEnabled(state);
}

void UValueContainer::toggleTag(int32 tag) {
    if (UValue* value = findValue(tag)) value->setAndNotify(value->getValue() == 0 ? 1 : 0);
}

void UValueContainer::getTagText(int32 tag, FTypes::String& out) {
    if (UValue* value = findValue(tag)) value->toString(out);
}

void UValueContainer::setTagText(int32 tag, const char* text) {
    if (UValue* value = findValue(tag)) value->fromString(text);
}

void UValueContainer::parseTagText(int32 tag, const char* text, bool tellController) {
    if (UValue* value = findValue(tag)) value->setTextNotify(text, tellController);
}

float UValueContainer::getTagFloat(int32 tag) {
    UFloatValue* value = asFloat(findValue(tag));
    return value ? value->getFloat() : -1.f;
}

void UValueContainer::setTagFloat(int32 tag, float x) {
    if (UFloatValue* value = asFloat(findValue(tag))) value->setFloat(x);
}

void UValueContainer::setTagString(int32 tag, const char* text) {
    if (UStringValue* value = asText(findValue(tag))) value->setText(text);
}

int32 UValueContainer::getValueOf(const char* name) {
    UValue* value = getValue(name);
    return value ? value->getValue() : 0;
}

void UValueContainer::setValueOf(const char* name, int32 v) {
    if (UValue* value = getValue(name)) value->setValue(v);
}

void UValueContainer::setValueOfAndNotify(const char* name, int32 v) {
    if (UValue* value = getValue(name)) value->setAndNotify(v);
}

void UValueContainer::enableNamed(const char* name, bool state) {
    if (UValue* value = getValue(name)) value->setEnabled(state);
}

void UValueContainer::getTextOf(const char* name, FTypes::String& out) {
    if (UValue* value = getValue(name)) value->toString(out);
}

void UValueContainer::setTextOf(const char* name, const char* text) {
    if (UValue* value = getValue(name)) value->fromString(text);
}

void UValueContainer::toggleNamed(const char* name) {
    if (UValue* value = getValue(name)) value->setAndNotify(value->getValue() == 0 ? 1 : 0);
}

float UValueContainer::getFloatOf(const char* name) {
    UFloatValue* value = asFloat(getValue(name));
    return value ? value->getFloat() : 0.f;
}

void UValueContainer::setFloatOf(const char* name, float x) {
    if (UFloatValue* value = asFloat(getValue(name))) value->setFloat(x);
}

void UValueContainer::setStringOf(const char* name, const char* text) {
    if (UStringValue* value = asText(getValue(name))) value->setText(text);
}

void UValueContainer::enableAll(bool state) {
    for (int32 i = 0; i < values.getCount(); i++)
        if (UValue* value = valueAt(i)) value->setEnabled(state);
}

void UValueContainer::storeToDefaults(UValue* value, FDefaults* group, const char* key) {
    if (!value || !group || !key) return;
    if (UStringValue* text = asText(value))
        group->setString(key, text->getText().str());
    else if (UFloatValue* real = asFloat(value))
        group->setFloat(key, real->getFloat());
    else
        group->setInt(key, value->getValue());
}

bool UValueContainer::restoreFromDefaults(UValue* value, FDefaults* group, const char* key) {
    if (!value || !group || !key) return false;
    if (UStringValue* text = asText(value)) {
        const char* stored = group->getString(key);
        if (!stored) return false;
        text->setTextAndNotify(stored);
    } else if (UFloatValue* real = asFloat(value)) {
        double stored = 0;
        if (!group->getFloat(key, stored)) return false;
        real->setFloatAndNotify(float(stored));
    } else {
        int32 stored = 0;
        if (!group->getInt(key, stored)) return false;
        value->setAndNotify(stored);
    }
    return true;
}

bool UValueContainer::storeAll(FDefaults* group) {
    for (int32 i = 0; i < values.getCount(); i++)
        if (UValue* value = valueAt(i)) storeToDefaults(value, group, getNameOf(value));
    return true;
}

bool UValueContainer::restoreAll(FDefaults* group) {
    for (int32 i = 0; i < values.getCount(); i++)
        if (UValue* value = valueAt(i); value && !restoreFromDefaults(value, group, getNameOf(value))) return false;
    return true;
}

bool UValueContainer::storeValue(const char* name, FDefaults* group, const char* key) {
    if (!key) key = name;
    UValue* value = name ? getValue(name) : nullptr;
    if (!key || !*key || !value || !group) return false;
    storeToDefaults(value, group, key);
    return true;
}

bool UValueContainer::restoreValue(const char* name, FDefaults* group, const char* key) {
    if (!key) key = name;
    UValue* value = name ? getValue(name) : nullptr;
    if (!key || !*key || !value) return false;
    return restoreFromDefaults(value, group, key);
}

bool UValueContainer::storeToAttributes(FAttributes& attributes) {
    for (int32 i = 0; i < values.getCount(); i++) {
        UValue* value = valueAt(i);
        if (!value) continue;
        const char* key = getNameOf(value);
        if (UStringValue* text = asText(value))
            attributes.setString(key, text->getText().str(), true);
        else if (UFloatValue* real = asFloat(value))
            attributes.setFloat(key, real->getFloat());
        else
            attributes.setInt(key, value->getValue());
    }
    return true;
}

bool UValueContainer::restoreFromAttributes(FAttributes& attributes) {
    for (int32 i = 0; i < values.getCount(); i++) {
        UValue* value = valueAt(i);
        if (!value) continue;
        const char* key = getNameOf(value);
        if (UStringValue* text = asText(value)) {
            if (const char* stored = attributes.getString(key)) text->setTextAndNotify(stored);
        } else if (UFloatValue* real = asFloat(value)) {
            float stored = 0.f;
            if (attributes.getFloat(key, stored)) real->setFloatAndNotify(stored);
        } else {
            int32 stored = 0;
            if (attributes.getInt(key, stored)) value->setAndNotify(stored);
        }
    }
    return true;
}

FControllerEntry::FControllerEntry(const char* name, IController* controller) : name(name), controller(controller) {
    if (controller) controller->addRef();
}

FControllerEntry::FControllerEntry(const FControllerEntry& other)
    : CmObject(other), name(other.name), controller(other.controller) {
    if (controller) controller->addRef();
}

FControllerEntry::~FControllerEntry() {
    if (controller) controller->release();
}

FControllerList::FControllerList() {
    entries.setOwnership(CmContainer::kOwning);
}

FControllerList::FControllerList(const FControllerList& other)
    : IController(), entries(other.entries), resolveDotted(other.resolveDotted), busy(other.busy) {}

IController* FControllerList::addController(const char* name, IController* controller) {
    entries.add(new FControllerEntry(name, controller));
    return controller;
}

void FControllerList::removeController(IController* controller) {
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next)
        if (static_cast<FControllerEntry*>(node->element)->controller == controller) {
            entries.remove(node->element);
            return;
        }
}

const char* FControllerList::getNameAt(int32 index) const {
    auto* entry = static_cast<FControllerEntry*>(entries.at(index));
    return entry ? entry->name.str() : nullptr;
}

IController* FControllerList::getController(const char* name) {
    if (!name || !*name) return nullptr;
    if (resolveDotted && std::strchr(name, '.')) {
        CmLinkedList parts;
        parts.setOwnership(CmContainer::kOwning);
        CmString::split(name, parts, '.', true);
        IController* current = this;
        for (CmLinkedListNode* node = parts.getHead(); node && current; node = node->next) {
            const char* part = static_cast<CmString*>(node->element)->str();
            if (!*part) continue;
            current = current->getController(part);
        }
        if (current) return current;
    }
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next) {
        auto* entry = static_cast<FControllerEntry*>(node->element);
        if (entry->name.compare(name) == 0) return entry->controller;
    }
    return nullptr;
}

int32 FControllerList::notify(FMessage* message) {
    if (busy) return 0;
    busy = true;
    int32 result = 0;
    for (CmLinkedListNode* node = entries.getHead(); node; node = node->next) {
        IController* controller = static_cast<FControllerEntry*>(node->element)->controller;
        const int32 answer = controller ? controller->notify(message) : 0;
        if (answer == 1) {
            busy = false;
            return 1;
        }
        if (answer == 2) result = 2;
    }
    busy = false;
    return result;
}

void UValueActivator::add(UValue* value) {
    if (!value) return;
    values.add(value);
    changed.setBitSize(values.getCount());
}

void UValueActivator::addAll(const UValueContainer& container) {
    for (int32 i = 0; i < container.getCount(); i++)
        add(container.getValueAt(i));
}

void UValueActivator::setAllEnabled(bool state) {
    changed.clearAll();
    int32 i = 0;
    for (CmLinkedListNode* node = values.getHead(); node; node = node->next, ++i) {
        auto* value = static_cast<UValue*>(node->element);
        if (value->isEnabled() == state) continue;
        value->setEnabled(state);
        changed.setBit(i);
    }
    lastState = state;
}

void UValueActivator::restore() {
    int32 i = 0;
    for (CmLinkedListNode* node = values.getHead(); node; node = node->next, ++i)
        if (changed.testBit(i)) static_cast<UValue*>(node->element)->setEnabled(!lastState);
    changed.clearAll();
}
