/*
 * Pins down how attribute texts and nested elements become nodes, largely through tables of inputs
 * and expected results. The first two tests call a node's reader directly. The others load a small
 * document with loadText, then look at the tree, the category mask or the error text. The last two
 * also walk the result with a RecordingBuilder, to see whether build succeeds and what it hands
 * over.
 */
#include "sampler/editor/vstxml/VSTXmlNodes.h"

#include "framework/foundation/FTaggedValue.h"
#include "sampler/editor/vstxml/VSTXmlParser.h"
#include "sampler/editor/vstxml/tests/VstXmlTestSupport.h"

#include <clocale>
#include <cmath>

using namespace VSTXmlNodes;

namespace {

// Flattens the variables into one text, in list order and with a space after each, so that one
// comparison covers names, values, count and order. The cast is unchecked and relies on the list
// holding Variable objects only.
std::string variablesOf(const char* values) {
    Group group;
    group.readVariables(values);
    std::string out;
    for (int32 i = 0; i < group.getVariables().getCount(); i++) {
        const auto* variable = static_cast<const Variable*>(group.getVariables().at(i));
        out += std::string(variable->name.str()) + "='" + variable->value.getString() + "' ";
    }
    return out;
}

} // namespace

// Values stay text: "x+1" is stored, not worked out. Runs of separators count as one, so "a==1"
// reads like "a=1", and a value without a name before it, as in "=5", makes no variable. In "a=
// ,b=2" the token b serves twice, as the value of a and as the name of the next pair.
TEST(VSTXmlNodesTest, GroupValuesBecomeVariables) {
    struct Case {
        const char* values;
        const char* variables;
    } cases[] = {
        {"a=1, b = 2;c=x+1", "a='1' b='2' c='x+1' "},
        // The blank value is skipped, so the next token becomes the value.
        {"a= ,b=2", "a='b' b='2' "},
        {"=5", ""},
        {"a==1", "a='1' "},
        {"a=1,", "a='1' "},
        {"", ""},
        {";;;,,,===", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(variablesOf(c.values), c.variables) << c.values;
}

// A bound of -1 means unset. A single number fills both bounds and counts as included, while a
// closing "[" leaves the maximum out. The bounds are not put in order: "[.5, 1]" keeps a minimum
// of 5 above its maximum of 1.
TEST(VSTXmlNodesTest, EntryValuesGiveRanges) {
    struct Case {
        const char* value;
        float minimum;
        float maximum;
        bool included;
    } cases[] = {
        {"[0, 0.5[", 0.0f, 0.5f, false},
        {"[0.5, 1]", 0.5f, 1.0f, true},
        {"0.25", 0.25f, 0.25f, true},
        // The leading "." is skipped with the bracket.
        {"[.5, 1]", 5.0f, 1.0f, true},
        {"", -1.0f, -1.0f, false},
        {"[no digits]", -1.0f, -1.0f, false},
        // Bounds that are not numbers stay unset.
        {"[0, nan]", 0.0f, -1.0f, true},
        {"[0, 1e999]", 0.0f, -1.0f, true},
    };
    for (const Case& c : cases) {
        // A new entry for each case, so that -1 shows a bound was never set and not what an
        // earlier case left.
        ValueEntry entry;
        entry.readRange(c.value);
        EXPECT_EQ(entry.getRange().minimum, c.minimum) << c.value;
        EXPECT_EQ(entry.getRange().maximum, c.maximum) << c.value;
        EXPECT_EQ(entry.getRange().maxIncluded, c.included) << c.value;
    }
}

TEST(VSTXmlNodesTest, NumbersAreReadInTheCLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // This locale writes decimals with a comma, so a reader that followed it would stop at the
    // point and take "0.75" as 0. The test fails here on a machine that lacks the locale.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.utf8"), nullptr);
    VSTParamStructure structure;
    const bool loaded = loadText(structure, "<VSTParametersStructure><Param name='p' defaultValue='0.75'/>"
                                            "<ValueType name='t'><Entry name='e' value='[0.25, 0.5]'/></ValueType>"
                                            "</VSTParametersStructure>");
    // Restored before the first assertion on the results: a failing ASSERT returns from the test
    // at once and would leave the whole process, and the tests after it, in the other locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(loaded);
    const auto* param = static_cast<Param*>(structure.findNode("p", kParamNode));
    ASSERT_NE(param, nullptr);
    EXPECT_FLOAT_EQ(param->getDefaultValue(), 0.75f);
    const auto* entry = static_cast<ValueEntry*>(structure.findNode("e", kValueEntryNode));
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->getRange().minimum, 0.25f);
    EXPECT_FLOAT_EQ(entry->getRange().maximum, 0.5f);
}

// Each known name adds its bit and an unknown one adds nothing. The third case mixes comma, space,
// dash, colon and point as separators, and its five names give five bits, 0xC032 together.
TEST(VSTXmlNodesTest, CategoryNamesMakeAMask) {
    struct Case {
        const char* names;
        uint64 mask;
    } cases[] = {
        {"InstrumentSampler;Effect", 0x40100},
        {"Synth", 0},
        {"Delay, Reverb-EQ:Filter.Shell", 0x2 | 0x4000 | 0x10 | 0x20 | 0x8000},
        {"", 0},
    };
    for (const Case& c : cases) {
        VSTParamStructure structure;
        ASSERT_TRUE(loadText(structure, std::string("<VSTPluginProperties><Category name='") + c.names +
                                            "'/></VSTPluginProperties>"));
        EXPECT_EQ(structure.getCategoryMask(), c.mask) << c.names;
    }
}

// The list is trimmed and ordered from longest to shortest, so "V,Volume, Vol" is read back as
// Volume, Vol, V whatever its order in the document.
TEST(VSTXmlNodesTest, ShortNamesAreChosenByLength) {
    VSTParamStructure structure;
    ASSERT_TRUE(loadText(structure, "<VSTParametersStructure>"
                                    "<Param name='Volume' shortName='V,Volume, Vol'/>"
                                    "<Param name='Pan' shortName='Pn'/>"
                                    "<Param name='Tune'/>"
                                    "</VSTParametersStructure>"));
    auto* volume = static_cast<Param*>(structure.findNode("Volume", kParamNode));
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(volume->getShortNameCount(), 3);
    EXPECT_STREQ(volume->getShortName(0), "Volume");
    EXPECT_STREQ(volume->getShortName(1), "Vol");
    EXPECT_STREQ(volume->getShortName(2), "V");
    EXPECT_STREQ(volume->getShortName(3), "Volume") << "out of range gives the name";

    // The longest short name that fits wins: of Volume, Vol and V, length 3 gives Vol and length 2
    // gives V. A length of -1 sets no limit and takes the longest. When even the shortest is too
    // long the text is cut, as Pan at length 1 gives P. Without short names the name itself is
    // cut, and length 0 then still answers true, unlike for Volume.
    struct Case {
        const char* param;
        int32 length;
        const char* text;
        bool result;
    } cases[] = {
        {"Volume", 3, "Vol", true}, {"Volume", 0, "", false},       {"Volume", 10, "Volume", true},
        {"Volume", 2, "V", true},   {"Volume", -1, "Volume", true}, {"Pan", 1, "P", true},
        {"Pan", -1, "Pn", true},    {"Tune", 2, "Tu", true},        {"Tune", 0, "", true},
    };
    for (const Case& c : cases) {
        auto* param = static_cast<Param*>(structure.findNode(c.param, kParamNode));
        ASSERT_NE(param, nullptr);
        FString out;
        EXPECT_EQ(param->getShortNameForLength(out, c.length), c.result) << c.param << " " << c.length;
        EXPECT_STREQ(out.str(), c.text) << c.param << " " << c.length;
    }
}

TEST(VSTXmlNodesTest, ParamAttributesThroughTheInterface) {
    VSTParamStructure structure;
    ASSERT_TRUE(loadText(structure, "<VSTParametersStructure>"
                                    "<Param name='s' type='switch' numberOfStates='5' label='dB' shortName='a,b'/>"
                                    "<Param name='n' type='Mode' numberOfStates='5' defaultValue='0.5'/>"
                                    "<Param name='e'/>"
                                    "</VSTParametersStructure>"));
    // A switch has 2 states whatever numberOfStates says, so the 5 given for s is ignored, while a
    // type that is not recognised keeps its 5. Absent attributes read as 0 states and a default of
    // -1.
    struct Case {
        const char* param;
        int64 states;
        double defaultValue;
        int32 switchState;
    } cases[] = {{"s", 2, -1.0, Param::kSwitch}, {"n", 5, 0.5, Param::kOtherType}, {"e", 0, -1.0, Param::kNoType}};
    for (const Case& c : cases) {
        auto* param = static_cast<Param*>(structure.findNode(c.param, kParamNode));
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param->getSwitchState(), c.switchState);
        Vst::IXmlNode* node = queryPlugInterface<Vst::IXmlNode>(static_cast<CmObject*>(param));
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->getName(), c.param);
        FTaggedValue value;
        ASSERT_EQ(node->getAttribute("numStates", value), 0);
        EXPECT_EQ(value.getType(), FTaggedValue::kInteger);
        EXPECT_EQ(value.getInt(), c.states) << c.param;
        ASSERT_EQ(node->getAttribute("defaultValue", value), 0);
        EXPECT_EQ(value.getType(), FTaggedValue::kFloat);
        EXPECT_DOUBLE_EQ(value.getFloat(), c.defaultValue);
        // Gives back the reference that the query handed out.
        node->release();
    }
    auto* param = static_cast<Param*>(structure.findNode("s", kParamNode));
    // Starts as an integer so that the type check below shows that the answer replaces the type
    // along with the content.
    FTaggedValue value(int64(7));
    EXPECT_EQ(param->getAttribute("label", value), 0);
    EXPECT_EQ(value.getType(), FTaggedValue::kString);
    EXPECT_STREQ(value.getString(), "dB");
    EXPECT_EQ(param->getAttribute("shortName", value), 0);
    EXPECT_STREQ(value.getString(), "a,b");
    // This param has no id. The call answers 1 and must not touch the value, which still holds the
    // text of the call before.
    EXPECT_EQ(param->getAttribute("id", value), 1);
    EXPECT_STREQ(value.getString(), "a,b") << "unchanged";
    Node* group = structure.getRoot();
    EXPECT_EQ(group->getAttribute("label", value), 1) << "only parameters answer";
}

