/*
 * Builds the expressions of ids and variable values and resolves the variables in them.
 * VariableNode looks its name up in the structure passed as context and evaluates the definition
 * with a new parser, so variables can use each other.
 */
#include "sampler/editor/vstxml/VSTXmlExpressionParser.h"

#include "sampler/editor/vstxml/VSTParamStructure.h"
#include "sampler/editor/vstxml/VSTXmlNodes.h"

#include <cctype>
#include <memory>

namespace VSTXmlNodes {

FExpressionNode<CmVariant>* ExpressionParser::createDataNode(const char* text) {
    CmVariant data;
    data.setString(text, true);
    if (text && std::isalpha(static_cast<unsigned char>(text[0]))) return new VariableNode(data);
    return new FDataNode<CmVariant>(data);
}

CmVariant ExpressionParser::VariableNode::evaluate(void* context) {
    auto* structure = static_cast<VSTParamStructure*>(context);
    const char* name = getData().getString();
    Variable* variable = structure ? structure->findVariable(name ? name : "") : nullptr;
    if (!variable) return CmVariant(int32(0));
    // Checked before the cache and the bounds. With a defined as b and b as a, evaluating a enters
    // b, which meets a again and gets 0; neither result is kept.
    if (variable->evaluating) {
        structure->reportRecursion(variable);
        return CmVariant(int32(0));
    }
    if (const CmVariant* known = structure->findEvaluatedValue(variable)) return *known;
    if (!structure->beginVariable(variable)) return CmVariant(int32(0));

    variable->evaluating = true;
    const int32 recursionsBefore = structure->getRecursionCount();
    const char* text = variable->value.getString();
    const char* cursor = text ? text : "";
    ExpressionParser parser;
    std::unique_ptr<FExpressionNode<CmVariant>> tree(parser.parse(&cursor));
    // A definition that does not parse gives the variable's value as it stands.
    CmVariant result = tree ? tree->evaluate(context) : variable->value;
    variable->evaluating = false;
    // A value that met a recursion depends on where the use began, so it is not kept.
    structure->endVariable(variable, result, structure->getRecursionCount() == recursionsBefore);
    return result;
}

} // namespace VSTXmlNodes
