#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmArray;
class CmContainer;

// A named node of a tree: a back link to its parent and an ordered list of children it holds one
// reference on each. Sibling names stay unique ("N", "N 2", "N 3" ...) when they are given
// through setName, addChild or insertChild; paths join names with "\".
class FNode : public CmObject {
    CM_DECLARE_CLASS(FNode, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr char kPathSeparator = '\\';
    // The highest number tried when a name is made unique.
    static constexpr int32 kMaxNameNumber = 99999998;

    FNode() = default;
    // The parent link is set before the name, so the name is made unique against the parent's
    // children although the node is not added to them.
    FNode(const char* name, FNode* parent);
    // The name and the parent link; no children, so no child is owned twice.
    FNode(const FNode& other);
    FNode& operator=(const FNode&) = delete;
    ~FNode() override;
    CmObject* clone() const override { return new FNode(*this); }

    virtual bool sameName(FNode* other);
    virtual FString& getName() { return name; }
    virtual void setName(const char* text);
    // The names from below the root (or below relativeTo) down to this node, joined with "\";
    // empty for a root and for relativeTo itself.
    virtual bool getPath(FTypes::String& out, FNode* relativeTo);
    // By name, else by the key whose translation is the name.
    virtual FNode* findChild(const char* text);
    virtual FNode* getParent() { return parent; }
    virtual int32 countChildren();
    virtual FNode* getChild(int32 index);
    // The parent takes over the caller's reference; a child already here is left as it is.
    virtual bool addChild(FNode* child);
    // A negative index appends.
    virtual bool insertChild(FNode* child, int32 index);
    // The reference goes back to the caller.
    virtual bool removeChild(FNode* child);
    virtual int32 indexOfChild(FNode* child);
    virtual void removeAllChildren();

    FNode* findChildByName(const char* text);
    bool hasChild(const char* text) { return findChildByName(text) != nullptr; }
    void setParent(FNode* newParent);
    bool isAncestorOf(FNode* node);
    FNode* getRoot();
    // Names separated by "\", each looked up with findChild; an empty path is this node only
    // with selfWhenEmpty.
    FNode* findByPath(const char* path, bool selfWhenEmpty = true);
    // This node first (includeSelf), then per child its descendants (recursive) and the child.
    void collectNodes(CmContainer& out, bool recursive, bool includeSelf);
    int32 countLeaves();
    // Later children sharing an earlier one's name are renamed; false when any was.
    bool makeChildNamesUnique();

    // "IDString" and the object list "Children".
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

protected:
    // The first of the parent's children carrying the name (this node among them), or null.
    FNode* siblingNamed(const char* text);
    bool adoptable(FNode* child);

    FString name;
    FNode* parent = nullptr;
    CmArray* children = nullptr;
};
