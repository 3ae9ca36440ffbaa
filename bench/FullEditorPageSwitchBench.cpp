// The full editor open on its largest page, switched to each page and painted: users click
// through the pages, so each switch should stay well under 100 ms.

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/PZlibEngine.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatWindows.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/VstSamplerEdit.h"
#include "platform/PlatVst2.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

VstIntPtr hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The development bundle's plug-in object with its editor open in a headless window; the global
// page, with a row per program, is the largest.
class OpenFullEditor {
public:
    OpenFullEditor() {
        setenv("SAMPLER_HEADLESS", "1", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "page-switch-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        setenv(plat::kApplicationSupportFolderVariable, folder.c_str(), 1);
        setenv("SAMPLER_PREFERENCES_DIR", folder.c_str(), 1);
        setenv("SAMPLER_CONTENTS_DIR", SAMPLER_BUNDLE_CONTENTS, 1);
        plugin = std::make_unique<VstSamplerEdit>(hostCallback, VstSamplerEdit::Edition::kFull);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = plugin->getKorvelEditor();
        PZlibEngine::registerComponent();
        FResourceArchive::registerFileType();
        const std::string skin = std::string(SAMPLER_BUNDLE_CONTENTS) + "/Resources/skin.mrf";
        if (!editor || !UIWizard::getInstance()->loadSkinFile(FNPath(skin.c_str(), FPath::kFile))) return;
        editor->setPage(KorvelEditor::kGlobalPage);
        opened = editor->open(static_cast<void*>(&hostWindow));
    }
    ~OpenFullEditor() {
        if (editor) editor->close();
        UIWizard::getInstance()->setDescription(nullptr);
        plugin.reset();
        shutDownModule();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    void show(int32 page) {
        editor->setPage(page);
        if (UWindow* window = editor->getWindow()) {
            window->setDrawingSuspended(false);
            window->invalidateAll();
            plat::updateWindows();
            window->update(true);
        }
    }

    std::unique_ptr<VstSamplerEdit> plugin;
    KorvelEditor* editor = nullptr;
    bool opened = false;

private:
    std::string folder;
    int hostWindow = 0;
};

// From the largest page to the page of the argument, built and painted.
void BM_SwitchFromTheLargestPage(benchmark::State& state) {
    OpenFullEditor open;
    if (!open.opened) {
        state.SkipWithError("the full editor does not open");
        return;
    }
    const auto page = int32(state.range(0));
    state.SetLabel(KorvelEditor::getPageName(page));
    for (auto _ : state) {
        state.PauseTiming();
        open.show(KorvelEditor::kGlobalPage);
        state.ResumeTiming();
        open.show(page);
    }
    state.counters["pageBuilds"] = double(open.editor->getPageBuilds());
    state.counters["windowBuilds"] = double(open.editor->getWindowBuilds());
}
BENCHMARK(BM_SwitchFromTheLargestPage)->DenseRange(1, KorvelEditor::kPageCount - 1)->Unit(benchmark::kMillisecond);

// Through all pages in order, one switch each.
void BM_SwitchThroughAllPages(benchmark::State& state) {
    OpenFullEditor open;
    if (!open.opened) {
        state.SkipWithError("the full editor does not open");
        return;
    }
    for (auto _ : state)
        for (int32 page = 0; page < KorvelEditor::kPageCount; page++)
            open.show(page);
    state.SetItemsProcessed(state.iterations() * KorvelEditor::kPageCount);
}
BENCHMARK(BM_SwitchThroughAllPages)->Unit(benchmark::kMillisecond);

} // namespace
