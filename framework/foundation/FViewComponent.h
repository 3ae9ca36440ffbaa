/*
 * Keeps a plain function pointer together with the three texts that describe it, all set by one
 * constructor; nothing here calls the function.
 */
#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

// A function that makes a view of a category for objects of a class.
class FViewComponent : public CmObject {
    CM_DECLARE_CLASS(FViewComponent, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FViewComponent)
public:
    using CreateFunction = CmObject* (*)(CmObject* object, CmObject* context);

    FViewComponent() = default;
    FViewComponent(const char* viewTitle, const char* objectClass, const char* viewCategory, CreateFunction function)
        : title(viewTitle), className(objectClass), category(viewCategory), create(function) {}
    FViewComponent(const FViewComponent& other) = default;
    // A copy can be constructed, but an existing object cannot be overwritten by assignment.
    FViewComponent& operator=(const FViewComponent&) = delete;

    FString title;
    FString className;
    FString category;
    // Null after default construction, so test it before calling.
    CreateFunction create = nullptr;
};
