// Missing samples: the question after a load, the folder search in its passes, and locating or
// replacing the file of one zone.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "sampler/editor/VstProgressDialog.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstFileSelector.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Cleared while programs load in bulk and when the user asked not to be asked.
bool offerSearch = true;

constexpr const char* kSearchTitle = "KorvelPlayer: Search in Directories and Load...";

// The texts of the missing-sample search, translated on first use; the pass titles stand as they are.
UTranslatableString brokenContentText{
    "Some Audio File(s) could not be found (%d samples).\nContent File seems to be broken!", false};
UTranslatableString searchAutomaticallyText{
    "Some Audio File(s) could not be found (%d samples).\nDo you want to search them automatically?", false};
UTranslatableString searchThemText{"Some Audio File(s) could not be found (%d samples).\nDo you want to search them?",
                                   false};
UTranslatableString swapQuestion{
    "Do you want to search with Swapping File Extension?\n(Use it when your exchange samples between Mac and PC)",
    false};
UTranslatableString searchInTitle{"Search \"%s\" (%s) in", false};
UTranslatableString locateTitle{"Locate \"%s\" (%s)", false};
UTranslatableString replaceTitle{"Replace \"%s\" (%s) with", false};
UTranslatableString cannotReplaceText{"Cannot Replace %s with this File:\n%s !", false};
UTranslatableString automaticallyButton{"Automatically", false};
UTranslatableString manuallyButton{"Manually", false};
UTranslatableString cancelButton{"Cancel", false};
UTranslatableString searchButton{"Search", false};
UTranslatableString swappingButton{"Swapping Extension", false};
UTranslatableString standardButton{"Standard Search", false};
UTranslatableString okButton{"Ok", false};

const char* const kPassTitles[] = {"Standard Search", "Search with exchanging extension", "Search without extension",
                                   "Search with Aiff extension", "Search with Wave extension"};

// An entry that is absent counts the same as 0, so a question guarded by this is asked until a
// value of 1 or more is stored.
bool above0(const char* group, const char* key) {
    int32 value = 0;
    return findDefault(group, key, value) && value > 0;
}

