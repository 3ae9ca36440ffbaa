#pragma once

#include "framework/attributes/FXmlObject.h"

class FXmlInstance;

// A further use of an object recorded elsewhere in the same tree: unresolved (no target) until
// the reader that made it finds the instance of its ID.
class FXmlReference : public FXmlObject {
    CM_DECLARE_CLASS(FXmlReference, FXmlObject)
    CM_DECLARE_CLONE(FXmlReference)
public:
    explicit FXmlReference(uint64 identifier = 0) : FXmlObject(identifier) {}
    // The same target, with a reference of its own.
    FXmlReference(const FXmlReference& other);
    ~FXmlReference() override;

    // Both forward to the target; null while unresolved.
    CmObject* getObject() override;
    FAttributes* getAttributes() override;

    FXmlInstance* getTarget() const { return target; }
    // Retains the new target, releasing the old one.
    void setTarget(FXmlInstance* instance);

private:
    FXmlInstance* target = nullptr;
};
