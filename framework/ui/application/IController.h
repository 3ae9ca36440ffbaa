#pragma once

#include "framework/foundation/FTypes.h"

class CmObject;
class FMessage;
class FViewNode;
class IViewStorage;
class UIDescription;
class UView;

// What stands behind a piece of user interface: named values and sub-controllers, the
// conditions of skin variants, custom views, and messages. Pure interface: constructing or
// destroying this part does nothing, and references taken through it are ignored unless an
// implementation counts them.
class IController {
public:
    virtual ~IController() {}

    // The count after the change; the defaults count nothing and answer 1. Returning the count
    // lets a class that is also a CmObject serve both with one override.
    virtual uint32 addRef() { return 1; }
    virtual uint32 release() { return 1; }
    // The object that implements the controller.
    virtual CmObject* getObject() { return nullptr; }
    // 0 not handled, 1 handled (stop offering it), 2 handled but others may see it, -1 refused.
    virtual int32 notify(FMessage* message) { return 0; }
    // The object registered under the name (as a rule a value), or null.
    virtual CmObject* getValue(const char* name) = 0;
    virtual bool checkCondition(const char* name) { return false; }
    // The sub-controller of that name (possibly a dotted path), or null.
    virtual IController* getController(const char* name) { return nullptr; }
    // A view the controller makes for the description, or null to let the skin builder make it.
    virtual UView* createView(FViewNode* description, UIDescription* skin) { return nullptr; }
    // The view to use for a view just built; null drops it.
    virtual UView* viewCreated(UView* view, FViewNode* description) { return view; }
    virtual void templateCreated(UView* root, FViewNode* description) {}
    // The storage of the views' state the window keeps with its own; null when there is none.
    virtual IViewStorage* getViewStorage() { return nullptr; }
};
