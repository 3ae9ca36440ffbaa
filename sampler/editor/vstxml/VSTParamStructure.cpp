/*
 * Loads a parameter description into a node tree and walks it for a builder, computing the
 * parameter ids on the way. load takes over the root the Parser read; build recurses through walk,
 * which keeps the variables of the enclosing groups in scope. For an id, evaluateId evaluates its
 * expression with this object as context, and the variable nodes call back into findVariable,
 * beginVariable and endVariable. The values and work counts of one evaluation are cleared around
 * it, because the scope may differ for the next parameter.
 */
#include "sampler/editor/vstxml/VSTParamStructure.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/ui/application/UTranslator.h"
#include "sampler/editor/vstxml/VSTXmlExpressionParser.h"
#include "sampler/editor/vstxml/VSTXmlNodes.h"
#include "sampler/editor/vstxml/VSTXmlParser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace VSTXmlNodes;

namespace {

UTranslatableString parseFailedText{"Failed to parse VST Parameters Structure:\n\n%s\nContext: %s", false};
UTranslatableString recursionText{"Warning: Recursive definition of Variable '%s'!", false};
UTranslatableString tooDeepText{"Warning: Definition of Variable '%s' is nested too deeply!", false};

// The tree below node, copied node by node; the reader bounds its depth.
Node* copyTree(const Node* node) {
    auto* copy = static_cast<Node*>(node->clone());
    for (int32 i = 0; i < node->getChildCount(); i++)
        copy->addChild(copyTree(node->getChild(i)));
    return copy;
}

// Tests a child before its descendants, and those before the next sibling, so the match earliest
// in the document wins. The starting node itself is not tested.
Node* findBelow(const Node* node, const char* name, int32 type) {
    for (int32 i = 0; i < node->getChildCount(); i++) {
        Node* child = node->getChild(i);
        if (child->isNodeType(type) && (!name || child->getNameText().compare(name) == 0)) return child;
        if (child->getChildCount() > 0)
            if (Node* found = findBelow(child, name, type)) return found;
    }
    return nullptr;
}

} // namespace

VSTParamStructure::VSTParamStructure() = default;

VSTParamStructure::VSTParamStructure(const VSTParamStructure& other) : CmObject(other) {
    if (other.root) root = copyTree(other.root);
    errorText = other.errorText;
}

VSTParamStructure::~VSTParamStructure() {
    releaseObject(root);
}

bool VSTParamStructure::load(FStream* stream) {
    // The old tree goes before anything is read, so a failed load never leaves the previous
    // document behind. A null stream fails with an empty error text.
    releaseObject(root);
    root = nullptr;
    errorText.assign("");
    if (!stream) return false;
    Parser parser(stream);
    if (parser.parse()) root = parser.takeRoot();
    if (!root) {
        FString position;
        parser.getErrorPosition(position);
        errorText.format(parseFailedText.getText(), parser.getErrorText(), position.str());
    }
    return root != nullptr;
}

bool VSTParamStructure::loadFile(FPath* path) {
    if (!path) return false;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    FStream* stream = fileSystem.openRead(path, FFileSystem::kModeRead, nullptr);
    if (!stream) {
        // A file that does not open drops the old tree as well, so isLoaded answers for this call
        // and not for an earlier one.
        releaseObject(root);
        root = nullptr;
        return false;
    }
    const bool loaded = load(stream);
    fileSystem.closeStream(stream);
    return loaded;
}

Node* VSTParamStructure::findNode(const char* name, int32 type) const {
    return root ? findBelow(root, name, type) : nullptr;
}

Template* VSTParamStructure::findTemplate(const char* name) const {
    return static_cast<Template*>(findNode(name, kTemplateNode));
}

ValueType* VSTParamStructure::findValueType(const char* name) const {
    return static_cast<ValueType*>(findNode(name, kValueTypeNode));
}

// Takes the first category node of the document; later ones do not add to the mask.
uint64 VSTParamStructure::getCategoryMask() const {
    const auto* category = static_cast<const Category*>(findNode(nullptr, kCategoryNode));
    return category ? category->getMask() : 0;
}

// Groups append their variables as the walk enters them, so the outermost come first and win. With
// base=100 on an outer group and base=200 on an inner one, the inner parameters get 100.
Variable* VSTParamStructure::findVariable(const char* name) const {
    for (int32 i = 0; i < scope.getCount(); i++) {
        auto* variable = static_cast<Variable*>(scope.at(i));
        if (variable->name.compare(name ? name : "") == 0) return variable;
    }
    return nullptr;
}

CmVariant VSTParamStructure::getVariableValue(const char* name) const {
    const Variable* variable = findVariable(name);
    return variable ? variable->value : CmVariant(int32(0));
}