// The first snprintf only measures. The second writes into a string one character longer, for the
// terminator, which the last resize drops again. A failed measurement gives an empty text. The
// patterns are translated texts, so a translation must keep the placeholders in the order and of
// the types that the callers pass.
template <class... Args> std::string format(const char* pattern, Args... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(size_t(size > 0 ? size : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(text.size() - 1);
    return text;
}

// The zone's file name and its own name; without a path its name and nothing.
std::pair<std::string, std::string> zoneTexts(VstSample* zone) {
    const char* name = zone ? zone->name : "";
    const VstPath* path = zone ? zone->getSamplePath() : nullptr;
    // The pair changes its order with the case: with a path the file name comes first and the
    // zone's name second; without one the zone's name takes the first place, so the quoted part of
    // a title is still filled.
    if (!path || path->isEmpty()) return {name, ""};
    char file[VstPath::kBufferSize] = {};
    path->getName(file);
    return {file, name};
}

} // namespace

bool KorvelEditor::isOfferingSearch() {
    return offerSearch;
}

// Two places keep the choice: the stored entry, which handleMissingSamples reads, and the flag in
// memory, which the periodic offer reads. Both have to change together, with opposite sense.
void KorvelEditor::setDontAskForSearch(bool dontAsk) {
    writeDefault("import", "DontAskForSearch", dontAsk ? 1 : 0);
    offerSearch = !dontAsk;
}

int32 KorvelEditor::offerSampleSearch(const char* path, int32 flags) {
    VstPath file(path);
    return handleMissingSamples(&file, flags != 0) ? 1 : 0;
}

bool KorvelEditor::handleMissingSamples(const VstPath* loadedFile, bool all) {
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool) return true;
    // setBusy hands back the state before the call, and that value is restored at the end, so a
    // caller that was already busy stays busy. Every path after this line must reach the restoring
    // call.
    const bool wasBusy = setBusy(true);
    const bool fromArchive = loadedFile && loadedFile->isUrl();
    // For a file named by a URL the wider count is dropped, and missing samples are only reported:
    // the search below is never reached and the result is false.
    if (fromArchive) all = false;
    const int32 missing = pool->countMissingSamples(all);
    bool result = true;
    if (missing > 0 && fromArchive) {
        UAlert::inform(format(brokenContentText.getText(), int(missing)).c_str(), okButton.getText());
        result = false;
    } else if (missing > 0) {
        // This stays true when the question is suppressed, so a stored "do not ask" means
        // searching at once, not skipping the search.
        bool automatic = true;
        if (!above0("import", "DontAskForSearch")) {
            // This question is the offer: the periodic one does not follow it for the same load.
            pool->missingSamplesPending = false;
            // The answers count from 1 in the order of the buttons: 1 searches automatically, 2
            // hands over to the folder search, and anything else is a cancel, the one answer that
            // makes the result false.
            const int32 answer =
                UAlert::ask(format(searchAutomaticallyText.getText(), int(missing)).c_str(),
                            automaticallyButton.getText(), manuallyButton.getText(), cancelButton.getText());
            writeDefault("import", "DontAskForSearch", 0);
            if (answer == 2) {
                performGlobalCommand("Global", "Search in Directories");
                automatic = false;
            } else if (answer != 1) {
                automatic = false;
                result = false;
            }
        }
        if (automatic) {
            bool cancelled = false;
            // The dialog receives the address of the flag, so the flag is declared first and
            // outlives it.
            VstProgressDialog progress(kSearchTitle, &cancelled, 0, true);
            progress.setStepValue(0);
            progress.setMinimum(0);
            // The steps count from 0: with 5 missing samples they run from 0 to 4, with a single
            // one from 0 to 0.
            progress.setMaximum(missing - 1);
            progress.show();
            sampler->searchSamples(loadedFile, all, &progress);
        }
    }
    setBusy(wasBusy);
    return result;
}

// Returns true once the question was shown, whatever the answer, and false when there was nothing
// to ask.
bool KorvelEditor::offerSampleSearch() {
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool || !offerSearch || !pool->missingSamplesPending) return false;
    // Cleared before the count and the question, so one pending state leads to one offer at most.
    // A search without success sets it again.
    pool->missingSamplesPending = false;
    const int32 missing = pool->countMissingSamples(false);
    if (missing <= 0) return false;
    if (UAlert::ask(format(searchThemText.getText(), int(missing)).c_str(), searchButton.getText(),
                    cancelButton.getText()) == 1)
        searchInDirectories(sampler->getCurrentSample(), true);
    return true;
}

// The result says only whether a search could be offered: closing the folder dialog and finding
// nothing both return true. The outcome of the search itself is left in the pool's
// missingSamplesPending.
bool KorvelEditor::searchInDirectories(VstSample* zone, bool load) {
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool || !zone) return false;
    const bool wasBusy = setBusy(true);
    const auto [file, name] = zoneTexts(zone);
    const std::string title = format(searchInTitle.getText(), file.c_str(), name.c_str());
    FPath* chosen = FNFileSystem::getNative().selectFolder(title.c_str(), nullptr);
    if (!chosen) {
        // Leaving here does not touch missingSamplesPending, since no search has run.
        setBusy(wasBusy);
        return true;
    }
    VstPathFromFNPath folder(chosen);
    chosen->release();
    bool cancelled = false;
    VstProgressDialog progress(kSearchTitle, &cancelled, 0, true);
    progress.setMinimum(0);
    progress.setMaximum(100);
    progress.setStepMinimum(0);
    progress.setStepMaximum(4);
    progress.show();
    // Five is the number of entries in kPassTitles. Choosing the standard search, or having the
    // swap switched off in the defaults, leaves only pass 0.
    int32 passes = 5;
    if (!above0("search", "DontAskForExtensionSwap")) {
        if (UAlert::ask(swapQuestion.getText(), swappingButton.getText(), standardButton.getText()) != 1) passes = 1;
        // Only the question is affected by this entry. Once it is above 0, SearchWithExtensionSwap
        // decides alone, and without that entry the search is a standard one.
        writeDefault("search", "DontAskForExtensionSwap", 0);
    } else if (!above0("search", "SearchWithExtensionSwap")) {
        passes = 1;
    }
    bool found = false;
    // The passes run in order and end at the first that succeeds, so the later, looser ones run
    // only when the earlier ones failed. A cancel is noticed here before the next pass starts.
    for (int32 pass = 0; pass < passes && !found && !cancelled && !progress.isCanceled(); pass++) {
        progress.setStepValue(pass);
        // The same index picks the title and tells the pool which kind of search to make, so the
        // order of kPassTitles must follow the pool's pass numbers.
        progress.setStepText(kPassTitles[pass]);
        const uint8 stop = 0;
        found = pool->searchFolder(&folder, &stop, pass, load, &progress);
    }
    // Stopping by cancel counts as not found too, so the periodic offer may come up again.
    pool->missingSamplesPending = !found;
    setBusy(wasBusy);
    return true;
}

