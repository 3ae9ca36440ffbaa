// Parses arbitrary bytes as a skin description with a wizard that defines a word, resolves the
// templates (frame expressions referring to each other) and lists the tree, which writes every
// node's attributes back. Then the resources are made without a file system, so every derived
// bitmap goes by name (names that lead back to themselves included) to two bitmaps of the
// fuzzer's own: film strips, sections, collections, bitmap fonts with their character widths,
// animations and window shapes; customisable views make their settings and layout lists (the
// commands they register are dropped again); conditions are evaluated with a loop variable.
#include "framework/edit/GCommandManager.h"
#include "framework/ui/controls/UCustomViewLayouts.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/skin/FSkinDump.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIParser.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/windows/UAnimation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every condition of the tree, and every name with the loop variable substituted.
void evaluateConditions(const FTagNode* node, UIWizard& wizard) {
    if (node->getType() == FTagNode::kVariant || node->getType() == FTagNode::kSet)
        wizard.evaluateCondition(node->getName(), nullptr);
    else
        wizard.substituteVariables(node->getName());
    for (int32 i = 0; i < node->countChildren(); ++i)
        evaluateConditions(node->getChild(i), wizard);
}

void makeResources(UIDescription& description, UIWizard& wizard) {
    description.addBitmap("f", new UDIBitmap(UPoint(16, 8), 32));
    description.addBitmap("g", new UDIBitmap(UPoint(3, 30), 32));
    description.preloadResources();
    auto* animated = new UAnimatedBitmap(description.getBitmap("f", true));
    UView view(URect(0, 0, 10, 10));
    FTagNode* resources = description.getRoot()->getResources();
    for (int32 i = 0; i < resources->countChildren(); ++i) {
        const FTagNode* node = resources->getChild(i);
        const char* name = node->getName().str();
        switch (node->getType()) {
        case FTagNode::kAnimation:
            releaseObject(description.createAnimation(name, &view, animated));
            break;
        case FTagNode::kShape:
            description.getWindowShape(name);
            break;
        case FTagNode::kCursor:
            description.getCursor(name);
            break;
        case FTagNode::kCustomSettings:
            releaseObject(description.getCustomSettings(name));
            releaseObject(description.makeCustomViewLayouts(name));
            break;
        default:
            description.getBitmap(name, (i & 1) != 0);
            break;
        }
    }
    animated->release();
    const FString variable("i");
    UIWizardVariable loop(&variable, CmVariant(int32(7)));
    wizard.pushVariable(&loop);
    evaluateConditions(description.getRoot(), wizard);
    wizard.popVariable();
}

} // namespace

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
        makeResources(*description, wizard);
        description->release();
        GCommandManager::global().removeAllCommands();
    } else if (!parser.getErrorText()) {
        __builtin_trap();
    }
    UIWizard::skinOptions = saved;
    return 0;
}
