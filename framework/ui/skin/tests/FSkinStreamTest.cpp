/*
 * These tests check that skin nodes survive the compiled binary form. Most start from skin text
 * parsed into a tree or from a node built by hand, write it to bytes, read the bytes into a fresh
 * node of the same type, and compare the two. The comparison allows for attributes that the record
 * leaves out, which must come back at their defaults. Single records go through recordOf and
 * reread, while treeBytes and readTree handle whole trees, where each node also has a marker, a
 * type and a child count. The remaining tests feed the readers damaged, oversized or deeply nested
 * input and expect a clean refusal.
 */
#include "framework/files/FCompiledSkin.h"
#include "framework/files/FMemoryStream.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FViewNodes.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string bytesOf(const FMemoryStream& stream) {
    // The size is passed explicitly because records hold zero bytes, in counts and after texts.
    // Building the string from the pointer alone would stop at the first of them.
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// Gives the node's own record only, with no marker, type or child count around it; treeBytes is
// the framed counterpart. A failed write is reported but does not stop the test, so the caller
// still gets the bytes written up to then.
std::string recordOf(const FTagNode& node) {
    FMemoryStream stream;
    EXPECT_TRUE(node.writeStream(stream)) << FTagNode::getTagName(node.getType());
    return bytesOf(stream);
}

// A fresh node of the same row that read the record; null when reading failed.
std::unique_ptr<FTagNode> reread(const std::string& record, int32 type, int64* left = nullptr) {
    // The record is const, so the stream gets a writable copy. It is declared before the stream
    // and therefore outlives it.
    std::string copy = record;
    FMemoryStream stream(copy.data(), int32(copy.size()));
    std::unique_ptr<FTagNode> node(FTagNode::createNode(type));
    if (!node || !node->readStream(stream)) return nullptr;
    // What remains after a successful read. Zero means the reader consumed exactly what the writer
    // produced; on failure the caller's value is left untouched.
    if (left) *left = int64(copy.size()) - stream.tell();
    return node;
}

// Null means the bytes were refused. Otherwise the caller has to take over the returned tree, as
// the tests do by wrapping it in a unique_ptr.
FTagNode* readTree(const std::string& bytes) {
    std::string copy = bytes;
    FMemoryStream stream(copy.data(), int32(copy.size()));
    FCompiledSkinReader reader;
    reader.stream = &stream;
    return readSkinNode(reader);
}

std::string treeBytes(const FTagNode& node) {
    FMemoryStream stream;
    EXPECT_TRUE(writeSkinNode(&stream, &node));
    return bytesOf(stream);
}

