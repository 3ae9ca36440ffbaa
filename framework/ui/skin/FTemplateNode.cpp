#include "framework/ui/skin/FTemplateNode.h"

#include "framework/files/FCompiledSkin.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/views/IWindowShape.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Four comma-separated integers ("*" the largest), each trimmed; no more, no fewer, none beyond 32
// bits.
bool readSizeLimit(const char* text, URect& out) {
    if (!text) return false;
    int32 values[4] = {};
    std::istringstream fields(text);
    std::string field;
    int32 count = 0;
    while (std::getline(fields, field, ',')) {
        if (count == 4) return false;
        const size_t first = field.find_first_not_of(" \t"), last = field.find_last_not_of(" \t");
        if (first == std::string::npos) return false;
        field = field.substr(first, last - first + 1);
        if (field == "*") {
            values[count++] = 0x7FFFFFFF;
            continue;
        }
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(field.c_str(), &end, 10);
        if (*end || errno || value < -0x7FFFFFFFLL - 1 || value > 0x7FFFFFFFLL) return false;
        values[count++] = int32(value);
    }
    if (count != 4) return false;
    out = URect(values[0], values[1], values[2], values[3]);
    return true;
}

} // namespace

FTemplateNode::~FTemplateNode() {
    if (windowShape) windowShape->release();
}

void FTemplateNode::setWindowShape(IWindowShape* value) {
    if (value) value->addRef();
    if (windowShape) windowShape->release();
    windowShape = value;
}

void FTemplateNode::readAttributes(const CmArray& attributes) {
    FViewNode::readAttributes(attributes);
    background.assign(getAttribute(attributes, "background"));
    shape.assign(getAttribute(attributes, "shape"));
    buttons = uint8(parseKeywords(getAttribute(attributes, "buttons"), FSkinKeywords::buttons));
    if (const char* style = getAttribute(attributes, "style")) {
        windowStylePreset = parseChoice(style, FSkinKeywords::windowPreset);
        windowStyle = uint32(windowStylePreset | parseKeywords(style, FSkinKeywords::windowFlags));
    } else {
        windowStylePreset = 0;
        windowStyle = 0;
    }
    backgroundStyle = uint32(parseKeywords(getAttribute(attributes, "background-style"), FSkinKeywords::imageStyle));
    readSizeLimit(getAttribute(attributes, "sizelimit"), sizeLimit);
    help.assign(getAttribute(attributes, "help"));
}

void FTemplateNode::writeAttributes(CmArray& attributes) const {
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "background", background.str());
    setAttribute(attributes, "shape", shape.str());
    setAttribute(attributes, "buttons", makeKeywords(buttons, FSkinKeywords::buttons).str());
    setAttribute(attributes, "style", makeChoice(windowStylePreset, FSkinKeywords::windowPreset).str());
    appendAttribute(attributes, "style", makeKeywords(int32(windowStyle), FSkinKeywords::windowFlags).str(), '|');
    setAttribute(attributes, "background-style", makeKeywords(int32(backgroundStyle), FSkinKeywords::imageStyle).str());
    setRectAttribute(attributes, "sizelimit", sizeLimit);
    setAttribute(attributes, "help", help.str());
}

bool FTemplateNode::writeStream(FStream& stream) const {
    return FViewNode::writeStream(stream) && writeText(stream, background.getText()) &&
           writeText(stream, shape.getText()) && stream.writeInt8u(buttons) && stream.writeInt32(int32(windowStyle)) &&
           writeText(stream, help.getText());
}

bool FTemplateNode::readStream(FStream& stream) {
    if (!FViewNode::readStream(stream) || !readText(stream, background) || !readText(stream, shape)) return false;
    uint8 bits = 0;
    buttons = stream.readInt8u(&bits) ? bits : 0;
    windowStyle = uint32(readInt32(stream));
    return readText(stream, help);
}
