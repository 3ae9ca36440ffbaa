#include "framework/ui/skin/FFontNode.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FSkinKeywords.h"

#include <cstring>
#include <sstream>
#include <string>

void FFontNode::readAttributes(const CmArray& attributes) {
    FTagNode::readAttributes(attributes);
    faces.assign(getAttribute(attributes, "face"));
    if (getAttribute(attributes, "size")) {
        size = 0;
        getIntAttribute(attributes, "size", &size);
    }
    style = int16(parseKeywords(getAttribute(attributes, "style"), FSkinKeywords::fontStyle));
    const char* text = getAttribute(attributes, "mode");
    if (text && std::strcmp(text, "opaque") == 0) mode = 1;
    getColorAttribute(attributes, "color", color);
}

void FFontNode::writeAttributes(CmArray& attributes) const {
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "face", faces.str());
    setIntAttribute(attributes, "size", size);
    setAttribute(attributes, "style", makeKeywords(style, FSkinKeywords::fontStyle).str());
    setAttribute(attributes, "mode", mode == 1 ? "opaque" : "");
    setColorAttribute(attributes, "color", color);
}

void FFontNode::setFont(const UFont& font) {
    faces = font.getName();
    style = font.getStyle();
    size = font.getSize();
    color = font.getColor();
    mode = font.getMode();
}

std::vector<std::string> FFontNode::faceList() const {
    std::vector<std::string> out;
    std::stringstream list(faces.str());
    std::string face;
    while (std::getline(list, face, ',')) {
        const size_t first = face.find_first_not_of(" \t");
        const size_t last = face.find_last_not_of(" \t");
        if (first != std::string::npos) out.push_back(face.substr(first, last - first + 1));
    }
    return out;
}

void FFontNode::applyTo(UFont& font) const {
    font.setSize(size);
    font.setStyle(style);
    font.setMode(mode);
    font.setColor(color);
}

bool FFontNode::makeFont(UFont& out) const {
    return makeTableFont(out) || makeSystemFont(out) || makeSchemeFont(out);
}

bool FFontNode::makeSystemFont(UFont& out) const {
    for (const std::string& face : faceList()) {
        const int32 index = UFont::findThemeFontIndex(face.c_str());
        if (index < 0) continue;
        out = UFont(index, size, style, mode, 1.f);
        out.setColor(color);
        return true;
    }
    return false;
}

bool FFontNode::makeTableFont(UFont& out) const {
    for (const std::string& face : faceList())
        if (const UFontDesc* found = UFontTable::getInstance()->findFont(face.c_str())) {
            out = *found;
            applyTo(out);
            return true;
        }
    return false;
}

bool FFontNode::makeSchemeFont(UFont& out) const {
    const int32 index = UScheme::findFontIndex(name.str());
    UScheme* scheme = UScheme::getCurrentScheme();
    if (name.isEmpty() || index < 0 || !scheme) return false;
    out = scheme->getFont(index);
    if (!(color == UColor(0))) out.setColor(color);
    if (style != 0) out.setStyle(style);
    out.setMode(mode);
    return true;
}

bool FFontNode::writeStream(FStream& stream) const {
    return FTagNode::writeStream(stream) && writeText(stream, faces.getText()) && stream.writeInt32(int32(size)) &&
           stream.writeInt16(int16(style)) && stream.writeInt16(int16(mode)) && writeColor(&stream, color);
}

bool FFontNode::readStream(FStream& stream) {
    if (!FTagNode::readStream(stream)) return false;
    if (!readText(stream, faces)) return false;
    size = int32(readInt32(stream));
    style = int16(readInt16(stream));
    mode = int16(readInt16(stream));
    readColor(&stream, color);
    return true;
}
