/*
 * Stands in for another controller through a plain pointer that can be exchanged while the object
 * is in use.
 */
#pragma once

#include "framework/ui/application/IController.h"

// Passes every operation to another controller, held but not owned; without one it answers
// like an empty controller.
class UDelegatingController : public IController {
public:
    explicit UDelegatingController(IController* delegate = nullptr) : delegate(delegate) {}

    // Neither controller is counted here, so the new one has to outlive its use. A release goes to
    // the delegate set at that time, so it matches an earlier addRef only while the delegate is
    // unchanged.
    void setController(IController* controller) { delegate = controller; }
    IController* getDelegate() const { return delegate; }

    uint32 addRef() override;
    uint32 release() override;
    CmObject* getObject() override;
    int32 notify(FMessage* message) override;
    CmObject* getValue(const char* name) override;
    bool checkCondition(const char* name) override;
    IController* getController(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    UView* viewCreated(UView* view, FViewNode* description) override;
    void templateCreated(UView* root, FViewNode* description) override;

private:
    IController* delegate = nullptr;
};
