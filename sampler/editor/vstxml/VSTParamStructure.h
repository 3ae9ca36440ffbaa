#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmVariant.h"
#include "framework/object/FString.h"

#include <unordered_map>
#include <unordered_set>

class FPath;
class FStream;

namespace VSTXmlNodes {
class Node;
class Param;
class Group;
class Template;
class ValueType;
class Variable;
} // namespace VSTXmlNodes

// What a walk over a parameter structure hands its parameters and groups to.
class IVSTParamBuilder {
public:
    virtual ~IVSTParamBuilder() = default;
    virtual void* addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType* valueType,
                               void* parent) = 0;
    // The parent for the group's contents.
    virtual void* addGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* parent) = 0;
    virtual void reportWarning(const char* text) {}
};

// A loaded VST XML parameter description and the walk that builds it: parameters and groups in
// document order, templates built into the groups that name them, ids computed as expressions
// over the variables of the enclosing groups.
class VSTParamStructure : public CmObject {
    CM_DECLARE_CLASS(VSTParamStructure, CmObject)
    CM_DECLARE_CLONE(VSTParamStructure)
public:
    // A variable's definition may use others this many levels deep; one id evaluates at most
    // kMaxVariableUses variables, whose definitions hold kMaxVariableText bytes in all. Beyond
    // any of these the use counts 0.
    static constexpr int32 kMaxVariableDepth = 16;
    static constexpr int32 kMaxVariableUses = 10000;
    static constexpr int64 kMaxVariableText = 4 << 20;

    VSTParamStructure();
    // A copy of the other's tree.
    VSTParamStructure(const VSTParamStructure& other);
    ~VSTParamStructure() override;

    // Replaces the tree; false (no tree, the error text set) when the document does not read.
    bool load(FStream* stream);
    bool loadFile(FPath* path);
    bool isLoaded() const { return root != nullptr; }
    VSTXmlNodes::Node* getRoot() const { return root; }
    const FString& getErrorText() const { return errorText; }

    // Depth first below the root in document order; null name matches any.
    VSTXmlNodes::Node* findNode(const char* name, int32 type) const;
    VSTXmlNodes::Template* findTemplate(const char* name) const;
    VSTXmlNodes::ValueType* findValueType(const char* name) const;
    uint64 getCategoryMask() const;

    VSTXmlNodes::Variable* findVariable(const char* name) const;
    CmVariant getVariableValue(const char* name) const;

    // Walks the tree for the builder; false without a tree.
    bool build(IVSTParamBuilder* builder, void* parent);
    // The id expression of the parameter with the current scope; -1 without an id or outside 32
    // bits.
    int32 evaluateId(VSTXmlNodes::Param* param);

    // Used by the variable nodes while an id is evaluated.
    void reportRecursion(VSTXmlNodes::Variable* variable);
    int32 getRecursionCount() const { return recursions; }
    const CmVariant* findEvaluatedValue(VSTXmlNodes::Variable* variable) const;
    // False when the use goes beyond the depth or work bounds.
    bool beginVariable(VSTXmlNodes::Variable* variable);
    void endVariable(VSTXmlNodes::Variable* variable, const CmVariant& value, bool keep);

private:
    bool walk(VSTXmlNodes::Node* node, void* parent);
    void report(const char* format, const char* name);
    void resetEvaluation();

    VSTXmlNodes::Node* root = nullptr;
    CmArray scope{0, 10};
    FString errorText;
    IVSTParamBuilder* builder = nullptr;

    // Values of the variables met during one id's evaluation; the scope does not change then.
    std::unordered_map<const VSTXmlNodes::Variable*, CmVariant> evaluated;
    int32 variableDepth = 0;
    int32 variableUses = 0;
    int64 variableText = 0;
    int32 recursions = 0;
    std::unordered_set<const VSTXmlNodes::Variable*> reportedRecursions;
    bool boundReported = false;
};
