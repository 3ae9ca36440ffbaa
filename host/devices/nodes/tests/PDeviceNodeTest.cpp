/*
 * Exercises device nodes through the small classes of the test support header: identifiers,
 * parameter tables, lookup by name and path, automation switches, snapshots, archives and
 * attributes. Typically a device stands on the stack, sub-nodes made with new are added to it, the
 * top node is asked to act, and the result is read from the members of the sub-nodes. Case tables
 * put an input beside its expected result, with a label or the input itself printed on failure.
 * Archive tests go through archiveBytes and readBack, so that reading starts from a fresh stream.
 */
#include "host/devices/nodes/PDeviceNode.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/object/CmUID.h"
#include "framework/ui/application/UApplication.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/nodes/tests/DeviceTestSupport.h"
#include "host/devices/ports/PPortRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace devicetest;

namespace {

// toString fills in 32 digits and a closing zero, hence 33 characters.
std::string hexOf(const FUID& id) {
    char digits[33];
    id.toString(digits);
    return digits;
}

TEST(PDeviceNodeTest, ClassIdentifiersAndDefaults) {
    TestDevice device("Mixer", nullptr);
    // Both identifiers come from the constructors, as TestDevice adds none. They are spelled out
    // here so that a changed constant is noticed.
    ASSERT_EQ(device.countClassIDs(), 2);
    EXPECT_EQ(hexOf(*device.getClassID(0)), "AB9705CD467B4D7A946C8860C504F492");
    EXPECT_EQ(hexOf(*device.getClassID(1)), "CA1729D088FC4857937F78CC37D45B48");
    EXPECT_STREQ(device.getDeviceClass(), "Device Class");
    device.setDeviceClass("Device Class");
    EXPECT_STREQ(device.getDeviceClass(), "Device Class");
    device.setDeviceClass("Remote");
    EXPECT_STREQ(device.getDeviceClass(), "Remote");
    EXPECT_EQ(device.getDevice(), &device);
    // Tags are looked up by number, and 4039, which has no name, gives an empty string and not
    // null.
    EXPECT_STREQ(PDeviceNode::getStandardTagName(1025), "volume");
    EXPECT_STREQ(PDeviceNode::getStandardTagName(4013), "write");
    EXPECT_STREQ(PDeviceNode::getStandardTagName(4038), "usePostRoll");
    EXPECT_STREQ(PDeviceNode::getStandardTagName(4039), "");
}

TEST(PDeviceNodeTest, ParametersFromTheDescriptorTable) {
    TestDevice device;
    EXPECT_EQ(device.countParameters(), 2);
    EXPECT_EQ(device.getParameterTag(1), 7);
    // An index one past the last gives -1, so -1 cannot serve as a real tag. The lookup of
    // "[Tag:-1]" below fails in keeping with that.
    EXPECT_EQ(device.getParameterTag(2), -1);
    FString title;
    EXPECT_TRUE(device.getParameterTitle(3, title));
    EXPECT_STREQ(title.str(), "Volume");
    EXPECT_TRUE(device.getParameterShortTitle(3, title));
    EXPECT_STREQ(title.str(), "Volume") << "no short title: the title";
    EXPECT_STREQ(device.getParameterShortTitleText(7, 0), "P");
    int32 tag = 0;
    EXPECT_TRUE(device.getBracketedParameterTag(1, tag));
    EXPECT_EQ(tag, 7);
    UValue* pan = device.getParameter(7);
    ASSERT_EQ(pan, &device.pan);
    // When getParameter returns, the value has been set up from its table row: the last two
    // columns show as edit bracketing and kOption2, and the device is its controller.
    EXPECT_TRUE(pan->isEditBracketing());
    EXPECT_TRUE(pan->getFlag(UValue::kOption2));
    EXPECT_EQ(pan->getController(), &device);
    EXPECT_EQ(device.getParameter(99), nullptr);

    // The answer comes back in the same message, as its "String" entry. A value whose tag is in no
    // row, such as 99, gets -1.
    FMessage ask("Get Value Name");
    ask.setObject("Value", pan, 0);
    EXPECT_EQ(device.notify(&ask), 1);
    EXPECT_STREQ(ask.getString("String"), "Pan");
    UIntValue stranger(0, 1);
    stranger.setTag(99);
    ask.setObject("Value", &stranger, 0);
    EXPECT_EQ(device.notify(&ask), -1);
}

TEST(PDeviceNodeTest, ControllerLookup) {
    TestDevice device;
    auto* red0 = new TestNode("Red", kRedID);
    auto* blue = new TestNode("Blue", kBlueID);
    auto* red1 = new TestNode("Red", kRedID);
    // Blue stands between the two Red nodes on purpose. The index in "[class,index]" counts only
    // children of that class, so red1 has index 1 although it is the third child.
    for (TestNode* node : {red0, blue, red1})
        device.addChild(node);
    const std::string red = hexOf(kRedID);
    struct Case {
        std::string name;
        CmObject* expected;
    };
    // A name is either a tag in brackets, plain text for a parameter, or a class identifier with
    // an index, which steps to that child and looks up the rest there. An identifier without an
    // index stays on the node itself and must be one of its own, so kNodeClassID works on the
    // device and the Red one does not.
    const std::vector<Case> cases = {
        {"[Tag:3]", &device.volume},
        {"[Tag:7]", &device.pan},
        {"[Tag:-1]", nullptr},
        {"[Tag:]", nullptr},
        {"[Tag:99]", nullptr},
        {"volume", &device.volume},
        {"deviceName", nullptr},
        {"writeEnable", device.getWriteEnableValue()},
        {"[" + red + ",1]level", &red1->level},
        {"[" + red + ",0][Tag:1]", &red0->level},
        {"[" + red + ",2]level", nullptr},
        {"[" + red + ",1", nullptr},
        {"[" + hexOf(PDeviceNode::kNodeClassID) + "]volume", &device.volume},
        {"[" + red + "]volume", nullptr},
        {"nothing", nullptr},
    };
    for (const Case& c : cases) {
        CmObject* found = device.getValue(c.name.c_str());
        // The object behind "deviceName" is not reachable as a member here, so only its presence
        // is checked; the null in the table is not compared.
        if (c.name == "deviceName")
            EXPECT_NE(found, nullptr);
        else
            EXPECT_EQ(found, c.expected) << c.name;
    }
    EXPECT_EQ(device.getValue(nullptr), nullptr);
    EXPECT_FALSE(device.checkCondition("HasPresetValue"));
}

TEST(PDeviceNodeTest, PathsResolveAsTheyAreMade) {
    TestDevice device;
    auto* red0 = new TestNode("Red", kRedID);
    auto* blue = new TestNode("Blue", kBlueID);
    auto* red1 = new TestNode("Red", kRedID);
    auto* inner = new TestNode("Inner", kBlueID);
    for (TestNode* node : {red0, blue, red1})
        device.addChild(node);
    red1->addChild(inner);

    for (PDeviceNode* node : std::vector<PDeviceNode*>{red0, blue, red1, inner}) {
        FString path;
        ASSERT_TRUE(node->makePath(path, &device));
        // resolvePath uses up the text it is given, so it gets a copy, and the full path stays for
        // the failure message. An empty rest shows that every step was taken.
        FString rest(path);
        CmUID found;
        EXPECT_EQ(device.resolvePath(rest, &found), node) << path.str();
        EXPECT_TRUE(rest.isEmpty());
        // The second argument receives the identifier of the node reached, which is the first in
        // that node's list.
        EXPECT_EQ(FUID(found), *node->getClassID(0));
    }
    FString path;
    ASSERT_TRUE(red1->makePath(path, &device));
    EXPECT_EQ(std::string(path.str()), "[" + hexOf(kRedID) + ",1]") << "a child of another class between them";
    // A path from a node to itself exists and is empty, replacing the earlier text. Going from
    // red0 to the device fails, because the device is not below red0.
    EXPECT_TRUE(device.makePath(path, &device));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(device.makePath(path, red0));

    const std::string red = hexOf(kRedID);
    // A step needs exactly 32 hexadecimal digits, a comma, an index and the closing bracket. The
    // rows break one of these at a time, or name a child that does not exist, such as number
    // 12345. The row of G and X has the right length, but its characters are no hexadecimal
    // digits.
    const std::vector<std::string> bad = {
        "[" + red.substr(0, 31) + "]",
        "[" + red + ",12345]",
        "[" + red + ",]",
        "[" + red + ",1",
        "[" + red + "1234]",
        "[" + red + "123]",
        "[" + red + "]",
        "[" + std::string(31, 'G') + "X]",
        "[" + red + ";1]",
        "no bracket",
    };
    for (const std::string& text : bad) {
        FString rest(text.c_str());
        EXPECT_EQ(device.resolvePath(rest, nullptr), nullptr) << text;
    }
}

TEST(PDeviceNodeTest, WriteEnableInsideAGroupWithoutLinkAsksForAutomation) {
    struct App : UApplication {
        App() : UApplication(0, "Studio", false) {}
        // The node is noted and the message still goes on to the base class.
        int32 notify(FMessage* message) override {
            if (message->hasName("CreateAutomation")) asked.push_back(message->getObject("DeviceNode"));
            return UApplication::notify(message);
        }
        std::vector<CmObject*> asked;
    } app;

    for (bool grouped : {true, false}) {
        // The application outlives both rounds, so its list is emptied to make the count of 1 hold
        // for each.
        app.asked.clear();
        TestDevice device;
        auto* node = new TestNode("Red", kRedID);
        device.addChild(node);
        // The flag goes on the parent, not on the node whose switch is turned: being inside the
        // group is what makes the difference.
        if (grouped) device.addNodeFlags(PDeviceNode::kAutomationGroup);
        node->getWriteEnableValue()->setAndNotify(1);
        ASSERT_EQ(app.asked.size(), 1u) << grouped;
        EXPECT_EQ(app.asked[0], node);
        EXPECT_EQ(node->isWriteEnabled(), !grouped) << "grouped: reset, as nothing records it";
    }
}

// Records what an automation link hears.
class Link : public IAutomationLink {
public:
    virtual ~Link() = default;
    int32 queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // Counting never deletes the object, because it lives on the stack. The count starts at 1 for
    // the test itself, so a device that gives back its reference brings it to 1 again.
    uint32 addRef() override { return ++references; }
    uint32 release() override { return --references; }
    bool handleEvent(int64, PDeviceNode*, CmObject*) override { return true; }
    void nodeRemoved(PDeviceNode*) override { heard.push_back("removed"); }
    void nodeAdded(PDeviceNode*) override { heard.push_back("added"); }
    void writeEnableChanged(bool state) override { heard.push_back(state ? "write on" : "write off"); }
    void readEnableChanged(bool state) override { heard.push_back(state ? "read on" : "read off"); }
    std::vector<std::string> heard;
    uint32 references = 1;
};

TEST(PDeviceNodeTest, EnableSwitchesReachSubNodesAndTheLink) {
    Link link;
    TestDevice device;
    device.setAutomationLink(&link);
    auto* group = new TestNode("Group", kRedID);
    auto* inner = new TestNode("Inner", kRedID);
    group->addNodeFlags(PDeviceNode::kAutomationGroup);
    // The link was set before any child existed, so both additions are reported: Group under the
    // device, then Inner under Group, which is already in the tree.
    device.addChild(group);
    group->addChild(inner);
    EXPECT_EQ(link.heard, (std::vector<std::string>{"added", "added"}));
    link.heard.clear();

    // With true as the second argument the switch stops at automation groups. With false, as
    // below, it also reaches Group and Inner.
    device.setWriteEnable(true, true);
    EXPECT_TRUE(device.isWriteEnabled());
    EXPECT_FALSE(group->isWriteEnabled()) << "groups are left alone";
    device.setWriteEnable(true, false);
    EXPECT_TRUE(inner->isWriteEnabled());
    device.setReadEnable(true, false);
    // Taking the link away also switches reading and writing off on the device, but without
    // entering groups, so Group keeps the state it had.
    device.setAutomationLink(nullptr);
    EXPECT_EQ(link.references, 1u);
    EXPECT_FALSE(device.isReadEnabled());
    EXPECT_FALSE(device.isWriteEnabled());
    EXPECT_TRUE(group->isWriteEnabled()) << "switching off skips the groups";
    // The link hears one message for each call and not for each node. The second "write on" comes
    // although the device itself was already on.
    EXPECT_EQ(link.heard, (std::vector<std::string>{"write on", "write on", "read on"}))
        << "the old link is gone first";
}

TEST(PDeviceNodeTest, SnapshotsRestoreEveryLevel) {
    TestDevice device;
    auto* red = new TestNode("Twin", kRedID, "RedNode");
    auto* blue = new TestNode("Other", kBlueID, "BlueNode");
    device.addChild(red);
    device.addChild(blue);
    // Forced after adding, since addChild would have numbered a second "Twin". With equal names
    // only the index tells the two children apart.
    blue->forceName("Twin");
    auto* inner = new TestNode("Inner", kRedID);
    blue->addChild(inner);
    device.volume.setValue(40);
    device.pan.setValue(127);
    red->level.setValue(3);
    // 0.7 as a float is a little below 0.7: the step must still come back.
    blue->level.setValue(7);
    inner->level.setValue(10);

    FAttributes snapshot;
    ASSERT_TRUE(device.writeSnapshot(snapshot, nullptr));
    // These are the device's own parameters and direct children. Inner is stored inside the entry
    // of its parent, so the second list has two entries and not three.
    EXPECT_EQ(snapshot.getListCount("Parameter Tags"), 2);
    EXPECT_EQ(snapshot.getListCount("SubSnapshots"), 2);
    // Clearing each value first makes sure that what is read afterwards comes from the snapshot.
    for (UIntValue* value : {&device.volume, &device.pan, &red->level, &blue->level, &inner->level})
        value->setValue(0);
    EXPECT_TRUE(device.readSnapshot(snapshot));
    EXPECT_EQ(device.volume.getValue(), 40);
    EXPECT_EQ(device.pan.getValue(), 127);
    EXPECT_EQ(red->level.getValue(), 3) << "children named alike restore by index";
    EXPECT_EQ(blue->level.getValue(), 7);
    EXPECT_EQ(inner->level.getValue(), 10);
}

TEST(PDeviceNodeTest, BadSnapshotsStopWithFalse) {
    struct Case {
        const char* what;
        std::vector<int64> tags;
        std::vector<double> values;
        bool result;
        int32 volume;
    };
    // Values are stored as a share of the range, so 0.25 on a volume of 0 to 100 gives 25. Tags
    // and values pair up by position, and what is left over in the longer list is ignored without
    // an error. A bad pair stops the reading but undoes nothing: 0.5 has already set 50 when 2.0
    // is refused.
    const std::vector<Case> cases = {
        {"value above 1", {3}, {1.5}, false, 0},
        {"NaN", {3}, {std::nan("")}, false, 0},
        {"negative tag", {-1}, {0.5}, false, 0},
        {"no such parameter", {99}, {0.5}, false, 0},
        {"values set before a failure stay", {3, 7}, {0.5, 2.0}, false, 50},
        {"more tags than values", {3, 7}, {0.25}, true, 25},
        {"more values than tags", {3}, {0.75, 0.5}, true, 75},
    };
    for (const Case& c : cases) {
        TestDevice device;
        FAttributes snapshot;
        for (int64 tag : c.tags)
            snapshot.queueInt("Parameter Tags", tag);
        for (double value : c.values)
            snapshot.queueFloat("Parameter Values", value);
        EXPECT_EQ(device.readSnapshot(snapshot), c.result) << c.what;
        EXPECT_EQ(device.volume.getValue(), c.volume) << c.what;
    }

    TestDevice device;
    device.addChild(new TestNode("Red", kRedID));
    FAttributes snapshot;
    // Neither the name nor the index 4 fits a child. The class does fit the Red node, but that
    // alone is not enough to restore into it.
    auto* missing = new FAttributes;
    missing->setString("SubNodeName", "Gone", true);
    missing->setInt("SubNodeIndex", 4);
    missing->setString("SubNodeClass", "TestNode", true);
    snapshot.queueAttributes("SubSnapshots", missing);
    EXPECT_FALSE(device.readSnapshot(snapshot));
}

// The callback gets the archive for strings and objects and the stream below it for single bytes.
// The archive is destroyed before the bytes are copied, so whatever it still writes at its end
// would be included.
std::vector<uint8> archiveBytes(void (*fill)(FArchive& archive, FStream& stream)) {
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        fill(archive, stream);
    }
    return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

bool readBack(PDeviceNode& node, const std::vector<uint8>& bytes) {
    FMemoryStream stream;
    stream.write(bytes.data(), int64(bytes.size()));
    // Writing leaves the position at the end, so without this the archive would find nothing to
    // read.
    stream.rewind();
    FNewArchive archive(&stream, false);
    return node.read(archive);
}

TEST(PDeviceNodeTest, ArchiveFormsOfEachVersion) {
    struct Case {
        const char* what;
        void (*fill)(FArchive& archive, FStream& stream);
        bool result;
    };
    // After the name comes a version byte. Version 2 goes on with a byte that says whether a
    // preset follows, and version 1 with one object that is read and dropped. Version 0 passes as
    // version 2 when the next byte is 0, and is refused when it is 5.
    const std::vector<Case> cases = {
        {"version 2 without preset",
         [](FArchive& a, FStream& s) { FString("Keys").write(a), s.writeInt8u(2), s.writeInt8u(0); }, true},
        {"version 0 read as 2",
         [](FArchive& a, FStream& s) { FString("Keys").write(a), s.writeInt8u(0), s.writeInt8u(0); }, true},
        {"version 0 before another byte",
         [](FArchive& a, FStream& s) { FString("Keys").write(a), s.writeInt8u(0), s.writeInt8u(5); }, false},
        {"version 1 with one object",
         [](FArchive& a, FStream& s) {
             FString("Keys").write(a), s.writeInt8u(1);
             CmString dropped("old");
             a.writeObject(&dropped);
         },
         true},
        {"preset without a bank",
         [](FArchive& a, FStream& s) { FString("Keys").write(a), s.writeInt8u(2), s.writeInt8u(1), s.writeInt32(4); },
         false},
        {"unknown version", [](FArchive& a, FStream& s) { FString("Keys").write(a), s.writeInt8u(3); }, false},
        {"cut after the name", [](FArchive& a, FStream&) { FString("Keys").write(a); }, false},
    };
    for (const Case& c : cases) {
        TestDevice device("Test", "Old");
        EXPECT_EQ(readBack(device, archiveBytes(c.fill)), c.result) << c.what;
        // The name is taken over before the version is looked at, so even a failed read has
        // replaced "Old" with "Keys".
        EXPECT_STREQ(device.getDeviceName().str(), "Keys") << c.what;
    }

    TestDevice written("Test", "Piano");
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        ASSERT_TRUE(written.write(archive));
    }
    // "Piano" with its closing zero takes 6 bytes, and the version and preset bytes take 2. The
    // other 4 belong to the string's own form.
    EXPECT_EQ(stream.getSize(), 4 + 6 + 2);
    std::vector<uint8> bytes(stream.getData(), stream.getData() + stream.getSize());
    TestDevice readDevice;
    EXPECT_TRUE(readBack(readDevice, bytes));
    EXPECT_STREQ(readDevice.getDeviceName().str(), "Piano");
    FMemoryStream again;
    again.write(bytes.data(), int64(bytes.size()));
    again.rewind();
    FNewArchive archive(&again, false);
    // Skipping needs no node and must stop exactly behind the record, or whatever follows in an
    // archive would be read from the wrong place.
    EXPECT_TRUE(PDeviceNode::skipArchive(archive));
    EXPECT_EQ(again.tell(), again.getSize());
}

