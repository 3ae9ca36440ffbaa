#include "framework/ui/skin/FControlNode.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/attributes/FXmlParser.h"
#include "framework/object/CmArray.h"
#include "framework/ui/skin/FSkinKeywords.h"

#include <cstring>

CmArray* copyAttributeList(const CmArray& attributes) {
    auto* copy = new CmArray(0, 10);
    copy->setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < attributes.getCount(); ++i)
        if (const auto* attribute = dynamic_cast<const FXmlAttribute*>(attributes.at(i))) {
            auto* clone = new FXmlAttribute(*attribute);
            if (!copy->add(clone)) clone->release();
        }
    return copy;
}

FControlNode::~FControlNode() {
    if (attributes) attributes->release();
}

void FControlNode::readAttributes(const CmArray& list) {
    FViewNode::readAttributes(list);
    if (attributes) attributes->release();
    attributes = copyAttributeList(list);
}

void FControlNode::writeAttributes(CmArray& list) const {
    if (attributes)
        for (int32 i = 0; i < attributes->getCount(); ++i)
            setAttribute(list, getAttributeName(*attributes, i), getAttributeValue(*attributes, i));
    FViewNode::writeAttributes(list);
    if (!FTagNode::getAttribute(list, "class")) setAttribute(list, "class", "");
}

bool FControlNode::isValid() const {
    return attributes && FTagNode::getAttribute(*attributes, "class");
}

const char* FControlNode::getAttributeText(const char* name) const {
    const char* text = attributes ? FTagNode::getAttribute(*attributes, name) : nullptr;
    return text ? text : "";
}

bool FControlNode::getClassName(FTypes::String& out) const {
    out.assign(getAttributeText("class"));
    return !out.isEmpty();
}

bool FControlNode::getIntAttribute(const char* name, int32& out) const {
    if (!*getAttributeText(name)) return false;
    out = 0;
    FTagNode::getIntAttribute(*attributes, name, &out);
    return true;
}

bool FControlNode::getAttribute(const char* name, FTypes::String& out) const {
    out.assign(getAttributeText(name));
    return !out.isEmpty();
}

bool FControlNode::getJustification(int32& bits) const {
    const char* text = getAttributeText("just");
    if (!*text) return false;
    bits = std::strcmp(text, "center") == 0 ? 0 : parseKeywords(text, FSkinKeywords::justify);
    return true;
}

bool FControlNode::getDisplayStyle(int32& bits) const {
    const char* text = getAttributeText("style");
    bits = parseKeywords(text, FSkinKeywords::textStyle);
    return *text != 0;
}

bool FControlNode::getEditStyle(int32& bits) const {
    const char* text = getAttributeText("style");
    bits = parseKeywords(text, FSkinKeywords::textStyle) | parseKeywords(text, FSkinKeywords::editStyle);
    return *text != 0;
}

bool FControlNode::getSwitchStyle(int32& value) const {
    const char* text = getAttributeText("style");
    value = parseChoice(text, FSkinKeywords::switchKind) | parseKeywords(text, FSkinKeywords::switchStyle);
    return *text != 0;
}

bool FControlNode::writeStream(FStream& stream) const {
    if (!FViewNode::writeStream(stream)) return false;
    return attributes ? writeAttributeList(*attributes, stream) : stream.writeInt32(0);
}

bool FControlNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream)) return false;
    if (attributes) attributes->release();
    attributes = new CmArray(0, 10);
    attributes->setOwnership(CmContainer::kOwning);
    return readAttributeList(*attributes, stream);
}
