#pragma once

#include "framework/object/FString.h"
#include "framework/object/CmTContainer.h"
#include "framework/ui/drawing/UColor.h"

#include <vector>

class CmArray;
class FStream;
class FViewNode;
class UCursor;
class UIDescription;
class UPoint;
class URect;

// One word of a keyword-valued skin attribute and its value; a table ends with an entry whose word
// is null.
struct FSkinKeyword {
    const char* word;
    int32 value;
};

// The base of every skin node, one node per element of a skin description: its parent, its owned
// children and the "name" and "data" texts. Each node class reads and writes its attributes, says
// whether it is usable, resolves itself after loading and answers its type id, which is its row of
// the tag table. The static codecs read and write the attribute lists of skin elements.
//
// Other parts name some of these operations differently: the parser's condition test
// (checkCondition) is UIWizard::evaluateCondition, and the scheme's loading and export of a scheme
// section (applySkinScheme, loadSchemeNode, exportColors/Sizes/Fonts) are UScheme::readSkinScheme
// and UScheme::writeColors/writeMetrics/writeFonts.
class FTagNode {
public:
    // The rows of the tag table.
    enum : int32 {
        kUnknown,
        kComment,
        kSkin,
        kHeader,
        kInfo,
        kInclude,
        kResources,
        kRes,
        kBitmap,
        kFilmStrip,
        kDynamicBitmap,
        kThemeBitmap,
        kCollection,
        kSection,
        kCursor,
        kAnimation,
        kFontResource,
        kBitmapFont,
        kShape,
        kArea,
        kPreset,
        kScheme,
        kColor,
        kSize,
        kBrush,
        kPen,
        kTranslations,
        kScripts,
        kScript,
        kDefinitions,
        kDefine,
        kCustomSettings,
        kCustomItem,
        kCustomGroup,
        kTemplates,
        kFrame,
        kRow,
        kCol,
        kFont,
        kVariant,
        kController,
        kSeparated,
        kProperty,
        kFor,
        kSet,
        kView,
        kTemplate,
        kControl,
        kAlign,
        kAlternative,
        kButton,
        kHelpButton,
        kSwitch,
        kCheckBox,
        kRadioButton,
        kRadioGroup,
        kScrollBar,
        kSlider,
        kKnob,
        kText,
        kEdit,
        kValueBox,
        kRationalBox,
        kUpDownBox,
        kOptionMenu,
        kOptionToggle,
        kBitmapText,
        kImage,
        kLabel,
        kTextView,
        kExpandable,
        kRowCol,
        kRack,
        kBitmapScale,
        kBitmapDisplay,
        kDecor,
        kMultiPane,
        kListBox,
        kProgressBar,
        kBitmapRadioButton,
        kGraphics,
        kLink,
        kCustomView,
        kScrollDisplay,
        kTextEditor,
        kPathSelector,
        kMatrix,
        kColumns,
        kColumn,
        kExtensible,
        kSizeHandle,
        kHoverPad,
        kTagCount
    };
    static constexpr int32 kGrowthStep = 10;

    explicit FTagNode(const char* name = nullptr);
    FTagNode(const FTagNode&) = delete;
    FTagNode& operator=(const FTagNode&) = delete;
    // Deletes the children in order.
    virtual ~FTagNode();

    virtual void readAttributes(const CmArray& attributes);
    virtual void writeAttributes(CmArray& attributes) const;
    virtual void resolve();
    virtual bool isValid() const { return true; }
    // The element's character data; the base ignores it and has none.
    virtual void setText(const char* text) {}
    virtual const char* getText() const { return nullptr; }
    // The description of the tree the node is placed in, through its parents.
    virtual UIDescription* getDescription() const;
    // The node's record in the compiled form (no framing, no children); classes add their fields
    // after their base class's.
    virtual bool readStream(FStream& stream);
    virtual bool writeStream(FStream& stream) const;
    // out becomes "<tag" with every non-empty attribute the node writes, unescaped, and "/>".
    void toTagText(FTypes::String& out) const;
    // An empty node of the same class.
    virtual FTagNode* newInstance() const { return new FTagNode; }
    virtual int32 getType() const { return kUnknown; }
    // True for 0, the class's own type id and the ids of its node base classes with a tag.
    virtual bool isKindOfType(int32 type) const { return type == kUnknown; }

    // A new empty node of that row of the tag table; null for the rows without a class and for ids
    // outside 0-91.
    static FTagNode* createNode(int32 type);
    // The tag of a row, null outside the table.
    static const char* getTagName(int32 type);
    // The row of a tag ("unknown" first, then rows 1-91, exact comparison); -1 when none.
    static int32 findTagType(const char* tag);

