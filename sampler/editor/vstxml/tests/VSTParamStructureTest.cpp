/*
 * Checks loading and walking of descriptions, from text in memory and from files on disk. Most
 * cases load a text, let a builder record one line per group or parameter and compare the lines,
 * which show the name, the id or template and the nesting as indentation. The last test works
 * through the registered class and its interfaces alone, with a builder that knows no concrete
 * node classes.
 */
#include "sampler/editor/vstxml/VSTParamStructure.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FTaggedValue.h"
#include "sampler/editor/vstxml/HostParamStructure.h"
#include "sampler/editor/vstxml/tests/VstXmlTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace VSTXmlNodes;

namespace {

// A failed load or build is reported without ending the test, so the caller still compares
// whatever lines were recorded.
std::vector<std::string> walk(const std::string& text) {
    VSTParamStructure structure;
    EXPECT_TRUE(loadText(structure, text)) << structure.getErrorText().str();
    RecordingBuilder builder;
    EXPECT_TRUE(structure.build(&builder, nullptr));
    return builder.lines;
}

// A and B come without a range while C brings its own, so one text covers both filled and given
// ranges. Parameter q names a type that does not exist.
const char* const kValueTypes = "<VSTParametersStructure>"
                                "<ValueType name='abc' label='Letters'>"
                                "<Entry name='A'/><Entry name='B'/><Entry name='C' value='[0.9, 1]'/>"
                                "</ValueType>"
                                "<ValueType name='size'><Entry name='Medium' value='[0, 1]'/></ValueType>"
                                "<Param name='p' type='abc'/><Param name='q' type='none'/>"
                                "</VSTParametersStructure>";

// A folder of its own under the system's temporary folder.
class TempDir {
public:
    // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string. On
    // failure root stays empty, and the test has to check that before writing.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vstxml-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) root = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    // Creates the folders in between as needed. The stream is a temporary that closes at the end
    // of its statement, so the content is in the file before the path is returned.
    std::string write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string root;
};

// Records what an outside component's builder receives through the interfaces.
class OutsideBuilder : public Vst::IParamStructureBuilder {
public:
    virtual ~OutsideBuilder() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The builder lives on the test's stack, so the counts are constant and release never deletes
    // it.
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    void* addParameter(Vst::IXmlNode* param, int32 id, Vst::IValueType* valueType, void* parent) override {
        std::string line = std::string("param ") + param->getName() + " " + std::to_string(id);
        if (valueType) {
            // Zeroed, so the line ends in an empty text if getText writes nothing.
            char text[16] = {};
            valueType->getText(0.0f, text, sizeof(text));
            line += std::string(" ") + valueType->getName() + ":" + text;
        }
        lines.push_back(line);
        return nullptr;
    }
    void* addGroup(Vst::IXmlNode* group, Vst::IXmlNode* groupTemplate, void* parent) override {
        lines.push_back(std::string("group ") + group->getName() + " " +
                        (groupTemplate ? groupTemplate->getName() : "-"));
        // Null becomes the parent of the group's contents, so these lines carry no nesting.
        return nullptr;
    }
    std::vector<std::string> lines;
};

} // namespace

// A parameter ahead of the nested VSTParametersStructure is built as well, while one behind it is
// not. The category leaves no line.
TEST(VSTParamStructureTest, OnlyTheParametersStructureIsBuilt) {
    EXPECT_EQ(walk("<VSTPluginProperties>"
                   "<Param name='before' id='1'/>"
                   "<Category name='Effect'/>"
                   "<VSTParametersStructure><Param name='inside' id='2'/></VSTParametersStructure>"
                   "<Param name='after' id='3'/>"
                   "</VSTPluginProperties>"),
              (std::vector<std::string>{"param before 1 -", "param inside 2 -"}));
}

// The template's contents come before the group's own, and their ids use the variables of the
// group that names the template: base+1 gives 101 in "low" and 201 in "high". The template itself
// leaves no line where it is defined, and an unknown template name counts as none.
TEST(VSTParamStructureTest, TemplatesAreBuiltIntoTheGroupsThatNameThem) {
    EXPECT_EQ(walk("<VSTParametersStructure>"
                   "<Template name='band'><Param name='gain' id='base+1'/></Template>"
                   "<Group name='low' template='band' values='base=100'><Param name='own' id='base'/></Group>"
                   "<Group name='high' template='band' values='base=200'/>"
                   "<Group name='plain' template='missing'><Param name='x' id='7'/></Group>"
                   "</VSTParametersStructure>"),
              (std::vector<std::string>{"group low band", "  param gain 101 -", "  param own 100 -", "group high band",
                                        "  param gain 201 -", "group plain -", "  param x 7 -"}));
    // A group without a template name picks up a template whose name is empty.
    EXPECT_EQ(walk("<VSTParametersStructure><Template><Param name='t' id='1'/></Template>"
                   "<Group name='g'/></VSTParametersStructure>"),
              (std::vector<std::string>{"group g ", "  param t 1 -"}));
}

