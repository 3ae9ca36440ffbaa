/*
 * Turns a skin node tree into indented text, either from a tree in memory or from skin text that
 * is parsed first. dumpText lets the parser fill a wizard, takes the description and hands its
 * root to dump, which calls itself for each child one level deeper.
 */
#include "framework/ui/skin/FSkinDump.h"

#include "framework/object/CmArray.h"
#include "framework/ui/skin/FTagNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIParser.h"
#include "framework/ui/skin/UIWizard.h"

namespace {

// Quotes, backslashes and control characters escaped, so a node stays on its line.
void appendQuoted(std::string& out, const char* text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (const char* p = text ? text : ""; *p; ++p) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the c < 0x20 test;
        // as unsigned they reach the last branch and are copied as they are.
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // High half first: byte 0x1B becomes \x1B.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    out += '"';
}

} // namespace

void FSkinDump::dump(const FTagNode& node, std::string& out, int32 depth) {
    // Depth 3 gives six spaces. A negative depth would turn into a huge count in the cast.
    out.append(size_t(depth) * 2, ' ');
    const int32 type = node.getType();
    const char* tag = FTagNode::getTagName(type);
    out += std::to_string(type);
    out += ' ';
    out += tag ? tag : "?";
    out += ' ';
    appendQuoted(out, node.getName().str());
    CmArray attributes;
    attributes.setOwnership(CmContainer::kOwning);
    node.writeAttributes(attributes);
    for (int32 i = 0; i < attributes.getCount(); ++i) {
        out += ' ';
        out += FTagNode::getAttributeName(attributes, i);
        out += '=';
        appendQuoted(out, FTagNode::getAttributeValue(attributes, i));
    }
    out += '\n';
    for (int32 i = 0; i < node.countChildren(); ++i)
        dump(*node.getChild(i), out, depth + 1);
}

bool FSkinDump::dumpText(const char* text, int32 length, std::string& out) {
    UIWizard wizard(false);
    UIParser parser(text, length);
    if (!parser.parse(&wizard)) {
        FTypes::String position;
        parser.getErrorPosition(position);
        out = std::string(parser.getErrorText()) + " (" + position.str() + ")";
        return false;
    }
    UIDescription* description = parser.takeDescription(true);
    // dump only appends, so earlier content has to go first.
    out.clear();
    dump(*description->getRoot(), out);
    // The root belongs to the description, so this comes after the listing.
    description->release();
    return true;
}
