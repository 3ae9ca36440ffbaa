#include "framework/ui/values/UValueProxy.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/values/UIntValue.h"

CM_IMPLEMENT_CLASS(UValueProxy, UValue, 0)
CM_IMPLEMENT_CLASS(UAliasValue, UValueProxy, 0)

UValueProxy::UValueProxy(UValue* target) {
    setTarget(target);
}

UValueProxy::UValueProxy(const UValueProxy& other) : UValue(other) {
    // The copy's controller and tag come from the target, which it adopts itself.
    if (flags & kOwnsController) controller->release();
    controller = nullptr;
    flags &= ~uint32(kOwnsController);
    setTarget(other.target);
}

UValueProxy::~UValueProxy() {
    exchangeTarget(nullptr);
}

int32 UValueProxy::queryInterface(const TUID iid, void** obj) {
    const int32 result = UValue::queryInterface(iid, obj);
    if (result == kResultOk || !target || !obj) return result;
    return target->queryInterface(iid, obj);
}

bool UValueProxy::reachesThis(UValue* value) const {
    // A chain longer than this is taken as a ring that does not pass through here.
    for (int32 steps = 0; value && steps < 10000; ++steps) {
        if (value == this) return true;
        if (!value->isKindOf(kClassName)) return false;
        value = static_cast<UValueProxy*>(value)->target;
    }
    return value != nullptr;
}

bool UValueProxy::adoptTargetController() {
    CmObject* targetController = target ? target->getController() : nullptr;
    const int32 targetTag = target ? target->getTag() : 0;
    const bool different = targetController != controller || targetTag != tag;
    UValue::setController(targetController, targetTag, false);
    return different;
}

void UValueProxy::exchangeTarget(UValue* newTarget) {
    if (newTarget) {
        newTarget->incRef();
        newTarget->addDependent(this);
    }
    if (UValue* old = target) {
        target = nullptr;
        old->removeDependent(this);
        old->decRef();
    }
    target = newTarget;
}

bool UValueProxy::setTarget(UValue* newTarget) {
    if (newTarget == target) {
        if (target && adoptTargetController()) CmObject::changed(kChanged);
        return true;
    }
    if (reachesThis(newTarget)) return false;
    if (target) UValue::setController(nullptr, 0, false);
    exchangeTarget(newTarget);
    if (target) adoptTargetController();
    CmObject::changed(kChanged);
    return true;
}

void UValueProxy::setTargetController(CmObject* newController, int32 newTag) {
    UValue::setController(newController, newTag, false);
    if (target) target->setController(newController, newTag, false);
    CmObject::changed(kChanged);
}

UValue* UValueProxy::getFinalTarget() const {
    UValue* value = target;
    for (int32 steps = 0; value && value->isKindOf(kClassName) && steps < 10000; ++steps) {
        UValue* next = static_cast<UValueProxy*>(value)->target;
        if (!next) break;
        value = next;
    }
    return value;
}

void UValueProxy::update(CmObject* sender, int32 message) {
    if (!sender || sender != target) return;
    if (message == kDestroyed) {
        // The target is going: it must not be released again, only forgotten.
        target->removeDependent(this);
        target = nullptr;
        UValue::setController(nullptr, 0, false);
        CmObject::changed(kChanged);
        return;
    }
    adoptTargetController();
    CmObject::changed(message);
}

void UValueProxy::setTag(int32 newTag) {
    tag = newTag;
    if (target) target->setTag(newTag);
}

void UValueProxy::setValue(int32 v) {
    if (target) target->setValue(v);
}

void UValueProxy::setMin(int32 minimum) {
    if (target) target->setMin(minimum);
}

void UValueProxy::setMax(int32 maximum) {
    if (target) target->setMax(maximum);
}

void UValueProxy::setNormalized(float x) {
    if (target) target->setNormalized(x);
}

void UValueProxy::setEnabled(bool state) {
    if (target) target->setEnabled(state);
}

void UValueProxy::enableNotifications(bool state) {
    if (target) target->enableNotifications(state);
    UValue::enableNotifications(state);
}

void UValueProxy::setImmediate(bool state) {
    if (target) target->setImmediate(state);
    UValue::setImmediate(state);
}

void UValueProxy::decrement() {
    if (target) target->decrement();
}

void UValueProxy::increment() {
    if (target) target->increment();
}

void UValueProxy::copyFrom(UValue* other) {
    if (target) target->copyFrom(other);
}

void UValueProxy::setAndNotify(int32 v) {
    if (!target) return;
    target->setAndNotify(v);
    if (!target->getController() && controller) controller->update(this, kChanged);
}

void UValueProxy::notifyController() {
    if (target) target->notifyController();
}

void UValueProxy::beginEdit() {
    if (target) target->beginEdit();
}

void UValueProxy::endEdit() {
    if (target) target->endEdit();
}

