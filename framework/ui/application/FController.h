#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/application/IController.h"

// A controller that is also a counted object: references taken through the controller
// interface count on the object, and messages go to the object's notify.
class FController : public CmObject, public IController {
    CM_DECLARE_CLASS(FController, CmObject)
public:
    FController() = default;
    FController(const FController& other) : CmObject(other), IController() {}
    FController& operator=(const FController&) = delete;

    // Both forms of counting act on the one count of the object.
    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override { return CmObject::notify(message); }
};
