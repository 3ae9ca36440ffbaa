#include "framework/ui/skin/FFontNode.h"

#include "framework/ui/drawing/UFontTable.h"

#include <sstream>
#include <string>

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
        const size_t first = face.find_first_not_of(' ');
        const size_t last = face.find_last_not_of(' ');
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

bool FFontNode::getThemeFont(UFont& out) const {
    for (const std::string& face : faceList()) {
        const int32 index = UFont::findThemeFontIndex(face.c_str());
        if (index < 0) continue;
        out = UFont(index, size, style, mode, 1.f);
        out.setColor(color);
        return true;
    }
    return false;
}

bool FFontNode::getNamedFont(UFont& out) const {
    for (const std::string& face : faceList())
        if (const UFontDesc* found = UFontTable::getInstance()->findFont(face.c_str())) {
            out = *found;
            applyTo(out);
            return true;
        }
    return false;
}
