#pragma once

#include "sampler/editor/browser/BrowserNode.h"

#include "framework/attributes/FAttributeList.h"
#include "framework/attributes/FStringIDAttribute.h"
#include "framework/object/CmOrderedArray.h"

// The top of a browser tree: knows the page controller that shows it and keeps named
// attributes ("GTree", the tree model showing it; "ImportController").
class RootNode : public BrowserNode, public FAttributeList<FStringIDAttribute, const char*, CmOrderedArray> {
    CM_DECLARE_CLASS(RootNode, BrowserNode)
    CM_DECLARE_CLONE(RootNode)
public:
    RootNode(CmObject* pageController, const char* name) : BrowserNode(nullptr, name), controller(pageController) {}
    RootNode(const RootNode& other) = default;

    RootNode* getRoot() override { return this; }
    // Hands the message to the top-level nodes of the tree model named "GTree"; false.
    int32 notify(FMessage* message) override;
    // Re-reads a node's row where a page keeps its own rows.
    virtual void refreshNode(BrowserNode* node) {}

    CmObject* getController() const { return controller; }
    void setController(CmObject* pageController) { controller = pageController; }

private:
    CmObject* controller = nullptr;
};