TEST(PDeviceNodeTest, AttributeFormKeepsNamesFlagsAndIdentifiers) {
    TestDevice device("Keys", "Piano");
    device.addNodeFlags(PDeviceNode::kStored | PDeviceNode::kNotRemovable);
    device.addClassID(kRedID);
    FAttributes attributes;
    ASSERT_TRUE(device.storeAttributes(attributes));
    ASSERT_TRUE(attributes.makeSelfContained());

    TestDevice copy("Other", "Other");
    EXPECT_TRUE(copy.loadAttributes(attributes));
    EXPECT_STREQ(copy.getDeviceName().str(), "Piano");
    EXPECT_STREQ(copy.getName().str(), "Keys");
    EXPECT_EQ(copy.getNodeFlags(), PDeviceNode::kStored | PDeviceNode::kNotRemovable);
    // The two identifiers of the constructors and the added one, not five: loading does not pile
    // the stored ones on top of those the copy already had. The one added last stands first.
    ASSERT_EQ(copy.countClassIDs(), 3);
    EXPECT_EQ(FUID(*copy.getClassID(0)), kRedID);

    FAttributes bare;
    bare.setString("Name", "Bare", true);
    bare.setInt("NumberClassIDs", 2);
    bare.queueString("ClassIDs", hexOf(kBlueID).c_str(), true);
    PDevice fromBare;
    // The count promises two identifiers and the list holds one. The result is false, yet the
    // names and the one identifier that was there are kept, as the next lines show.
    EXPECT_FALSE(fromBare.loadAttributes(bare)) << "one identifier short";
    EXPECT_STREQ(fromBare.getDeviceName().str(), "Bare");
    EXPECT_STREQ(fromBare.getName().str(), "Bare") << "the node name follows the device name";
    EXPECT_EQ(fromBare.getNodeFlags(), 0u);
    EXPECT_EQ(fromBare.countClassIDs(), 1);
}