// Lays the values out in the byte order of the machine running the test, four bytes each. Expected
// records built this way therefore match only if the stream stores integers in that same order.
std::string int32Bytes(std::initializer_list<int32> values) {
    std::string out;
    for (int32 v : values)
        out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

// Attributes whose fields the compiled form leaves out; they read back at the row's defaults.
const std::map<int32, std::set<std::string>>& notCarried() {
    // Keyed by node type and built once. A field added to the compiled form has to leave this
    // table as well, or the round trip test will still expect its default.
    static const std::map<int32, std::set<std::string>> table = {
        {FTagNode::kInclude, {"condition"}},
        {FTagNode::kTranslations, {"condition"}},
        {FTagNode::kFrame, {"attach", "title"}},
        {FTagNode::kRow, {"attach", "title"}},
        {FTagNode::kCol, {"attach", "title"}},
        {FTagNode::kFor, {"range", "offset", "step", "condition"}},
        {FTagNode::kTemplate, {"background-style", "sizelimit"}},
        {FTagNode::kCustomItem, {"alternative", "command", "shortcut"}},
        {FTagNode::kCustomGroup, {"attach"}},
        {FTagNode::kSwitch, {"offset"}},
        {FTagNode::kSlider, {"bitmap"}},
        {FTagNode::kOptionMenu, {"popup-size"}},
        {FTagNode::kProgressBar, {"style"}},
        {FTagNode::kCustomView, {"spacing"}},
        {FTagNode::kScrollDisplay, {"bitmapfont"}},
        {FTagNode::kColumns, {"style"}},
        {FTagNode::kColumn, {"title", "just", "width", "minwidth", "style"}},
    };
    return table;
}

// What the node writes; with expected, the attributes its record leaves out (for view nodes also
// their no-focus flag) take what a fresh node of the row writes.
std::string carried(const FTagNode& node, bool expected) {
    std::set<std::string> skip;
    // A type without a row skips nothing here, so all its written attributes must come back
    // unchanged, apart from the view flag and the template style handled below.
    if (auto row = notCarried().find(node.getType()); expected && row != notCarried().end()) skip = row->second;
    if (expected && node.isKindOfType(FTagNode::kView)) skip.insert("focus");
    CmArray list;
    list.setOwnership(CmContainer::kOwning);
    node.writeAttributes(list);
    CmArray fresh;
    fresh.setOwnership(CmContainer::kOwning);
    // The temporary node shows what an untouched node of this type writes, which is what a skipped
    // attribute should read back as.
    std::unique_ptr<FTagNode>(FTagNode::createNode(node.getType()))->writeAttributes(fresh);
    std::string out;
    for (int32 i = 0; i < list.getCount(); ++i) {
        const char* attribute = FTagNode::getAttributeName(list, i);
        const char* value =
            skip.count(attribute) ? FTagNode::getAttribute(fresh, attribute) : FTagNode::getAttributeValue(list, i);
        // A template's "style" joins its window style (carried) and its preset (not carried).
        if (node.getType() == FTagNode::kTemplate && std::string(attribute) == "style") continue;
        // A skipped attribute that the fresh node does not write gives null and drops out of the
        // text. For the loop with step="2", the expected text thus holds a fresh loop's step or no
        // step, but not 2. Attributes keep the order in which the node wrote them, so a changed
        // order also counts as a difference.
        if (value) out += std::string(attribute) + "=" + value + " ";
    }
    return out;
}

// Visits a node before its children, depth first, so the callback sees the tree in document order.
void forEachNode(FTagNode& node, const std::function<void(FTagNode&)>& visit) {
    visit(node);
    for (int32 i = 0; i < node.countChildren(); ++i)
        forEachNode(*node.getChild(i), visit);
}

std::string readFixture(const char* name) {
    // Binary mode keeps the line ends of the file as they are. A file that cannot be opened gives
    // an empty string.
    std::ifstream input(skintest::fixture(name), std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

// Non-default values in every field a record carries.
constexpr const char* kRichSkin = R"skin(<skin>
<header><info name="i" value="v"/><include file="x.xml" condition="NOT MAC"/></header>
<resources>
<bitmap name="b" path="b.png" mask="#102030" alpha="77"/>
<filmstrip name="f" path="f.png" framecount="8" defaultframe="2" framealign="horizontal" interval="40"/>
<dbitmap name="d" path="d.png" style="tile" center="1,2,3,4"/>
<themebitmap name="t" path="t.png" group="g"/>
<section name="s" path="s.png" rect="1,2,30,40"/>
<animation name="a" bitmap="b" mode="loop" extra="x"/>
<bitmapfont name="bf" bitmap="b" chars="0123" columns="4" givenwidth="7" charwidth="1,2"/>
<shape name="sh"><area name="ar" bitmap="b" offset="3,4" attach="right"/></shape>
<preset name="p" path="p.preset" flags="temporary"/>
<customsettings name="cs" title="T" style="extended" category="c"><customitem name="ci" title="I" style="variant" group="g" condition="C" command="cmd"/><customgroup name="cg" parent="p" style="extended" attach="left"/></customsettings>
</resources>
<scheme><color name="c" value="#A1B2C3"/><size name="s" value="9"/><font name="f" face="Geneva" size="11" style="bold" mode="opaque" color="#010203"/></scheme>
<scripts><script name="onLoad">a();
b();</script></scripts>
<definitions><define name="d" value="5"/></definitions>
<templates>
<template name="T" size="1,2,300,200" title="Title" tip="Tip" cursor="hand" background="bg" shape="sh" buttons="ok" style="dialogstyle" help="h">
<frame width="5" height="6" margin="7" spacing="8" style="vertical"><view name="v" size="1,2,3,4" attach="left right" title="t" tip="p" cursor="c"/></frame>
<separated style="vertical" min-topleft="10" min-bottomright="11" bitmap="hb"/>
<for variable="i" range="1,3" offset="0,20" step="2"><set condition="Wide"/></for>
<property name="p" value="q"/>
<control class="Meter" foo="bar" size="1,2,3,4"/>
<align style="left"/><alternative style="1"/><helpbutton locator="loc"/>
<switch style="toggle" just="left" bitmap="sb" icon="si" blink="bl" onMousedown="down()" onSwitchoff="off()"/>
<checkbox style="right" bitmap="cb"/>
<radiogroup align="vertical" spacing="3" style="1" bitmaps="rb"/>
<scrollbar style="vertical" bitmaps="sbm"/>
<slider style="vertical" handle="h" background="bg" offset="5,6" stripcolor="#445566" bitmap="x"/>
<knob style="1" handle="h" background="bg" bitmap="kb" offset="7,8"/>
<text style="bold" just="right" bgcolor="#778899" displaywidth="40" units="Hz"/>
<updownbox style="1"/>
<optmenu style="popdown" units="u"/>
<bitmaptext bitmapfont="bf"/>
<image bitmap="b" style="1"/><label style="bold" just="left"/><textview just="right"/>
<expandable style="1" expandtemplate="E" id="id"/>
<rowcol style="1" spacing="1,2,3,4" rowheight="20"/>
<bitmapscale maximum="m" style="1" bitmap="b" segmentsize="3" background="bg" offset="1,1"/>
<bitmapdisplay bitmap="b"/><decor style="workarea" bgcolor="#123456"/>
<multipane style="1" tabwidth="30"/><listbox style="1"/>
<graphics script="onLoad"/><a href="h"/>
<scrolldisplay step="2" distance="3" modeval="m" rate="4"/>
<texteditor style="1" bgcolor="#654321"/><pathselector bgcolor="#010101"/>
<extensible base="S" extension="M" style="left"/><hoverpad style="1"/>
</template>
</templates>
</skin>)skin";

} // namespace

TEST(FSkinStream, EveryNodeClassRoundTripsItsRecordWithTheFieldsOfItsRow) {
    std::set<int32> seen;
    // A failed ASSERT inside the lambda returns from the lambda only, so the walk goes on with the
    // next node and one bad class does not hide the others.
    const auto check = [&](FTagNode& node) {
        seen.insert(node.getType());
        const std::string record = recordOf(node);
        int64 left = -1;
        auto back = reread(record, node.getType(), &left);
        ASSERT_TRUE(back) << FTagNode::getTagName(node.getType());
        EXPECT_EQ(left, 0) << "record of " << FTagNode::getTagName(node.getType()) << " not read whole";
        // Writing the restored node again must give the same bytes, which catches a field read
        // into the wrong place or changed on the way.
        EXPECT_EQ(recordOf(*back), record) << FTagNode::getTagName(node.getType());
        // Equal bytes say nothing about fields the record leaves out, so the attributes are
        // compared too. Only the original takes the expected form; the restored node is shown
        // exactly as it is.
        EXPECT_EQ(carried(*back, false), carried(node, true)) << FTagNode::getTagName(node.getType());
    };
    // The null entry stands for the fixture file, which is read inside the loop.
    const char* const sources[] = {kRichSkin, nullptr};
    for (const char* text : sources) {
        const std::string source = text ? text : readFixture("all-tags.xml");
        auto parsed = skintest::parse(source);
        ASSERT_TRUE(parsed.description) << parsed.error << " at " << parsed.position;
        forEachNode(*parsed.description->getRoot(), check);
    }
    // Every class with a factory, also fresh from it.
    for (int32 type = 0; type < FTagNode::kTagCount; ++type)
        if (std::unique_ptr<FTagNode> made{FTagNode::createNode(type)}) {
            check(*made);
        }
}

TEST(FSkinStream, FieldsOutsideTheRecordKeepTheirDefaults) {
    auto parsed = skintest::parse(kRichSkin);
    ASSERT_TRUE(parsed.description);
    FTagNode* templ = parsed.description->getRoot()->getTemplates()->getChild(0);
    FForLoopNode* loop = nullptr;
    forEachNode(*templ, [&](FTagNode& node) {
        if (node.getType() == FTagNode::kFor) loop = static_cast<FForLoopNode*>(&node);
    });
    ASSERT_NE(loop, nullptr);
    // Makes sure the source differs from the default. Otherwise the restored step of 1 below would
    // prove nothing.
    ASSERT_EQ(loop->step, 2);
    auto loopBack = reread(recordOf(*loop), FTagNode::kFor);
    ASSERT_TRUE(loopBack);
    auto* restored = static_cast<FForLoopNode*>(loopBack.get());
    // A restored loop must not step by 0.
    EXPECT_EQ(restored->step, 1);
    EXPECT_EQ(restored->range.x, 0);
    // The loop's variable travels as the node's name, so it survives although the range and step
    // do not.
    EXPECT_EQ(restored->getName(), FString("i"));

    auto* view = static_cast<FViewNode*>(templ->findView("v"));
    ASSERT_NE(view, nullptr);
    auto viewBack = reread(recordOf(*view), FTagNode::kView);
    auto* restoredView = static_cast<FViewNode*>(viewBack.get());
    // The size text is lost but the rectangle computed from it is stored, so a restored view still
    // knows its place.
    EXPECT_TRUE(restoredView->getSizeText().isEmpty());
    EXPECT_FALSE(restoredView->hasNoFocus());
    EXPECT_EQ(restoredView->getRect(), view->getRect());
    EXPECT_STREQ(restoredView->getTitle().str(), "t");
}

TEST(FSkinStream, RecordsOfSpecialFields) {
    // An empty name is count 1 and one zero byte; a name never set is count 0.
    FTagNode given("");
    FTagNode unset;
    // The given name takes 4 + 1 bytes and the empty data list 4, so 9 in all, against 8 for the
    // unset name. That one byte is what lets the reader tell an empty name from a missing one. The
    // zero byte is built by count because a "\0" literal would convert to an empty string.
    EXPECT_EQ(recordOf(given), int32Bytes({1}) + std::string(1, '\0') + int32Bytes({0}));
    EXPECT_EQ(recordOf(unset), int32Bytes({0, 0}));
    EXPECT_TRUE(reread(recordOf(given), FTagNode::kUnknown)->hasEmptyName());
    EXPECT_FALSE(reread(recordOf(unset), FTagNode::kUnknown)->hasEmptyName());

    // A switch without events writes the flag 0 and none of the six texts.
    FSwitchNode quiet;
    auto quietRecord = recordOf(quiet);
    // With no texts after it, the flag is the last field of the record, so the final four bytes
    // are enough to find it.
    EXPECT_EQ(quietRecord.substr(quietRecord.size() - 4), int32Bytes({0}));
    FSwitchNode loud;
    loud.events[FSwitchNode::kSwitchOff].assign("off()");
    auto loudBack = reread(recordOf(loud), FTagNode::kSwitch);
    // Only one of the events is set, and it must return at its own index. A reader that took the
    // texts in another order would put it elsewhere.
    EXPECT_STREQ(static_cast<FSwitchNode*>(loudBack.get())->events[FSwitchNode::kSwitchOff].str(), "off()");

    // A control without a list writes count 0 and reads back an empty list.
    FControlNode control;
    auto controlBack = reread(recordOf(control), FTagNode::kControl);
    ASSERT_NE(static_cast<FControlNode*>(controlBack.get())->getAttributes(), nullptr);
    EXPECT_EQ(static_cast<FControlNode*>(controlBack.get())->getAttributes()->getCount(), 0);

    // A text display's colour becomes a new background brush.
    FTextDisplayNode display;
    display.backgroundBrush = new UBrush(UColor(0x10, 0x20, 0x30));
    auto displayBack = reread(recordOf(display), FTagNode::kText);
    auto* brush = static_cast<FTextDisplayNode*>(displayBack.get())->backgroundBrush;
    ASSERT_NE(brush, nullptr);
    // The three channels have different values, so 0x20 in green shows that the colour was not
    // shifted by a channel.
    EXPECT_EQ(brush->getColor().green, 0x20);
}

TEST(FSkinStream, BitmapSlotHoldsTheRawPixelRecord) {
    FBitmapNode node("b", "b.png");
    auto* pixels = new UDIBitmap(UPoint(10, 2), 32);
    // Each byte gets its own value from 0 to 127, so a shifted or swapped stretch of pixels shows
    // up in the comparison at the end.
    for (int i = 0; i < 128; ++i)
        pixels->getBuffer()[i] = uint8(i);
    node.setBitmap(pixels);
    const std::string record = recordOf(node);
    // name, data, path, no mask, alpha -1, then the slot.
    const size_t slot = 6 + 4 + 10 + 4 + 2;
    // The name takes 4 + 2 bytes and the path 4 + 6, each with its closing zero, so the slot
    // starts at 26 and the record has 175 bytes. Ten by two pixels at 32 bits need only 80 bytes;
    // the 128 stored are the whole buffer, row padding included.
    ASSERT_EQ(record.size(), slot + 4 + 16 + 1 + 128);
    EXPECT_EQ(record.substr(slot, 4), std::string("RBMP"));
    EXPECT_EQ(record.substr(slot + 4, 16), int32Bytes({10, 2, 32, 128}));
    // One zero byte stands between the four header numbers and the pixels, which therefore start
    // at slot + 21.
    EXPECT_EQ(record[slot + 20], 0);
    auto back = reread(record, FTagNode::kBitmap);
    ASSERT_TRUE(back);
    // The node hands out its bitmap through a more general type. The cast gives null if the reader
    // made another kind of bitmap.
    auto* restored = dynamic_cast<UDIBitmap*>(static_cast<FBitmapNode*>(back.get())->getBitmap());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(std::memcmp(restored->getBuffer(), pixels->getBuffer(), 128), 0);

    // Without a bitmap the slot is 0 and the node reads back without pixels.
    FBitmapNode empty("e", "e.png");
    auto emptyBack = reread(recordOf(empty), FTagNode::kBitmap);
    ASSERT_TRUE(emptyBack);
    EXPECT_EQ(static_cast<FBitmapNode*>(emptyBack.get())->getBitmap(), nullptr);
}

TEST(FSkinStream, TextCountsAtTheLimits) {
    // The count includes the closing zero, so 50000 stands for 49999 characters, and that is the
    // longest text accepted.
    struct Case {
        int32 count;
        bool reads;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{50000, true}, Case{50001, false},
                          Case{INT32_MAX, false}}) {
        std::string bytes = int32Bytes({c.count});
        // For 50001 the whole text is really there, so the refusal comes from the limit and not
        // from the stream running out. The negative and the huge count get no text at all.
        if (c.count > 0 && c.count <= 50001) bytes += std::string(size_t(c.count - 1), 'x') + '\0';
        bytes += int32Bytes({0});
        FMemoryStream stream(bytes.data(), int32(bytes.size()));
        FTagNode node;
        EXPECT_EQ(node.readStream(stream), c.reads) << c.count;
        if (c.reads && c.count > 1) {
            EXPECT_EQ(node.getName().length(), c.count - 1);
        }
    }
}

