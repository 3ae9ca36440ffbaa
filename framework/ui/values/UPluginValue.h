#pragma once

#include "framework/foundation/IDependent.h"
#include "framework/object/FString.h"
#include "framework/ui/values/IPlugController.h"
#include "framework/ui/values/UValue.h"

class IParameter;
class IValue;
class IValue2;

// One parameter of a component as a framework value. It listens to the parameter for changes
// (through the parameter's own listener list, else the update handler) and passes them to its
// dependents at once. Its interfaces count nothing: the controller that made it holds it.
class UPluginValue : public IDependent, public IPlugController, public UValue {
    CM_DECLARE_CLASS(UPluginValue, UValue)
    CM_DECLARE_CLONE(UPluginValue)
public:
    UPluginValue(IParameter* parameter, const char* name);
    // Holds its own reference on the parameter and listens to it as well.
    UPluginValue(const UPluginValue& other);
    UPluginValue& operator=(const UPluginValue&) = delete;
    ~UPluginValue() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    int32 getValue() const override;
    // Bounded; nothing for the current number. The component reports the change back.
    void setValue(int32 value) override;
    int32 getMin() const override;
    void setMin(int32 minimum) override;
    int32 getMax() const override;
    void setMax(int32 maximum) override;
    int32 getValueType() const override { return kTypeInteger; }
    float getNormalized() const override;
    void setNormalized(float x) override;
    void enableNotifications(bool state) override;
    void setAndNotify(int32 value) override;
    void beginEdit() override;
    void endEdit() override;
    bool isEditing() const override;
    void setEditingFlag(bool state) override;
    void toString(FTypes::String& out) const override;
    void fromString(const char* text) override;

    using UValue::update;
    // The parameter changed: the value's dependents hear the message.
    void update(FUnknown* changedObject, int32 message) override;
    int32 getParameter(const char* name, FUnknown** parameter) override;
    void valueChanged(IValue2* value, int32 tag) override;

    const FString& getName() const { return name; }
    IParameter* getParameterInterface() const { return parameter; }

    // The largest text a component may hand in; longer answers are cut.
    static constexpr int32 kMaxTextSize = 65536;

private:
    void attach();
    void detach();

    FString name;
    IParameter* parameter;
    // The parameter's further levels when it has them, without references of their own.
    IValue* level = nullptr;
    IValue2* extended = nullptr;
};