bool VSTParamStructure::build(IVSTParamBuilder* walkBuilder, void* parent) {
    if (!root) return false;
    // Set only for the length of the walk: report stays silent without it, and the caller's
    // builder may be gone once build has returned.
    builder = walkBuilder;
    const bool result = walk(root, parent);
    builder = nullptr;
    scope.removeAll();
    return result;
}

// Templates fall into the default case and are passed over where they stand; their contents are
// walked when a group names them.
bool VSTParamStructure::walk(Node* node, void* parent) {
    for (int32 i = 0; i < node->getChildCount(); i++) {
        Node* child = node->getChild(i);
        switch (child->getNodeType()) {
        case kParametersStructureNode:
            // Returns at once, so siblings after the structure node are not visited.
            return walk(child, parent);
        case kParamNode: {
            auto* param = static_cast<Param*>(child);
            const int32 id = evaluateId(param);
            ValueType* valueType = findValueType(param->getType().str());
            if (builder) builder->addParameter(param, id, valueType, parent);
            break;
        }
        case kGroupNode: {
            auto* group = static_cast<Group*>(child);
            Template* groupTemplate = findTemplate(group->getTemplateName().str());
            void* groupParent = builder ? builder->addGroup(group, groupTemplate, parent) : nullptr;
            // The variables must be in scope before both walks below. The template's contents then
            // see the variables of the group that uses it, so one template can give different ids
            // in two groups. Its contents come before the group's own children, under the same
            // parent.
            scope.addAll(group->getVariables());
            if (groupTemplate) walk(groupTemplate, groupParent);
            walk(group, groupParent);
            const CmArray& variables = group->getVariables();
            for (int32 v = 0; v < variables.getCount(); v++) {
                // Removes by pointer and not by name, so a variable of the same name from an
                // enclosing group stays in scope.
                const int32 index = scope.indexOfPointer(variables.at(v));
                if (index >= 0) scope.removeAt(index);
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

int32 VSTParamStructure::evaluateId(Param* param) {
    const char* text = param ? param->getId().str() : "";
    const char* cursor = text;
    ExpressionParser parser;
    std::unique_ptr<FExpressionNode<CmVariant>> tree(parser.parse(&cursor));
    if (!tree) {
        char* end = nullptr;
        const long long v = std::strtoll(text, &end, 10);
        // An empty text leaves end at text and gives -1. Digits too long for a long long make
        // strtoll return its limit, which fails the range check and gives -1 too.
        return end == text || v < INT32_MIN || v > INT32_MAX ? -1 : int32(v);
    }
    // Cleared before and after, so no value computed under another scope is reused and no variable
    // pointer is kept once the id is known.
    resetEvaluation();
    const CmVariant value = tree->evaluate(this);
    resetEvaluation();
    if (value.isFloat()) {
        const double v = value.getDouble();
        // The range is checked before the cast, which is undefined outside it. Fractions are cut:
        // 2147483647.5 gives 2147483647, while 2147483648.0 gives -1.
        return std::isfinite(v) && v >= double(INT32_MIN) && v < double(INT32_MAX) + 1.0 ? int32(v) : -1;
    }
    const int64 v = value.getInt64();
    return v < INT32_MIN || v > INT32_MAX ? -1 : int32(v);
}

void VSTParamStructure::report(const char* format, const char* name) {
    if (!builder) return;
    FString text;
    text.format(format, name);
    builder->reportWarning(text.str());
}

// Counts every time, because VariableNode compares counts to decide whether to keep a value, but
// warns once per variable and id.
void VSTParamStructure::reportRecursion(Variable* variable) {
    recursions++;
    if (reportedRecursions.insert(variable).second) report(recursionText.getText(), variable->name.str());
}

const CmVariant* VSTParamStructure::findEvaluatedValue(Variable* variable) const {
    const auto found = evaluated.find(variable);
    return found == evaluated.end() ? nullptr : &found->second;
}

// Must be paired with endVariable only when it returns true. Depth falls again there, while uses
// and text add up over the whole id. Values found in the cache never get here and cost nothing.
bool VSTParamStructure::beginVariable(Variable* variable) {
    const char* text = variable->value.getString();
    const int64 length = text ? int64(std::strlen(text)) : 0;
    if (variableDepth >= kMaxVariableDepth || variableUses >= kMaxVariableUses ||
        variableText + length > kMaxVariableText) {
        if (!boundReported) report(tooDeepText.getText(), variable->name.str());
        boundReported = true;
        // Counts as a recursion: values computed around it are not kept.
        recursions++;
        return false;
    }
    variableDepth++;
    variableUses++;
    variableText += length;
    return true;
}

void VSTParamStructure::endVariable(Variable* variable, const CmVariant& value, bool keep) {
    variableDepth--;
    if (keep) evaluated[variable] = value;
}

// recursions runs on, since it is only compared between two readings within one evaluation.
void VSTParamStructure::resetEvaluation() {
    evaluated.clear();
    variableDepth = 0;
    variableUses = 0;
    variableText = 0;
    boundReported = false;
    reportedRecursions.clear();
}
