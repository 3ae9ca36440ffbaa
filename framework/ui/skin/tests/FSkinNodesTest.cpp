/*
 * Pins down how the skin node classes turn XML attributes into fields and fields back into
 * attributes. The table-driven tests send each row through one path: readNode() builds a node from
 * attribute texts, fields() prints its members, ownWritten() prints what it writes, and reread()
 * checks that a second node fed with that output ends up equal. Defaults for frames come from the
 * application scheme, which the SkinNodes fixture replaces and restores around a test. The
 * remaining tests cover new nodes that never read anything, malformed input, repeated reading, and
 * whole skins where parsing, resolving and translation act together.
 */
#include "framework/ui/skin/FViewNodes.h"

#include "SkinTestSupport.h"
#include "framework/attributes/FXmlParser.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKnob.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FSkinDump.h"
#include "framework/ui/skin/FTemplateNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace skintest;

namespace {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// The "0x" is part of the format text, so zero prints as "0x0", which is the form the tables use.
// The longest result, "0xFFFFFFFF" with its terminator, takes 11 of the 16 bytes.
std::string hex(uint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Joins the coordinates without a space. An unlimited coordinate has no special form here: a "*"
// in a skin shows up as 2147483647, the largest int32.
std::string point(const UPoint& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A null pointer gives "none", which is how the tables tell a missing colour or brush from a real
// one. Otherwise the text is the colour's own, a name such as "red" or a form such as "#123456".
std::string colour(const UColor* color) {
    if (!color) return "none";
    FTypes::String text;
    color->toString(text);
    return text.str();
}

// Prints character/virtual key/modifiers as numbers. The character goes through uint8 first, so a
// code above 127 cannot come out negative where char is signed. Command+Shift+E gives "69/149/5",
// and a key without a character, Command+F1, gives "0/40/4".
std::string key(const UKeyCode& code) {
    return std::to_string(int(uint8(code.character))) + "/" + std::to_string(code.virtualKey) + "/" +
           std::to_string(code.modifiers);
}

// The fields of the node classes, in declared order; "?" for a class this list does not know.
std::string fields(const FTagNode& node) {
    // Takes the address of one of the pointers below, stores the result of the dynamic_cast in it
    // and returns it, so a single if both tests the class and fills the typed pointer. The target
    // type is taken from the argument. A pointer below holds no value until it has been passed
    // through here.
    auto is = [&node](auto* out) { return (*out = dynamic_cast<std::remove_pointer_t<decltype(out)>>(&node)); };
    const FFrameNode* frame;
    const FRowColumnNode* rowCol;
    const FAlignViewNode* align;
    const FAlternateViewNode* alternative;
    const FSeparatorViewNode* separated;
    const FMultiPaneNode* pane;
    const FExpandViewNode* expand;
    const FFrameDecorNode* decor;
    const FLinkViewNode* link;
    const FScrollDisplayNode* scroll;
    const FExtensibleViewNode* extensible;
    const FHoverPadNode* hover;
    const FGraphicsViewNode* graphics;
    const FHelpButtonNode* help;
    const FSwitchNode* switchNode;
    const FCheckBoxNode* check;
    const FRadioGroupNode* radio;
    const FScrollBarNode* scrollBar;
    const FSliderNode* slider;
    const FKnobNode* knob;
    const FUpDownBoxNode* upDown;
    const FProgressBarNode* progress;
    const FOptionMenuNode* menu;
    const FBitmapTextDisplayNode* bitmapText;
    const FTextDisplayNode* text;
    const FLabelNode* label;
    const FTextViewNode* textView;
    const FTextEditorNode* editor;
    const FPathSelectorNode* selector;
    const FImageNode* image;
    const FBitmapScaleNode* scale;
    const FBitmapDisplayNode* display;
    const FListBoxNode* list;
    const FColumnListNode* columns;
    const FColumnNode* column;
    const FCustomViewNode* custom;
    const FCustomSettingsNode* settings;
    const FCustomItemNode* item;
    const FCustomGroupNode* group;
    const FAreaNode* area;
    // The part shared by the text display and the classes derived from it, which append their own
    // fields to it. The brush may be null, so its colour is only asked for when there is one.
    auto textFields = [](const FTextDisplayNode& t) {
        return "style=" + hex(t.style) + " just=" + hex(uint32(t.justification)) +
               " brush=" + colour(t.backgroundBrush ? &t.backgroundBrush->getColor() : nullptr) +
               " width=" + std::to_string(t.displayWidth) + " units=" + t.units.str();
    };
    // The first matching branch wins, and a dynamic_cast to a base class also succeeds for a
    // derived object. A branch for a derived class therefore has to stand before the branch for
    // its base, or the derived fields would silently vanish from the comparison.
    if (is(&frame))
        return "width=" + std::to_string(frame->width) + " height=" + std::to_string(frame->height) +
               " margin=" + std::to_string(frame->margin) + " spacing=" + std::to_string(frame->spacing) +
               " attach=" + hex(uint32(frame->attachment)) + " style=" + hex(uint32(frame->layoutStyle)) +
               " title=" + frame->title.str();
    if (is(&rowCol))
        return "style=" + hex(uint32(rowCol->layoutStyle)) + " margin=" + point(rowCol->margin) +
               " spacing=" + point(rowCol->spacing) + " cell=" + std::to_string(rowCol->cellSize) +
               " expression=" + rowCol->spacingExpression.str();
    if (is(&align)) return "alignment=" + hex(uint32(align->alignment));
    if (is(&alternative)) return "style=" + hex(uint32(alternative->style));
    if (is(&separated))
        return "style=" + hex(uint32(separated->style)) + " min=" + std::to_string(separated->minTopLeftSize) + "," +
               std::to_string(separated->minBottomRightSize) + " handle=" + separated->handleBitmap.str();
    if (is(&pane)) return "style=" + hex(uint32(pane->style)) + " tab=" + std::to_string(pane->tabWidth);
    if (is(&expand))
        return "style=" + hex(uint32(expand->style)) + " template=" + expand->expandTemplate.str() +
               " id=" + expand->id.str();
    if (is(&decor))
        return "kind=" + std::to_string(decor->kind) +
               " brush=" + colour(decor->backgroundBrush ? &decor->backgroundBrush->getColor() : nullptr);
    if (is(&link)) return std::string("href=") + link->href.str();
    if (is(&scroll))
        return std::string("font=") + scroll->bitmapFont.str() + " step=" + std::to_string(scroll->step) +
               " distance=" + std::to_string(scroll->distance) + " mode=" + scroll->modeValue.str() +
               " rate=" + std::to_string(scroll->rate);
    if (is(&extensible))
        return "style=" + hex(uint32(extensible->style)) + " base=" + extensible->base.str() +
               " extension=" + extensible->extension.str();
    if (is(&hover)) return "style=" + hex(uint32(hover->style));
    if (is(&graphics)) return std::string("script=") + graphics->script.str();
    if (is(&help)) return std::string("locator=") + help->locator.str();
    if (is(&switchNode)) {
        std::string out = "style=" + hex(uint32(switchNode->style)) +
                          " just=" + hex(uint32(switchNode->justification)) + " bitmap=" + switchNode->bitmap.str() +
                          " icon=" + switchNode->icon.str() + " blink=" + switchNode->blink.str() +
                          " offset=" + point(switchNode->textOffset) + " events=";
        // The separator follows every event, empty ones too, so the position of a text shows which
        // event it belongs to. With only the third and sixth of six set, the result is
        // ";;down();;;fade;".
        for (const FString& event : switchNode->events)
            out += std::string(event.str()) + ";";
        return out;
    }
    if (is(&check)) return "style=" + hex(uint32(check->style)) + " bitmap=" + check->bitmap.str();
    if (is(&radio))
        return "align=" + std::to_string(radio->alignment) + " style=" + hex(uint32(radio->style)) +
               " spacing=" + std::to_string(radio->spacing) + " bitmaps=" + radio->bitmaps.str();
    // Printed as a plain decimal because a scroll bar's style is one choice, 0 or 1 in the tables,
    // and not a set of bits.
    if (is(&scrollBar)) return "style=" + std::to_string(scrollBar->style) + " bitmaps=" + scrollBar->bitmaps.str();
    if (is(&slider))
        return "style=" + hex(uint32(slider->style)) + " bitmap=" + slider->bitmap.str() +
               " handle=" + slider->handle.str() + " background=" + slider->background.str() +
               " offset=" + point(slider->offset) + " strip=" + colour(&slider->stripColor);
    if (is(&knob))
        return "style=" + hex(uint32(knob->style)) + " handle=" + knob->handle.str() +
               " background=" + knob->background.str() + " bitmap=" + knob->bitmap.str() +
               " offset=" + point(knob->offset);
    if (is(&upDown)) return "style=" + hex(uint32(upDown->style));
    if (is(&progress)) return "style=" + hex(uint32(progress->style));
    // The option menu and the bitmap text are text displays as well, since both are handed to
    // textFields(). They have to be tried before the plain text branch, which would accept them
    // and leave out the popup rectangle or the font name.
    if (is(&menu))
        return textFields(*menu) + " popup=" + std::to_string(menu->popupRect.left) + "," +
               std::to_string(menu->popupRect.top) + "," + std::to_string(menu->popupRect.right) + "," +
               std::to_string(menu->popupRect.bottom);
    if (is(&bitmapText)) return textFields(*bitmapText) + " font=" + bitmapText->bitmapFontName.str();
    if (is(&text)) return textFields(*text);
    if (is(&label)) return "just=" + hex(uint32(label->justification)) + " style=" + hex(label->style);
    if (is(&textView)) return "just=" + hex(uint32(textView->justification));
    if (is(&editor)) return "style=" + hex(editor->style) + " color=" + colour(editor->backgroundColor);
    if (is(&selector)) return "style=" + hex(selector->style) + " color=" + colour(selector->backgroundColor);
    if (is(&image)) return std::string("bitmap=") + image->bitmap.str() + " style=" + hex(uint32(image->style));
    if (is(&scale))
        return std::string("maximum=") + scale->maximum.str() + " style=" + hex(uint32(scale->style)) +
               " bitmap=" + scale->bitmap.str() + " background=" + scale->background.str() +
               " offset=" + point(scale->offset) + " segment=" + std::to_string(scale->segmentSize);
    if (is(&display)) return std::string("bitmap=") + display->bitmap.str();
    if (is(&list)) return "style=" + hex(list->style);
    if (is(&columns)) return "style=" + hex(columns->style);
    if (is(&column))
        return std::string("data=") + column->getData().str() + " title=" + column->title.str() +
               " width=" + std::to_string(column->width) + "," + std::to_string(column->minWidth) +
               " style=" + hex(column->style) + " just=" + hex(uint32(column->justification));
    if (is(&custom))
        return "margins=" + point(custom->margins) + " spacing=" + point(custom->spacing) +
               " expression=" + custom->spacingExpression.str();
    if (is(&settings))
        return "style=" + hex(settings->style) + " title=" + settings->title.str() +
               " category=" + settings->category.str();
    if (is(&item))
        return std::string("title=") + item->title.str() + " alternative=" + item->alternative.str() +
               " group=" + item->group.str() + " style=" + hex(item->style) + " condition=" + item->condition.str() +
               " command=" + item->command.str() + " key=" + key(item->shortcut);
    if (is(&group))
        return std::string("parent=") + group->parentName.str() + " style=" + hex(group->style) +
               " attach=" + hex(group->attachment);
    if (is(&area))
        return std::string("bitmap=") + area->bitmap.str() + " offset=" + point(area->offset) +
               " attach=" + hex(uint32(area->attachment));
    // A row for a node class without a branch above fails with "?" instead of passing unnoticed. A
    // new node class needs its branch before it can be listed in a table.
    return "?";
}

// What the node writes; for view nodes without the common view attributes.
std::string ownWritten(const FTagNode& node) {
    // The attributes are joined in the order in which the node wrote them, so the expected texts
    // fix the order as well as the values.
    CmArray list;
    // The list owns the attributes the node adds to it and deletes them when it goes out of scope.
    list.setOwnership(CmContainer::kOwning);
    node.writeAttributes(list);
    std::string out;
    for (int32 i = 0; i < list.getCount(); ++i) {
        const std::string name = FTagNode::getAttributeName(list, i);
        // The filter applies to view nodes only. Frames, columns, custom items and shape areas are
        // not views, which is why their expected texts still begin with "name= data=" and show a
        // title. A view's own attribute that used one of these names would be hidden here too.
        if (node.isKindOfType(FTagNode::kView) &&
            (name == "name" || name == "data" || name == "size" || name == "attach" || name == "title" ||
             name == "tip" || name == "cursor" || name == "focus"))
            continue;
        out += (out.empty() ? "" : " ") + name + "=" + FTagNode::getAttributeValue(list, i);
    }
    return out;
}

// The node read again from what it writes.
std::unique_ptr<FTagNode> reread(const FTagNode& node) {
    CmArray list;
    list.setOwnership(CmContainer::kOwning);
    node.writeAttributes(list);
    // newInstance() gives a node of the same class with default values, not a copy. Whatever the
    // second node holds after reading has therefore come from the written attributes or from the
    // defaults, and a value the writer leaves out shows up as a difference.
    std::unique_ptr<FTagNode> again(node.newInstance());
    again->readAttributes(list);
    return again;
}

// One table line: what to build, what it must hold, and what it must write. The texts are bare
// pointers, and several rows take them from temporary strings with c_str(). Those temporaries live
// until the end of the full expression, which covers the call to check(), so a Row must not be
// stored beyond that call.
struct Row {
    int32 type;
    Pairs attributes;
    const char* fields;
    const char* written;
    // The fields read back from what is written, when they differ.
    const char* rereadFields = nullptr;
};

// A window scheme whose margin metric is 7, for the frame family's defaults.
class SkinNodes : public testing::Test {
protected:
    // The reference taken here keeps the former scheme alive while another one is installed. There
    // may be no former scheme, hence the test. The metric is set before the scheme is installed,
    // and both happen before a test body reads its first frame.
    SkinNodes() : before(UScheme::getApplicationScheme()) {
        if (before) before->addRef();
        window->setMetric(0, 7);
        UScheme::setApplicationScheme(window);
    }
    // The former scheme is put back first, so that window is no longer the application's scheme
    // when the fixture drops its reference to it.
    ~SkinNodes() override {
        UScheme::setApplicationScheme(before);
        releaseObject(before);
        window->release();
    }
    // Makes three comparisons for a row: the fields after reading, the text written, and the
    // fields after reading that text again. The third catches a writer and a reader that disagree
    // even when each looks right alone. All use EXPECT, so one bad row does not hide the rows
    // after it.
    static void check(std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            auto node = readNode(row.type, row.attributes);
            const std::string tag = FTagNode::getTagName(row.type);
            EXPECT_EQ(fields(*node), row.fields) << tag;
            EXPECT_EQ(ownWritten(*node), row.written) << tag << " " << row.fields;
            // The round trip normally has to give back the same fields. A row sets rereadFields
            // only where something is lost on the way, such as a spacing expression, which is not
            // written out.
            EXPECT_EQ(fields(*reread(*node)), row.rereadFields ? row.rereadFields : row.fields)
                << tag << " read back from " << row.written;
        }
    }

    // The application scheme found at the start; the fixture holds a reference to it, and it may
    // be null.
    UScheme* before;
    // Created with the fixture and released in its destructor. It is declared with an initializer,
    // so it exists before the constructor body uses it.
    UScheme* window = new UScheme;
};

} // namespace

// Frames take a missing margin or spacing from the scheme, so 7 appears. An attribute that is
// present but not a number is a different case: spacing="wide" leaves the new node's 0. Trailing
// text after digits is ignored, so "120px" gives 120. Attach words add up as bits, left 0x100 and
// bottom 0x800 making 0x900, with "all" as 0xF00. Words that mean nothing to the node, such as
// "vertical" on a row, leave no bit behind. Names are written in the class's own order, not in the
// order read.
TEST_F(SkinNodes, LayoutAndContainerNodes) {
    // The four spacing numbers of a rowcol are margin x, margin y, spacing x and spacing y, and
    // "*" stands for 2147483647. The vertical style takes the cell size from rowheight (20), the
    // other from colwidth (30). A text with "def." stays as an expression with all four numbers at
    // 0, and since the expression is not written, the reread node has none. An align without a
    // known word falls back to 0x3, centred both ways. A multipane's "tabsTop hideFrame" is
    // written as an empty style and reads back as 0x0.
    check({
        {FTagNode::kRow,
         {{"style", "vertical equalsize"}},
         "width=0 height=0 margin=7 spacing=7 attach=0x0 style=0x100 title=",
         "name= data= width=0 height=0 margin=7 spacing=7 attach= style=equalsize title="},
        {FTagNode::kFrame,
         {{"name", "f"},
          {"width", "120px"},
          {"margin", "3"},
          {"spacing", "wide"},
          {"attach", "left bottom"},
          {"style", "clip table clipfirst horizontal"},
          {"title", "T"}},
         "width=120 height=0 margin=3 spacing=0 attach=0x900 style=0x460 title=T",
         "name=f data= width=120 height=0 margin=3 spacing=0 attach=left|bottom style=clip|clipfirst|table title=T"},
        {FTagNode::kCol,
         {{"attach", "all"}},
         "width=0 height=0 margin=7 spacing=7 attach=0xF00 style=0x0 title=",
         "name= data= width=0 height=0 margin=7 spacing=7 attach=all style= title="},
        {FTagNode::kRowCol,
         {{"style", "vertical"}, {"spacing", "4,4,2,2"}, {"rowheight", "20"}, {"colwidth", "30"}},
         "style=0x2 margin=4,4 spacing=2,2 cell=20 expression=",
         "style=vertical spacing=4,4,2,2 rowheight=20"},
        {FTagNode::kRowCol,
         {{"style", "noautosize"}, {"rowheight", "20"}, {"colwidth", "30"}},
         "style=0x8 margin=0,0 spacing=0,0 cell=30 expression=",
         "style=noautosize spacing=0,0,0,0 colwidth=30"},
        {FTagNode::kRowCol,
         {},
         "style=0x0 margin=0,0 spacing=0,0 cell=-1 expression=",
         "style= spacing=0,0,0,0 colwidth=-1"},
        {FTagNode::kRack,
         {{"spacing", "5,*,*,0"}},
         "style=0x0 margin=5,2147483647 spacing=2147483647,0 cell=-1 expression=",
         "style= spacing=5,2147483647,2147483647,0 colwidth=-1"},
        {FTagNode::kRowCol,
         {{"spacing", "def.gap,2,3,4"}},
         "style=0x0 margin=0,0 spacing=0,0 cell=-1 expression=def.gap,2,3,4",
         "style= spacing=0,0,0,0 colwidth=-1",
         "style=0x0 margin=0,0 spacing=0,0 cell=-1 expression="},
        {FTagNode::kAlign, {}, "alignment=0x3", "style=hcenter|vcenter"},
        {FTagNode::kAlign, {{"style", "middle"}}, "alignment=0x3", "style=hcenter|vcenter"},
        {FTagNode::kAlign, {{"style", "bottom right vadjust"}}, "alignment=0x2C", "style=right|bottom|vadjust"},
        {FTagNode::kAlternative,
         {{"style", "alwaysActive resizeToChild"}},
         "style=0x5",
         "style=resizeToChild|alwaysActive"},
        {FTagNode::kSeparated,
         {{"style", "horizontal"}},
         "style=0x0 min=35,35 handle=",
         "style= bitmap= min-topleft=35 min-bottomright=35"},
        {FTagNode::kSeparated,
         {{"style", "no-touch vertical tl-max multiple"},
          {"bitmap", "grip"},
          {"min-topleft", "10"},
          {"min-bottomright", "big"}},
         "style=0x483 min=10,35 handle=grip",
         "style=vertical|tl-max|multiple|no-touch bitmap=grip min-topleft=10 min-bottomright=35"},
        {FTagNode::kMultiPane,
         {{"style", "tabsTop hideFrame"}},
         "style=0x9 tab=-1",
         "style= tabwidth=-1",
         "style=0x0 tab=-1"},
        {FTagNode::kMultiPane, {}, "style=0x0 tab=-1", "style= tabwidth=-1"},
        {FTagNode::kMultiPane,
         {{"style", "hideTabs"}, {"tabwidth", "80"}},
         "style=0x4 tab=80",
         "style=hideTabs tabwidth=80"},
        {FTagNode::kExpandable,
         {{"style", "title-expand"}, {"expandtemplate", "More"}, {"id", "x1"}},
         "style=0x11 template=More id=x1",
         "style=title|title-expand expandtemplate=More id=x1"},
        {FTagNode::kDecor, {{"style", "groupframe dialogframe"}}, "kind=2 brush=none", "style=dialogframe bgcolor="},
        {FTagNode::kDecor,
         {{"style", "framerect"}, {"bgcolor", "red"}},
         "kind=-2 brush=red",
         "style=framerect bgcolor=red"},
        {FTagNode::kDecor,
         {{"style", "plain"}, {"bgcolor", "#123456"}},
         "kind=0 brush=#123456",
         "style=workarea bgcolor=#123456"},
        {FTagNode::kDecor,
         {{"style", "toptab-inactive"}, {"bgcolor", "nocolour"}},
         "kind=14 brush=none",
         "style=toptab-inactive bgcolor="},
    });
}

// A scroll display shows the difference between missing and unreadable numbers. Step stays at 1 in
// both cases, "fast" being no number, while a missing rate becomes 0. A leading "#" marks a
// hexadecimal number, so "#64" is 100. For extensible views the known style words add up and the
// others are passed over: "right top separator" gives 0x41 and is written as right|separator.
TEST_F(SkinNodes, LinkScrollDisplayExtensibleHoverPadAndGraphicsNodes) {
    check({
        {FTagNode::kLink, {{"href", "help/index.html"}}, "href=help/index.html", "href=help/index.html"},
        {FTagNode::kScrollDisplay,
         {},
         "font= step=1 distance=0 mode= rate=0",
         "bitmapfont= step=1 distance=0 modeval= rate=0"},
        {FTagNode::kScrollDisplay,
         {{"bitmapfont", "digits"}, {"step", "fast"}, {"distance", "-5"}, {"modeval", "scrollmode"}, {"rate", "#64"}},
         "font=digits step=1 distance=-5 mode=scrollmode rate=100",
         "bitmapfont=digits step=1 distance=-5 modeval=scrollmode rate=100"},
        {FTagNode::kExtensible,
         {{"style", "right top separator"}, {"base", "B"}, {"extension", "E"}},
         "style=0x41 base=B extension=E",
         "style=right|separator base=B extension=E"},
        {FTagNode::kExtensible,
         {{"style", "separator"}},
         "style=0x1 base= extension=",
         "style=separator base= extension="},
        {FTagNode::kExtensible,
         {{"style", "full-sep inv bottom resize"}},
         "style=0x96 base= extension=",
         "style=bottom|inv|resize|full-sep base= extension="},
        {FTagNode::kHoverPad, {{"style", "modified hesitate"}}, "style=0x3", "style=hesitate|modified"},
        {FTagNode::kHoverPad, {}, "style=0x0", "style="},
        {FTagNode::kGraphics, {{"script", "draw"}}, "script=draw", "script=draw"},
    });
    // These tags are taken through a complete skin text as well as through readNode(). The dump
    // has to contain the type number followed by the tag name, which ties the numeric node type to
    // the tag the parser recognises.
    for (int32 type : {FTagNode::kHoverPad, FTagNode::kSizeHandle}) {
        const std::string tag = FTagNode::getTagName(type);
        const std::string skin = "<template name=\"T\"><" + tag + "/></template>";
        std::string dump;
        // ASSERT is used because the dump text is only meaningful once this has succeeded. The
        // length is passed along with the pointer, so it has to be the size of the same string.
        ASSERT_TRUE(FSkinDump::dumpText(skin.c_str(), int32(skin.size()), dump));
        EXPECT_NE(dump.find(std::to_string(type) + " " + tag + " "), std::string::npos) << dump;
    }
}

TEST_F(SkinNodes, ButtonSwitchAndCheckBoxNodes) {
    // Six separators for the six switch events, none of which has a text.
    const char* noEvents = " events=;;;;;;";
    // Builds the expected fields of a switch that sets nothing but style, justification and
    // offset. It captures by reference, so noEvents has to stay in scope as long as it is called.
    auto switchFields = [&](const char* style, const char* just = "0x0", const char* offset = "0,0") {
        return std::string("style=") + style + " just=" + just + " bitmap= icon= blink= offset=" + offset + noEvents;
    };
    // What a switch without any other attribute writes after its style and justification. It
    // starts with a space so that it can be appended directly to "just=".
    const std::string quiet = " bitmap= icon= blink= onMouseover= onMouseout= onMousedown= onMouseup= onSwitchon= "
                              "onSwitchoff= offset=0,0";
    // The style mode with the value 0 is written as "push", so an empty style comes back as a
    // word. "rollover" adds 0x400 to the mode and leaves the mode at push. "clickthrough" and
    // "edit" share the bit 0x2000, and setting either writes both names. In "onoffice onoff" the
    // first "onoff" is only part of a longer word, and the result stays at 0x0 although the whole
    // word follows.
    const std::string rows[][3] = {
        // style text, fields, written style
        {"", switchFields("0x0"), "style=push just="},
        {"rollover", switchFields("0x400"), "style=push|rollover just="},
        {"on", switchFields("0x2"), "style=on just="},
        {"onoff", switchFields("0x1"), "style=onoff just="},
        {"commandmenu", switchFields("0x5"), "style=commandmenu just="},
        {"multiple push", switchFields("0x0"), "style=push just="},
        {"onoffice onoff", switchFields("0x0"), "style=push just="},
        {"button immediate clickthrough", switchFields("0x2103"), "style=button|immediate|clickthrough|edit just="},
        {"notify scheme action edit", switchFields("0x1A008"), "style=notify|clickthrough|scheme|action|edit just="},
    };
    for (const auto& row : rows) {
        // The strings belong to the table, which outlives the loop, so the pointer handed over
        // here stays valid while the node is read.
        auto node = readNode(FTagNode::kSwitch, {{"style", row[0].c_str()}});
        EXPECT_EQ(fields(*node), row[1]) << row[0];
        EXPECT_EQ(ownWritten(*node), row[2] + quiet) << row[0];
        EXPECT_EQ(fields(*reread(*node)), row[1]) << row[0];
    }
    // A switch without a style attribute is onoff (0x1), whereas the empty style in the table
    // above is push (0x0). An offset needs both numbers: "5" is ignored and leaves 0,0, "5,7" is
    // taken. Centred justification is 0x0 and is written as an empty text here. A radio group's
    // alignment is a single choice, so "horiz vert" ends as 1 and is written as "vert", and an
    // unknown word gives 0 with nothing written.
    check({
        {FTagNode::kSwitch,
         {},
         "style=0x1 just=0x0 bitmap= icon= blink= offset=0,0 events=;;;;;;",
         ("style=onoff just=" + quiet).c_str()},
        {FTagNode::kSwitch,
         {{"just", "center"},
          {"offset", "5"},
          {"bitmap", "b"},
          {"icon", "i"},
          {"blink", "flash"},
          {"onMousedown", "down()"},
          {"onSwitchoff", "fade"}},
         "style=0x1 just=0x0 bitmap=b icon=i blink=flash offset=0,0 events=;;down();;;fade;",
         "style=onoff just= bitmap=b icon=i blink=flash onMouseover= onMouseout= onMousedown=down() onMouseup= "
         "onSwitchon= onSwitchoff=fade offset=0,0"},
        {FTagNode::kSwitch,
         {{"just", "top left"}, {"offset", "5,7"}},
         "style=0x1 just=0x11 bitmap= icon= blink= offset=5,7 events=;;;;;;",
         "style=onoff just=left|top bitmap= icon= blink= onMouseover= onMouseout= onMousedown= onMouseup= onSwitchon= "
         "onSwitchoff= offset=5,7"},
        {FTagNode::kHelpButton, {{"locator", "help:page"}}, "locator=help:page", "locator=help:page"},
        {FTagNode::kCheckBox,
         {{"style", "radio cross"}, {"bitmap", "box"}},
         "style=0x3 bitmap=box",
         "style=cross|radio bitmap=box"},
        {FTagNode::kCheckBox, {{"style", "radio"}}, "style=0x2 bitmap=", "style=radio bitmap="},
        {FTagNode::kCheckBox, {{"style", "push usefont"}}, "style=0xC bitmap=", "style=usefont|push bitmap="},
        {FTagNode::kRadioGroup,
         {{"align", "horiz vert"}, {"spacing", "4"}, {"bitmaps", "set"}},
         "align=1 style=0x0 spacing=4 bitmaps=set",
         "align=vert style= bitmaps=set spacing=4"},
        {FTagNode::kRadioGroup,
         {{"align", "diagonal"}, {"style", "respectValue"}},
         "align=0 style=0x1 spacing=0 bitmaps=",
         "align= style=respectValue bitmaps= spacing=0"},
    });
}

// Some slider words stand for several bits at once, and the writer lists every name whose bits are
// set. "vertical-small" is 0x3 and is written as vertical|vertical-small, "split-centered" is
// 0xC00000 and is written with "split" in front. Reading the longer list again gives the same
// bits, so the round trip holds although the text has grown.
TEST_F(SkinNodes, SliderKnobScrollBarUpDownAndProgressNodes) {
    // A knob with a bitmap ignores handle, background and offset: the row that gives all four
    // keeps only "strip" and an offset of 0,0. Without a bitmap the other three are read. A scroll
    // bar's style is a choice, and an unknown word gives 0, written as "horizontal". For the
    // slider an offset with one number and a colour that cannot be read both leave the default,
    // 0,0 and black.
    check({
        {FTagNode::kSlider,
         {{"style", "vertical-small"}},
         "style=0x3 bitmap= handle= background= offset=0,0 strip=black",
         "style=vertical|vertical-small handle= background= offset=0,0 stripcolor=black bitmap="},
        {FTagNode::kSlider,
         {{"style", "horizontal-small-reversed"}},
         "style=0x38 bitmap= handle= background= offset=0,0 strip=black",
         "style=horizontal|horizontal-small|horizontal-small-reversed|horizontalsmallreverse handle= background= "
         "offset=0,0 stripcolor=black bitmap="},
        {FTagNode::kSlider,
         {{"style", "lightstriplinearmax"}},
         "style=0x10000 bitmap= handle= background= offset=0,0 strip=black",
         "style=lightstriplinearmax handle= background= offset=0,0 stripcolor=black bitmap="},
        {FTagNode::kSlider,
         {{"style", "split-centered"}},
         "style=0xC00000 bitmap= handle= background= offset=0,0 strip=black",
         "style=split|split-centered handle= background= offset=0,0 stripcolor=black bitmap="},
        {FTagNode::kSlider,
         {},
         "style=0x0 bitmap= handle= background= offset=0,0 strip=black",
         "style= handle= background= offset=0,0 stripcolor=black bitmap="},
        {FTagNode::kSlider,
         {{"style", "vertical jump"},
          {"bitmap", "ribbon"},
          {"handle", "h"},
          {"background", "bg"},
          {"offset", "2,3"},
          {"stripcolor", "#102030"}},
         "style=0x81 bitmap=ribbon handle=h background=bg offset=2,3 strip=#102030",
         "style=vertical|jump handle=h background=bg offset=2,3 stripcolor=#102030 bitmap=ribbon"},
        {FTagNode::kSlider,
         {{"offset", "9"}, {"stripcolor", "nocolour"}},
         "style=0x0 bitmap= handle= background= offset=0,0 strip=black",
         "style= handle= background= offset=0,0 stripcolor=black bitmap="},
        {FTagNode::kKnob,
         {{"bitmap", "strip"}, {"handle", "h"}, {"background", "b"}, {"offset", "1,2"}},
         "style=0x0 handle= background= bitmap=strip offset=0,0",
         "bitmap=strip handle= background= offset=0,0 style="},
        {FTagNode::kKnob,
         {{"handle", "h"}, {"background", "b"}, {"offset", "3,4"}, {"style", "showvalue popup-slider"}},
         "style=0x2200 handle=h background=b bitmap= offset=3,4",
         "bitmap= handle=h background=b offset=3,4 style=popup-slider|showvalue"},
        {FTagNode::kScrollBar,
         {{"style", "vertical horizontal"}, {"bitmaps", "bars"}},
         "style=0 bitmaps=bars",
         "style=horizontal bitmaps=bars"},
        {FTagNode::kScrollBar, {{"style", "vertical"}}, "style=1 bitmaps=", "style=vertical bitmaps="},
        {FTagNode::kScrollBar, {{"style", "diagonal"}}, "style=0 bitmaps=", "style=horizontal bitmaps="},
        {FTagNode::kUpDownBox, {{"style", "repeat|up|down"}}, "style=0x8C", "style=up|down|repeat"},
        {FTagNode::kProgressBar, {{"style", "nodigits border"}}, "style=0x3", "style=border|nodigits"},
    });
}

// Reading a knob has an effect outside the node: a knobmode attribute changes UKnob::knobMode,
// which belongs to the class and not to one knob. The order in which knobs are read therefore
// matters, since the last one that names a mode sets it for all.
TEST_F(SkinNodes, KnobsSetTheApplicationsKnobModeWhileTheyAreRead) {
    // The mode is shared by the whole program, so it is saved here and restored at the end. The
    // checks in between are EXPECTs, which do not leave the function early and so cannot skip the
    // restore.
    const int16 saved = UKnob::knobMode.load();
    // The value before each read differs from the one expected after it, so a read that does
    // nothing would be noticed. An unknown or empty mode sets 0. The last row has no attribute at
    // all and has to leave the 2 alone.
    const struct {
        const char* mode;
        int16 before, after;
    } rows[] = {
        {"linear", 0, 2}, {"relativ-circular", 2, 1}, {"circular", 2, 0}, {"spiral", 2, 0}, {"", 1, 0}, {nullptr, 2, 2},
    };
    for (const auto& row : rows) {
        UKnob::knobMode = row.before;
        // A null mode means reading without the attribute, which is not the same as an empty text:
        // "" turns 1 into 0, a missing attribute changes nothing.
        auto knob = row.mode ? readNode(FTagNode::kKnob, {{"knobmode", row.mode}}) : readNode(FTagNode::kKnob, {});
        EXPECT_EQ(UKnob::knobMode.load(), row.after) << (row.mode ? row.mode : "(none)");
        // The mode is not a field of the node, so it must not turn up among the written
        // attributes.
        EXPECT_EQ(ownWritten(*knob).find("knobmode"), std::string::npos);
    }
    UKnob::knobMode = saved;
}

// Popping down is the default for a menu read from XML, and "nopopdown" switches it off. If both
// words occur, the first one decides: "popdown nopopdown" keeps 0x10000, the reverse order gives
// 0x0. The toggle, a plain text display here, gets no such default. A menu's missing justification
// is 0x1 and is written as an empty text, while 0x0 is written as "center".
TEST_F(SkinNodes, OptionMenusAndToggles) {
    // The written attributes after the style, for a menu that sets nothing else.
    const char* text = "just= bgcolor= displaywidth=-1 units= popup-size=0,0,0,0";
    // popup-size is left, top, width and height, while the field keeps right and bottom. Sums stop
    // at the limits of int32 and do not wrap: 10 + 2147483647 stays 2147483647, and the width
    // written is then 2147483637, which leads to the same rectangle again. With left at -5 the sum
    // fits and gives 2147483642, while -6 - 2147483648 is held at -2147483648 and written as the
    // height -2147483642. Fewer than four numbers leave the rectangle empty.
    check({
        {FTagNode::kOptionMenu,
         {},
         "style=0x10000 just=0x1 brush=none width=-1 units= popup=0,0,0,0",
         (std::string("style=popdown ") + text).c_str()},
        {FTagNode::kOptionMenu,
         {{"style", "nopopdown"}},
         "style=0x0 just=0x1 brush=none width=-1 units= popup=0,0,0,0",
         (std::string("style=nopopdown ") + text).c_str()},
        {FTagNode::kOptionMenu,
         {{"style", "popdown nopopdown"}},
         "style=0x10000 just=0x1 brush=none width=-1 units= popup=0,0,0,0",
         (std::string("style=popdown ") + text).c_str()},
        {FTagNode::kOptionMenu,
         {{"style", "nopopdown popdown"}},
         "style=0x0 just=0x1 brush=none width=-1 units= popup=0,0,0,0",
         (std::string("style=nopopdown ") + text).c_str()},
        {FTagNode::kOptionMenu,
         {{"style", "border"}},
         "style=0x10001 just=0x1 brush=none width=-1 units= popup=0,0,0,0",
         (std::string("style=border|popdown ") + text).c_str()},
        {FTagNode::kOptionMenu,
         {{"style", "transparent hidefirst"}, {"just", "center"}},
         "style=0x810200 just=0x0 brush=none width=-1 units= popup=0,0,0,0",
         "style=transparent|transparent|popdown|hidefirst just=center bgcolor= displaywidth=-1 units= "
         "popup-size=0,0,0,0"},
        {FTagNode::kOptionMenu,
         {{"popup-size", "10,20,*,100"}},
         "style=0x10000 just=0x1 brush=none width=-1 units= popup=10,20,2147483647,120",
         "style=popdown just= bgcolor= displaywidth=-1 units= popup-size=10,20,2147483637,100"},
        {FTagNode::kOptionMenu,
         {{"popup-size", "0,0,*,*"}},
         "style=0x10000 just=0x1 brush=none width=-1 units= popup=0,0,2147483647,2147483647",
         "style=popdown just= bgcolor= displaywidth=-1 units= popup-size=0,0,2147483647,2147483647"},
        {FTagNode::kOptionMenu,
         {{"popup-size", "*,*,*,*"}},
         "style=0x10000 just=0x1 brush=none width=-1 units= popup=2147483647,2147483647,2147483647,2147483647",
         "style=popdown just= bgcolor= displaywidth=-1 units= popup-size=2147483647,2147483647,0,0"},
        {FTagNode::kOptionMenu,
         {{"popup-size", "-5,-6,*,-2147483648"}},
         "style=0x10000 just=0x1 brush=none width=-1 units= popup=-5,-6,2147483642,-2147483648",
         "style=popdown just= bgcolor= displaywidth=-1 units= popup-size=-5,-6,2147483647,-2147483642"},
        {FTagNode::kOptionMenu,
         {{"popup-size", "1,2,3"}},
         "style=0x10000 just=0x1 brush=none width=-1 units= popup=0,0,0,0",
         (std::string("style=popdown ") + text).c_str()},
        {FTagNode::kOptionToggle,
         {},
         "style=0x0 just=0x0 brush=none width=-1 units=",
         "style= just= bgcolor= displaywidth=-1 units="},
    });
}

// A horizontal bitmap scale has no bit of its own, so it is 0x0 and is written as an empty style.
// The segment size stays at 1 when it is missing or unreadable, as with "many". Negative offsets
// are kept.
TEST_F(SkinNodes, ImageNodes) {
    check({
        {FTagNode::kImage,
         {{"bitmap", "b"}, {"style", "keepaspect scale"}},
         "bitmap=b style=0x101",
         "bitmap=b style=scale|keepaspect"},
        {FTagNode::kBitmapScale,
         {{"style", "horizontal"}, {"bitmap", "on"}, {"background", "off"}},
         "maximum= style=0x0 bitmap=on background=off offset=0,0 segment=1",
         "maximum= style= bitmap=on segmentsize=1 background=off offset=0,0"},
        {FTagNode::kBitmapScale,
         {{"maximum", "peak"}, {"style", "manipulate vertical"}, {"segmentsize", "4"}, {"offset", "1,-1"}},
         "maximum=peak style=0x3 bitmap= background= offset=1,-1 segment=4",
         "maximum=peak style=vertical|manipulate bitmap= segmentsize=4 background= offset=1,-1"},
        {FTagNode::kBitmapScale,
         {{"segmentsize", "many"}},
         "maximum= style=0x0 bitmap= background= offset=0,0 segment=1",
         "maximum= style= bitmap= segmentsize=1 background= offset=0,0"},
        {FTagNode::kBitmapDisplay, {{"bitmap", "frames"}}, "bitmap=frames", "bitmap=frames"},
    });
}

// Style words may be separated by a bar, a space or a comma with a space, and their order makes no
// difference to the bits: "border|no-title" and "no-title, border" both give 0x3. A known word
// inside a longer one does not count, so "borderline" sets nothing.
TEST_F(SkinNodes, TextNodes) {
    // Builds the expected fields of a text display without units; the defaults describe one that
    // has read no attributes.
    auto plain = [](const char* style, const char* just = "0x0", const char* brush = "none", const char* width = "-1") {
        return std::string("style=") + style + " just=" + just + " brush=" + brush + " width=" + width + " units=";
    };
    // Named strings keep the texts alive while the rows below point into them.
    const std::string t1 = plain("0x3"), t2 = plain("0x0"), t3 = plain("0x40"), t4 = plain("0x60"),
                      t5 = plain("0x0", "0x11"), t6 = plain("0x8001"), t7 = plain("0x10000"), t8 = plain("0x50001"),
                      t9 = plain("0x0", "0x0", "none", "120"), t10 = plain("0x0", "0x0", "blue");
    // "ledmixmap|led" gives only 0x40, because the first "led" is the start of the longer word,
    // while "led|ledmixmap" gives 0x60. Style bits have a meaning only within a class: 0x10000 is
    // "always-notify" for an edit field and "popdown" for an option menu. Labels and text views
    // start at justification 0x1, which is written as an empty text and also stays when the word
    // is unknown. Right and bottom are 0x2 and 0x20, together 0x22.
    check({
        {FTagNode::kText,
         {{"style", "border|no-title"}},
         t1.c_str(),
         "style=border|no-title just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kText,
         {{"style", "no-title, border"}},
         t1.c_str(),
         "style=border|no-title just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kText,
         {{"style", "borderline"}, {"just", "Center"}},
         t2.c_str(),
         "style= just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kText,
         {{"style", "ledmixmap|led"}},
         t3.c_str(),
         "style=ledmixmap just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kText,
         {{"style", "led|ledmixmap"}},
         t4.c_str(),
         "style=led|ledmixmap just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kText, {{"just", "top left"}}, t5.c_str(), "style= just=left|top bgcolor= displaywidth=-1 units="},
        {FTagNode::kText,
         {{"displaywidth", "120px"}, {"bgcolor", "nocolour"}, {"units", "dB"}},
         "style=0x0 just=0x0 brush=none width=120 units=dB",
         "style= just= bgcolor= displaywidth=120 units=dB"},
        {FTagNode::kText,
         {{"displaywidth", "wide"}, {"bgcolor", "blue"}},
         t10.c_str(),
         "style= just= bgcolor=blue displaywidth=-1 units="},
        {FTagNode::kEdit,
         {{"style", "immediate border"}},
         t6.c_str(),
         "style=border|immediate just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kEdit,
         {{"style", "always-notify"}},
         t7.c_str(),
         "style=always-notify just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kValueBox,
         {{"style", "popup-slider no-slider border"}},
         t8.c_str(),
         "style=border|popup-slider|no-slider just= bgcolor= displaywidth=-1 units="},
        {FTagNode::kRationalBox,
         {{"displaywidth", "120"}},
         t9.c_str(),
         "style= just= bgcolor= displaywidth=120 units="},
        {FTagNode::kBitmapText,
         {{"bitmapfont", "digits"}},
         (t2 + " font=digits").c_str(),
         "style= just= bgcolor= displaywidth=-1 units= bitmapfont=digits"},
        {FTagNode::kLabel, {}, "just=0x1 style=0x0", "just= style="},
        {FTagNode::kLabel,
         {{"just", "nowhere"}, {"style", "autowidth"}},
         "just=0x1 style=0x1",
         "just= style=autowidth"},
        {FTagNode::kLabel, {{"just", "center"}}, "just=0x0 style=0x0", "just=center style="},
        {FTagNode::kLabel, {{"just", "right bottom"}}, "just=0x22 style=0x0", "just=right|bottom style="},
        {FTagNode::kTextView, {{"just", "center"}}, "just=0x0", "just=center"},
        {FTagNode::kTextView, {}, "just=0x1", "just="},
        {FTagNode::kTextEditor,
         {{"style", "sync-on-focus border"}, {"bgcolor", "#0A0B0C"}},
         "style=0x9 color=#0A0B0C",
         "style=border|sync-on-focus bgcolor=#0A0B0C"},
        {FTagNode::kPathSelector,
         {{"style", "wordwrap sync-on-detach"}, {"bgcolor", "nocolour"}},
         "style=0x6 color=none",
         "style=wordwrap|sync-on-detach bgcolor="},
    });
}

// List box styles are bits and are written in a fixed order whatever the order read.
// "selectAlways|select" gives only selectAlways, since the first "select" in the text is part of
// the longer word.
TEST_F(SkinNodes, ListAndColumnNodes) {
    // Where a column takes its data name from depends on its style. With "bitmap" the bitmap
    // attribute is used, data="ignored" is dropped, and the name is written under both attributes.
    // With "text" the data attribute is used and the bitmap is neither kept nor written. A missing
    // justification becomes 0x1 when read. A width of -1 is accepted as a number, while "many"
    // leaves 0.
    check({
        {FTagNode::kListBox,
         {{"style", "exclusive vscroll border"}},
         "style=0x80012",
         "style=vscroll|border|exclusive"},
        {FTagNode::kListBox, {{"style", "selectAlways"}}, "style=0x100000", "style=selectAlways"},
        {FTagNode::kListBox, {{"style", "selectAlways|select"}}, "style=0x100000", "style=selectAlways"},
        {FTagNode::kListBox, {{"style", "extLastCol close"}}, "style=0x82000000", "style=close|extLastCol"},
        {FTagNode::kMatrix,
         {{"style", "hlines vlines title noscreencopy"}},
         "style=0x30408",
         "style=title|noscreencopy|vlines|hlines"},
        {FTagNode::kColumns,
         {{"name", "cols"}, {"style", "hideable sort move"}},
         "style=0x19",
         "name=cols data= style=move|sort|hideable"},
        {FTagNode::kColumn,
         {{"name", "n"}, {"style", "checkbox text"}, {"title", "Name"}, {"width", "-1"}},
         "data= title=Name width=-1,0 style=0x1 just=0x1",
         "name=n data= title=Name just= width=-1 minwidth=0 style=text"},
        {FTagNode::kColumn,
         {{"style", "edit checkmark"}, {"just", "center"}, {"minwidth", "20"}},
         "data= title= width=0,20 style=0x10008 just=0x0",
         "name= data= title= just=center width=0 minwidth=20 style=checkmark|edit"},
        {FTagNode::kColumn,
         {{"style", "bitmap doubleclick"}, {"data", "ignored"}, {"bitmap", "icons"}, {"just", "right"}},
         "data=icons title= width=0,0 style=0x20010 just=0x2",
         "name= data=icons title= just=right width=0 minwidth=0 style=bitmap|doubleclick bitmap=icons"},
        {FTagNode::kColumn,
         {{"style", "text"}, {"data", "d"}, {"bitmap", "icons"}, {"width", "many"}},
         "data=d title= width=0,0 style=0x1 just=0x1",
         "name= data=d title= just= width=0 minwidth=0 style=text"},
        {FTagNode::kColumn,
         {},
         "data= title= width=0,0 style=0x0 just=0x1",
         "name= data= title= just= width=0 minwidth=0 style="},
    });
}

// Custom views split their four spacing numbers like a rowcol: "4,2,6,3" is margins 4,2 and
// spacing 6,3. An area's offset needs two numbers, so "10" alone leaves 0,0. An empty attach gives
// 0x0, and "right left" adds up to 0x500 and is written as left|right.
TEST_F(SkinNodes, CustomViewNodesAndShapeAreas) {
    // A shortcut is read into a character, a virtual key and modifiers, and written as a text
    // again. Shift adds 1 and Command 4 to the modifiers, hence the 5 in 69/149/5 for
    // Command+Shift+E. "Hyper+Nowhere+" names nothing known and leaves 0/0/0, which is written as
    // an empty shortcut.
    check({
        {FTagNode::kCustomView, {{"spacing", "4,2,6,3"}}, "margins=4,2 spacing=6,3 expression=", "spacing=4,2,6,3"},
        {FTagNode::kCustomView,
         {{"spacing", "*,0,0,*"}},
         "margins=2147483647,0 spacing=0,2147483647 expression=",
         "spacing=2147483647,0,0,2147483647"},
        {FTagNode::kCustomSettings,
         {{"name", "mixer"}, {"title", "Mixer"}, {"style", "default extended commands"}, {"category", "View"}},
         "style=0x188 title=Mixer category=View",
         "name=mixer data= title=Mixer style=extended|commands|default category=View"},
        {FTagNode::kCustomItem,
         {{"name", "eq"},
          {"title", "EQ"},
          {"style", "floating hidden"},
          {"group", "top"},
          {"condition", "Wide"},
          {"command", "Show EQ"},
          {"alternative", "eqSmall"},
          {"shortcut", "Command+Shift+E"}},
         "title=EQ alternative=eqSmall group=top style=0x22 condition=Wide command=Show EQ key=69/149/5",
         "name=eq data= title=EQ style=hidden|floating group=top condition=Wide command=Show EQ alternative=eqSmall "
         "shortcut=Command+Shift+E"},
        {FTagNode::kCustomItem,
         {{"shortcut", "Command+F1"}, {"style", "variant sizable fixed"}},
         "title= alternative= group= style=0x19 condition= command= key=0/40/4",
         "name= data= title= style=fixed|variant|sizable group= condition= command= alternative= shortcut=Command+F1"},
        {FTagNode::kCustomItem,
         {{"shortcut", "Hyper+Nowhere+"}},
         "title= alternative= group= style=0x0 condition= command= key=0/0/0",
         "name= data= title= style= group= condition= command= alternative= shortcut="},
        {FTagNode::kCustomGroup,
         {{"name", "g"}, {"parent", "root"}, {"style", "vertical"}, {"attach", "all"}},
         "parent=root style=0x1 attach=0xF00",
         "name=g data= parent=root style=vertical attach=all"},
        {FTagNode::kCustomGroup,
         {{"attach", "right left"}},
         "parent= style=0x0 attach=0x500",
         "name= data= parent= style= attach=left|right"},
        {FTagNode::kArea,
         {{"bitmap", "b"}, {"offset", "10"}, {"attach", ""}},
         "bitmap=b offset=0,0 attach=0x0",
         "name= data= bitmap=b offset=0,0 attach="},
        {FTagNode::kArea,
         {{"offset", "10,20"}, {"attach", "left bottom"}},
         "bitmap= offset=10,20 attach=0x900",
         "name= data= bitmap= offset=10,20 attach=left|bottom"},
        {FTagNode::kArea,
         {{"attach", "all"}},
         "bitmap= offset=0,0 attach=0xF00",
         "name= data= bitmap= offset=0,0 attach=all"},
    });
}

// The values a node has before it reads anything differ for several classes from those after
// reading an empty attribute list. A slider starts at 0x8 and drops to 0x0, a multipane goes from
// 0x2 to 0x0, a scroll display's rate from 150 to 0. The other way round, an option menu gains
// 0x10000, a column's justification turns from 0x0 into 0x1, and a frame's margin of 0 becomes the
// scheme's 7. Code that creates nodes directly depends on the values listed here.
TEST_F(SkinNodes, NodesNotReadFromXmlKeepTheirDefaults) {
    const struct {
        int32 type;
        const char* fields;
        const char* written;
    } rows[] = {
        {FTagNode::kSlider, "style=0x8 bitmap= handle= background= offset=0,0 strip=black",
         "style=horizontal handle= background= offset=0,0 stripcolor=black bitmap="},
        {FTagNode::kMultiPane, "style=0x2 tab=-1", "style=tabsBottom tabwidth=-1"},
        {FTagNode::kScrollDisplay, "font= step=1 distance=0 mode= rate=150",
         "bitmapfont= step=1 distance=0 modeval= rate=150"},
        {FTagNode::kSwitch, "style=0x1 just=0x0 bitmap= icon= blink= offset=0,0 events=;;;;;;", nullptr},
        {FTagNode::kOptionMenu, "style=0x0 just=0x1 brush=none width=-1 units= popup=0,0,0,0", nullptr},
        {FTagNode::kColumn, "data= title= width=0,0 style=0x0 just=0x0",
         "name= data= title= just=center width=0 minwidth=0 style="},
        {FTagNode::kFrame, "width=0 height=0 margin=0 spacing=0 attach=0x0 style=0x0 title=", nullptr},
        {FTagNode::kSeparated, "style=0x0 min=35,35 handle=", nullptr},
        {FTagNode::kAlign, "alignment=0x3", nullptr},
    };
    for (const auto& row : rows) {
        std::unique_ptr<FTagNode> node(FTagNode::createNode(row.type));
        // A node made by newInstance() has to start with the same defaults as one from the
        // factory, because reread() builds on it.
        std::unique_ptr<FTagNode> fresh(node->newInstance());
        EXPECT_EQ(fields(*node), row.fields) << FTagNode::getTagName(row.type);
        EXPECT_EQ(fields(*fresh), row.fields) << FTagNode::getTagName(row.type);
        // A null text means that only the fields of this type are compared here.
        if (row.written) {
            EXPECT_EQ(ownWritten(*node), row.written) << FTagNode::getTagName(row.type);
        }
    }
}

// Shows what separates one style word from the next, with texts that are long, glued together or
// full of hyphens, and then what reading the same node again keeps or replaces.
TEST_F(SkinNodes, BadStyleTextsAndNumbers) {
    // 10240 characters without a separator, to see that the length of an unknown word does not
    // stop the search for the words after it.
    const std::string filler(10 * 1024, 'x');
    // Becomes 6000 characters in which each "border" touches the next one, so none of them stands
    // as a word.
    std::string glued;
    for (int i = 0; i < 1000; ++i)
        glued += "border";
    // A hyphen ends a word but may also be part of one: "-border-no-title-" yields border and
    // no-title, 0x3. In "vertical-jump-touch" the bits 0x1, 0x80 and 0x100 add up to 0x181.
    // "frame-rect" is not "framerect", whereas "groupframe" is found behind "invisible-" and gives
    // kind 3. Without a separator nothing matches, as in "borderno-title". The styles are
    // std::string here because some are put together at run time.
    const struct {
        int32 type;
        std::string style;
        const char* fields;
    } rows[] = {
        {FTagNode::kText, filler + " border", "style=0x1 just=0x0 brush=none width=-1 units="},
        {FTagNode::kText, filler + "border", "style=0x0 just=0x0 brush=none width=-1 units="},
        {FTagNode::kText, glued, "style=0x0 just=0x0 brush=none width=-1 units="},
        {FTagNode::kText, "borderno-title", "style=0x0 just=0x0 brush=none width=-1 units="},
        {FTagNode::kText, "-border-no-title-", "style=0x3 just=0x0 brush=none width=-1 units="},
        {FTagNode::kText, "--border--led--", "style=0x21 just=0x0 brush=none width=-1 units="},
        {FTagNode::kText, "unknown words only", "style=0x0 just=0x0 brush=none width=-1 units="},
        {FTagNode::kSlider, "verticalhorizontal jumptouch",
         "style=0x0 bitmap= handle= background= offset=0,0 strip=black"},
        {FTagNode::kSlider, "vertical-jump-touch", "style=0x181 bitmap= handle= background= offset=0,0 strip=black"},
        {FTagNode::kSwitch, filler + " onoff|rollover",
         "style=0x401 just=0x0 bitmap= icon= blink= offset=0,0 events=;;;;;;"},
        {FTagNode::kDecor, "frame-rect invisible-groupframe", "kind=3 brush=none"},
        {FTagNode::kMultiPane, "tabsTop-tabsBottom", "style=0x3 tab=-1"},
    };
    for (const auto& row : rows) {
        auto node = readNode(row.type, {{"style", row.style.c_str()}});
        // A failure prints at most the last 40 characters of the style. The words that matter
        // stand at the end of the long texts, and the filler stays out of the log.
        EXPECT_EQ(fields(*node), row.fields) << row.style.substr(row.style.size() > 40 ? row.style.size() - 40 : 0);
    }

    // The first attribute of a name counts.
    CmArray twice;
    // Makes the array delete the attributes created with new below.
    twice.setOwnership(CmContainer::kOwning);
    // Well-formed XML cannot repeat an attribute within a tag, so the pairs are put into the list
    // directly. The result has to be 0x1 and 12: later values are neither combined with the first,
    // which would give 0x21, nor do they replace it.
    twice.add(new FXmlAttribute("style", "border"));
    twice.add(new FXmlAttribute("style", "led"));
    twice.add(new FXmlAttribute("displaywidth", "12"));
    twice.add(new FXmlAttribute("displaywidth", "99"));
    FTextDisplayNode text;
    text.readAttributes(twice);
    EXPECT_EQ(fields(text), "style=0x1 just=0x0 brush=none width=12 units=");

    // Numbers that do not start with a digit keep what was read before.
    auto display = readNode<FTextDisplayNode>(FTagNode::kText, {{"displaywidth", "80"}});
    // The attribute list is a temporary that lives until the end of this statement, long enough
    // for the read to finish.
    display->readAttributes(*attributes({{"displaywidth", "wide"}}));
    EXPECT_EQ(display->displayWidth, 80);
    auto frame = readNode<FFrameNode>(FTagNode::kFrame, {{"width", "50"}, {"margin", "2"}});
    // The margin keeps its 2 and does not go back to the scheme's 7. The scheme value is for a
    // missing attribute, and this one is present.
    frame->readAttributes(*attributes({{"width", "x50"}, {"margin", "?"}}));
    EXPECT_EQ(frame->width, 50);
    EXPECT_EQ(frame->margin, 2);
    auto pane = readNode<FMultiPaneNode>(FTagNode::kMultiPane, {{"tabwidth", "90"}});
    pane->readAttributes(*attributes({{"tabwidth", "auto"}}));
    EXPECT_EQ(pane->tabWidth, 90);
    auto column = readNode<FColumnNode>(FTagNode::kColumn, {{"width", "40"}, {"minwidth", "10"}});
    // A sign without digits is not a number, so both widths stay. With a digit behind it the sign
    // counts, as in the width of -1 among the column rows.
    column->readAttributes(*attributes({{"width", "-"}, {"minwidth", "+x"}}));
    EXPECT_EQ(column->width, 40);
    EXPECT_EQ(column->minWidth, 10);

    // Reading a decor or a text display again replaces its brush.
    auto decor = readNode<FFrameDecorNode>(FTagNode::kDecor, {{"bgcolor", "red"}});
    decor->readAttributes(*attributes({{"bgcolor", "green"}}));
    EXPECT_EQ(fields(*decor), "kind=0 brush=green");
    // An empty list also takes the brush away: a missing bgcolor means no brush, not the one from
    // the previous read.
    decor->readAttributes(*attributes({}));
    EXPECT_EQ(fields(*decor), "kind=0 brush=none");
    // A text editor keeps its colour when "bgcolor" names none.
    auto editor = readNode<FTextEditorNode>(FTagNode::kTextEditor, {{"bgcolor", "red"}});
    // Differs from the decor above, where the brush goes when no colour is found. A path selector
    // that had no colour before stays at "none" for the same text.
    editor->readAttributes(*attributes({{"bgcolor", "nocolour"}}));
    EXPECT_EQ(fields(*editor), "style=0x0 color=red");
}

// Feeds pairs of complete and incomplete tags through the parser. A tag that lacks a required
// attribute is left out together with its children, and the tags after it are still read.
TEST(SkinNodeParsing, NodesWithoutWhatTheyNeedAreDroppedWithTheirContent) {
    Parsed parsed = parse(
        "<skin><resources><shape name=\"s\"><area bitmap=\"b\"/><area name=\"noBitmap\"/></shape></resources>"
        "<template name=\"T\">"
        "<image name=\"i\" bitmap=\"b\"/><image name=\"noBitmap\"><view name=\"inside\"/></image>"
        "<bitmapscale name=\"bs\" bitmap=\"a\" background=\"b\"/><bitmapscale name=\"noBackground\" bitmap=\"a\"/>"
        "<bitmapdisplay name=\"noStrip\"/>"
        "<graphics name=\"g\" script=\"missing\"/><graphics name=\"noScript\"/>"
        "<a name=\"named\"/><a href=\"x\"/><a/>"
        "<extensible name=\"e\" base=\"B\" extension=\"E\" style=\"separator\"/>"
        "<extensible name=\"noStyle\" base=\"B\" extension=\"E\"/>"
        "<extensible name=\"noWord\" base=\"B\" extension=\"E\" style=\"sideways\"/>"
        "<slider name=\"sl\"/><multipane name=\"mp\"/><scrolldisplay name=\"sd\"/>"
        "</template></skin>");
    // The lines below dereference the description, so the test has to stop here if parsing failed.
    ASSERT_TRUE(parsed.description) << parsed.error;
    EXPECT_EQ(outline(*parsed.description->getRoot()->getResources()), "resources(shape:s(area))");
    // The image without a bitmap takes its inner view with it. A bitmap scale needs both its
    // bitmaps, a link a name or an href, and an extensible a style with a known word, so
    // "sideways" is as bad as none. The graphics view only has to name a script: "missing" is
    // defined nowhere in this skin and the node stays. A node without a name appears in the
    // outline as its bare tag.
    EXPECT_EQ(outline(*parsed.description->findTemplate("T")),
              "template:T(image:i bitmapscale:bs graphics:g a:named a extensible:e slider:sl multipane:mp "
              "scrolldisplay:sd)");
    // Read from XML, the defaults that only new nodes keep are gone.
    FTemplateNode* owner = parsed.description->findTemplate("T");
    // The casts are unchecked, so the names looked up here have to belong to the matching tags in
    // the skin text above.
    EXPECT_EQ(static_cast<FSliderNode*>(owner->findView("sl"))->style, 0);
    EXPECT_EQ(static_cast<FMultiPaneNode*>(owner->findView("mp"))->style, 0);
    EXPECT_EQ(static_cast<FScrollDisplayNode*>(owner->findView("sd"))->rate, 0);
}

// An expression survives the reading of a node as text and is worked out once the definitions and
// templates of the whole skin are known. The text is then cleared, so the empty expression in the
// results marks a node that has been evaluated.
TEST(SkinNodeParsing, SpacingExpressionsAreEvaluatedWhenTheTemplatesAreResolved) {
    Parsed parsed = parse("<skin><definitions><define name=\"m\" value=\"5\"/></definitions>"
                          "<template name=\"T\" size=\"0,0,300,200\">"
                          "<customview name=\"plain\" spacing=\"4,2,6,3\"/>"
                          "<customview name=\"cv\" spacing=\"def.m,def.m,10,0\" size=\"def.m,0,100,20\"/>"
                          "<rowcol name=\"rc\" spacing=\"1,def.m*2,def.m+1,4\" style=\"vertical\" rowheight=\"18\"/>"
                          "<rack name=\"rk\" spacing=\"def.m,def.m,def.m,def.m\"/>"
                          "</template></skin>");
    ASSERT_TRUE(parsed.description) << parsed.error;
    FTemplateNode* owner = parsed.description->findTemplate("T");
    auto* cv = static_cast<FCustomViewNode*>(owner->findView("cv"));
    EXPECT_EQ(fields(*cv), "margins=5,5 spacing=10,0 expression=");
    // The size holds left, top, width and height, so "def.m,0,100,20" with m = 5 becomes the
    // rectangle 5, 0, 105, 20.
    EXPECT_EQ(cv->getRect(), URect(5, 0, 105, 20)) << "the frame expression too";
    EXPECT_EQ(fields(*owner->findView("plain")), "margins=4,2 spacing=6,3 expression=");
    // The text "1,def.m*2,def.m+1,4" becomes 1, 10, 6 and 4: the first two are the margin, the
    // last two the spacing. Each of the four parts is an expression of its own, so plain numbers
    // and constants can be mixed. The cell size of 18 comes from rowheight because the style is
    // vertical.
    EXPECT_EQ(fields(*owner->findView("rc")), "style=0x2 margin=1,10 spacing=6,4 cell=18 expression=");
    EXPECT_EQ(fields(*owner->findView("rk")), "style=0x0 margin=5,5 spacing=5,5 cell=-1 expression=");
    // Resolving again must leave the numbers as they are, since no expression is left to evaluate.
    owner->resolve();
    EXPECT_EQ(fields(*cv), "margins=5,5 spacing=10,0 expression=") << "evaluated once";
}

// Translation happens while a node is read and replaces the stored text itself. A link's target
// goes through the same table as titles, which lets a language have its own help page.
TEST(SkinNodeParsing, TitlesTargetsAndColumnTitlesAreTranslatedWhenTheOptionSaysSo) {
    UTranslator& translator = UTranslator::get();
    // The translator is shared by the program, and the entries go in under its current language so
    // that the lookups during reading find them.
    translator.addTranslation("help/index.html", translator.getLanguageCode(), "hilfe/index.html");
    translator.addTranslation("Name", translator.getLanguageCode(), "Nom");
    for (const bool on : {true, false}) {
        // Only the translation bit is switched; the other options keep their values. The scope
        // object lives for one pass of the loop, and the nodes are read while it exists, since the
        // option matters at the time of reading.
        OptionsScope options(on ? (UIWizard::skinOptions | UIWizard::kTranslateTexts)
                                : (UIWizard::skinOptions & ~UIWizard::kTranslateTexts));
        auto link = readNode<FLinkViewNode>(FTagNode::kLink, {{"href", "help/index.html"}});
        EXPECT_STREQ(link->href.str(), on ? "hilfe/index.html" : "help/index.html");
        auto column = readNode<FColumnNode>(FTagNode::kColumn, {{"title", "Name"}});
        EXPECT_STREQ(column->title.str(), on ? "Nom" : "Name");
        auto frame = readNode<FFrameNode>(FTagNode::kFrame, {{"title", "Name"}});
        EXPECT_STREQ(frame->title.str(), on ? "Nom" : "Name");
    }
    // Takes the two entries out of the shared translator again, so that "Name" is not translated
    // in tests that run later. Only EXPECTs stand before it, so it is reached even after a failed
    // comparison.
    translator.reset();
}
