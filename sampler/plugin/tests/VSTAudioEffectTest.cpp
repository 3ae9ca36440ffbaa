/*
 * Drives a small plug-in derived from VSTAudioEffect through its parameters, programs, bank files
 * and cloning, with ScriptedHost acting as the host and recording the requests it gets. TestEffect
 * supplies three programs of known values, so an expected number follows from a program and
 * parameter index. One fixture checks how VSTParameterProxy turns normalized values into integer
 * steps and passes edits to the host. Another writes bank bytes to a temporary file and loads them
 * back. Both open the effect in their constructor, so its programs exist before a test body runs.
 */
#include "sampler/plugin/VSTAudioEffect.h"

#include "framework/files/FMemoryStream.h"
#include "framework/files/FNPath.h"
#include "framework/files/tests/TempFolder.h"
#include "sampler/plugin/VSTParameterProxy.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// Goes into the bank headers below as well; a file carrying kUniqueId + 1 is refused.
constexpr VstInt32 kUniqueId = 0x54657374; // "Test"

// A generic plug-in of three parameters and three programs whose parameter i starts at
// (program + 1) / 10 + i / 100; its bank chunk is whatever bytes it was handed.
class TestEffect : public VSTAudioEffect {
public:
    explicit TestEffect(const VSTEffectDescription* description) : VSTAudioEffect(ScriptedHost::callback, description) {
        setUniqueID(kUniqueId);
        // Has to agree with the fxVersion that programBank and chunkBank write; a file with 8
        // instead of 7 fails to load.
        cEffect.version = 7;
    }
    // Parameter 1 comes out as 0.11 in program 0 and 0.31 in program 2, the numbers that
    // ProgramsMoveTheControllersValues looks for.
    void prepareDefaults() override {
        for (int32 p = 0; p < 3; ++p) {
            auto* program = new VSTProgramValues(3);
            for (int32 i = 0; i < 3; ++i)
                program->set(i, float(p + 1) / 10.0f + float(i) / 100.0f);
            addProgram(program);
        }
    }
    // Asks for 256 bytes, more than the tests ever supply, and shrinks to the count really read. A
    // chunk of 5 bytes therefore leaves exactly 5, which shows that the stream ended where the
    // chunk did.
    bool readBank(FStream& stream) override {
        chunk.assign(256, 0);
        chunk.resize(size_t(stream.read(chunk.data(), int64(chunk.size()))));
        return true;
    }
    // Decides which bank format loadBankFile takes: program lists while off, an opaque chunk while
    // on.
    void setChunkMode(bool on) { programsAreChunks(on); }

    std::vector<uint8> chunk;
};

VSTEffectDescription plainDescription() {
    VSTEffectDescription description{};
    description.numPrograms = 3;
    description.numParams = 3;
    // Fills the field to its last byte with no terminator, so reading the name back has to be
    // bounded by the field and buffer sizes.
    std::memset(description.effectName, 'E', sizeof(description.effectName));
    std::strcpy(description.vendor, "Vendor");
    std::strcpy(description.product, "Product");
    // getVendorVersion is expected to turn this packed number into 2500.
    description.version = 0x20005;
    return description;
}

class ParameterAdapterTest : public ::testing::Test {
protected:
    ParameterAdapterTest() : description(plainDescription()), effect(&description) { effect.open(); }

    // The order of these members matters. The host is there before the effect that calls it and
    // outlives it, and the effect is built from the address of the description.
    ScriptedHost host;
    VSTEffectDescription description;
    TestEffect effect;
};

TEST_F(ParameterAdapterTest, ProxyMapsTheNormalizedParameterOntoItsSteps) {
    VSTParameterProxy proxy(&effect, 0);
    // Without texts the proxy spans 0 to 32768, so 0.5 reads as 16384 and 0.25 as 8192.
    EXPECT_EQ(proxy.getMax(), 32768);
    int32 defaultValue = 0;
    ASSERT_TRUE(proxy.getDefault(defaultValue));
    // The default is the middle of the range and not the current value: the parameter stands at
    // 0.1 here.
    EXPECT_EQ(defaultValue, 16384);
    effect.setParameter(0, 0.5f);
    EXPECT_EQ(proxy.getValue(), 16384);
    effect.setParameter(0, 0.25f);
    EXPECT_EQ(proxy.getValue(), 8192);

    // One increment from 32700 would pass the end, so it stops at 32768.
    proxy.setValue(32700);
    proxy.increment();
    EXPECT_EQ(proxy.getValue(), 32768);
    proxy.setValue(0);
    const size_t before = host.requests.size();
    proxy.decrement();
    EXPECT_EQ(proxy.getValue(), 0);
    // A decrement at 0 changes nothing and so sends the host nothing.
    EXPECT_EQ(host.requests.size(), before);
}

