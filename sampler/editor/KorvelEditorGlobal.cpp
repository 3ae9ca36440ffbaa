// The editor's global menu and commands, and the editor-wide operations behind them.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/VstAboutDialog.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kProductName = "KorvelPlayer";
constexpr int kVersion[4] = {3, 3, 2, 459};
constexpr const char* kBuildDate = "Jul 16 2007";

// Cleared once the out-of-memory warning has been shown in this process.
bool outOfRamWarning = true;

// The web addresses of the link commands; settings of this build.
const struct {
    const char* command;
    const char* address;
} kWebLinks[] = {
    {"Upgrade", "https://www.morvantic.example/korvel/upgrade"},
    {"HomePage Morvantic", "https://www.morvantic.example/"},
    {"HomePage Product", "https://www.morvantic.example/korvelplayer"},
    {"Product Update", "https://www.morvantic.example/downloads"},
    {"Users Forum", "https://forum.morvantic.example/"},
    {"HomePage IMSTA", "https://www.imsta.org"},
};

// The editor asks: true when the first button was pressed.
bool confirm(const char* question, const char* yes) {
    return UAlert::ask(question, yes, "Cancel") == 1;
}

} // namespace

void KorvelEditor::buildGlobalMenu(UMenu* menu) {
    if (!menu) return;
    addCommandItem(menu, "Global", "Clear All", "Clear All...", -1);
    addCommandItem(menu, "Global", "Clear Current Program", "Clear Current Program...", -1);
    auto* archive = new UMenu("Archive");
    for (const char* name : {"Save All Programs with Samples", "Save All Programs without Sample",
                             "Save 16 CH Programs with Samples", "Save 16 CH Programs without Sample", "Save Bank"}) {
        char title[64];
        std::snprintf(title, sizeof title, "%s...", name);
        addCommandItem(archive, "Global", name, title, -1);
    }
    addCommandItem(archive, "Global", "Save as Default Bank", "Save as Default Bank", -1);
    archive->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(archive, "Global", "Save Content File", "Save KorvelPlayer Content File...", -1);
    addCommandItem(archive, "Global", "Save Content File (16 CH Programs)",
                   "Save KorvelPlayer Content File (only 16 CH Programs)...", -1);
    menu->addItem(archive);
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (sampler && sampler->getCurrentSample() && pool && pool->isAnySampleMissing(true)) {
        menu->addCommand(UMenuItem::kSeparatorTitle, 0);
        addCommandItem(menu, "Global", "Search in Directories", "Search in Directories...", -1);
    }
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(menu, "Global", "Help", "Help...", -1);
    addCommandItem(menu, "Global", "History", "Version History...", -1);
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(menu, "Global", "Upgrade", "Upgrade to Korvel", -1);
    auto* web = new UMenu("Morvantic on the Web");
    addCommandItem(web, "Global", "HomePage Morvantic", "Morvantic Home Page", -1);
    addCommandItem(web, "Global", "HomePage Product", "Korvel Website", -1);
    addCommandItem(web, "Global", "Product Update", "Product Updates", -1);
    addCommandItem(web, "Global", "Users Forum", "Users Forum", -1);
    menu->addItem(web);
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(menu, "Global", "HomePage IMSTA", "www.imsta.org", -1);
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(menu, "Global", "About Content", "About Content...", -1);
    char about[64];
    std::snprintf(about, sizeof about, "About %s...", kProductName);
    addCommandItem(menu, "Global", "About", about, -1);
}

bool KorvelEditor::showGlobalMenu() {
    if (!sampler) return false;
    auto* menu = new UMenu;
    buildGlobalMenu(menu);
    menuOpen = true;
    int32 tag = 0;
    menu->popup(-1, -1, -1, &tag, UMenu::kNoTag, nullptr);
    menuOpen = false;
    menu->release();
    return true;
}

