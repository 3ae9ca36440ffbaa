#pragma once

#include "framework/foundation/FTypes.h"

class CmObject;
class FMessage;
class FViewNode;
class UIDescription;
class UValue;
class UView;

// The controller of views and skins: controls find their values, conditions, sub-controllers and
// custom views through it by name. Every default answers that it has nothing.
class IController {
public:
    virtual ~IController() = default;

    virtual uint32 addRef() { return 1; }
    virtual uint32 release() { return 1; }
    // The object behind the controller, or null.
    virtual CmObject* getObject() { return nullptr; }
    // 0 not handled, 1 handled, 2 handled and let others see it, -1 a known command refused.
    virtual int32 notify(FMessage* message) { return 0; }
    virtual UValue* getValue(const char* name) { return nullptr; }
    virtual bool checkCondition(const char* name) { return false; }
    virtual IController* getController(const char* name) { return nullptr; }
    virtual UView* createView(FViewNode* description, UIDescription* skin) { return nullptr; }
    virtual UView* viewCreated(UView* view, FViewNode* description) { return view; }
};