void UValueProxy::setEditBracketing(bool state) {
    if (target) target->setEditBracketing(state);
}

void UValueProxy::setUnitSteps(bool state) {
    if (target) target->setUnitSteps(state);
}

void UValueProxy::setEditingFlag(bool state) {
    if (target) target->setEditingFlag(state);
}

void UValueProxy::toString(FTypes::String& out) const {
    if (target) target->toString(out);
}

void UValueProxy::getString(FTypes::String& out) const {
    if (target) target->getString(out);
}

void UValueProxy::fromString(const char* text) {
    if (target) target->fromString(text);
}

void UValueProxy::setStyle(int32 style) {
    if (target) target->setStyle(style);
}

void UValueProxy::setFloatValue(float x, bool notify) {
    if (target) target->setFloatValue(x, notify);
}

void UValueProxy::setFloatMin(float x) {
    if (target) target->setFloatMin(x);
}

void UValueProxy::setFloatMax(float x) {
    if (target) target->setFloatMax(x);
}

void UValueProxy::setNormalizedNotify(float x, bool notify) {
    if (target) target->setNormalized(x);
    if (notify) notifyController();
}

UAliasValue::UAliasValue(UValue* target) : UValueProxy() {
    setTarget(target);
}

UAliasValue::UAliasValue(const UAliasValue& other) : UValueProxy() {
    flags = other.flags & ~uint32(kOwnsController);
    tag = other.tag;
    controller = other.controller;
    setTarget(other.target);
}

bool UAliasValue::setTarget(UValue* newTarget) {
    if (newTarget == target) return true;
    if (reachesThis(newTarget)) return false;
    exchangeTarget(newTarget);
    changed(kChanged);
    return true;
}

void UAliasValue::setTargetController(CmObject* newController, int32 newTag) {
    if (target) target->setController(newController, newTag, false);
}

void UAliasValue::update(CmObject* sender, int32 message) {
    if (!sender || sender != target) return;
    if (message == kDestroyed) {
        target->removeDependent(this);
        target = nullptr;
        changed(kChanged);
        return;
    }
    CmObject::changed(message);
}

UValueSelector::UValueSelector() : index(new UIntValue(0, 1)) {
    candidates.setOwnership(CmContainer::kShared);
    index->addDependent(this);
}

UValueSelector::UValueSelector(const UValueSelector& other) : UValueProxy(other), index(other.index) {
    candidates.setOwnership(CmContainer::kShared);
    for (int32 i = 0; i < other.candidates.getCount(); i++)
        candidates.add(other.candidates.at(i));
    index->incRef();
    index->addDependent(this);
}

UValueSelector::~UValueSelector() {
    index->removeDependent(this);
    index->decRef();
    candidates.removeAll();
    exchangeTarget(nullptr);
}

void UValueSelector::update(CmObject* sender, int32 message) {
    if (sender != index) {
        UValueProxy::update(sender, message);
        return;
    }
    if (message == kDestroyed) return;
    const int32 i = index->getValue();
    setTarget(i >= 0 && i < candidates.getCount() ? static_cast<UValue*>(candidates.at(i)) : nullptr);
}

void UValueSelector::addCandidate(UValue* candidate) {
    if (!candidate) return;
    candidates.add(candidate);
    index->setMax(candidates.getCount() - 1);
}

UValueLinker::UValueLinker(const UValueLinker& other) : CmObject(other), linked(other.linked) {
    for (CmLinkedListNode* node = linked.getHead(); node; node = node->next)
        node->element->addDependent(this);
    setMaster(other.master);
}

UValueLinker::~UValueLinker() {
    setMaster(nullptr);
    for (CmLinkedListNode* node = linked.getHead(); node; node = node->next)
        node->element->removeDependent(this);
}

void UValueLinker::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf(UValue::kClassName)) return;
    if (sender != master) {
        // A linked value that goes away leaves the list before the next push reaches it.
        if (message == kDestroyed && linked.remove(sender)) sender->removeDependent(this);
        return;
    }
    if (message == kDestroyed) {
        setMaster(nullptr);
        return;
    }
    push();
}

void UValueLinker::setMaster(UValue* value) {
    if (master) master->removeDependent(this);
    master = value;
    if (master) master->addDependent(this);
    push();
}

void UValueLinker::addValue(UValue* value) {
    if (!value || linked.indexOfEqual(value) >= 0) return;
    linked.add(value);
    value->addDependent(this);
    push();
}

void UValueLinker::removeValue(UValue* value) {
    if (value && linked.remove(value)) value->removeDependent(this);
}

void UValueLinker::push() {
    if (!master) return;
    const float x = master->getNormalized();
    for (CmLinkedListNode* node = linked.getHead(); node; node = node->next)
        static_cast<UValue*>(node->element)->setNormalizedNotify(x, true);
}