// A missing or blank id and a number outside int32 give -1, while an unknown variable such as abc
// counts 0. 4294967396 is 2^32 + 100, so cutting it to 32 bits would wrongly yield 100.
TEST(VSTParamStructureTest, IdsAreExpressionsOverTheGroupVariables) {
    struct Case {
        const char* id;
        int32 value;
    } cases[] = {
        {"base+3", 103},
        {"", -1},
        {"abc", 0},
        {"  ", -1},
        {"12", 12},
        {"base*2-1", 199},
        {"4294967396", -1},
        {"99999999999999999999", -1},
        {"1e300*1", -1},
        {"base == 100", 1},
        // No unary minus: the sign is an operand and 5 an operator of code 0.
        {"-5", 0},
    };
    for (const Case& c : cases) {
        // The empty case leaves the id attribute out altogether instead of writing an empty one.
        const std::string text =
            std::string("<VSTParametersStructure><Group name='g' values='base=100'><Param name='p'") +
            (*c.id ? std::string(" id='") + c.id + "'" : std::string()) + "/></Group></VSTParametersStructure>";
        const std::vector<std::string> lines = walk(text);
        // Must stop here on a mismatch, since lines[1] is read next; lines[0] is the group.
        ASSERT_EQ(lines.size(), 2u) << c.id;
        EXPECT_EQ(lines[1], "  param p " + std::to_string(c.value) + " -") << c.id;
    }
}

// Inside the inner group base stays 10 and own is 5, which makes 15. Once that group is left, own
// is unknown and counts 0, so the same expression gives 10.
TEST(VSTParamStructureTest, TheOuterVariableHidesTheInner) {
    EXPECT_EQ(walk("<VSTParametersStructure>"
                   "<Group name='outer' values='base=10'>"
                   "<Group name='inner' values='base=20, own=5'><Param name='p' id='base+own'/></Group>"
                   "<Param name='after' id='base+own'/>"
                   "</Group></VSTParametersStructure>"),
              (std::vector<std::string>{"group outer -", "  group inner -", "    param p 15 -", "  param after 10 -"}));
}

// With three entries A gets the first third, [0, 1/3[, and B starts at 1/3, while C keeps its
// [0.9, 1].
TEST(VSTParamStructureTest, ValueTypesFillUnsetRanges) {
    VSTParamStructure structure;
    ASSERT_TRUE(loadText(structure, kValueTypes));
    ValueType* node = structure.findValueType("abc");
    ASSERT_NE(node, nullptr);
    VSTValueType* type = node->getValueType();
    EXPECT_EQ(node->getValueType(), type) << "made once";
    EXPECT_STREQ(type->getName(), "Letters");
    ASSERT_EQ(type->getRangeCount(), 3);
    EXPECT_FLOAT_EQ(type->getRange(0)->maximum, 1.0f / 3.0f);
    EXPECT_FALSE(type->getRange(0)->maxIncluded);
    EXPECT_FLOAT_EQ(type->getRange(2)->minimum, 0.9f);
    EXPECT_TRUE(type->getRange(2)->maxIncluded);

    // 0.8 lies between the end of B and C's 0.9 and so has no name. 1.0 is found only because C
    // includes its maximum.
    struct Case {
        float value;
        bool found;
        const char* text;
    } cases[] = {{0.5f, true, "B"}, {0.8f, false, "-"}, {0.0f, true, "A"}, {1.0f, true, "C"}, {1.5f, false, "-"}};
    for (const Case& c : cases) {
        // The preset "-" shows that the buffer is left alone when no range matches.
        char text[8] = "-";
        EXPECT_EQ(type->getText(c.value, text, sizeof(text)), c.found) << c.value;
        EXPECT_STREQ(text, c.text) << c.value;
    }
    // A name maps back to the minimum of its range, here B's 1/3.
    float value = -5;
    EXPECT_TRUE(type->getValue("B", &value));
    EXPECT_FLOAT_EQ(value, 1.0f / 3.0f);
    EXPECT_FALSE(type->getValue("D", &value));

    VSTValueType* size = structure.findValueType("size")->getValueType();
    // The size counts the terminator: 4 leaves room for "Med" and 1 for the empty text. Zero or a
    // negative size writes nothing, yet the call still returns true because the value has a name.
    struct SizeCase {
        int32 size;
        const char* text;
    } sizes[] = {{4, "Med"}, {1, ""}, {0, "untouched"}, {-3, "untouched"}, {100, "Medium"}};
    for (const SizeCase& c : sizes) {
        char text[128] = "untouched";
        EXPECT_TRUE(size->getText(0.5f, text, c.size));
        EXPECT_STREQ(text, c.text) << c.size;
    }

    EXPECT_EQ(walk(kValueTypes), (std::vector<std::string>{"param p -1 abc", "param q -1 -"}));
}

