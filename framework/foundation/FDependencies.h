#pragma once

#include "framework/object/CmObject.h"

// The process-wide dependency manager: keeps (object, dependent) pairs, tells dependents of
// changes at once or deferred to the main thread. CmObject's dependency operations forward to
// the manager that `instance` names; with none, a change only runs the object's onChanged.
class FDependencies : public CmObject {
    CM_DECLARE_CLASS(FDependencies, CmObject)
public:
    // The manager CmObject uses; null when there is none.
    static FDependencies* instance;

    virtual bool addDependent(CmObject* object, CmObject* dependent) = 0;
    virtual bool removeDependent(CmObject* object, CmObject* dependent) = 0;
    // True when at least one dependent was told.
    virtual bool changed(CmObject* object, int32 message) = 0;
    virtual void deferChanged(CmObject* object, int32 message) = 0;

    using CmObject::addDependent;
    using CmObject::changed;
    using CmObject::deferChanged;
    using CmObject::removeDependent;
};