TEST(VSTXmlNodesTest, TheTreeFollowsTheElements) {
    VSTParamStructure structure;
    ASSERT_TRUE(loadText(structure, "<VSTPluginProperties>"
                                    "<Other name='o'><Param name='inner'/></Other>"
                                    "<VSTParametersStructure name='ps'>"
                                    "<Group name='g'><Param name='p1'/><Param name='p2'></Param></Group>"
                                    "<Template name='t'/>"
                                    "</VSTParametersStructure>"
                                    "</VSTPluginProperties>"));
    // The root has no name attribute and answers with its element's name, while Other, an element
    // without a node type of its own, becomes a plain node that keeps its name and children.
    Node* root = structure.getRoot();
    EXPECT_STREQ(root->getName(), "VSTPluginProperties");
    EXPECT_EQ(root->getNodeType(), kPlainNode);
    ASSERT_EQ(root->getChildCount(), 2);
    Node* other = root->getChild(0);
    EXPECT_EQ(other->getNodeType(), kPlainNode);
    EXPECT_STREQ(other->getName(), "o");
    ASSERT_EQ(other->getChildCount(), 1);
    EXPECT_EQ(other->getChild(0)->getParent(), other);
    Node* parameters = root->getChild(1);
    EXPECT_EQ(parameters->getNodeType(), kParametersStructureNode);
    ASSERT_EQ(parameters->getChildCount(), 2);
    Node* group = parameters->getChild(0);
    // isNodeType asks for the exact type, while isNodeKind also accepts a type the node builds on,
    // so a group is of the plain kind.
    EXPECT_TRUE(group->isNodeType(kGroupNode));
    EXPECT_TRUE(group->isNodeKind(kPlainNode));
    EXPECT_FALSE(group->isNodeType(kTemplateNode));
    ASSERT_EQ(group->getChildCount(), 2) << "an empty Param does not become the current node";
    EXPECT_STREQ(group->getChild(1)->getName(), "p2");
    EXPECT_EQ(parameters->getChild(1)->getNodeType(), kTemplateNode);

    Node* first = group->getChild(0);
    // Removing a child clears its parent link and leaves the reference with the caller, hence the
    // release at the end.
    group->removeChild(first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(group->getChildCount(), 1);
    first->release();
}

TEST(VSTXmlNodesTest, AnotherFirstElementFailsWithItsLine) {
    VSTParamStructure structure;
    // The two line breaks put the element on the third line, but the test asks only that the
    // message names some line, not which.
    EXPECT_FALSE(loadText(structure, "\n\n<Parameters><Param name='x'/></Parameters>"));
    EXPECT_FALSE(structure.isLoaded());
    const std::string error = structure.getErrorText().str();
    EXPECT_NE(error.find("Failed to parse VST Parameters Structure"), std::string::npos) << error;
    EXPECT_NE(error.find("Line "), std::string::npos) << error;
}

TEST(VSTXmlNodesTest, BadDocumentsFailOrLoadWhatTheyHold) {
    // The groups are never closed, but that alone does not fail a load, as the case "cut after a
    // tag" shows; the depth does.
    const std::string deep = "<VSTParametersStructure>" + [] {
        std::string s;
        for (int i = 0; i < 100000; i++)
            s += "<Group>";
        return s;
    }();
    // Each long attribute holds 1048576 characters. The default value made of nines is far beyond
    // the range of a float, and the lists of commas and brackets hold no usable entry, yet the
    // document must load.
    const std::string huge = "<VSTParametersStructure><Group values='a=" + std::string(1 << 20, '1') +
                             "'><Param name='" + std::string(1 << 20, 'n') + "' id='a' shortName='" +
                             std::string(1 << 20, ',') + "' defaultValue='" + std::string(1 << 20, '9') +
                             "'/></Group><Entry value='" + std::string(1 << 20, '[') + "'/></VSTParametersStructure>";
    struct Case {
        const char* what;
        // A std::string because the binary case contains a zero byte. Its explicit length of 28 is
        // the 24 characters of the tag plus four bytes; a plain C string would end at the zero.
        std::string text;
        bool loads;
    } cases[] = {
        {"empty", "", false},
        {"nested 10^5 deep", deep, false},
        {"cut in a tag", "<VSTParametersStructure><Group name='g'><Param name='p", false},
        {"cut after a tag", "<VSTParametersStructure><Group name='g'><Param name='p'/>", true},
        {"binary", std::string("<VSTParametersStructure>\0\xff\x01<", 28), true},
        {"huge attributes", huge, true},
    };
    for (const Case& c : cases) {
        VSTParamStructure structure;
        EXPECT_EQ(loadText(structure, c.text), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_FALSE(structure.getErrorText().isEmpty()) << c.what;
        }
        RecordingBuilder builder;
        // Also run after a failed load, where build must answer false and not walk a half-read
        // tree.
        EXPECT_EQ(structure.build(&builder, nullptr), c.loads) << c.what;
    }
}

TEST(VSTXmlNodesTest, NestingUpToTheLimitReads) {
    std::string text = "<VSTParametersStructure>";
    // The groups define v as 0, 1, 2 and so on inwards, so the id that reaches the builder tells
    // which definition won: 0 for the outermost, kMaxDepth - 1 for the innermost.
    for (int i = 0; i < Parser::kMaxDepth; i++)
        text += "<Group values='v=" + std::to_string(i) + "'>";
    text += "<Param name='deep' id='v'/>";
    VSTParamStructure structure;
    ASSERT_TRUE(loadText(structure, text));
    RecordingBuilder builder;
    ASSERT_TRUE(structure.build(&builder, nullptr));
    // Guards the calls to back() below, which are undefined on an empty vector. The search for
    // "param" then drops the indentation, which grows with the depth.
    ASSERT_FALSE(builder.lines.empty());
    // The outermost definition of v hides the inner ones.
    EXPECT_EQ(builder.lines.back().substr(builder.lines.back().find("param")), "param deep 0 -");
}
