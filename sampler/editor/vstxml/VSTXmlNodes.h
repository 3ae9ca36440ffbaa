#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmString.h"
#include "framework/object/CmVariant.h"
#include "sampler/editor/vstxml/VSTValueType.h"
#include "sampler/editor/vstxml/VstXmlInterfaces.h"

// The node tree of a VST XML parameter description ("vstxml"): parameters, groups, templates,
// value types and their entries, categories.
namespace VSTXmlNodes {

enum NodeType : int32 {
    kPlainNode = 0,
    kParametersStructureNode = 1,
    kParamNode = 2,
    kGroupNode = 3,
    kTemplateNode = 4,
    kValueTypeNode = 5,
    kValueEntryNode = 6,
    kCategoryNode = 7
};

// An element of the description; owns its children.
class Node : public CmObject, public Vst::IXmlNode {
    CM_DECLARE_CLASS(Node, CmObject)
    CM_DECLARE_CLONE(Node)
public:
    explicit Node(const char* name = nullptr) : name(name) {}
    // A copy without parent or children.
    Node(const Node& other) : CmObject(other), Vst::IXmlNode(), name(other.name) {}
    ~Node() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    virtual bool isNodeType(int32 type) const { return type == getNodeType(); }
    virtual bool isNodeKind(int32 type) const { return type == getNodeType() || type == kPlainNode; }
    virtual int32 getNodeType() const { return kPlainNode; }
    // Reads this element's attributes (FXmlAttribute records); true.
    virtual bool readAttributes(const CmArray& attributes);
    const char* getName() override { return name.str(); }
    int32 getAttribute(const char* attributeName, FTaggedValue& out) override { return 1; }

    // Takes over the caller's reference.
    void addChild(Node* child);
    // That very object; its parent is cleared and the caller gets the array's reference.
    void removeChild(Node* child);
    int32 getChildCount() const { return children ? children->getCount() : 0; }
    Node* getChild(int32 index) const { return children ? static_cast<Node*>(children->at(index)) : nullptr; }
    Node* getParent() const { return parent; }
    const FString& getNameText() const { return name; }

    // The value of the first attribute of that name (default comparison); empty when none.
    static FString findAttribute(const CmArray& attributes, const char* attributeName);

protected:
    FString name;

private:
    Node* parent = nullptr;
    CmArray* children = nullptr;
};

// The document's "VSTParametersStructure" below its first element.
class ParametersStructure : public Node {
    CM_DECLARE_CLASS(ParametersStructure, Node)
    CM_DECLARE_CLONE(ParametersStructure)
public:
    ParametersStructure() = default;
    int32 getNodeType() const override { return kParametersStructureNode; }
};

// A text ordered by length, the longer first.
class SortedString : public CmString {
    CM_DECLARE_CLONE(SortedString)
public:
    using CmString::CmString;
    using FString::compare;
    SortedString(const SortedString& other) = default;
    int32 compare(const CmObject* other) const override;
};

// One parameter.
class Param : public Node {
    CM_DECLARE_CLASS(Param, Node)
    CM_DECLARE_CLONE(Param)
public:
    enum SwitchState : int32 { kNoType = -1, kSwitch = 0, kOtherType = 1 };

    Param();
    Param(const Param& other);
    ~Param() override;

    int32 getNodeType() const override { return kParamNode; }
    bool readAttributes(const CmArray& attributes) override;
    // "label", "shortName" (texts, not owned), "numStates" (integer), "defaultValue" (double).
    int32 getAttribute(const char* attributeName, FTaggedValue& out) override;

    // Short name index (longest first), else the name.
    const char* getShortName(int32 index) const;
    int32 getShortNameCount() const { return shortNames.getCount(); }
    // The longest short name of at most maxLength characters; see the source for the fallbacks.
    bool getShortNameForLength(FTypes::String& out, int32 maxLength) const;

    const FString& getId() const { return id; }
    const FString& getLabel() const { return label; }
    const FString& getShortNameText() const { return shortNameText; }
    const FString& getType() const { return type; }
    int32 getSwitchState() const { return switchState; }
    int32 getNumberOfStates() const { return numberOfStates; }
    float getDefaultValue() const { return defaultValue; }

private:
    FString id;
    FString label;
    FString shortNameText;
    CmArray shortNames{0, 10};
    FString type;
    int32 switchState = kNoType;
    int32 numberOfStates = 0;
    float defaultValue = -1.0f;
};

// A name and its value text, defined by a group.
class Variable : public CmObject {
    CM_DECLARE_CLASS(Variable, CmObject)
    CM_DECLARE_CLONE(Variable)
public:
    Variable(const char* name, const char* value) : name(name) { this->value.setString(value, true); }
    Variable(const Variable& other) : CmObject(other), name(other.name), value(other.value) {}

    FString name;
    CmVariant value;
    bool evaluating = false;
};

// The common base of groups and templates.
class GroupBase : public Node {
    CM_DECLARE_CLASS(GroupBase, Node)
    CM_DECLARE_CLONE(GroupBase)
public:
    GroupBase() = default;
};

// A group of parameters with its variables and an optional template built into it.
class Group : public GroupBase {
    CM_DECLARE_CLASS(Group, GroupBase)
    CM_DECLARE_CLONE(Group)
public:
    Group();
    Group(const Group& other);

    int32 getNodeType() const override { return kGroupNode; }
    bool readAttributes(const CmArray& attributes) override;

    const FString& getTemplateName() const { return templateName; }
    const CmArray& getVariables() const { return variables; }
    // "name=value" definitions separated by ",", ";" (or more "=").
    void readVariables(const char* text);

private:
    FString templateName;
    CmArray variables{0, 10};
};

class Template : public GroupBase {
    CM_DECLARE_CLASS(Template, GroupBase)
    CM_DECLARE_CLONE(Template)
public:
    Template() = default;
    int32 getNodeType() const override { return kTemplateNode; }
};

// The value names of a parameter type; its entries are its children.
class ValueType : public Node {
    CM_DECLARE_CLASS(ValueType, Node)
    CM_DECLARE_CLONE(ValueType)
public:
    ValueType() = default;
    ValueType(const ValueType& other) : Node(other), label(other.label) {}
    ~ValueType() override;

    int32 getNodeType() const override { return kValueTypeNode; }
    bool readAttributes(const CmArray& attributes) override;
    const FString& getLabel() const { return label; }
    // Made from the entries on the first call; belongs to the node.
    VSTValueType* getValueType();

private:
    FString label;
    VSTValueType* valueType = nullptr;
};

// One value name and its range.
class ValueEntry : public Node {
    CM_DECLARE_CLASS(ValueEntry, Node)
    CM_DECLARE_CLONE(ValueEntry)
public:
    ValueEntry() = default;
    ValueEntry(const ValueEntry& other) : Node(other), range(other.range) {}

    int32 getNodeType() const override { return kValueEntryNode; }
    bool readAttributes(const CmArray& attributes) override;
    // '[min, max]', '[min, max[' or one number; reading starts at the first digit.
    void readRange(const char* text);
    const VSTValueRange& getRange() const { return range; }

private:
    VSTValueRange range;
};

// The plug-in's categories as a mask.
class Category : public Node {
    CM_DECLARE_CLASS(Category, Node)
    CM_DECLARE_CLONE(Category)
public:
    Category() = default;
    Category(const Category& other) : Node(other), mask(other.mask) {}

    int32 getNodeType() const override { return kCategoryNode; }
    bool readAttributes(const CmArray& attributes) override;
    uint64 getMask() const { return mask; }

private:
    uint64 mask = 0;
};

} // namespace VSTXmlNodes