TEST(VSTParamStructureTest, ACopyHoldsATreeOfItsOwn) {
    auto* structure = new VSTParamStructure;
    ASSERT_TRUE(loadText(*structure, kValueTypes));
    auto* copy = static_cast<VSTParamStructure*>(structure->clone());
    // The original goes before the copy is walked, so the copy cannot lean on nodes that only the
    // original keeps alive.
    structure->release();
    ASSERT_TRUE(copy->isLoaded());
    RecordingBuilder builder;
    EXPECT_TRUE(copy->build(&builder, nullptr));
    EXPECT_EQ(builder.lines, (std::vector<std::string>{"param p -1 abc", "param q -1 -"}));
    copy->release();
}

// A bundle is searched inside its folder, under Contents/Resources, and a plain file has its
// description beside it, with the extension replaced. In the expected lines the id is n*2 = 6, and
// Off is the name at value 0.
TEST(VSTParamStructureTest, HostStructureLoadsBundlesAndPlainFiles) {
    TempDir dir;
    ASSERT_FALSE(dir.root.empty());
    const std::string text = "<VSTParametersStructure><ValueType name='onoff' label='OnOff'><Entry name='Off'/>"
                             "<Entry name='On'/></ValueType><Group name='g' values='n=3'>"
                             "<Param name='p' id='n*2' type='onoff'/></Group></VSTParametersStructure>";
    dir.write("Name.vst/Contents/Resources/Name.vstxml", text);
    dir.write("Plain.vstxml", text);
    dir.write("Bare/Contents/Resources/Bare.vstxml", text);

    // Creation goes by interface id alone, so the class has to be registered first.
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(Vst::IParamStructure::iid.getData());
    ASSERT_NE(made, nullptr);
    auto* structure = static_cast<Vst::IParamStructure*>(made);
    OutsideBuilder outside;
    EXPECT_EQ(structure->build(&outside, nullptr), 1) << "a new structure is empty";

    struct Case {
        std::string location;
        int16 kind;
        bool isBundle;
        int32 result;
    } cases[] = {
        {dir.root + "/Name.vst", FPath::kFolder, true, 0},
        {dir.root + "/Plain.vst", FPath::kFile, false, 0},
        {dir.root + "/Name.vst", FPath::kFolder, false, 1},
        {dir.root + "/Missing.vst", FPath::kFolder, true, 1},
    };
    for (const Case& c : cases) {
        auto* location = new FNPath(c.location.c_str(), c.kind);
        EXPECT_EQ(structure->load(static_cast<CmObject*>(location), c.isBundle), c.result) << c.location;
        location->release();
        outside.lines.clear();
        // The third case follows two good loads and must still give 1 here, so a failed load also
        // drops the description loaded before it.
        EXPECT_EQ(structure->build(&outside, nullptr), c.result) << c.location;
        if (c.result == 0) {
            EXPECT_EQ(outside.lines, (std::vector<std::string>{"group g -", "param p 6 OnOff:Off"})) << c.location;
        }
    }
    // A location with no extension gets ".vstxml".
    auto* bare = new FNPath((dir.root + "/Bare").c_str(), FPath::kFolder);
    EXPECT_EQ(structure->load(static_cast<CmObject*>(bare), true), 0);
    bare->release();

    // An object of another class and null both give 2, distinct from the 1 for a description that
    // cannot be loaded.
    CmString notAPath("x");
    EXPECT_EQ(structure->load(static_cast<CmObject*>(&notAPath), true), 2);
    EXPECT_EQ(structure->load(nullptr, true), 2);

    // The query adds a reference of its own, hence the two releases below for one object.
    Vst::IParamStructure* asked = queryPlugInterface<Vst::IParamStructure>(made);
    EXPECT_EQ(asked, structure);
    asked->release();
    made->release();
}