TEST_F(ParameterAdapterTest, ProxyTextsNameTheSteps) {
    VSTParameterProxy proxy(&effect, 1);
    // The null entry ends the list; addTexts gets no count.
    const char* texts[] = {"Low", "Mid", "High", nullptr};
    proxy.addTexts(texts);
    // Three texts give the steps 0 to 2, so 0.5 lands on step 1, "Mid".
    EXPECT_EQ(proxy.getMax(), 2);
    effect.setParameter(1, 0.5f);
    FTypes::String text;
    proxy.toString(text);
    EXPECT_STREQ(text.str(), "Mid");
    proxy.addTexts(nullptr);
    EXPECT_EQ(proxy.countTexts(), 3);

    // Texts belong to the proxy and not to the parameter: a second proxy on the same index prints
    // the plain number.
    VSTParameterProxy plain(&effect, 1);
    plain.toString(text);
    EXPECT_STREQ(text.str(), "0.500000");
}

TEST_F(ParameterAdapterTest, EditsReachTheHostAsAutomationInsideGestures) {
    VSTParameterProxy proxy(&effect, 2);
    // Drops whatever opening the effect may have recorded, so that the counts below cover this
    // gesture alone.
    host.requests.clear();
    proxy.beginEdit();
    // Beyond the range on purpose: both the host and the effect must see 1.0.
    proxy.setNormalized(1.5f);
    proxy.endEdit();
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(host.requests[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(host.requests[1].opcode, audioMasterAutomate);
    EXPECT_EQ(host.requests[1].index, 2);
    EXPECT_EQ(host.requests[1].opt, 1.0f);
    EXPECT_EQ(host.requests[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(effect.getParameter(2), 1.0f);

    // The value the plug-in took is known already; a value that is no number never leaves.
    proxy.setNormalized(1.0f);
    proxy.setNormalized(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(effect.getParameter(2), 1.0f);
}

TEST_F(ParameterAdapterTest, WithNotificationsOffOnlyTheCacheMoves) {
    VSTParameterProxy proxy(&effect, 0);
    const float before = effect.getParameter(0);
    proxy.enableNotifications(false);
    host.requests.clear();
    proxy.setNormalized(0.75f);
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(effect.getParameter(0), before);
    // The proxy answers from its cache, 0.75 * 32768 = 24576, while the effect still holds its old
    // value.
    EXPECT_EQ(proxy.getValue(), 24576);
}

TEST_F(ParameterAdapterTest, ProxyCloneKeepsItsOwnTexts) {
    VSTParameterProxy proxy(&effect, 0);
    proxy.addText("A");
    proxy.addText("B");
    CmObject* copy = proxy.clone();
    auto* clone = static_cast<VSTParameterProxy*>(copy);
    EXPECT_EQ(clone->countTexts(), 2);
    EXPECT_EQ(clone->getMax(), 1);
    EXPECT_TRUE(clone->isKindOf("UValue"));
    // The caller owns the clone. Releasing it must not take the texts of the original along.
    copy->release();
    EXPECT_EQ(proxy.countTexts(), 2);
}

TEST_F(ParameterAdapterTest, ControllerMakesOneProxyPerParameterName) {
    char name[VSTAudioEffect::kNameBufferSize] = {};
    effect.getParameterName(1, name);
    // With no parameter table the names are made from the index plus one, so index 1 is "Parameter
    // 2".
    EXPECT_STREQ(name, "Parameter 2");
    UValue* value = effect.getValue("Parameter 2");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isKindOf("VSTParameterProxy"));
    EXPECT_EQ(value->getTag(), 1);
    // A proxy is made on the first lookup and found again on the next, hence a count of 1 after
    // two calls.
    EXPECT_EQ(effect.getValue("Parameter 2"), value);
    EXPECT_EQ(effect.getValues().getCount(), 1);
    EXPECT_EQ(effect.getValue("Parameter 9"), nullptr);
    EXPECT_EQ(effect.getValue(nullptr), nullptr);
}

TEST_F(ParameterAdapterTest, ProgramsMoveTheControllersValues) {
    UValue* value = effect.getValue("Parameter 2");
    ASSERT_NE(value, nullptr);
    EXPECT_FLOAT_EQ(value->getNormalized(), 0.11f);
    effect.setProgram(2);
    EXPECT_FLOAT_EQ(value->getNormalized(), 0.31f);
    // The cached value has moved too, so a program change is pushed into proxies that already
    // exist.
    EXPECT_FLOAT_EQ(static_cast<VSTParameterProxy*>(value)->getCachedValue(), 0.31f);
    // Programs run from 0 to 2. A number past the end is ignored, and a parameter index out of
    // range reads as 0.
    effect.setProgram(3);
    EXPECT_EQ(effect.getProgram(), 2);
    EXPECT_EQ(effect.getParameter(7), 0.0f);
}

TEST_F(ParameterAdapterTest, IdentityTextsAreBoundedForTheHost) {
    EXPECT_EQ(effect.getVendorVersion(), 2500);
    char name[kVstMaxEffectNameLen] = {};
    ASSERT_TRUE(effect.getEffectName(name));
    // The description's name has no terminator, so the copy is cut one short of the buffer to
    // leave room for one.
    EXPECT_EQ(std::strlen(name), size_t(kVstMaxEffectNameLen - 1));
    char vendor[kVstMaxVendorStrLen] = {};
    ASSERT_TRUE(effect.getVendorString(vendor));
    EXPECT_STREQ(vendor, "Vendor");
}

TEST(ParameterTableTest, NamesAndLabelsComeFromTheTableTerminated) {
    VSTParameterEntry table[2] = {};
    // Name and label fill their fields completely, which leaves no terminator in the table itself.
    std::memset(table[0].name, 'N', sizeof(table[0].name));
    std::memset(table[0].label, 'L', sizeof(table[0].label));
    std::strcpy(table[1].name, "Cutoff");
    std::strcpy(table[1].label, "Hz");
    VSTEffectDescription description = plainDescription();
    description.numParams = 2;
    description.parameters = table;
    ScriptedHost host;
    TestEffect effect(&description);
    char text[64];
    // The x filling exposes a missing terminator: strlen would run on past the length of the
    // field.
    std::memset(text, 'x', sizeof(text));
    effect.getParameterName(0, text);
    EXPECT_EQ(std::strlen(text), sizeof(table[0].name));
    effect.getParameterLabel(0, text);
    EXPECT_EQ(std::strlen(text), sizeof(table[0].label));
    effect.getParameterLabel(1, text);
    EXPECT_STREQ(text, "Hz");
    EXPECT_NE(effect.getValue("Cutoff"), nullptr);
    // An index outside the table must leave the caller's buffer untouched.
    std::strcpy(text, "same");
    effect.getParameterName(5, text);
    effect.getParameterLabel(-1, text);
    EXPECT_STREQ(text, "same");
}

// Bank files, big-endian.
class BankBytes {
public:
    // Goes through uint32 so that negative values shift cleanly. The highest byte comes first: 3
    // becomes 00 00 00 03.
    BankBytes& i32(int32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8(uint32(v) >> shift));
        return *this;
    }
    // Takes exactly four characters and writes no terminator.
    BankBytes& tag(const char* code) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(uint8(code[k]));
        return *this;
    }
    // Copies the bit pattern instead of converting the number: 1.0f is written as 3F 80 00 00.
    BankBytes& f32(float v) {
        int32 bits;
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
    BankBytes& zeros(size_t n) {
        bytes.resize(bytes.size() + n, 0);
        return *this;
    }
    std::vector<uint8> bytes;
};

// Builds a bank header of 156 bytes, then one record per program with a 28-byte name and its
// values. Parameter i of program p is p * 0.25 + i * 0.05, so program 2, parameter 1 holds 0.55.
// The size after each CcnK is left at 0, and such files still load.
BankBytes programBank(int32 params, int32 id = kUniqueId, int32 fxVersion = 7, int32 count = 3) {
    BankBytes b;
    b.tag("CcnK").i32(0).tag("FxBk").i32(1).i32(id).i32(fxVersion).i32(count).zeros(128);
    for (int32 p = 0; p < count; ++p) {
        b.tag("CcnK").i32(0).tag("FxCk").i32(1).i32(id).i32(fxVersion).i32(params).zeros(28);
        for (int32 i = 0; i < params; ++i)
            b.f32(float(p) * 0.25f + float(i) * 0.05f);
    }
    return b;
}

// The announced size and the bytes present are separate, so a test can promise 100 bytes and
// deliver 5.
BankBytes chunkBank(int32 chunkSize, size_t present) {
    BankBytes b;
    b.tag("CcnK").i32(0).tag("FBCh").i32(1).i32(kUniqueId).i32(7).i32(3).zeros(128).i32(chunkSize);
    for (size_t i = 0; i < present; ++i)
        b.bytes.push_back(uint8(i + 1));
    return b;
}

class BankFileTest : public TempFolder {
protected:
    BankFileTest() : description(plainDescription()), effect(&description) { effect.open(); }
    bool loadFile(const std::vector<uint8>& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded. Each call replaces the previous file.
        std::ofstream(at("bank.fxb"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        FNPath path(at("bank.fxb").c_str(), FPath::kFile);
        return effect.loadBankFile(&path);
    }

    ScriptedHost host;
    VSTEffectDescription description;
    TestEffect effect;
};

TEST_F(BankFileTest, ProgramBankLoadsEveryProgramAndKeepsTheCurrentOne) {
    effect.setProgram(1);
    // Four parameters in the file, three here: the fourth is passed over so the next program lines up.
    ASSERT_TRUE(loadFile(programBank(4).bytes));
    EXPECT_EQ(effect.getProgram(), 1);
    EXPECT_FLOAT_EQ(effect.getParameter(0), 0.25f);
    EXPECT_FLOAT_EQ(effect.getParameter(2), 0.35f);
    effect.setProgram(2);
    EXPECT_FLOAT_EQ(effect.getParameter(1), 0.55f);

    // Fewer parameters in the file leave the rest as they were.
    ASSERT_TRUE(loadFile(programBank(1).bytes));
    // Program 2 takes 0.5 from the file for parameter 0, while parameter 1 keeps the 0.55 of the
    // load before.
    effect.setProgram(2);
    EXPECT_FLOAT_EQ(effect.getParameter(0), 0.5f);
    EXPECT_FLOAT_EQ(effect.getParameter(1), 0.55f);
}

TEST_F(BankFileTest, ChunkBankHandsTheChunkToThePlugIn) {
    effect.setChunkMode(true);
    ASSERT_TRUE(loadFile(chunkBank(5, 5).bytes));
    EXPECT_EQ(effect.chunk, (std::vector<uint8>{1, 2, 3, 4, 5}));
}

TEST_F(BankFileTest, MismatchesAndShortFilesFail) {
    const std::vector<uint8> good = programBank(3).bytes;
    // The whole file is 360 bytes. Cuts at 0, 7, 14 up to 357 fall in the bank header, the program
    // headers and the values, and each must fail.
    for (size_t cut = 0; cut < good.size(); cut += 7)
        EXPECT_FALSE(loadFile(std::vector<uint8>(good.begin(), good.begin() + long(cut)))) << cut;
    // One header field is off at a time: id, version, program count, then a negative parameter
    // count.
    EXPECT_FALSE(loadFile(programBank(3, kUniqueId + 1).bytes));
    EXPECT_FALSE(loadFile(programBank(3, kUniqueId, 8).bytes));
    EXPECT_FALSE(loadFile(programBank(3, kUniqueId, 7, 2).bytes));
    EXPECT_FALSE(loadFile(programBank(-1).bytes));
    std::vector<uint8> wrongMagic = good;
    wrongMagic[0] = 'X';
    EXPECT_FALSE(loadFile(wrongMagic));
    // A chunk bank for a plug-in whose programs are no chunks, and the reverse.
    EXPECT_FALSE(loadFile(chunkBank(5, 5).bytes));
    effect.setChunkMode(true);
    EXPECT_FALSE(loadFile(good));
    EXPECT_FALSE(loadFile(chunkBank(0, 0).bytes));
    EXPECT_FALSE(loadFile(chunkBank(-3, 0).bytes));
    EXPECT_FALSE(loadFile(chunkBank(100, 5).bytes));
    // Still empty, so the 5 bytes behind the false size of 100 never reached readBank.
    EXPECT_TRUE(effect.chunk.empty());

    FNPath missing(at("none.fxb").c_str(), FPath::kFile);
    EXPECT_FALSE(effect.loadBankFile(&missing));
    EXPECT_FALSE(effect.loadBankFile(nullptr));
}

TEST_F(ParameterAdapterTest, CloneHasItsOwnProgramsAndChunkStream) {
    void* data = nullptr;
    // Asked for before cloning, so that the copy is made from an effect that has already handed
    // out a chunk.
    effect.getChunk(&data, false);
    CmObject* copy = effect.clone();
    auto* clone = dynamic_cast<VSTAudioEffect*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->countPrograms(), 3);
    clone->setParameter(0, 0.9f);
    EXPECT_FLOAT_EQ(effect.getParameter(0), 0.1f);
    copy->release();
}

} // namespace