TEST(FSkinStream, TreeReaderRefusesBadFraming) {
    auto parsed = skintest::parse(kRichSkin);
    ASSERT_TRUE(parsed.description);
    FTagNode* templ = parsed.description->getRoot()->getTemplates()->getChild(0);
    const std::string good = treeBytes(*templ);
    std::unique_ptr<FTagNode> back(readTree(good));
    ASSERT_TRUE(back);
    EXPECT_EQ(skintest::outline(*back), skintest::outline(*templ));

    // Cut at every offset: never a node.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_EQ(readTree(good.substr(0, cut)), nullptr) << cut;

    // Name count, data count and child count, all zero: the rest of a node of type 0 after its
    // marker and type.
    const std::string leaf = int32Bytes({0, 0, 0});
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"wrong marker", int32Bytes({0x45444F4F, 0}) + leaf},
        {"fontresource", int32Bytes({kCompiledNodeTag, 16}) + leaf},
        {"brush", int32Bytes({kCompiledNodeTag, 24}) + leaf},
        {"pen", int32Bytes({kCompiledNodeTag, 25}) + leaf},
        {"past the table", int32Bytes({kCompiledNodeTag, 92}) + leaf},
        {"negative count", int32Bytes({kCompiledNodeTag, 0, 0, 0, -1})},
        {"failing child", int32Bytes({kCompiledNodeTag, 0, 0, 0, 2, kCompiledNodeTag, 0}) + leaf +
                              int32Bytes({kCompiledNodeTag, 16}) + leaf},
    };
    // A refusal anywhere refuses everything. In the last case the parent and its first child are
    // well formed, yet the bad second child makes the result null.
    for (const Case& c : cases)
        EXPECT_EQ(readTree(c.bytes), nullptr) << c.what;
    // The counterpart to the cases above: the same leaf with the right marker and type 0 is
    // accepted, so those refusals come from the one value changed in each.
    EXPECT_NE(std::unique_ptr<FTagNode>(readTree(int32Bytes({kCompiledNodeTag, 0}) + leaf)), nullptr);
}