bool KorvelEditor::performGlobalCommand(const char* category, const char* name) {
    if (!is(category, "Global") || !name) return false;
    const bool wasBusy = setBusy(true);
    bool handled = true;
    if (is(name, "Clear All")) {
        if (confirm("Are you sure you want to clear all Programs?", "Clear All")) clearAllPrograms();
    } else if (is(name, "Clear Current Program")) {
        if (confirm("Are you sure you want to clear the current Program?", "Clear Current"))
            clearProgram(nullptr, true);
    } else if (is(name, "Save All Programs with Samples")) {
        exportBank(false, true, true, nullptr, nullptr);
    } else if (is(name, "Save All Programs without Sample")) {
        exportBank(false, false, true, nullptr, nullptr);
    } else if (is(name, "Save 16 CH Programs with Samples")) {
        exportBank(true, true, true, nullptr, nullptr);
    } else if (is(name, "Save 16 CH Programs without Sample")) {
        exportBank(true, false, true, nullptr, nullptr);
    } else if (is(name, "Save Bank")) {
        exportBank(false, false, false, nullptr, nullptr);
    } else if (is(name, "Save as Default Bank")) {
        if (sampler) sampler->saveDefaultBank();
    } else if (is(name, "Save Content File")) {
        exportContentFile(false);
    } else if (is(name, "Save Content File (16 CH Programs)")) {
        exportContentFile(true);
    } else if (is(name, "Set Data Folder")) {
        // Accepted: this edition keeps no data folder of its own.
    } else if (is(name, "Search in Directories")) {
        searchInDirectories(sampler ? sampler->getCurrentSample() : nullptr, true);
    } else if (is(name, "Repair FXP")) {
        repairProgramFiles();
    } else if (is(name, "Help")) {
        showHelp();
    } else if (is(name, "History")) {
        openDocumentation("what_is_new_KorvelPlayer.pdf", nullptr);
    } else if (is(name, "About")) {
        showAbout();
    } else if (is(name, "About Content")) {
        showAboutContent();
    } else {
        handled = false;
        for (const auto& link : kWebLinks)
            if (is(name, link.command)) {
                openURL(link.address);
                handled = true;
                break;
            }
    }
    setBusy(wasBusy);
    return handled;
}

void KorvelEditor::setRamSave(bool on) {
    if (!sampler) return;
    VstSamplerPatch* root = sampler->getRootPatch();
    if (on) {
        VstSamplerPatch::visitZones(root, false, [](VstSample* zone) { zone->clearPlayed(); });
        return;
    }
    if (UAlert::ask("Are you sure you want to apply the RAMSave process? (This will unload any unused samples from "
                    "RAM. You can reload these samples using the \"Reload Samples (from RAMSave)\" option in the "
                    "context menu.)",
                    "Apply", "Cancel") != 1)
        return;
    VstSamplerPatch::visitZones(root, false, [](VstSample* zone) {
        // Marked as released by RAMSave: the reload offers them, a plain load leaves them.
        if (!zone->wasPlayed()) zone->unloadSample(true);
    });
    samplerChanged(kCurrentProgramChanged);
}

bool KorvelEditor::warnOutOfRam() {
    if (!outOfRamWarning || !AFileStreamer::ranOutOfMemory()) return false;
    outOfRamWarning = false;
    UAlert::inform("Out of Ram Memory and Disk-Swapping will be used!\nPlease reduce the 'Preload into Ram' value in "
                   "the Options Page.");
    return true;
}

void KorvelEditor::resetOutOfRamWarning() {
    outOfRamWarning = true;
}

void KorvelEditor::getVersionText(std::string& out) {
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
    out = text;
    out += " - Built on ";
    out += kBuildDate;
}

void KorvelEditor::showAbout() {
    UScheme* scheme = UScheme::peekCurrentScheme();
    std::string version;
    getVersionText(version);
    auto* dialog = new VstAboutDialog(version.c_str(), "", nullptr);
    dialog->center();
    dialog->addRef();
    dialog->runModal();
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
    UScheme::setCurrentScheme(scheme);
    if (UController* controller = UController::getController()) controller->dialogClosed(nullptr);
}

void KorvelEditor::showAboutContent() {
    FVstFileSystem* files = PluginModule::fileSystem;
    if (!files || files->getMountedArchives().isEmpty())
        UAlert::inform("Content File(s) not found! Please select \"Locate Content\" in Options Dialog.");
    if (UController* controller = UController::getController()) controller->dialogClosed(nullptr);
}