TEST(PDeviceNodeTest, ParametersCountedAndLocatedDepthFirst) {
    TestDevice device;
    auto* red = new TestNode("Red", kRedID);
    device.addChild(red);
    red->addChild(new TestNode("Inner", kBlueID));
    device.addChild(new TestNode("Blue", kBlueID));
    // Two parameters of the device and one each of Red, Inner and Blue.
    EXPECT_EQ(device.countAllParameters(), 5);
    PDeviceNode* node = nullptr;
    int32 tag = 0;
    // Numbering starts at 0 and enters a child's subtree before its next sibling: volume, pan,
    // Red, Inner, Blue. Number 3 is therefore Inner's level, and 5 is one past the end.
    ASSERT_TRUE(device.locateParameter(3, node, tag));
    EXPECT_STREQ(node->getName().str(), "Inner");
    EXPECT_EQ(tag, 1);
    EXPECT_FALSE(device.locateParameter(5, node, tag));

    // The mark is set on a child only, so the top node must look down the tree to report it, and
    // clearing must go down as well.
    red->setModified();
    EXPECT_TRUE(device.isModifiedTree());
    device.clearModifiedTree();
    EXPECT_FALSE(device.isModifiedTree());
    // Set on the innermost node, the flag is expected on the device two levels above.
    static_cast<PDeviceNode*>(red->getChild(0))->setQuiet(true);
    EXPECT_TRUE(device.hasNodeFlag(PDeviceNode::kQuiet));
    FString display;
    // Unlike getPath, the display path begins with the top node's name.
    static_cast<PDeviceNode*>(red->getChild(0))->getDisplayPath(display);
    EXPECT_STREQ(display.str(), "Test - Red - Inner");
}

} // namespace