// With locate the zone gets its own file back and keeps its loops; without it another file takes
// the place and the loops are reset. The zone is untouched until setSampleFile, so closing the
// selector changes nothing.
bool KorvelEditor::locateSample(VstSample* zone, bool locate, bool keepSettings, bool resetOffsets) {
    if (!sampler || !zone) return false;
    const auto [file, name] = zoneTexts(zone);
    const std::string title =
        format(locate ? locateTitle.getText() : replaceTitle.getText(), file.c_str(), name.c_str());
    CmLinkedList types;
    // The list owns the file types created below and deletes them when it goes out of scope, on
    // every return.
    types.setOwnership(CmContainer::kOwning);
    types.add(new FFileType("Wave File", ".WAV", "wav", "wav", "audio/wav", "audio/x-wav"));
    types.add(new FFileType("AIFC File", "AIFC", "aifc", "aifc", "audio/aifc", "audio/x-aifc"));
    types.add(new FFileType("AIFF File", "AIFF", "aiff", "aif", "audio/aiff", "audio/x-aiff"));
    types.add(new FFileType("SoundDesigner II File", "Sd2f", "sd2", "sd2"));
    VstFileSelector selector(sampler);
    FPath* chosen = selector.selectFile(title.c_str(), &types);
    if (!chosen) return false;
    VstPathFromFNPath path(chosen);
    chosen->release();
    // Taken before the new file is bound, because the relocation at the end needs the old place as
    // well as the new one.
    VstPath oldPath(zone->getSamplePath() ? zone->getSamplePath()->getPath() : nullptr);
    VstZoneRanges placement;
    zone->getRanges(placement);
    // The key range goes over as the zone has it, while the velocity range is opened fully: a zone
    // at velocities 64 to 100 is passed on with 0 to 127.
    placement.velocityLow = 0;
    placement.velocityHigh = 127;
    if (!zone->setSampleFile(&path, placement, keepSettings, locate)) {
        char chosenName[VstPath::kBufferSize] = {};
        path.getName(chosenName);
        UAlert::inform(format(cannotReplaceText.getText(), name.c_str(), chosenName).c_str(), okButton.getText());
        return false;
    }
    // The old loops go only once the new file is bound: a failed bind keeps the zone whole.
    if (!locate)
        for (VstSampleLoop& loop : zone->loops)
            loop.reset();
    if (resetOffsets) zone->setSampleStart(0);
    // Loading comes last, after the loops and the start offset have been settled for the new file.
    zone->loadSample(false);
    if (VstSamplesPool* pool = sampler->getSamplesPool()) {
        const uint8 stop = 0;
        // The move from the old path to the new one is offered to the pool for its other samples.
        // Its result is inverted: success clears the pending state, failure sets it and so allows
        // another offer.
        pool->missingSamplesPending = !pool->relocateRelative(&path, &oldPath, nullptr, &stop, 0, false, nullptr);
    }
    return true;
}
