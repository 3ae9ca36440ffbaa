#pragma once

#include "sampler/editor/browser/RootNode.h"

// The top of the player's content pop-up, named "CONTENT": the "Load Program..." command first,
// then the content by category or by archive as "Player" / "showContentCategories" says.
class ContentRootNode : public RootNode {
    CM_DECLARE_CLASS(ContentRootNode, RootNode)
    CM_DECLARE_CLONE(ContentRootNode)
public:
    static constexpr const char* kName = "CONTENT";

    explicit ContentRootNode(CmObject* pageController) : RootNode(pageController, kName) {}
    ContentRootNode(const ContentRootNode& other) = default;

    void getChildren(CmContainer& out) override;
    // Whether the content is listed by category ("Player" / "showContentCategories", default 1).
    static bool showsCategories();
};
