/*
 * Runs a set of eight user parameters through its binary stream, its preset elements, its
 * dependents and its curves, using the program tree of the ModelTest fixture. An entry stores its
 * patch as a path text; a resolve call against a program turns that text into a pointer, and
 * clears the text when nothing matches. Most tests use a set of their own and must call resolve or
 * rename steps by hand, while the last one uses the program's own set, which follows changes of
 * the tree.
 */
#include "sampler/model/VsUserParamSet.h"

#include "sampler/model/tests/ModelTestSupport.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Elements as the preset writer hands them over, and back to restore.
struct Element {
    std::string name;
    // The map sorts by attribute name, so a replay through ElementReader hands the attributes over
    // alphabetically, whatever order store used.
    std::map<std::string, std::string> attributes;
};

// Copies every name and value into strings, so the recorded elements do not depend on the caller's
// pointers once writeElement has returned.
class StoreRecorder : public IPresetStoreCallback {
public:
    void writeElement(const char* name, int count, const char* const* names, const char* const* values) override {
        Element e{name, {}};
        for (int i = 0; i < count; i++)
            e.attributes[names[i]] = values[i];
        elements.push_back(e);
    }
    std::vector<Element> elements;
};

// Holds a reference to the element, which must outlive the reader. Names and values are copied
// into two parallel vectors, so the same index gives both halves of an attribute, and the returned
// pointers stay valid as long as the reader does.
class ElementReader : public IPresetRestoreCallback {
public:
    ElementReader(const Element& e, int index) : element(e), index(index) {
        for (const auto& [name, value] : e.attributes) {
            names.push_back(name);
            values.push_back(value);
        }
    }
    int getElementIndex() const override { return index; }
    const char* getElementName() const override { return element.name.c_str(); }
    int getAttributeCount() const override { return int(names.size()); }
    const char* getAttributeName(int i) const override {
        return i < int(names.size()) ? names[size_t(i)].c_str() : nullptr;
    }
    const char* getAttributeValue(int i) const override {
        return i < int(values.size()) ? values[size_t(i)].c_str() : nullptr;
    }
    const Element& element;
    int index;
    std::vector<std::string> names;
    std::vector<std::string> values;
};

class Listener : public VsUserParamSet::Dependent {
public:
    void userParamChanged(VsUserParamSet*, int32 index) override { heard.push_back(index); }
    std::vector<int32> heard;
};

class VsUserParamSetTest : public ModelTest {};

TEST_F(VsUserParamSetTest, DefaultsOfAFreshAndAResetSet) {
    VsUserParamSet set;
    for (int32 i = 0; i < VsUserParamSet::kEntryCount; i++) {
        EXPECT_EQ(set.getEntry(i)->target, -1);
        EXPECT_EQ(set.getEntry(i)->type, 257);
    }
    // Names and targets come from this call, not from the constructor, which leaves each target at
    // -1. Index 8 is one past the last entry and gives null.
    set.resetToDefaults();
    EXPECT_STREQ(set.getEntry(0)->name, "Cutoff");
    EXPECT_EQ(set.getEntry(0)->target, 7);
    EXPECT_STREQ(set.getEntry(5)->name, "DCA Sustain");
    EXPECT_EQ(set.getEntry(5)->target, 239);
    EXPECT_STREQ(set.getEntry(7)->name, "DCA Amount");
    EXPECT_EQ(set.getEntry(7)->target, 2);
    EXPECT_EQ(set.getEntry(8), nullptr);
    // Every node makes its set with the defaults.
    EXPECT_STREQ(program->getUserParamSet(false)->getEntry(3)->name, "DCA Attack");
}

