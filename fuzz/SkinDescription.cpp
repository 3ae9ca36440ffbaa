// Parses arbitrary bytes as a skin description with a wizard that defines a word, resolves the
// templates (frame expressions referring to each other) and lists the tree, which writes every
// node's attributes back.
#include "framework/ui/skin/FSkinDump.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIParser.h"
#include "framework/ui/skin/UIWizard.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<char> copy(data, data + size);
    copy.push_back(0);
    UIWizard wizard(false);
    wizard.addSkinDefine("WIN");
    // The first byte chooses the options: comments kept, sorted sections, translated texts.
    const int32 saved = UIWizard::skinOptions;
    if (size > 0) UIWizard::skinOptions = data[0] & 0x1F;
    UIParser parser(copy.data(), int32(size));
    if (parser.parse(&wizard)) {
        UIDescription* description = parser.takeDescription(true);
        std::string out;
        FSkinDump::dump(*description->getRoot(), out);
        description->findTemplate("T");
        description->release();
    } else if (!parser.getErrorText()) {
        __builtin_trap();
    }
    UIWizard::skinOptions = saved;
    return 0;
}
