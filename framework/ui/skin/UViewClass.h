#pragma once

#include "framework/object/CmILink.h"
#include "framework/object/FString.h"

class CmILinkedList;
class FViewNode;
class IController;
class UView;

// A view class a skin's "view" nodes can name: its name and the function that makes a view of it
// for a node and a controller (null when it makes none).
class UViewClass : public CmILink {
    CM_DECLARE_CLASS(UViewClass, CmILink)
public:
    using CreateFunction = UView* (*)(FViewNode* node, IController* controller);

    UViewClass(const char* name = nullptr, CreateFunction create = nullptr) : className(name), create(create) {}
    UViewClass(const UViewClass& other) : CmILink(other), className(other.className), create(other.create) {}
    CmObject* clone() const override { return new UViewClass(*this); }

    const FString& getName() const { return className; }
    CreateFunction getCreateFunction() const { return create; }
    // The first entry of that name in registration order.
    static UViewClass* find(const CmILinkedList& list, const char* name);

private:
    FString className;
    CreateFunction create;
};

// A control class a skin's "control" nodes name by their "class".
class UControlClass : public UViewClass {
    CM_DECLARE_CLASS(UControlClass, UViewClass)
public:
    using UViewClass::UViewClass;
    UControlClass(const UControlClass& other) = default;
    CmObject* clone() const override { return new UControlClass(*this); }
};
