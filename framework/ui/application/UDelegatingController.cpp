/*
 * Forwards each call to the delegate set at that moment, or gives a neutral answer without one: 1
 * for the counts, the unchanged view from viewCreated, and 0, false or null elsewhere.
 */
#include "framework/ui/application/UDelegatingController.h"

// Counting lands on the delegate: a reference taken here is one to the delegate and says nothing
// about the lifetime of this object.
uint32 UDelegatingController::addRef() {
    return delegate ? delegate->addRef() : 1;
}

uint32 UDelegatingController::release() {
    return delegate ? delegate->release() : 1;
}

CmObject* UDelegatingController::getObject() {
    return delegate ? delegate->getObject() : nullptr;
}

int32 UDelegatingController::notify(FMessage* message) {
    return delegate ? delegate->notify(message) : 0;
}

CmObject* UDelegatingController::getValue(const char* name) {
    return delegate ? delegate->getValue(name) : nullptr;
}

bool UDelegatingController::checkCondition(const char* name) {
    return delegate ? delegate->checkCondition(name) : false;
}

IController* UDelegatingController::getController(const char* name) {
    return delegate ? delegate->getController(name) : nullptr;
}

UView* UDelegatingController::createView(FViewNode* description, UIDescription* skin) {
    return delegate ? delegate->createView(description, skin) : nullptr;
}

UView* UDelegatingController::viewCreated(UView* view, FViewNode* description) {
    return delegate ? delegate->viewCreated(view, description) : view;
}

void UDelegatingController::templateCreated(UView* root, FViewNode* description) {
    if (delegate) delegate->templateCreated(root, description);
}
