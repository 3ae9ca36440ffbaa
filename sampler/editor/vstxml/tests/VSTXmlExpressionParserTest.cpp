#include "sampler/editor/vstxml/VSTXmlExpressionParser.h"

#include "sampler/editor/vstxml/tests/VstXmlTestSupport.h"

#include <memory>

using namespace VSTXmlNodes;

namespace {

// The value of text as its kind and text: "text 7", "double 14", "int 1", "none".
std::string evaluate(const char* text, void* context = nullptr) {
    ExpressionParser parser;
    const char* cursor = text;
    std::unique_ptr<FExpressionNode<CmVariant>> tree(parser.parse(&cursor));
    if (!tree) return "none";
    const CmVariant value = tree->evaluate(context);
    FString out;
    if (value.isFloat())
        out.format("%g", value.getDouble());
    else
        value.toString(out);
    const char* kind = value.isString() ? "text " : value.isFloat() ? "double " : value.isInt() ? "int " : "empty ";
    return kind + std::string(out.str());
}

// A structure whose walk evaluates ids under the given group values.
std::vector<std::string> buildWith(const std::string& values, const std::string& id) {
    VSTParamStructure structure;
    EXPECT_TRUE(loadText(structure, "<VSTParametersStructure><Group values='" + values + "'><Param name='p' id='" + id +
                                        "'/></Group></VSTParametersStructure>"));
    RecordingBuilder builder;
    EXPECT_TRUE(structure.build(&builder, nullptr));
    std::vector<std::string> out = builder.lines;
    for (const std::string& warning : builder.warnings)
        out.push_back("warning " + warning);
    return out;
}

} // namespace

TEST(VSTXmlExpressionParserTest, TheOperatorTable) {
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"7", "text 7"},
        {"7+0", "double 7"},
        {"2*(3+4)", "double 14"},
        {"2 * (3+4)", "double 14"},
        {"(3+4)*2", "double 14"},
        {"1+2*3", "double 9"},
        {"10/0", "double 0"},
        // Two texts compare by their characters.
        {"10 > 9", "int 0"},
        {"(10+0) > 9", "int 1"},
        {"x==x", "int 1"},
        {"\"1 + 2\"", "text 1 + 2"},
        // Quoted or not, a token that begins with a letter is a variable.
        {"\"a\" . \"b\"", "text 00"},
        {"\"1\" . \"2\"", "text 12"},
        {"\"abc", "none"},
        {"1 +", "text 1"},
        // A missing operand or an unknown operator gives nothing, which ids read as 0.
        {"1 + ", "empty "},
        {"1 + 2 3", "empty "},
        {"2 (3)", "text 2"},
        {"", "none"},
        {"a<=b", "empty "},
        {"1 && 0", "int 0"},
        {"1 || 0", "int 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(c.text), c.value) << c.text;
}

TEST(VSTXmlExpressionParserTest, LettersMakeVariables) {
    ExpressionParser parser;
    std::unique_ptr<FExpressionNode<CmVariant>> variable(parser.createDataNode("abc"));
    std::unique_ptr<FExpressionNode<CmVariant>> number(parser.createDataNode("1abc"));
    EXPECT_NE(dynamic_cast<ExpressionParser::VariableNode*>(variable.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ExpressionParser::VariableNode*>(number.get()), nullptr);
    std::unique_ptr<FExpressionNode<CmVariant>> copy(variable->clone());
    EXPECT_NE(dynamic_cast<ExpressionParser::VariableNode*>(copy.get()), nullptr);
    EXPECT_EQ(evaluate("abc"), "int 0") << "without a structure no variable is known";
}

TEST(VSTXmlExpressionParserTest, VariablesAreExpressions) {
    struct Case {
        const char* values;
        const char* id;
        std::vector<std::string> lines;
    } cases[] = {
        {"a=1, b=a*2", "a+b", {"group  -", "  param p 3 -"}},
        {"a=a+1", "a", {"group  -", "  param p 1 -", "warning Warning: Recursive definition of Variable 'a'!"}},
        {"a=b, b=a",
         "a+b",
         {"group  -", "  param p 0 -", "warning Warning: Recursive definition of Variable 'b'!",
          "warning Warning: Recursive definition of Variable 'a'!"}},
        {"a=4", "a*a", {"group  -", "  param p 16 -"}},
        {"a=2.9", "a", {"group  -", "  param p 2 -"}},
        // A quoted value is one text, read as a number where an id needs one.
        {"a=\"1 + 2\"", "a", {"group  -", "  param p 1 -"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildWith(c.values, c.id), c.lines) << c.values << " / " << c.id;
}

TEST(VSTXmlExpressionParserTest, ChainsThatUseTheNextTwiceStayCheap) {
    // v0 = v1+v1, v1 = v2+v2, ..., v60 = 1: without remembered values 2^60 uses.
    std::string values;
    for (int i = 0; i < 60; i++)
        values += "v" + std::to_string(i) + "=v" + std::to_string(i + 1) + "+v" + std::to_string(i + 1) + ",";
    values += "v60=1";
    // Too deep to resolve: beyond the nesting bound a use counts 0, with one warning.
    const std::vector<std::string> lines = buildWith(values, "v0");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  param p 0 -");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find("nested too deeply"), std::string::npos);

    // Within the bound the doubling is computed once per variable.
    values.clear();
    for (int i = 0; i < 12; i++)
        values += "v" + std::to_string(i) + "=v" + std::to_string(i + 1) + "+v" + std::to_string(i + 1) + ",";
    values += "v12=1";
    EXPECT_EQ(buildWith(values, "v0"), (std::vector<std::string>{"group  -", "  param p 4096 -"}));
}

TEST(VSTXmlExpressionParserTest, RecursiveChainsAreBounded) {
    // Every value meets a recursion, so none is remembered; the work bound ends it, and each
    // recursive variable is reported once.
    std::string values;
    for (int i = 0; i < 15; i++)
        values += "v" + std::to_string(i) + "=v" + std::to_string(i + 1) + "+v" + std::to_string(i + 1) + ",";
    values += "v15=v0";
    const std::vector<std::string> lines = buildWith(values, "v0");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  param p 0 -");
    EXPECT_LE(lines.size(), 4u);

    // Long definitions count against the bound by their size.
    const std::string padding(100000, ' ');
    values.clear();
    for (int i = 0; i < 15; i++)
        values += "v" + std::to_string(i) + "=v" + std::to_string(i + 1) + "+v" + std::to_string(i + 1) + padding + ",";
    values += "v15=v0";
    const std::vector<std::string> padded = buildWith(values, "v0");
    ASSERT_GE(padded.size(), 2u);
    EXPECT_EQ(padded[1], "  param p 0 -");
}

TEST(VSTXmlExpressionParserTest, DeepBracketsAreRefused) {
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(evaluate(deep.c_str()), "none");
    EXPECT_EQ(buildWith("a=" + deep, "a"), (std::vector<std::string>{"group  -", "  param p 0 -"}))
        << "an unreadable definition is its text, which is not a number";
    EXPECT_EQ(buildWith("a=1", deep), (std::vector<std::string>{"group  -", "  param p -1 -"}));
}