TEST(FSkinStream, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string bytes;
    // The innermost node announces a child that is not there, so null is the right answer in any
    // case. What matters is that the call returns, since a reader recursing through all 100000
    // levels could overflow the stack.
    const int32 depth = 100000;
    for (int32 i = 0; i < depth; ++i)
        bytes += int32Bytes({kCompiledNodeTag, FTagNode::kView}) + recordOf(FViewNode()) + int32Bytes({1});
    EXPECT_EQ(readTree(bytes), nullptr);

    std::string shallow;
    // Nodes 0 to 48 announce one child each and node 49 none, which makes a complete chain of 50.
    // Any depth limit in the reader has to leave room for this.
    for (int32 i = 0; i < 50; ++i)
        shallow += int32Bytes({kCompiledNodeTag, 0, 0, 0, i + 1 < 50 ? 1 : 0});
    std::unique_ptr<FTagNode> node(readTree(shallow));
    EXPECT_NE(node, nullptr);
}

TEST(FSkinStream, AttributeListsStoreEachPairByName) {
    auto list = skintest::attributes({{"a", "1"}, {"b", "2"}});
    FMemoryStream stream;
    ASSERT_TRUE(FTagNode::writeAttributeList(*list, stream));
    std::string bytes = bytesOf(stream) + "";
    // The same list twice: the second pass replaces the values in place.
    CmArray read;
    // The list has to own its entries, since the reader creates them and nothing else here
    // releases them.
    read.setOwnership(CmContainer::kOwning);
    for (int pass = 0; pass < 2; ++pass) {
        // A new stream for each pass starts again at the first byte, while the list keeps its
        // entries from the pass before.
        FMemoryStream in(bytes.data(), int32(bytes.size()));
        ASSERT_TRUE(FTagNode::readAttributeList(read, in));
    }
    // Two and not four, because the second pass finds both names already present.
    EXPECT_EQ(read.getCount(), 2);
    EXPECT_STREQ(FTagNode::getAttribute(read, "b"), "2");
    // Dropping one byte leaves the last text shorter than its count says, so the read must fail
    // although the earlier texts are complete.
    const std::string cut = bytes.substr(0, bytes.size() - 1);
    std::string copy = cut;
    FMemoryStream short_(copy.data(), int32(copy.size()));
    CmArray partial;
    // Pairs read before the failure may already be in the list, and owning them lets it release
    // them.
    partial.setOwnership(CmContainer::kOwning);
    EXPECT_FALSE(FTagNode::readAttributeList(partial, short_));
}
