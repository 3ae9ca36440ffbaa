// Parses arbitrary bytes as a variant expression, as parameter descriptions give them, evaluates
// the tree, copies it and matches the text as a wildcard pattern against itself.
#include "framework/object/CmRegularExpression.h"
#include "framework/object/CmVariantExprParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CmVariantExprParser parser;
    const char* cursor = text.c_str();
    std::unique_ptr<FExpressionNode<CmVariant>> root(parser.parse(&cursor));
    if (root) {
        CmVariant result = root->evaluate(nullptr);
        FTypes::String out;
        result.toString(out);
        std::unique_ptr<FExpressionNode<CmVariant>> copy(root->clone());
        copy->evaluate(nullptr);
    }
    CmRegularExpression pattern(text.c_str(), false);
    pattern.matches(text.c_str());
    return 0;
}
