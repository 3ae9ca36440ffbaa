#pragma once

#include "framework/object/CmVariant.h"
#include "framework/object/FExpressionParser.h"

// The expression parser over variants, with the wildcard match "=~" (11) and the text
// concatenation "." (12) beside the base operators.
class CmVariantExprParser : public FExpressionParser<CmVariant> {
public:
    enum : int32 { kMatch = 11, kConcatenate = 12 };

    int32 getOperator(const char* text) override;
    FOperationNode<CmVariant>* createOperationNode(int32 code) override;

    // Parses and evaluates the text; an empty variant when it does not parse.
    static CmVariant evaluate(const char* text, void* context = nullptr);
};

// An operation node that also knows "=~" (case-insensitive wildcard match of the left text
// against the right one) and "." (the texts joined). Code 0 or a missing operand gives an empty
// variant.
class CmVariantOperation : public FOperationNode<CmVariant> {
public:
    explicit CmVariantOperation(int32 operatorCode) : FOperationNode<CmVariant>(operatorCode) {}
    CmVariantOperation(const CmVariant& leftValue, int32 operatorCode, const CmVariant& rightValue)
        : FOperationNode<CmVariant>(leftValue, operatorCode, rightValue) {}
    CmVariantOperation(const CmVariantOperation& other) = default;

    CmVariant evaluate(void* context) override;
    FExpressionNode<CmVariant>* clone() const override { return new CmVariantOperation(*this); }
};