    FTagNode* getParent() const { return parent; }
    const FString& getName() const { return name; }
    void setName(const char* text) {
        name.assign(text);
        emptyName = text && !*text;
    }
    // The name was given as an empty text, which the compiled form keeps apart from no name.
    bool hasEmptyName() const { return emptyName && name.isEmpty(); }
    const FString& getData() const { return data; }
    void setData(const char* text) { data.assign(text); }
    // Comments arriving in parts.
    void appendName(const char* text) { name.append(text); }

    int32 countChildren() const { return count; }
    FTagNode* getChild(int32 index) const { return index >= 0 && index < count ? children[index] : nullptr; }
    int32 indexOfChild(const FTagNode* child) const;
    // Places the child (taking it over) at the end. False when the array cannot grow; the child
    // then stays the caller's, without a parent.
    bool addChild(FTagNode* child);
    // Before the child at index, clamped to 0..count.
    bool insertChild(FTagNode* child, int32 index);
    // In name order while sorted sections are on (after the children of an equal name), else at the
    // end.
    bool addChildSorted(FTagNode* child);
    // Takes the child out without deleting it or clearing its parent; false when it is none.
    bool removeChild(FTagNode* child);
    // Takes out every child of that type; they go to taken when given, else they are deleted.
    // Answers how many were taken out.
    int32 removeChildrenOfType(int32 type, std::vector<FTagNode*>* taken = nullptr);
    // Takes every child out, in order, without deleting them or clearing their parents.
    void takeChildren(std::vector<FTagNode*>& out);
    // Growth step of the child array (0 makes a full array refuse to grow).
    void setGrowthStep(int32 step) { growthStep = step; }

    // The first child of that name whose isKindOfType(type) holds; with deep, a child that does
    // not match is searched before the next child is tested.
    FTagNode* findChild(const char* name, int32 type = kUnknown, bool deep = false) const;
    // Lookup among the children kept in name order: binary search, linear below three children.
    FTagNode* findSortedChild(const char* name, int32 type) const;
    // findSortedChild over the section when sorted sections are on, else findChild; null for a
    // null section.
    static FTagNode* findEntry(const FTagNode* section, const char* name, int32 type);
    // The nearest ancestor of exactly that type.
    FTagNode* findAncestor(int32 type) const;
    // Depth first for a view node of that name, not entering variants whose condition is false.
    FTagNode* findView(const char* name) const;
    FTagNode* findViewNode(const char* name, bool skipFalseVariants) const;
    // The view nodes below, not descending into views. True when one was added.
    bool collectViews(CmTContainer<FViewNode*>& out) const;
    // The nearest earlier sibling that is a view element.
    FTagNode* findPreviousView() const;

    bool isReference() const { return data.find("reference") >= 0; }
    bool isTemporary() const { return data.find("temporary") >= 0; }
    // The data text of the first "property" child of that name; null when none.
    const char* getProperty(const char* name) const;
    // The default when missing; else true when the text holds "1", or "yes" or "true" in any case.
    bool getBoolProperty(const char* name, bool defaultValue) const;
    int32 countProperties() const;
    const char* getPropertyName(int32 index) const;
    const char* getPropertyValue(int32 index) const;

    // Attribute codecs. Lookups take the first attribute of the name.
    static const char* getAttribute(const CmArray& attributes, const char* name);
    static const char* getAttributeName(const CmArray& attributes, int32 index);
    static const char* getAttributeValue(const CmArray& attributes, int32 index);
    // "#" and hex digits, else decimal; the default when missing or not a number.
    static int32 getIntAttribute(const CmArray& attributes, const char* name, int32 defaultValue);
    // Decimal; false when missing; out unchanged when the text holds no number.
    static bool getIntAttribute(const CmArray& attributes, const char* name, int32* out);
    static bool getPointAttribute(const CmArray& attributes, const char* name, UPoint& out);
    // Four integers ("*" the largest); left, top, right, bottom. False with out unchanged unless
    // all four read.
    static bool getRectAttribute(const CmArray& attributes, const char* name, URect& out);
    static bool getRectAttribute(const CmArray& attributes, const char* name, UPoint& origin, int32& width,
                                 int32& height);
    // A colour text, a standard colour name of the current scheme or one of its named colours.
    static bool getColorAttribute(const CmArray& attributes, const char* name, UColor& out);

    // Replaces the first attribute of that name or appends one; true.
    static bool setAttribute(CmArray& attributes, const char* name, const char* value);
    // Old value, the separator when both parts are not empty, then text.
    static bool appendAttribute(CmArray& attributes, const char* name, const char* text, char separator);
    static bool setIntAttribute(CmArray& attributes, const char* name, int32 value);
    static bool setNumberAttribute(CmArray& attributes, const char* name, int32 value, bool hex);
    static bool setPointAttribute(CmArray& attributes, const char* name, const UPoint& point);
    static bool setRectAttribute(CmArray& attributes, const char* name, const URect& rect);
    static bool setRectAttribute(CmArray& attributes, const char* name, const UPoint& origin, int32 width,
                                 int32 height);
    static bool setColorAttribute(CmArray& attributes, const char* name, const UColor& color);
    static void copyAttributes(CmArray& attributes, const CmArray& from);

