#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/values/IPresetStorage.h"
#include "framework/ui/values/UValue.h"

class CmDictionary;
class FUnknown;
class IPlugController;
class UPresetController;
class UView;

// A component's controller as a framework controller: named values, sub-controllers,
// conditions, command and apply messages, and presets of the component's state. A delegate, when
// set, is asked first for values and last for messages.
class UPluginController : public FController, public IPresetStorage {
    CM_DECLARE_CLASS(UPluginController, FController)
public:
    static constexpr const char* kPresetName = "Preset";
    static constexpr const char* kInterpret = "Interpret";
    static constexpr const char* kCanInterpret = "CanInterpret";
    static constexpr const char* kActionArgument = "Action";
    static constexpr const char* kModalApply = "modal apply";
    static constexpr const char* kApply = "Apply";

    explicit UPluginController(IPlugController* component);
    // The same component, delegate and sub-controllers, each with a reference of its own; the
    // values are copies that listen for themselves.
    UPluginController(const UPluginController& other);
    UPluginController& operator=(const UPluginController&) = delete;
    ~UPluginController() override;
    CmObject* clone() const override { return new UPluginController(*this); }

    void setDelegate(IController* delegate);
    IController* getDelegate() const { return delegate; }

    // No reference for the caller: the controller keeps the values it makes.
    UValue* getValue(const char* name) override;
    bool checkCondition(const char* name) override;
    IController* getController(const char* name) override;
    // The component's view for the description (a framework view, or its own view embedded in a
    // UPlugView titled with the description's title), else the delegate's.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    // 1 handled, -1 handled and refused, 0 not handled.
    int32 notify(FMessage* message) override;

    // The component's state as attributes (the caller's), or null.
    CmObject* savePreset(CmObject* context) override;
    bool loadPreset(CmObject* context, CmObject* object) override;

    IPlugController* getComponent() const { return component; }
    int32 countValues() const { return values.getCount(); }

private:
    IPlugController* component;
    CmLinkedList values;
    IController* delegate = nullptr;
    UPresetController* presetController = nullptr;
    CmDictionary* subControllers = nullptr;
};

// The editor view of a component: built from the skin text it supplies (its resources read
// through the component, its controller asking the parent first), or its own view inside a base
// view of the size it gives. Null when the component offers neither or refuses.
UView* createComponentView(FUnknown* component, int32 index, IController* parent);
