#pragma once

#include "framework/object/CmVariantExprParser.h"

namespace VSTXmlNodes {

// The expression parser of parameter ids and variable values: tokens that begin with a letter
// are variables of the parameter structure handed to evaluate as context.
class ExpressionParser : public CmVariantExprParser {
public:
    // A variable use: the value of the first variable of that name in the structure's scope,
    // itself an expression; 0 when there is none, or when its definition uses itself.
    class VariableNode : public FDataNode<CmVariant> {
    public:
        using FDataNode<CmVariant>::FDataNode;
        CmVariant evaluate(void* context) override;
        FExpressionNode<CmVariant>* clone() const override { return new VariableNode(*this); }
    };

    FExpressionNode<CmVariant>* createDataNode(const char* text) override;
};

} // namespace VSTXmlNodes
