// Reads arbitrary bytes as a skin description file and as description text merged into another,
// with a builder of its own; asks every template what the dialogs ask and builds its view tree,
// with a controller that offers a value under one name and without one.
#include "framework/files/FNPath.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UView.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class Controller final : public IController {
public:
    CmObject* getValue(const char* name) override { return name && std::strcmp(name, "five") == 0 ? &value : nullptr; }
    UValue value;
};

void buildTemplates(UIWizard& wizard) {
    static Controller controller;
    UIDescription* description = wizard.peekDescription();
    if (!description) return;
    FTypes::String info;
    description->getInfo("Skin-Name", info);
    for (const auto& [name, node] : description->templates) {
        node->getButtons();
        node->getWindowStyle();
        node->getSizeLimit();
        node->getTitle();
        node->getHelp();
        for (IController* with : {static_cast<IController*>(&controller), static_cast<IController*>(nullptr)})
            if (UView* view = wizard.createView(name.c_str(), with)) view->release();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = fuzzfolder::root() + "/skin.xml";
    if (size > (1u << 20)) return 0;
    fuzzfolder::writeFile(file, data, size);
    {
        UIWizard wizard(false);
        FNPath path(file.c_str(), FPath::kFile);
        if (wizard.loadSkin(&path)) buildTemplates(wizard);
    }
    {
        UIWizard wizard(false);
        wizard.addDescriptionText("<Skin><Info Skin-Name=\"Fuzz\"/><Template name=\"Kept\" size=\"10,10\"/></Skin>");
        const std::string text(reinterpret_cast<const char*>(data), size);
        if (wizard.addDescriptionText(text.c_str())) buildTemplates(wizard);
    }
    return 0;
}