    // Keywords. A word counts when its first occurrence in the text is a whole word.
    static bool hasWord(const char* text, const char* word);
    // The OR of every table word present; 0 for a null text or table.
    static int32 parseKeywords(const char* text, const FSkinKeyword* table);
    // The value of the first table word present, 0 when none.
    static int32 parseChoice(const char* text, const FSkinKeyword* table);
    // The words whose values share a bit with the flags, joined by "|".
    static FString makeKeywords(int32 flags, const FSkinKeyword* table);
    // The first word of exactly that value; empty when none.
    static FString makeChoice(int32 value, const FSkinKeyword* table);
    // The attach bits: "all" is 0xF00, else the attach words.
    static int32 parseAttachment(const char* text);
    static FString makeAttachment(int32 bits);
    // "just": exactly "center" is 0, else the justification words; the fallback for a null text
    // or one naming no word.
    static int32 parseJustification(const char* text, int32 fallback);
    // Empty for the default, the words for other bits, "center" for 0.
    static FString makeJustification(int32 bits, int32 defaultBits);
    // A leading decimal integer as "%d" reads it (blanks and a sign allowed, saturating); false
    // with out unchanged when the text does not start with one.
    static bool scanDecimal(const char* text, int32& out);

    // Compiled-form codecs. A text is an int32 count (0 for none, else length + 1) and the bytes
    // with their terminator; counts above kMaxStreamText are refused.
    static constexpr int32 kMaxStreamText = 50000;
    static bool writeText(FStream& stream, const char* text);
    static bool readText(FStream& stream, FString& out, bool* empty = nullptr);
    // int32 presence, then the colour when there is one.
    static bool writeOptionalColor(FStream& stream, const UColor* color);
    // A new colour for the caller, or null when none is present.
    static UColor* readOptionalColor(FStream& stream);
    // An int32 count and name/value pairs; reading stores each pair with setAttribute.
    static bool writeAttributeList(const CmArray& attributes, FStream& stream);
    static bool readAttributeList(CmArray& attributes, FStream& stream);
    // Integer fields: a value that cannot be read is 0.
    static int32 readInt32(FStream& stream);
    static int16 readInt16(FStream& stream);

protected:
    FTagNode* parent = nullptr;
    FString name;
    FString data;
    bool emptyName = false;

private:
    bool growChildren();

    FTagNode** children = nullptr;
    int32 count = 0;
    int32 capacity = 0;
    int32 growthStep = kGrowthStep;
};

// The "scheme" section: colours, sizes, fonts and cursors that restyle the user interface.
class FSchemeNode : public FTagNode {
public:
    FSchemeNode() = default;
    FTagNode* newInstance() const override { return new FSchemeNode; }
    int32 getType() const override { return kScheme; }
    bool isKindOfType(int32 type) const override { return type == kScheme || type == kUnknown; }
};

// A "color" entry of the scheme.
class FColorNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    explicit FColorNode(const char* name = nullptr, const UColor& value = UColor(0)) : FTagNode(name), color(value) {}
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    FTagNode* newInstance() const override { return new FColorNode; }
    int32 getType() const override { return kColor; }
    bool isKindOfType(int32 type) const override { return type == kColor || type == kUnknown; }

    UColor color;
};

// A "size" entry of the scheme: a metric.
class FSizeNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    explicit FSizeNode(const char* name = nullptr, int32 size = 0) : FTagNode(name), value(size) {}
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    FTagNode* newInstance() const override { return new FSizeNode; }
    int32 getType() const override { return kSize; }
    bool isKindOfType(int32 type) const override { return type == kSize || type == kUnknown; }

    int32 value;
};

// A resource that names a file of the skin ("res"), the base of the bitmap kinds, cursors and
// presets. Valid when its path is not empty.
class FResNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    FResNode() = default;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !path.isEmpty(); }
    FTagNode* newInstance() const override { return new FResNode; }
    int32 getType() const override { return kRes; }
    bool isKindOfType(int32 type) const override { return type == kRes || type == kUnknown; }

    // Separators as "/".
    FString path;
};

// A "cursor" resource or scheme entry with the cursor made from it (retained), or none.
class FCursorNode : public FResNode {
public:
    explicit FCursorNode(const char* name = nullptr, UCursor* image = nullptr);
    ~FCursorNode() override;
    // A new path drops the cursor, so that the next request makes it from the new file.
    void readAttributes(const CmArray& attributes) override;
    FTagNode* newInstance() const override { return new FCursorNode; }
    int32 getType() const override { return kCursor; }
    bool isKindOfType(int32 type) const override { return type == kCursor || FResNode::isKindOfType(type); }
    UCursor* getImage() const { return image; }
    // Takes over the caller's reference (null allowed); the previous cursor is released.
    void setImage(UCursor* cursor);

private:
    UCursor* image;
};
