#pragma once

#include "framework/object/CmTLinkedList.h"
#include "framework/ui/application/IController.h"

// Asks a list of controllers in turn, in insertion order. Counted through its own addRef and
// release (a plain count: controllers belong to the main thread); when shared it holds one
// reference on every member entry.
class UMultiController : public IController {
public:
    explicit UMultiController(IController* first = nullptr, bool shared = false);
    UMultiController(const UMultiController&) = delete;
    UMultiController& operator=(const UMultiController&) = delete;
    ~UMultiController() override;

    // Null is ignored; the same controller may be added more than once.
    void addController(IController* controller);
    // The first entry holding that pointer; absent ones are ignored.
    void removeController(IController* controller);
    int32 countControllers() const { return members.getCount(); }
    int32 getRefCount() const { return refCount; }

    uint32 addRef() override { return uint32(++refCount); }
    // Deletes the multi-controller when the count drops to 0 or below.
    uint32 release() override;
    CmObject* getObject() override;
    // The first non-zero answer, 1 and 2 alike.
    int32 notify(FMessage* message) override;
    CmObject* getValue(const char* name) override;
    bool checkCondition(const char* name) override;
    IController* getController(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    // The first answer that differs from the view given (null included), else the view.
    UView* viewCreated(UView* view, FViewNode* description) override;
    void templateCreated(UView* root, FViewNode* description) override;

private:
    // The first non-null answer of ask(member) in list order.
    template <class Result, class Ask> Result* firstOf(Ask ask);

    int32 refCount = 1;
    bool shared = false;
    CmTLinkedList<IController*> members;
};
