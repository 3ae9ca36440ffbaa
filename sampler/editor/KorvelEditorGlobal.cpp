// The editor's global menu and commands, and the editor-wide operations behind them.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/VstAboutDialog.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/ArchiveInfoController.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>

namespace {

// Offers the global menu and carries out what it offers. Items carry a category and an
// untranslated command name beside their translated title, and performGlobalCommand compares those
// names, so a name changed in buildGlobalMenu has to change there or in the link table too.
// Saving, clearing and searching are handed to other editor or sampler methods, while the RAMSave
// pass, the memory warning and the two about boxes are done here. The memory warning's flag is
// shared by all editors in the process.
constexpr const char* kProductName = "KorvelPlayer";
// The edition the upgrade item leads to: that edition does not offer it.
constexpr const char* kUpgradeEdition = "Korvel";
constexpr int kVersion[4] = {3, 3, 2, 459};
constexpr const char* kBuildDate = "Jul 16 2007";

// Cleared once the out-of-memory warning has been shown in this process.
bool outOfRamWarning = true;

// The web addresses of the link commands; settings of this build.
const struct {
    // Has to match the name buildGlobalMenu gives the item. performGlobalCommand searches this
    // table only after its own names have failed, so a name it already handles would never reach
    // its address.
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

// The global menu's and the editor-wide operations' texts, translated on first use.
UTranslatableString clearAllTitle{"Clear All...", false};
UTranslatableString clearCurrentTitle{"Clear Current Program...", false};
UTranslatableString archiveTitle{"Archive", false};
UTranslatableString saveAllWithTitle{"Save All Programs with Samples...", false};
UTranslatableString saveAllWithoutTitle{"Save All Programs without Sample...", false};
UTranslatableString save16WithTitle{"Save 16 CH Programs with Samples...", false};
UTranslatableString save16WithoutTitle{"Save 16 CH Programs without Sample...", false};
UTranslatableString saveBankTitle{"Save Bank...", false};
UTranslatableString saveDefaultBankTitle{"Save as Default Bank", false};
UTranslatableString saveContentTitle{"Save KorvelPlayer Content File...", false};
UTranslatableString saveContent16Title{"Save KorvelPlayer Content File (only 16 CH Programs)...", false};
UTranslatableString searchTitle{"Search in Directories...", false};
UTranslatableString helpTitle{"Help...", false};
UTranslatableString historyTitle{"Version History...", false};
UTranslatableString upgradeTitle{"Upgrade to Korvel", false};
UTranslatableString webTitle{"Morvantic on the Web", false};
UTranslatableString homePageTitle{"Morvantic Home Page", false};
UTranslatableString productTitle{"Korvel Website", false};
UTranslatableString updatesTitle{"Product Updates", false};
UTranslatableString forumTitle{"Users Forum", false};
UTranslatableString associationTitle{"www.imsta.org", false};
UTranslatableString aboutContentTitle{"About Content...", false};
UTranslatableString clearAllButton{"Clear All", false};
UTranslatableString clearCurrentButton{"Clear Current", false};
// The second button of both confirmations and of the RAMSave question. Only an answer of 1, the
// first button, lets the action go on.
UTranslatableString cancelButton{"Cancel", false};
UTranslatableString applyButton{"Apply", false};
UTranslatableString clearAllQuestion{"Are you sure you want to clear all Programs?", false};
UTranslatableString clearCurrentQuestion{"Are you sure you want to clear the current Program?", false};
UTranslatableString ramSaveQuestion{
    "Are you sure you want to apply the RAMSave process? (This will unload any unused samples from RAM. You can "
    "reload these samples using the \"Reload Samples (from RAMSave)\" option in the context menu.)",
    false};
UTranslatableString outOfRamWarningText{
    "Out of Ram Memory and Disk-Swapping will be used!\nPlease reduce the 'Preload into Ram' value in the Options "
    "Page.",
    false};
UTranslatableString noContentText{"Content File(s) not found! Please select \"Locate Content\" in Options Dialog.",
                                  false};

// The editor asks: true when the first button was pressed.
bool confirm(UTranslatableString& question, UTranslatableString& yes) {
    // Any answer other than 1 counts as no, so a question that ends without the first button
    // leaves the programs untouched.
    return UAlert::ask(question.getText(), yes.getText(), cancelButton.getText()) == 1;
}

} // namespace

// Fills a menu that the caller created and still owns; a null menu is ignored. It also works
// without a sampler: the search item is then left out and the product name falls back to the
// constant. Titles are fetched at each call, so a menu is built afresh each time it is shown.
void KorvelEditor::buildGlobalMenu(UMenu* menu) {
    if (!menu) return;
    addCommandItem(menu, "Global", "Clear All", clearAllTitle.getText(), -1);
    addCommandItem(menu, "Global", "Clear Current Program", clearCurrentTitle.getText(), -1);
    auto* archive = new UMenu(archiveTitle.getText());
    // Pairs each command name with its title so that one loop can add the saves. The names are
    // what performGlobalCommand compares; the titles are only what the user reads.
    const struct {
        const char* name;
        UTranslatableString& title;
    } saves[] = {{"Save All Programs with Samples", saveAllWithTitle},
                 {"Save All Programs without Sample", saveAllWithoutTitle},
                 {"Save 16 CH Programs with Samples", save16WithTitle},
                 {"Save 16 CH Programs without Sample", save16WithoutTitle},
                 {"Save Bank", saveBankTitle},
                 {"Save as Default Bank", saveDefaultBankTitle}};
    for (const auto& save : saves)
        addCommandItem(archive, "Global", save.name, save.title.getText(), -1);
    archive->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(archive, "Global", "Save Content File", saveContentTitle.getText(), -1);
    addCommandItem(archive, "Global", "Save Content File (16 CH Programs)", saveContent16Title.getText(), -1);
    menu->addItem(archive);
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    // The search is offered only while a zone is current and the pool reports a missing sample,
    // because the command starts from the current zone. The sampler is tested first since both the
    // zone and the pool come from it.
    if (sampler && sampler->getCurrentSample() && pool && pool->isAnySampleMissing(true)) {
        menu->addCommand(UMenuItem::kSeparatorTitle, 0);
        addCommandItem(menu, "Global", "Search in Directories", searchTitle.getText(), -1);
    }
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(menu, "Global", "Help", helpTitle.getText(), -1);
    addCommandItem(menu, "Global", "History", historyTitle.getText(), -1);
    // The About item and the upgrade name the edition that runs.
    char product[64] = {};
    // Both a failed call and an empty name lead to the fallback, so product holds text from here
    // on. The upgrade test and the About title rely on that.
    if (!sampler || !sampler->getEffectName(product) || !product[0])
        std::snprintf(product, sizeof product, "%s", kProductName);
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    // The comparison is exact: the fallback name KorvelPlayer differs from Korvel, so the upgrade
    // is offered, while a sampler that reports Korvel gets no such item.
    if (std::strcmp(product, kUpgradeEdition) != 0)
        addCommandItem(menu, "Global", "Upgrade", upgradeTitle.getText(), -1);
    auto* web = new UMenu(webTitle.getText());
    addCommandItem(web, "Global", "HomePage Morvantic", homePageTitle.getText(), -1);
    addCommandItem(web, "Global", "HomePage Product", productTitle.getText(), -1);
    addCommandItem(web, "Global", "Product Update", updatesTitle.getText(), -1);
    addCommandItem(web, "Global", "Users Forum", forumTitle.getText(), -1);
    menu->addItem(web);
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(menu, "Global", "HomePage IMSTA", associationTitle.getText(), -1);
    menu->addCommand(UMenuItem::kSeparatorTitle, 0);
    addCommandItem(menu, "Global", "About Content", aboutContentTitle.getText(), -1);
    // Shown as it stands.
    char about[96];
    // The longest product name is 63 characters, which makes 72 with the text around it, so the
    // title fits the 96-byte buffer uncut.
    std::snprintf(about, sizeof about, "About %s...", product);
    addCommandItem(menu, "Global", "About", about, -1);
}

// Returns false only when there is no sampler. True means that the menu was shown, not that an
// item was chosen.
bool KorvelEditor::showGlobalMenu() {
    if (!sampler) return false;
    auto* menu = new UMenu;
    buildGlobalMenu(menu);
    popupAtMouse(menu);
    // Drops the reference held since the menu was created, once popupAtMouse has returned and no
    // longer uses it.
    menu->release();
    return true;
}

// Opens the menu at the mouse, or at a default point when there is no controller. The menu must
// not be null and stays the caller's to release. The chosen tag is discarded, so this suits menus
// whose items carry commands and not those read by tag.
void KorvelEditor::popupAtMouse(UMenu* menu) {
    UPoint where;
    if (UController* controller = UController::getController()) controller->getMousePosition(where);
    // menuOpen is true exactly as long as popup runs, so other editor code can tell that a menu is
    // up. Both assignments have to enclose the call.
    menuOpen = true;
    int32 tag = 0;
    menu->popup(where.x, where.y, -1, &tag, UMenu::kNoTag, nullptr);
    menuOpen = false;
}

// Runs a command by its name and reports whether the name was known. True doesn't mean that
// something was done: a clear that the user declines still counts as handled. A foreign category
// or a null name is turned away before the busy state is touched.
bool KorvelEditor::performGlobalCommand(const char* category, const char* name) {
    if (!is(category, "Global") || !name) return false;
    // The earlier state is kept and put back at the end, so a command started while the editor is
    // already busy doesn't end that busy state. A return added between the two calls would leave
    // the editor busy.
    const bool wasBusy = setBusy(true);
    bool handled = true;
    if (is(name, "Clear All")) {
        if (confirm(clearAllQuestion, clearAllButton)) clearAllPrograms();
    } else if (is(name, "Clear Current Program")) {
        if (confirm(clearCurrentQuestion, clearCurrentButton)) clearProgram(nullptr, true);
    } else if (is(name, "Save All Programs with Samples")) {
        // The three flags tell the saves apart: the first limits the export to the 16 channel
        // programs, the second includes the samples, and the third is false only for Save Bank.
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
        // buildGlobalMenu adds no item for this command, so it has to come from another caller.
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
        // Assumes failure until a link matches, so an unknown name leaves the loop with handled
        // still false.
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

// Works in two steps. Switching on clears the played mark of the zones, which starts the
// observation; switching off asks the user and then unloads the zones that haven't been played
// since. A zone played once in between keeps its sample.
void KorvelEditor::setRamSave(bool on) {
    if (!sampler) return;
    VstSamplerPatch* root = sampler->getRootPatch();
    if (on) {
        VstSamplerPatch::visitZones(root, false, [](VstSample* zone) { zone->clearPlayed(); });
        return;
    }
    // On refusal nothing is unloaded and no change is announced.
    if (UAlert::ask(ramSaveQuestion.getText(), applyButton.getText(), cancelButton.getText()) != 1) return;
    VstSamplerPatch::visitZones(root, false, [](VstSample* zone) {
        // Marked as released by RAMSave: the reload offers them, a plain load leaves them.
        if (!zone->wasPlayed()) zone->unloadSample(true);
    });
    // Sent after the whole walk, so listeners are told once and not for each unloaded zone.
    samplerChanged(kCurrentProgramChanged);
}

// Shows the warning at most once until resetOutOfRamWarning arms it again. Returns true only for
// the call that showed it; later calls return false even if memory is still short.
bool KorvelEditor::warnOutOfRam() {
    if (!outOfRamWarning || !AFileStreamer::ranOutOfMemory()) return false;
    // Cleared before the alert opens, so a call that arrives while the alert is up doesn't open a
    // second one.
    outOfRamWarning = false;
    UAlert::inform(outOfRamWarningText.getText());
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
    // The current scheme is remembered before the dialog is created and set again after it is
    // gone, so that a scheme change made by the dialog doesn't stay with the editor.
    UScheme* scheme = UScheme::peekCurrentScheme();
    std::string version;
    getVersionText(version);
    auto* dialog = new VstAboutDialog(version.c_str(), "", nullptr);
    dialog->center();
    // The extra reference keeps the dialog valid after runModal, since isClosed and close are
    // still called on it. The release below gives it back.
    dialog->addRef();
    dialog->runModal();
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
    UScheme::setCurrentScheme(scheme);
    if (UController* controller = UController::getController()) controller->dialogClosed(nullptr);
}

void KorvelEditor::showAboutContent() {
    FVstFileSystem* files = PluginModule::fileSystem;
    CmLinkedList infos;
    // The list only borrows the infos, so its destruction at the end of the function doesn't
    // delete them.
    infos.setOwnership(CmContainer::kNone);
    if (files) files->collectArchiveInfos(infos);
    // Also covers a null file system, as nothing is collected then. The other branch can therefore
    // use files without testing it again.
    if (infos.getCount() == 0) {
        UAlert::inform(noContentText.getText());
    } else {
        // An about box shows the descriptions without editing them, extended when the file system
        // asks for it.
        showArchiveInfoList(&infos, aboutContentTitle.getText(),
                            files->hasExtendedInfo() ? ArchiveInfoController::kExtended : 0, nullptr);
    }
    if (UController* controller = UController::getController()) controller->dialogClosed(nullptr);
}
