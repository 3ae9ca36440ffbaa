#pragma once

#include "framework/foundation/IHostClasses.h"
#include "framework/object/CmObject.h"

// The host-class registry: create functions by 16-byte class identifier, and wrapper functions
// that give objects of a class an interface for components. Units that define host classes add
// a registration hook; the application object runs the hooks once when it is made.
class FHostClasses : public IHostClasses {
public:
    using CreateFunction = FUnknown* (*)();
    using WrapperFunction = FUnknown* (*)(CmObject* object);
    using Hook = void (*)();

    static void addRegistrationHook(Hook hook);
    // Runs every hook in order, then forgets them; hooks added later start a new list.
    static void runRegistrationHooks();
    static void discardRegistrationHooks();

    static void registerClass(const TUID cid, CreateFunction create);
    // The first registration's result for the identifier, as its create function gives it; null
    // when none matches.
    static FUnknown* createInstance(const TUID cid);
    int32 createInstance(const TUID cid, FUnknown** obj) override;

    static void registerWrapper(const char* className, WrapperFunction wrapper);
    // The wrapper of the object's own class or of its nearest base that has one; null when none.
    static FUnknown* createWrapper(CmObject* object);

protected:
    ~FHostClasses() = default;
};

// One host class: identifier and create function.
class FHostClassEntry : public CmObject {
    CM_DECLARE_CLASS(FHostClassEntry, CmObject)
    CM_DECLARE_CLONE(FHostClassEntry)
public:
    FHostClassEntry(const TUID classId, FHostClasses::CreateFunction function) : cid(classId), create(function) {}

    bool isEqual(const CmObject* other) const override;

    FUID cid;
    FHostClasses::CreateFunction create = nullptr;
};

// One wrapper: class name and wrapper function.
class FWrapperEntry : public CmObject {
    CM_DECLARE_CLASS(FWrapperEntry, CmObject)
    CM_DECLARE_CLONE(FWrapperEntry)
public:
    FWrapperEntry(const char* name, FHostClasses::WrapperFunction function)
        : className(name), wrapper(function) {}

    const char* className = nullptr;
    FHostClasses::WrapperFunction wrapper = nullptr;
};