TEST_F(VsUserParamSetTest, StreamRoundTripResolvesBindingsAgain) {
    VstSamplerPatch* drums = program->addFolder();
    drums->setName("Drums");
    VsUserParamSet set;
    set.resetToDefaults();
    set.setTarget(2, 300);
    set.setType(2, 2);
    set.setName(2, "Snappy");
    // A path starts with the name of the program itself and goes down by slashes, so the folder's
    // name alone would not do.
    set.setPatchPath(2, "Program 1/Drums");
    set.getCurve(2, true)->setCurveIn(0.5f);
    set.getCurve(2, true)->setPoint(1, 127, 40000, false);
    set.resolveAll(program);
    ASSERT_EQ(set.getEntry(2)->patch, drums);
    // Both byte orders are tried. The same stream object writes and reads, so its swap setting
    // holds for both directions.
    for (const bool swap : {false, true}) {
        VstMemoryStream stream;
        stream.setByteSwap(swap);
        ASSERT_TRUE(set.write(stream));
        // Reading this marker back afterwards proves that read takes exactly the bytes write
        // produced; one byte more or less would garble it.
        stream.writeInt32(0x12345678); // what follows
        stream.rewind();
        VsUserParamSet copy;
        ASSERT_TRUE(copy.read(stream));
        int32 next = 0;
        stream.readInt32(next);
        EXPECT_EQ(next, 0x12345678);
        for (int32 i = 0; i < VsUserParamSet::kEntryCount; i++) {
            EXPECT_EQ(copy.getEntry(i)->target, set.getEntry(i)->target);
            EXPECT_EQ(copy.getEntry(i)->type, set.getEntry(i)->type);
            EXPECT_STREQ(copy.getEntry(i)->name, set.getEntry(i)->name);
            EXPECT_STREQ(copy.getEntry(i)->patchPath.c_str(), set.getEntry(i)->patchPath.c_str());
            // Only the presence of a curve is compared for all entries; the contents are checked
            // for entry 2, the one that was given a curve.
            EXPECT_EQ(copy.getEntry(i)->curve != nullptr, set.getEntry(i)->curve != nullptr);
        }
        EXPECT_EQ(copy.getEntry(2)->curve->getLevel(1), 40000);
        EXPECT_FLOAT_EQ(copy.getEntry(2)->curve->getCurveIn(), 0.5f);
        EXPECT_EQ(copy.getEntry(2)->patch, nullptr) << "bindings are resolved again";
        // The stream carries the path but no pointer, so a set that was just read needs this call
        // before its patch can be used.
        copy.resolveAll(program);
        EXPECT_EQ(copy.getEntry(2)->patch, drums);
    }
    // A path that names nothing is emptied.
    set.setPatchPath(4, "Program 1/Bass");
    set.resolvePatch(4, program);
    EXPECT_STREQ(set.getEntry(4)->patchPath.c_str(), "");
    // A renamed patch gives its bound entries its new path.
    drums->setName("Kit");
    // This set is a local that the program does not own, so the rename has to be passed on by
    // hand.
    set.patchRenamed(drums);
    EXPECT_STREQ(set.getEntry(2)->patchPath.c_str(), "Program 1/Kit");
}

TEST_F(VsUserParamSetTest, ShortAndBadRecordsAreRefused) {
    VsUserParamSet set;
    set.resetToDefaults();
    // Gives the record a curve as well, so the cuts below also fall inside curve data.
    set.getCurve(0, true);
    VstMemoryStream stream;
    set.write(stream);
    const std::vector<uint8> bytes(stream.getData(), stream.getData() + stream.getSize());
    // Tries every length from 0 to one byte short of the full record. Each must be refused, and
    // the position must not pass the cut.
    for (size_t n = 0; n < bytes.size(); n++) {
        VstMemoryStream cut(bytes.data(), int64(n));
        VsUserParamSet copy;
        EXPECT_FALSE(copy.read(cut)) << n;
        EXPECT_LE(cut.tell(), int64(n));
    }
    // Overwrites single words of a good record. The result of read is left open here; what counts
    // is that the position stays between 4, just behind the first word, and the end of the stream.
    struct Patch {
        size_t at;
        int32 value;
    } patches[] = {{4, -100}, {4, 0x7FFFFFF0}, {12, 0x7FFF}, {12, -1}, {0, 0x11111111}};
    for (const Patch& p : patches) {
        std::vector<uint8> bad = bytes;
        // Stores the low byte first on any host: -100 is 0xFFFFFF9C, so 9C goes to the lowest
        // offset.
        for (int i = 0; i < 4; i++)
            bad[p.at + size_t(i)] = uint8(uint32(p.value) >> (8 * i));
        VstMemoryStream in(bad.data(), int64(bad.size()));
        VsUserParamSet copy;
        copy.read(in);
        EXPECT_LE(in.tell(), int64(bad.size()));
        EXPECT_GE(in.tell(), 4);
    }
}

TEST_F(VsUserParamSetTest, XmlStoreAndRestore) {
    VsUserParamSet set;
    set.resetToDefaults();
    set.getCurve(1, true)->setCurveIn(-0.5f);
    // Entry 0 gets a curve but loses its target, which must keep the curve out of the stored
    // elements while the parameter itself is still written.
    set.getCurve(0, true);
    set.setTarget(0, -1);
    StoreRecorder store;
    ASSERT_TRUE(set.store(&store));
    ASSERT_EQ(store.elements.size(), 9u) << "eight params, one curve (target -1 writes none)";
    // A curve comes right behind its parameter: parameters 0 and 1 are elements 0 and 1, the curve
    // of parameter 1 is element 2, and so parameter 2 moves to element 3.
    EXPECT_EQ(store.elements[2].name, "ParamCurve");
    EXPECT_EQ(store.elements[0].attributes["name"], "Cutoff");
    EXPECT_EQ(store.elements[3].attributes["target"], "9");
    EXPECT_STREQ(set.getPresetClassName(), "VsUserParamSet");

    VsUserParamSet restored;
    // Each restore call takes one element, so a whole set is rebuilt by feeding the elements in
    // their stored order.
    for (size_t i = 0; i < store.elements.size(); i++) {
        ElementReader reader(store.elements[i], int(i));
        restored.restore(&reader);
    }
    EXPECT_EQ(restored.getEntry(4)->target, 155);
    EXPECT_STREQ(restored.getEntry(6)->name, "DCA Release");
    ASSERT_NE(restored.getEntry(1)->curve, nullptr);
    EXPECT_FLOAT_EQ(restored.getEntry(1)->curve->getCurveIn(), -0.5f);

    // Index 12 is past the end and lands on the last entry, 7. That entry already had a target
    // from the loop above, so -1 afterwards shows that an absent attribute resets the field.
    Element far{"Param", {{"idx", "12"}, {"name", "Far"}, {"type", "3"}}};
    ElementReader reader(far, 0);
    restored.restore(&reader);
    EXPECT_STREQ(restored.getEntry(7)->name, "Far");
    EXPECT_EQ(restored.getEntry(7)->target, -1) << "no target attribute";
    EXPECT_EQ(restored.getEntry(7)->type, 3);
}

