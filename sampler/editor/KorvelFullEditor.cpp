/*
 * Builds the editor with the full set of pages and adds two loop copies to the wave page.
 * Construction runs the base class's initialization late, and registerPageControllers supplies the
 * pages in table order, then the panels. Loop commands pass through performLoopCommand, which
 * handles the copies between sustain and release loop itself and leaves the rest to KorvelEditor.
 */
#include "sampler/editor/KorvelFullEditor.h"

#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"

#include <cstring>
#include <vector>

namespace {

// The pages of the full editor in registry order; "import" is the content browser's page.
const char* const kFullPages[] = {"options",  "global",     "import",    "sound",     "list",
                                  "waveLoop", "modulation", "megatrigg", "alternate", "macro"};

bool isLoopCategory(const char* category) {
    for (const char* own : {"Loop", "Navigate", "Edit"})
        if (category && std::strcmp(category, own) == 0) return true;
    return false;
}

} // namespace

// The base constructor leaves initialization out because virtual calls made there would not reach
// this class's overrides; from this body they do.
KorvelFullEditor::KorvelFullEditor(VstSampler* plugIn) : KorvelEditor(plugIn, DeferredInitialize{}) {
    initialize();
}

KorvelFullEditor::~KorvelFullEditor() = default;

bool KorvelFullEditor::open(UHostWindow* parent) {
    installKeyCommands();
    return KorvelEditor::open(parent);
}

bool KorvelFullEditor::registerPageControllers() {
    for (const char* name : kFullPages) {
        // This page has its own controller, made only when there is a sampler. It keeps its place
        // in the order.
        if (std::strcmp(name, "import") == 0) {
            if (VstSampler* plugIn = getSampler()) {
                auto* import = new ImportController(plugIn, "import");
                getControllers().addController("import", import);
                import->release();
            }
            continue;
        }
        addNamedPage(name);
    }
    registerPanels();
    return true;
}

bool KorvelFullEditor::performLoopCommand(VstSample* zone, const char* category, const char* name) {
    if (!zone || !isLoopCategory(category) || !getControllerObject("waveLoop", "VsWaveLoopEditorController"))
        return false;
    const bool toRelease = name && std::strcmp(name, "Copy Loop to Release Loop") == 0;
    const bool fromRelease = name && std::strcmp(name, "Copy Release Loop to Loop") == 0;
    if (!toRelease && !fromRelease) return KorvelEditor::performLoopCommand(zone, category, name);
    std::vector<VstSample*> zones;
    UController* application = UController::getController();
    // With the command key held, the copy goes to the selected zones of the zone's folder and its
    // subfolders; the clicked zone is then included only if selected.
    if (application && (application->getModifiers() & UKeyCode::kCommand) != 0)
        collectZones(zone->getPatch(), zones, true);
    else
        zones.push_back(zone);
    for (VstSample* each : zones)
        if (toRelease)
            each->copySustainToReleaseLoop();
        else
            each->copyReleaseToSustainLoop();
    changed(VstSamplerEditor::kCurrentZoneChanged);
    return true;
}
