/*
 * Reads and writes the nodes that give a skin its structure, both as XML attributes and as binary
 * stream records. Several classes keep their key attribute, such as a condition, a file or a loop
 * variable, in the inherited name, so the base class can compare and stream it like an ordinary
 * name. FInfoNode, FDefinitionNode and FScriptNode append one field of their own to the base
 * record. FScriptNode also owns a compiled script, which has to go whenever its source or
 * attributes are replaced.
 */
#include "framework/ui/skin/FStructuralNodes.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/UIScript.h"

void FCommentNode::readAttributes(const CmArray& attributes) {
    name.assign(getAttribute(attributes, "comment"));
}

void FCommentNode::writeAttributes(CmArray& attributes) const {
    setAttribute(attributes, "comment", name.str());
}

void FInfoNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    value.assign(getAttribute(attributes, "value"));
}

void FInfoNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "value", value.str());
}

void FIncludeNode::readAttributes(const CmArray& attributes) {
    name.assign(getAttribute(attributes, "file"));
    // Paths use '/' in memory, so "sub\a.xml" is held as "sub/a.xml"; writeAttributes turns it
    // back on a copy, since the node is const there.
    name.replaceChar('\\', '/');
    condition.assign(getAttribute(attributes, "condition"));
}

void FIncludeNode::writeAttributes(CmArray& attributes) const {
    FString file(name);
    file.replaceChar('/', '\\');
    setAttribute(attributes, "file", file.str());
    setAttribute(attributes, "condition", condition.str());
}

void FDefinitionNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    value = getIntAttribute(attributes, "value", 0);
}

void FDefinitionNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setIntAttribute(attributes, "value", value);
}

void FVariantNode::readAttributes(const CmArray& attributes) {
    // findView of the base class hands this name to the wizard as the condition that decides
    // whether the children are searched.
    name.assign(getAttribute(attributes, "condition"));
}

void FVariantNode::writeAttributes(CmArray& attributes) const {
    setAttribute(attributes, "condition", name.str());
}

void FConditionNode::readAttributes(const CmArray& attributes) {
    name.assign(getAttribute(attributes, "condition"));
}

void FConditionNode::writeAttributes(CmArray& attributes) const {
    setAttribute(attributes, "condition", name.str());
}

void FPropertyNode::readAttributes(const CmArray& attributes) {
    name.assign(getAttribute(attributes, "name"));
    // The value attribute lands in data, which is where getProperty and getPropertyValue look.
    data.assign(getAttribute(attributes, "value"));
}

void FPropertyNode::writeAttributes(CmArray& attributes) const {
    setAttribute(attributes, "name", name.str());
    setAttribute(attributes, "value", data.str());
}

void FForLoopNode::readAttributes(const CmArray& attributes) {
    name.assign(getAttribute(attributes, "variable"));
    // getPointAttribute leaves range and offset as they are when the text is missing or is not two
    // numbers with a comma, while step falls back to 1.
    getPointAttribute(attributes, "range", range);
    getPointAttribute(attributes, "offset", offset);
    step = getIntAttribute(attributes, "step", 1);
    condition.assign(getAttribute(attributes, "condition"));
    style = parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::forStyle);
}

void FForLoopNode::writeAttributes(CmArray& attributes) const {
    setAttribute(attributes, "variable", name.str());
    setPointAttribute(attributes, "range", range);
    setPointAttribute(attributes, "offset", offset);
    setIntAttribute(attributes, "step", step);
    setAttribute(attributes, "condition", condition.str());
}

bool FInfoNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && writeText(stream, value.getText());
}

bool FInfoNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    if (!readText(stream, value)) return false;
    return true;
}

bool FDefinitionNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && stream.writeInt32(int32(value));
}

bool FDefinitionNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    value = int32(readInt32(stream));
    return true;
}

FScriptNode::~FScriptNode() {
    setCompiled(nullptr);
}

void FScriptNode::setCompiled(UIScript* script) {
    // The new script is stored before the old one is released. Passing the script already held
    // releases nothing, as compiled would otherwise point at an object this node no longer holds.
    UIScript* old = compiled;
    compiled = script;
    if (old && old != script) old->release();
}

void FScriptNode::setText(const char* text) {
    // The compiled script belongs to the old text, so it goes first and getCompiled returns null
    // until a new one is set.
    setCompiled(nullptr);
    source.assign(text);
}

void FScriptNode::readAttributes(const CmArray& attributes) {
    setCompiled(nullptr);
    FTagNode::readAttributes(attributes);
}

bool FScriptNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && writeText(stream, source.getText());
}

bool FScriptNode::readStream(FStream& stream) {
    // Dropped before reading, so even a failed read leaves no script compiled from the former
    // source.
    setCompiled(nullptr);
    return FTagNode::readStream(stream) && readText(stream, source);
}
