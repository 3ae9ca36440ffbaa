#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/values/UValue.h"

class UIntValue;

// A value without data of its own: every value operation goes to a target that can be exchanged
// at run time. The proxy holds a reference on its target, watches it, and answers to the target's
// controller and tag. A target that would lead back to the proxy is refused.
class UValueProxy : public UValue {
    CM_DECLARE_CLASS(UValueProxy, UValue)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UValueProxy)
public:
    explicit UValueProxy(UValue* target = nullptr);
    UValueProxy(const UValueProxy& other);
    UValueProxy& operator=(const UValueProxy&) = delete;
    ~UValueProxy() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    // The target's changes, announced at once as the proxy's own; message 2 drops the target.
    void update(CmObject* sender, int32 message) override;

    // False, and nothing changes, for a target that is the proxy or reaches it through proxies.
    virtual bool setTarget(UValue* newTarget);
    virtual void setTargetController(CmObject* newController, int32 newTag);
    virtual UValue* getTarget() const { return target; }
    // Through every proxy in the chain.
    virtual UValue* getFinalTarget() const;

    void setTag(int32 newTag) override;
    void setValue(int32 v) override;
    int32 getValue() const override { return target ? target->getValue() : UValue::getValue(); }
    int32 getMin() const override { return target ? target->getMin() : 0; }
    void setMin(int32 minimum) override;
    int32 getMax() const override { return target ? target->getMax() : 1; }
    void setMax(int32 maximum) override;
    int32 bound(int32 v) const override { return target ? target->bound(v) : 0; }
    float getNormalized() const override { return target ? target->getNormalized() : 0.f; }
    void setNormalized(float x) override;
    void setEnabled(bool state) override;
    bool isEnabled() const override { return target && target->isEnabled(); }
    void enableNotifications(bool state) override;
    void setImmediate(bool state) override;
    void decrement() override;
    void increment() override;
    void copyFrom(UValue* other) override;
    bool resetToDefault() override { return target && target->resetToDefault(); }
    bool getDefault(int32& out) const override { return target && target->getDefault(out); }
    bool setDefault(int32 v) override { return target && target->setDefault(v); }
    // The target's controller hears of it; the proxy's only when the target has none.
    void setAndNotify(int32 v) override;
    void notifyController() override;
    void beginEdit() override;
    void endEdit() override;
    void setEditBracketing(bool state) override;
    bool isEditBracketing() const override { return target && target->isEditBracketing(); }
    void setUnitSteps(bool state) override;
    bool hasUnitSteps() const override { return !target || target->hasUnitSteps(); }
    bool isEditing() const override { return target && target->isEditing(); }
    void setEditingFlag(bool state) override;
    void toString(FTypes::String& out) const override;
    void getString(FTypes::String& out) const override;
    void fromString(const char* text) override;
    void setStyle(int32 style) override;
    int32 getStyle() const override { return target ? target->getStyle() : 0; }
    int32 getValueType() const override { return target ? target->getValueType() : 0; }
    float getFloatValue() const override { return target ? target->getFloatValue() : 0.f; }
    void setFloatValue(float x, bool notify) override;
    float getFloatMin() const override { return target ? target->getFloatMin() : 0.f; }
    float getFloatMax() const override { return target ? target->getFloatMax() : 0.f; }
    void setFloatMin(float x) override;
    void setFloatMax(float x) override;
    void setNormalizedNotify(float x, bool notify) override;

protected:
    // Whether value is this proxy or leads to it through a chain of proxies.
    bool reachesThis(UValue* value) const;
    // Takes the target's controller and tag; true when either was different.
    bool adoptTargetController();
    // Drops the reference and the dependency on the target, then holds the new one.
    void exchangeTarget(UValue* newTarget);

    UValue* target = nullptr;
};

// A proxy that keeps its own controller and tag: a page adds it under its own name and tag and
// points it at a value that lives elsewhere.
class UAliasValue : public UValueProxy {
    CM_DECLARE_CLASS(UAliasValue, UValueProxy)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UAliasValue)
public:
    explicit UAliasValue(UValue* target = nullptr);
    UAliasValue(const UAliasValue& other);
    UAliasValue& operator=(const UAliasValue&) = delete;

    void update(CmObject* sender, int32 message) override;
    // Announced through the value's own change rules.
    bool setTarget(UValue* newTarget) override;
    // On the target only.
    void setTargetController(CmObject* newController, int32 newTag) override;
    // The alias's own tag only.
    void setTag(int32 newTag) override { tag = newTag; }
};

// A proxy whose target is chosen among candidates by an index value, which is what a control
// binds to.
class UValueSelector : public UValueProxy {
    CM_DECLARE_CLASS(UValueSelector, UValueProxy)
    CM_DECLARE_CLONE(UValueSelector)
public:
    UValueSelector();
    // Shares the index value and the candidates.
    UValueSelector(const UValueSelector& other);
    UValueSelector& operator=(const UValueSelector&) = delete;
    ~UValueSelector() override;

    void update(CmObject* sender, int32 message) override;
    // The index value's range follows the candidates.
    void addCandidate(UValue* candidate);
    UIntValue* getIndexValue() const { return index; }
    int32 countCandidates() const { return candidates.getCount(); }

private:
    UIntValue* index;
    CmArray candidates;
};

// Makes linked values follow one master value to the same normalized position. The link is one
// way; a linked value that goes away leaves the list.
class UValueLinker : public CmObject {
    CM_DECLARE_CLASS(UValueLinker, CmObject)
    CM_DECLARE_CLONE(UValueLinker)
public:
    UValueLinker() = default;
    UValueLinker(const UValueLinker& other);
    UValueLinker& operator=(const UValueLinker&) = delete;
    ~UValueLinker() override;

    void update(CmObject* sender, int32 message) override;
    void setMaster(UValue* value);
    UValue* getMaster() const { return master; }
    // Nothing when the value is linked already; otherwise every linked value follows the master.
    void addValue(UValue* value);
    void removeValue(UValue* value);
    int32 countValues() const { return linked.getCount(); }
    void synchronize() { push(); }

private:
    void push();

    CmLinkedList linked;
    UValue* master = nullptr;
};
