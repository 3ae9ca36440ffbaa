#include "framework/ui/skin/FCustomViewNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FTypesString.h"
#include "framework/object/CmArray.h"
#include "framework/ui/skin/FSkinKeywords.h"

void FCustomViewNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    URect four;
    if (getRectAttribute(attributes, "spacing", four)) {
        margins = UPoint(four.left, four.top);
        spacing = UPoint(four.right, four.bottom);
        spacingExpression.assign("");
    } else {
        spacingExpression.assign(getAttribute(attributes, "spacing"));
    }
}

void FCustomViewNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setRectAttribute(attributes, "spacing", margins, spacing.x, spacing.y);
}

void FCustomViewNode::resolve() {
    resolveSpacing(spacingExpression, margins, spacing);
    FViewNode::resolve();
}

void FCustomSettingsNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    title.assign(getAttribute(attributes, "title"));
    style = uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::customSettingsStyle));
    category.assign(getAttribute(attributes, "category"));
}

void FCustomSettingsNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "title", title.str());
    setAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::customSettingsStyle).str());
    setAttribute(attributes, "category", category.str());
}

void FCustomItemNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    title.assign(getAttribute(attributes, "title"));
    style = uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::customItemStyle));
    group.assign(getAttribute(attributes, "group"));
    condition.assign(getAttribute(attributes, "condition"));
    command.assign(getAttribute(attributes, "command"));
    alternative.assign(getAttribute(attributes, "alternative"));
    // A text that names no key binds none, rather than the key of its first character.
    if (!shortcut.fromString(getAttribute(attributes, "shortcut"), false)) shortcut = UKeyCode();
}

void FCustomItemNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "title", title.str());
    setAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::customItemStyle).str());
    setAttribute(attributes, "group", group.str());
    setAttribute(attributes, "condition", condition.str());
    setAttribute(attributes, "command", command.str());
    setAttribute(attributes, "alternative", alternative.str());
    FTypes::String key;
    shortcut.toString(key, false);
    setAttribute(attributes, "shortcut", key.str());
}

void FCustomGroupNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    parentName.assign(getAttribute(attributes, "parent"));
    style = uint32(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::customGroupStyle));
    if (const char* text = getAttribute(attributes, "attach")) attachment = uint32(parseAttachment(text));
}

void FCustomGroupNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "parent", parentName.str());
    setAttribute(attributes, "style", makeKeywords(int32(style), FSkinKeywords::customGroupStyle).str());
    setAttribute(attributes, "attach", makeAttachment(int32(attachment)).str());
}

bool FCustomSettingsNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, title.getText()) &&
           writeText(stream, category.getText());
}

bool FCustomSettingsNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    style = uint32(readInt32(stream));
    if (!readText(stream, title)) return false;
    if (!readText(stream, category)) return false;
    return true;
}

bool FCustomItemNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, title.getText()) &&
           writeText(stream, group.getText()) && writeText(stream, condition.getText());
}

bool FCustomItemNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    style = uint32(readInt32(stream));
    if (!readText(stream, title)) return false;
    if (!readText(stream, group)) return false;
    if (!readText(stream, condition)) return false;
    return true;
}

bool FCustomGroupNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(int32(style)) && writeText(stream, parentName.getText());
}

bool FCustomGroupNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    style = uint32(readInt32(stream));
    if (!readText(stream, parentName)) return false;
    return true;
}
