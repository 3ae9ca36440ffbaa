// Opening the editor from a cold start: the packed default skin is loaded, its resources made and
// "editor" built with its first page, which users wait for each time they open the editor
// (it should stay well under 250 ms).

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// A value for every name and itself for every sub-controller, as the editor answers a skin.
class AnsweringController : public FController {
public:
    ~AnsweringController() override {
        for (auto& [name, value] : values)
            value->release();
    }
    CmObject* getValue(const char* name) override {
        if (!name || !*name) return nullptr;
        UIntValue*& value = values[name];
        if (!value) value = new UIntValue(0, 100);
        return value;
    }
    IController* getController(const char* name) override { return name && *name ? this : nullptr; }

private:
    std::map<std::string, UIntValue*> values;
};

void BM_OpenEditorFromPackedSkin(benchmark::State& state) {
    setenv("SAMPLER_HEADLESS", "1", 1);
    FPreInitializer::runAll();
    FInitializer::runAll();
    PZlibEngine::registerComponent();
    FResourceArchive::registerFileType();
    for (auto _ : state) {
        UIWizard wizard(false);
        AnsweringController controller;
        if (!wizard.loadSkinFile(FNPath(SAMPLER_SKIN_ARCHIVE, FPath::kFile))) {
            state.SkipWithError("the packed skin does not load");
            break;
        }
        wizard.getDescription().preloadResources();
        UView* editor = wizard.createView("editor", &controller);
        UView* page = wizard.createView("globalEditor", &controller);
        if (!editor || !page) {
            state.SkipWithError("the editor does not build");
            break;
        }
        editor->addView(page);
        benchmark::DoNotOptimize(editor);
        editor->release();
    }
}
BENCHMARK(BM_OpenEditorFromPackedSkin)->Unit(benchmark::kMillisecond);

} // namespace
