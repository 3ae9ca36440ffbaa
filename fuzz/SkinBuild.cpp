// Parses arbitrary bytes as a skin description and builds every template headless with a
// controller that answers every value name (integer values, string lists for names that begin
// with "list", a matrix value for "table"), every sub-controller with itself and the condition
// "on": templates reaching themselves, loops of any range and step, switch event texts, nodes
// naming resources that are missing. Every built tree is released again.
#include "framework/ui/application/FController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UMatrixValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

class AnsweringController : public FController {
public:
    ~AnsweringController() override {
        for (auto& [name, value] : values)
            value->release();
    }
    CmObject* getValue(const char* name) override {
        if (!name || !*name) return nullptr;
        UValue*& value = values[name];
        if (!value) {
            if (std::strncmp(name, "list", 4) == 0)
                value = new UStringListValue;
            else if (std::strcmp(name, "table") == 0)
                value = new UMatrixValue;
            else
                value = new UIntValue(0, 100);
        }
        return value;
    }
    bool checkCondition(const char* name) override { return name && std::strcmp(name, "on") == 0; }
    IController* getController(const char* name) override { return name && *name ? this : nullptr; }

private:
    std::map<std::string, UValue*> values;
};

struct Headless {
    Headless() {
        setenv("SAMPLER_HEADLESS", "1", 1);
        application = new UController;
        scheme = new UGrayScheme;
        UScheme::setApplicationScheme(scheme);
    }
    UController* application;
    UScheme* scheme;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Headless headless;
    if (size > (1u << 16)) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    UIWizard wizard(false);
    // Loops and self-reaching templates hit the same limits with a few hundred views as with the
    // full budget, at a fraction of the time.
    wizard.setBuildLimit(256);
    if (!wizard.addDescriptionText(text.c_str())) return 0;
    UIDescription& description = wizard.getDescription();
    auto* source = new UDIBitmap(UPoint(8, 32), 32);
    description.addBitmap("strip", new UFilmStrip(source, 4));
    source->release();
    description.addBitmap("face", new UDIBitmap(UPoint(16, 16), 32));
    AnsweringController controller;
    FTagNode* templates = description.getRoot()->getTemplates();
    for (int32 i = 0; i < templates->countChildren() && i < 16; ++i) {
        auto* node = dynamic_cast<FTemplateNode*>(templates->getChild(i));
        if (!node) continue;
        UView* view = wizard.instantiateTemplate(node, &controller, nullptr);
        if (view) view->release();
    }
    return 0;
}
