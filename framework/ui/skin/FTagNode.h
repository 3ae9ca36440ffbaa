#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UColor.h"

#include <vector>

class UCursor;

// A node of a skin description: its node type, its name and its child nodes in document order
// (owned).
class FTagNode : public CmObject {
    CM_DECLARE_CLASS(FTagNode, CmObject)
public:
    enum : int32 { kCursor = 14, kScheme = 21, kColor = 22, kSize = 23, kFont = 38 };

    FTagNode(int32 type, const char* name) : type(type), name(name) {}
    FTagNode(const FTagNode&) = delete;
    FTagNode& operator=(const FTagNode&) = delete;
    ~FTagNode() override;

    int32 getType() const { return type; }
    const FString& getName() const { return name; }
    // Takes the child over.
    void addChild(FTagNode* child);
    // Removes every child of that type; how many.
    int32 removeChildren(int32 childType);
    int32 countChildren() const { return int32(children.size()); }
    FTagNode* getChild(int32 index) const;

private:
    int32 type;
    FString name;
    std::vector<FTagNode*> children;
};

// The "scheme" section of a skin description; its children are the section's entries.
class FSchemeNode : public FTagNode {
    CM_DECLARE_CLASS(FSchemeNode, FTagNode)
public:
    FSchemeNode() : FTagNode(kScheme, "scheme") {}
};

// A "color" entry.
class FColorNode : public FTagNode {
    CM_DECLARE_CLASS(FColorNode, FTagNode)
public:
    explicit FColorNode(const char* name, const UColor& value = UColor(0)) : FTagNode(kColor, name), color(value) {}
    UColor color;
};

// A "size" entry.
class FSizeNode : public FTagNode {
    CM_DECLARE_CLASS(FSizeNode, FTagNode)
public:
    explicit FSizeNode(const char* name, int32 size = 0) : FTagNode(kSize, name), value(size) {}
    int32 value;
};

// A "cursor" entry with the cursor made from its image (retained), or none.
class FCursorNode : public FTagNode {
    CM_DECLARE_CLASS(FCursorNode, FTagNode)
public:
    FCursorNode(const char* name, UCursor* image);
    ~FCursorNode() override;
    UCursor* getImage() const { return image; }

private:
    UCursor* image;
};
