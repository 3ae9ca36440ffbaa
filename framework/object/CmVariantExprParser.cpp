#include "framework/object/CmVariantExprParser.h"

#include "framework/object/CmRegularExpression.h"

#include <memory>

int32 CmVariantExprParser::getOperator(const char* text) {
    if (!text) return 0;
    if (const int32 code = FExpressionParser<CmVariant>::getOperator(text)) return code;
    if (std::strcmp(text, "=~") == 0) return kMatch;
    if (std::strcmp(text, ".") == 0) return kConcatenate;
    return 0;
}

FOperationNode<CmVariant>* CmVariantExprParser::createOperationNode(int32 code) {
    return new CmVariantOperation(code);
}

CmVariant CmVariantExprParser::evaluate(const char* text, void* context) {
    CmVariantExprParser parser;
    const char* cursor = text;
    std::unique_ptr<FExpressionNode<CmVariant>> root(parser.parse(&cursor));
    return root ? root->evaluate(context) : CmVariant();
}

namespace {

const char* textOf(const CmVariant& v) {
    const char* text = v.getString();
    return text ? text : "";
}

} // namespace

CmVariant CmVariantOperation::evaluate(void* context) {
    if (code == kNone || !leftNode || !rightNode) return CmVariant();
    if (code == CmVariantExprParser::kMatch) {
        const CmVariant pattern = rightNode->evaluate(context);
        const CmVariant subject = leftNode->evaluate(context);
        return CmVariant(int32(CmRegularExpression(textOf(pattern), false).matches(textOf(subject))));
    }
    if (code == CmVariantExprParser::kConcatenate) {
        FTypes::String joined, right;
        if (!leftNode->evaluate(context).toString(joined)) joined.assign("");
        if (!rightNode->evaluate(context).toString(right)) right.assign("");
        joined.append(right);
        CmVariant result;
        result.setString(joined.str(), true);
        return result;
    }
    return FOperationNode<CmVariant>::evaluate(context);
}