TEST_F(VsUserParamSetTest, DependentsListMadeAndDropped) {
    VsUserParamSet set;
    Listener a;
    Listener b;
    EXPECT_FALSE(set.hasDependents());
    set.addDependent(&a);
    set.addDependent(&b);
    // Used here only to cause a notification: listeners hear the entry's index even when there is
    // no program to search.
    set.resolvePatch(3, nullptr);
    EXPECT_EQ(a.heard, std::vector<int32>{3});
    EXPECT_EQ(b.heard, std::vector<int32>{3});
    set.removeDependent(&a);
    EXPECT_TRUE(set.hasDependents());
    set.removeDependent(&b);
    EXPECT_FALSE(set.hasDependents());
    // Adding again after the last removal shows that an emptied list can be used once more.
    set.addDependent(&a);
    EXPECT_TRUE(set.hasDependents());
    // The listener is declared after the set and so is destroyed before it; removing it first
    // leaves no dangling pointer in the set.
    set.removeDependent(&a);
}

TEST_F(VsUserParamSetTest, CurveValuesAndTheirInverse) {
    VsParamCurve curve;
    curve.setCurveIn(0.0f);
    EXPECT_NEAR(curve.getValue(0.5f), 0.5f, 0.001f);
    EXPECT_NEAR(curve.invert(0.5f), 0.5f, 0.001f);
    // One bend of each sign is tried. Going through getValue and back through invert must return
    // the position within 0.002.
    for (const float c : {0.5f, -0.5f}) {
        curve.setCurveIn(c);
        for (const float x : {0.1f, 0.4f, 0.9f})
            EXPECT_NEAR(curve.invert(curve.getValue(x)), x, 0.002f) << c << " " << x;
    }
    // With both end points at the top level each position gives the same value, so 0.3 is never
    // reached.
    curve.setPoint(0, 0, 65535, false);
    curve.setPoint(1, 127, 65535, false);
    EXPECT_EQ(curve.invert(0.3f), 0.0f) << "a flat curve has no inverse: position 0";
    // Copies share nothing with their source.
    VsUserParamSet set;
    set.getCurve(0, true)->setCurveIn(0.25f);
    VsUserParamSet copy(set);
    // Changes the source after the copy was made; a shared curve would show 0.75 in the copy.
    set.getCurve(0, false)->setCurveIn(0.75f);
    EXPECT_FLOAT_EQ(copy.getEntry(0)->curve->getCurveIn(), 0.25f);
    EXPECT_EQ(copy.getEntry(0)->curve->getPointCount(), 2);
    // Copying from a fresh set must also remove a curve the target already had, not just overwrite
    // the fields that the source fills.
    copy.copyFrom(VsUserParamSet());
    EXPECT_EQ(copy.getEntry(0)->curve, nullptr);
}

} // namespace

namespace {

TEST_F(VsUserParamSetTest, ProgramBindingsFollowTheTree) {
    VstSamplerPatch* folder = program->addFolder();
    folder->setName("Layer");
    VstSamplerPatch* inner = folder->addFolder();
    inner->setName("Soft");
    // This is the program's own set, so the renames and removals below reach it with no call to
    // patchRenamed or resolvePatch.
    VsUserParamSet* set = program->getUserParamSet(false);
    set->setPatchPath(1, "Program 1/Layer/Soft");
    program->rebindUserParameters();
    ASSERT_EQ(set->getEntry(1)->patch, inner);
    // The renamed folder is the parent of the bound patch, not the patch itself; the paths of
    // everything beneath it change too.
    folder->setName("Layers");
    EXPECT_STREQ(set->getEntry(1)->patchPath.c_str(), "Program 1/Layers/Soft");
    folder->removeChild(inner);
    EXPECT_EQ(set->getEntry(1)->patch, nullptr) << "no binding to a node that is gone";
    EXPECT_STREQ(set->getEntry(1)->patchPath.c_str(), "");
    // An entry bound to the program itself.
    set->setPatchPath(2, "Program 1");
    // A path without a slash matches the root that is passed in, so the search has to test the
    // program before its children.
    set->resolvePatch(2, program);
    EXPECT_EQ(set->getEntry(2)->patch, program);
}

} // namespace
