// The editor's file work: importing audio files with the mapping modes, loading program files,
// saving programs and banks, and the missing-sample search.

#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatWindows.h"
#include "framework/ui/values/UProgressDialog.h"
#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/editor/tests/EditorTestSupport.h"
#include "sampler/files/AFileStreamer.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// Audio files made by the tests go into the "in" folder below the fixture's own, and zones are
// compared as plain range records. Imports take lists of path pointers, so a test has to keep the
// owning list alive for as long as such a call runs.
class EditorFilesTest : public KorvelEditorFixture {
protected:
    // count generated audio files named by the pattern (with %d the number from 1).
    std::vector<std::unique_ptr<VstPath>> makeFiles(int32 count, const char* pattern = "layer%d.wav") {
        // The paths are held by unique_ptr, so their addresses stay the same when the vector grows
        // or is returned. The list owns them and must outlive what pointers() makes of it.
        std::vector<std::unique_ptr<VstPath>> files;
        fs::create_directories(at("in"));
        for (int32 i = 0; i < count; i++) {
            char name[64];
            // The pattern needs exactly one %d, and the finished name is cut to 63 characters.
            // Numbers start at 1, so index 0 becomes "layer1.wav".
            std::snprintf(name, sizeof name, pattern, int(i + 1));
            const std::string path = at("in/") + name;
            // Repeated calls with the same pattern write the same names again, so a later batch
            // replaces the files of an earlier one.
            writeWav(path, 32, 44100.0, 441.0);
            files.push_back(std::make_unique<VstPath>(path.c_str()));
        }
        return files;
    }
    // The pointers are borrowed and keep the order of the list. That order matters, because the
    // tests expect zone i to come from file i.
    static std::vector<const VstPath*> pointers(const std::vector<std::unique_ptr<VstPath>>& files) {
        std::vector<const VstPath*> out;
        for (const auto& file : files)
            out.push_back(file.get());
        return out;
    }
    // Just the zones directly in the program are read, in index order. Zones inside its child
    // folders are not included; getTotalZoneCount is what the tests use for those.
    static std::vector<VstZoneRanges> rangesOf(VstSamplerPatch* program) {
        std::vector<VstZoneRanges> out;
        for (int32 i = 0; i < program->getZoneCount(); i++) {
            VstZoneRanges ranges;
            program->getZone(i)->getRanges(ranges);
            out.push_back(ranges);
        }
        return out;
    }
    // Subfolders are searched as well. The extension is compared with its dot and in exact case,
    // so ".wav" does not count a ".WAV".
    static int32 countFiles(const std::string& folder, const std::string& extension) {
        int32 count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == extension) count++;
        return count;
    }
};

TEST_F(EditorFilesTest, FourFilesInVelocityModeMakeFourLayers) {
    const auto files = makeFiles(4);
    VstSamplerPatch* program = sampler->getCurrentProgram();
    // Mode 6 spreads the files over velocity. With four files a layer takes 128 / 4 = 32 steps and
    // the last end is held at 127, giving 0-32, 33-64, 65-96 and 97-127.
    ASSERT_TRUE(editor->importFiles(program, pointers(files), 6, nullptr, true, true, false));
    const auto ranges = rangesOf(program);
    ASSERT_EQ(ranges.size(), 4u);
    const int32 ends[] = {32, 64, 96, 127};
    int32 low = 0;
    for (int32 i = 0; i < 4; i++) {
        EXPECT_EQ(ranges[size_t(i)].velocityLow, low) << i;
        EXPECT_EQ(ranges[size_t(i)].velocityHigh, ends[i]) << i;
        // The next layer must begin right after this one ends, so the check allows neither a gap
        // nor an overlap.
        low = ends[i] + 1;
    }
    EXPECT_EQ(sampler->getCurrentSample(), program->getZone(0)) << "the first new zone is current";
}

TEST_F(EditorFilesTest, ManyFilesInVelocityModeKeepEveryLayerOneVelocityWide) {
    // Both counts exceed the 128 velocities there are, so the layers cannot all have one of their
    // own. The rounding must then still give ranges that are not inverted.
    for (int32 count : {130, 300}) {
        SCOPED_TRACE(count);
        // A program for each count, because a second import into the same one would add its zones
        // to the first 130.
        VstSamplerPatch* program = sampler->getProgram(count == 130 ? 1 : 2);
        const auto files = makeFiles(count);
        ASSERT_TRUE(editor->importFiles(program, pointers(files), 6, nullptr, true, true, false));
        const auto ranges = rangesOf(program);
        ASSERT_EQ(int32(ranges.size()), count);
        for (size_t i = 0; i < ranges.size(); i++) {
            ASSERT_LE(ranges[i].velocityLow, ranges[i].velocityHigh) << i;
            ASSERT_LE(ranges[i].velocityHigh, 127) << i;
            if (i > 0) {
                // A layer starts above the one before it until the velocities run out. If the
                // previous layer ends at 40, this one begins at 41 or later; if it ends at 127,
                // the limit stays 127 and further layers share that velocity.
                ASSERT_GE(ranges[i].velocityLow, std::min(ranges[i - 1].velocityHigh + 1, 127)) << i;
            }
        }
        EXPECT_EQ(ranges.back().velocityHigh, 127);
    }
}

TEST_F(EditorFilesTest, ChromaticFromTheTemplateKeyAndNoteNamesFromTheFileNames) {
    const auto chromatic = makeFiles(3);
    VstSamplerPatch* program = sampler->getProgram(0);
    // The template zone lives in program 5, so it lends its range to the import without being
    // counted among the zones of program 0.
    VstSample* templateZone = addZone(sampler->getProgram(5));
    templateZone->setRanges(VstZoneRanges{48, 60, 0, 127});
    // Mode 0 is chromatic: it begins at the template's low key and gives a file one key, so three
    // files land on 48, 49 and 50. The template's high key of 60 does not widen them.
    ASSERT_TRUE(editor->importFiles(program, pointers(chromatic), 0, templateZone, true, true, false));
    auto ranges = rangesOf(program);
    ASSERT_EQ(ranges.size(), 3u);
    for (int32 i = 0; i < 3; i++) {
        EXPECT_EQ(ranges[size_t(i)].keyLow, 48 + i);
        EXPECT_EQ(ranges[size_t(i)].keyHigh, 48 + i);
    }
    const auto named = makeFiles(2, "Piano_C%d.wav");
    VstSamplerPatch* other = sampler->getProgram(1);
    // Mode 1 takes the key from the note in the file name. The octave counts from -2, so C1 is (1
    // + 2) * 12 = 36 and C2 is 48.
    ASSERT_TRUE(editor->importFiles(other, pointers(named), 1, nullptr, true, true, false));
    ranges = rangesOf(other);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].keyLow, 36) << "C1";
    EXPECT_EQ(ranges[1].keyLow, 48) << "C2";
    // An empty file list is reported as a failure, not as an import of nothing.
    EXPECT_FALSE(editor->importFiles(other, {}, 0, nullptr, true, true, false));
}

TEST_F(EditorFilesTest, TheMappingDialogsChoiceIsStoredForTheNextImport) {
    loadSkin();
    const auto files = makeFiles(2);
    // The answer for the file dialog is queued before the import starts, as importSamples asks for
    // the files first and shows the mapping dialog after that.
    chooseMany({files[0]->getPath(), files[1]->getPath()});
    onModal([](UWindow* window) {
        // Mode switches have the tag 7 plus the mode, so 13 is mode 6, velocity. Tag 6 is the use
        // of the key root, 0 is OK and 1 is Cancel.
        UValue* velocity = valueWithTag(window, 13);
        UValue* root = valueWithTag(window, 6);
        UValue* ok = valueWithTag(window, 0);
        if (!velocity || !root || !ok) {
            ADD_FAILURE() << "the mapping dialog's controls";
            // With a control absent nothing could close the dialog, so the loop is ended by hand
            // and the failure is reported instead of a hang.
            plat::quitAppModalLoop(static_cast<plat::WindowRef>(window->getNativeWindow()));
            return;
        }
        velocity->setAndNotify(1);
        root->setAndNotify(0);
        // OK comes last: it closes the dialog with whatever the switches say at that moment.
        ok->setAndNotify(1);
    });
    VstSamplerPatch* program = sampler->getProgram(3);
    ASSERT_TRUE(editor->importSamples(program, VstZoneRanges{}, false));
    EXPECT_EQ(defaultInt("import", "LastMappingMode", -1), 6);
    EXPECT_EQ(defaultInt("import", "LastUseKeyRoot", -1), 0);
    const auto ranges = rangesOf(program);
    ASSERT_EQ(ranges.size(), 2u);
    // Two files share the velocities at 128 / 2 = 64, which proves that the chosen mode was used
    // for this import and not just stored.
    EXPECT_EQ(ranges[0].velocityHigh, 64);

    // Cancelled, nothing is imported and the stored choice stays.
    chooseMany({files[0]->getPath()});
    onModal([](UWindow* window) {
        if (UValue* cancel = valueWithTag(window, 1))
            cancel->setAndNotify(1);
        else
            plat::quitAppModalLoop(static_cast<plat::WindowRef>(window->getNativeWindow()));
    });
    // The import reports false when the mapping dialog is cancelled, although a file had already
    // been chosen by then.
    EXPECT_FALSE(editor->importSamples(sampler->getProgram(4), VstZoneRanges{}, false));
    EXPECT_EQ(sampler->getProgram(4)->getZoneCount(), 0);
    EXPECT_EQ(defaultInt("import", "LastMappingMode", -1), 6);
}

// A second of a sine as a 16-bit WAV file; a root key of 0..127 adds a sampler chunk naming it.
void writeTone(const std::string& path, double frequency, int32 rootKey) {
    // One second at 44100 frames per second. A negative root key leaves the file as it is here,
    // without a sampler chunk.
    writeWav(path, 44100, 44100.0, frequency);
    if (rootKey < 0) return;
    // Opened for reading and writing together, which keeps the existing contents; an output stream
    // alone would empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0, std::ios::end);
    // RIFF files store numbers with the low byte first, so the bytes are picked out by shifts and
    // do not depend on the machine's own order.
    auto u32 = [&file](uint32 v) {
        const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        file.write(bytes, 4);
    };
    file.write("smpl", 4);
    u32(36);
    // Nine fields of four bytes make the 36 announced above. The third is the length of a frame in
    // nanoseconds, 1000000000 / 44100 or about 22676, the fourth is the root key, and the eighth
    // says that there are no loops.
    for (uint32 field : {0u, 0u, 22676u, uint32(rootKey), 0u, 0u, 0u, 0u, 0u})
        u32(field);
    // The size at offset 4 counts the file without its first eight bytes. It has to be raised for
    // the added chunk, or a reader would take the file to end before it. The position is read
    // while it is still at the end.
    const auto size = uint32(file.tellp()) - 8;
    file.seekp(4);
    u32(size);
}

// The pitch of what a key plays, from the rising zero crossings of a held note's output.
double pitchOfKey(AEffect* effect, int32 key) {
    // There is one buffer of 512 frames per output channel. The pointers taken below stay valid
    // because the vectors are not resized afterwards, and the length must match the block size
    // that the test announced to the plug-in.
    std::vector<std::vector<float>> outputs(size_t(effect->numOutputs), std::vector<float>(512, 0.0f));
    std::vector<float*> pointers;
    for (auto& channel : outputs)
        pointers.push_back(channel.data());
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.midiData[0] = char(0x90);
    event.midiData[1] = char(key);
    event.midiData[2] = char(100);
    VstEvents events{};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    // The note is handed over before the block is processed, so it sounds from the first of the
    // blocks collected below.
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
    std::vector<float> sound;
    // 40 blocks of 512 make 20480 frames, a little under half a second, so a tone of one second
    // played at its recorded pitch does not run out while it is measured.
    for (int32 b = 0; b < 40; b++) {
        effect->processReplacing(effect, nullptr, pointers.data(), 512);
        sound.insert(sound.end(), outputs[0].begin(), outputs[0].end());
    }
    // The same event is sent again as a note-off. The 100 blocks that follow, more than a second,
    // let the note die away so that it is not heard in the measurement of the next key.
    event.midiData[0] = char(0x80);
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
    for (int32 b = 0; b < 100; b++)
        effect->processReplacing(effect, nullptr, pointers.data(), 512);
    double first = -1.0, last = -1.0;
    int32 crossings = 0;
    // The first 2048 frames, four blocks, are left out so that the onset of the note does not
    // disturb the measurement.
    for (size_t i = 2048; i < sound.size(); i++) {
        if (!(sound[i - 1] < 0.0f && sound[i] >= 0.0f)) continue;
        // The crossing is placed between two frames by a straight line. From -0.25 at frame 99 to
        // 0.75 at frame 100 the fraction is -0.25 / -1.0 = 0.25, so it lies at 99.25. Whole frames
        // would be too coarse for the tolerance used.
        const double at = double(i - 1) + sound[i - 1] / double(sound[i - 1] - sound[i]);
        if (first < 0.0) first = at;
        last = at;
        crossings++;
    }
    // N crossings enclose N - 1 periods: 11 crossings spread over 1002.27 frames give 10 * 44100 /
    // 1002.27, or 440 Hz. Silence has no crossings and yields 0.0, which also avoids a division by
    // zero.
    return crossings > 1 ? (crossings - 1) * 44100.0 / (last - first) : 0.0;
}

// Imported through the mapping dialog (chromatic from C2, in the order of the names): a file without a root key of its
// own plays at its recorded pitch on the key it lands on; one with its own root keeps it while "use key root" is on,
// and every file takes its key as root when it is off.
TEST_F(EditorFilesTest, ImportedSamplesPlayAtTheirRecordedPitch) {
    loadSkin();
    fs::create_directories(at("tones"));
    writeTone(at("tones/a440.wav"), 440.0, -1);
    writeTone(at("tones/a220.wav"), 220.0, -1);
    writeTone(at("tones/rooted.wav"), 440.0, 69);
    AEffect* effect = plugin->getAeffect();
    // The block size and the switch to on must reach the plug-in before it is asked to process,
    // and 512 is the length pitchOfKey uses.
    effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    struct Case {
        int32 key;
        double pitch; // 0: silent
    };
    // Sorted by name, a220 goes to key 48, a440 to 49 and rooted to 50. With the key root in use,
    // rooted moves to its own key 69 and leaves 50 silent. Without it, rooted stays on 50 and
    // sounds at 440 Hz there, while 69 is silent.
    const struct {
        bool useKeyRoot;
        std::vector<Case> keys;
    } runs[] = {
        {true, {{48, 220.0}, {49, 440.0}, {69, 440.0}, {50, 0.0}}},
        {false, {{48, 220.0}, {49, 440.0}, {50, 440.0}, {69, 0.0}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.useKeyRoot ? "use key root" : "no key root");
        VstSamplerPatch* program = sampler->getProgram(0);
        // Both runs use program 0, so the zones of the first must go before the second is
        // imported.
        program->removeAll(true);
        // The dialog opens with the stored choice, so pressing OK alone is enough to import with
        // the settings of this run.
        setDefault("import", "LastMappingMode", 0);
        setDefault("import", "LastUseKeyRoot", run.useKeyRoot ? 1 : 0);
        // The files are handed over with a440 first on purpose: the keys expected above are right
        // only if the import sorts them by name.
        chooseMany({at("tones/a440.wav"), at("tones/a220.wav"), at("tones/rooted.wav")});
        onModal([](UWindow* window) {
            if (UValue* ok = valueWithTag(window, 0))
                ok->setAndNotify(1);
            else
                plat::quitAppModalLoop(static_cast<plat::WindowRef>(window->getNativeWindow()));
        });
        ASSERT_TRUE(editor->importSamples(program, VstZoneRanges{48, 127, 0, 127}, false));
        ASSERT_EQ(program->getZoneCount(), 3);
        // Loaded before a key is pressed, since the measurement begins with the very first block
        // after the note.
        program->loadSamples(false, false);
        for (const Case& c : run.keys) {
            const double pitch = pitchOfKey(effect, c.key);
            if (c.pitch == 0.0)
                EXPECT_EQ(pitch, 0.0) << "key " << c.key << " holds no zone";
            else
                EXPECT_NEAR(pitch, c.pitch, c.pitch * 0.003) << "key " << c.key;
        }
    }
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
}

// A host with a file selector of its own, which "chooses" the files it is given.
class HostSelectorTest : public EditorFilesTest {
protected:
    // Set in the constructor because gtest runs that before SetUp, so the callback is in place for
    // whatever the set-up does with it.
    HostSelectorTest() { hostCallback = selectingHost; }
    // The plug-in calls a plain function with no pointer to the test, so the answers and records
    // have to be static members.
    static VstIntPtr selectingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
        switch (opcode) {
        case audioMasterVersion:
            // VST hosts report their version as a decimal number: 2400 stands for 2.4.
            return 2400;
        case audioMasterCanDo:
            // Just the two file selector abilities are confirmed. Other questions, and a null
            // text, get 0.
            return ptr && (std::strcmp(static_cast<const char*>(ptr), "openFileSelector") == 0 ||
                           std::strcmp(static_cast<const char*>(ptr), "closeFileSelector") == 0);
        case audioMasterOpenFileSelector: {
            auto* select = static_cast<VstFileSelect*>(ptr);
            // The title is noted before the command is examined, so requests that are declined are
            // counted as well.
            titles.push_back(select->title);
            if (select->command != kVstMultipleFilesLoad) return 0;
            // The plug-in receives pointers into the test's own memory. The paths must therefore
            // stay alive until the selector is closed, and closing frees nothing.
            select->returnMultiplePaths = answer.data();
            select->nbReturnPath = VstInt32(answer.size());
            return 1;
        }
        case audioMasterCloseFileSelector:
            closed++;
            return 1;
        default:
            return 0;
        }
    }
    // Static members keep their contents between tests, so a test that uses them has to reset them
    // first.
    static inline std::vector<char*> answer;
    static inline std::vector<std::string> titles;
    static inline int closed = 0;
};

TEST_F(HostSelectorTest, ImportSamplesAsksTheHostsFileSelectorBeforeTheNativeOne) {
    loadSkin();
    const auto files = makeFiles(2);
    std::vector<std::string> paths{files[0]->getPath(), files[1]->getPath()};
    // The entries point into the strings of paths, so that vector must not be changed or destroyed
    // while the host may still hand them out.
    answer = {paths[0].data(), paths[1].data()};
    titles.clear();
    closed = 0;
    // A native dialog would take this answer: the host's choice must come first.
    chooseMany({at("never.wav")});
    onModal([](UWindow* window) {
        if (UValue* ok = valueWithTag(window, 0))
            ok->setAndNotify(1);
        else
            plat::quitAppModalLoop(static_cast<plat::WindowRef>(window->getNativeWindow()));
    });
    VstSamplerPatch* program = sampler->getProgram(6);
    program->setName("Strings");
    ASSERT_TRUE(editor->importSamples(program, VstZoneRanges{}, false));
    EXPECT_EQ(program->getZoneCount(), 2);
    ASSERT_EQ(titles.size(), 1u);
    // The program's name, set just before the import, has to appear in the title that the host is
    // asked to show.
    EXPECT_EQ(titles[0], "Import Sample(s) into Strings");
    // The selector was opened once and must be closed once, for it is in the closing call that a
    // host can release what it returned.
    EXPECT_EQ(closed, 1);
    // The queued native answer was never used. It is removed here, as it would otherwise answer
    // the first file dialog of a later test.
    plat::clearNavScripts();
}

TEST_F(EditorFilesTest, ABankSavedAndLoadedBackHasTheSamePrograms) {
    sampler->getProgram(0)->setName("First");
    sampler->getProgram(1)->setName("Second");
    addZone(sampler->getProgram(1));
    addZone(sampler->getProgram(1));
    const std::string bank = at("out.fxb");
    // The answer to the save dialog is queued first, because the key command opens that dialog and
    // returns when the file has been written.
    choose(bank);
    EXPECT_TRUE(editor->performKeyCommand("Global", "Save Bank"));
    ASSERT_TRUE(fs::exists(bank));
    EXPECT_FALSE(fs::exists(bank + ".tmp"));
    // The programs are emptied between saving and loading, so the names and the two zones found
    // afterwards can have come from the file alone.
    editor->clearAllPrograms();
    ASSERT_EQ(sampler->getProgram(1)->getZoneCount(), 0);
    VstPath path(bank.c_str());
    ASSERT_TRUE(sampler->loadBankFile(&path, nullptr));
    EXPECT_STREQ(sampler->getProgram(0)->getName(), "First");
    EXPECT_STREQ(sampler->getProgram(1)->getName(), "Second");
    EXPECT_EQ(sampler->getProgram(1)->getZoneCount(), 2);
}

// With no folder remembered the save dialog starts in the user's documents, not in the program's
// folder; "Save as Default Bank" writes to the user's data folder and nothing into the bundle.
TEST_F(EditorFilesTest, SavesStartInTheUsersFoldersAndTheDefaultBankGoesToTheirDataFolder) {
    fs::create_directories(at("Documents"));
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    // The old value is copied into a string because the pointer from getenv may become invalid
    // once setenv changes the variable. The environment belongs to the whole process, so the value
    // is needed again at the end.
    const std::string previousDocuments = documents ? documents : "";
    setenv("XDG_DOCUMENTS_DIR", at("Documents").c_str(), 1);
    const char* support = std::getenv(plat::kApplicationSupportFolderVariable);
    const std::string previousSupport = support ? support : "";
    fs::create_directories(at("support"));
    setenv(plat::kApplicationSupportFolderVariable, at("support").c_str(), 1);
    // The remembered folders are dropped, since one of them would be used in place of the
    // documents folder this test is about.
    FDefaultPool::getGlobal()->removeDefaults(FNPath::kDefaultPathsGroup, 0);
    // Cleared right before the command, so that the last entry read below belongs to this save
    // dialog.
    plat::clearShownNavDialogs();
    plat::pushNavScript({{}, true, {}, "", 0});
    editor->performKeyCommand("Global", "Save Bank");
    const auto shown = plat::getShownNavDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().location, at("Documents"));

    sampler->getProgram(0)->setName("Mine");
    EXPECT_TRUE(editor->performKeyCommand("Global", "Save as Default Bank"));
    EXPECT_TRUE(fs::exists(at("support/KorvelPlayer/korveldef.fxb")));
    EXPECT_FALSE(fs::exists(at("KorvelPlayer.vst/Contents/korveldef.fxb")));
    EXPECT_FALSE(fs::exists(at("korveldef.fxb")));
    // A variable that was not set before is removed again instead of being left as an empty
    // string, which other code could tell apart from an absent one.
    if (documents)
        setenv("XDG_DOCUMENTS_DIR", previousDocuments.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
    if (support)
        setenv(plat::kApplicationSupportFolderVariable, previousSupport.c_str(), 1);
    else
        unsetenv(plat::kApplicationSupportFolderVariable);
}

TEST_F(EditorFilesTest, ProgramsWithSamplesGetOneFileAndFolderEachAndSharedSamplesCopyOnce) {
    VstSamplerPatch* a = sampler->getProgram(0);
    VstSamplerPatch* b = sampler->getProgram(1);
    VstSamplerPatch* c = sampler->getProgram(2);
    a->setName("Keys");
    b->setName("Keys");
    // Characters that are separators or wild cards become underscores one for one, while dots and
    // spaces stay: "../Up: *?" turns into ".._Up_ __". The leading dots therefore no longer lead
    // out of the folder.
    c->setName("../Up: *?");
    addZone(a, "shared.wav");
    VstSample* shared = sampler->getSamplesPool()->createSample(b);
    shared->position = 0;
    b->addZone(shared);
    VstPath sharedPath(at("shared.wav").c_str());
    // The zone of the second program is pointed at the file that the first program's zone already
    // uses. That gives three zones but two audio files, the number of .wav files expected in the
    // export.
    shared->setSampleFile(&sharedPath, VstZoneRanges{}, true, false);
    addZone(c);
    fs::create_directories(at("export"));
    choose(at("export"));
    EXPECT_TRUE(editor->exportBank(false, true, true, nullptr, nullptr));
    std::set<std::string> programs;
    for (const auto& entry : fs::directory_iterator(at("export")))
        if (entry.path().extension() == ".fxp") programs.insert(entry.path().filename().string());
    // Two programs are called "Keys". Without the number added to the second, one file would
    // overwrite the other and the set would hold two names.
    EXPECT_EQ(programs.size(), 3u) << "programs of the same name keep their own files";
    EXPECT_TRUE(programs.count("Keys.fxp"));
    EXPECT_TRUE(programs.count("Keys 2.fxp"));
    EXPECT_TRUE(programs.count(".._Up_ __.fxp")) << "no separators or wild cards in a file name";
    EXPECT_EQ(countFiles(at("export"), ".wav"), 2) << "the shared sample once, the third program's once";
    EXPECT_TRUE(fs::exists(at("export/export.fxb"))) << "the bank named after the folder";
    for (const auto& entry : fs::recursive_directory_iterator(at("export")))
        EXPECT_EQ(entry.path().string().rfind(at("export"), 0), 0u) << "nothing outside the chosen folder";
}

TEST_F(EditorFilesTest, NothingToExportIsToldAndACancelledDialogWritesNothing) {
    // Every sample is unloaded so that the export finds nothing to write; slots without a program
    // are skipped.
    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++)
        if (VstSamplerPatch* program = sampler->getProgram(slot)) program->unloadAllSamples(false, false);
    fs::create_directories(at("empty"));
    choose(at("empty"));
    EXPECT_FALSE(editor->exportBank(true, false, true, nullptr, nullptr));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "There was nothing to archive!");
    // Here the failure has another cause: the folder dialog is cancelled. The folder checked below
    // must be empty after both attempts.
    cancelDialog();
    EXPECT_FALSE(editor->exportBank(false, false, false, nullptr, nullptr));
    EXPECT_TRUE(fs::is_empty(at("empty")));
}

TEST_F(EditorFilesTest, ProgramFilesLoadIntoNewFoldersAndAFailingOneLeavesAnEmptyFolder) {
    VstSamplerPatch* source = sampler->getProgram(7);
    addZone(source);
    const std::string good = at("good.fxp");
    VstPath goodPath(good.c_str());
    ASSERT_TRUE(sampler->saveProgramFile(&goodPath, source));
    const std::string bad = at("bad.fxp");
    {
        std::ofstream cut(bad, std::ios::binary);
        // Program files begin with these four letters. The file therefore starts correctly and
        // breaks off, so its loading fails on the contents and not on an absent file.
        cut << "CcnK";
    }
    VstSamplerPatch* target = sampler->getProgram(0);
    // The answers are queued in advance: both files for the file dialog, and button 1 for a
    // message box.
    chooseMany({good, bad});
    press(1);
    EXPECT_TRUE(editor->loadPrograms(target, true));
    ASSERT_EQ(target->getChildCount(), 2) << "a folder for each file";
    // The total includes the child folders, which is where the one zone of the good file has gone.
    EXPECT_EQ(target->getTotalZoneCount(), 1);
    // The product is zero if at least one of the two folders is empty, so the check does not
    // depend on which file was loaded first.
    EXPECT_EQ(target->getChild(0)->getTotalZoneCount() * target->getChild(1)->getTotalZoneCount(), 0)
        << "the failing file's folder is empty";
    EXPECT_NE(messages().back().find("bad.fxp"), std::string::npos);
    // The flag is static, so a bulk load that left it off would silence the search offer for later
    // loads too.
    EXPECT_TRUE(KorvelEditor::isOfferingSearch()) << "set again after the bulk load";
}

TEST_F(EditorFilesTest, RepairRewritesAProgramFile) {
    VstSamplerPatch* source = sampler->getProgram(7);
    addZone(source);
    const std::string file = at("old.fxp");
    VstPath path(file.c_str());
    ASSERT_TRUE(sampler->saveProgramFile(&path, source));
    // The file is dated back an hour, so that a rewrite gives a clearly later time even on a file
    // system that keeps coarse time stamps.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(file);
    press(1);
    chooseMany({file});
    editor->repairProgramFiles();
    EXPECT_GT(fs::last_write_time(file), before);
    // The repaired file is read into another slot, where its single zone cannot be confused with
    // the one still held by the source program.
    VstSamplerPatch* back = sampler->getProgram(9);
    EXPECT_TRUE(sampler->loadProgramFile(&path, back, false));
    EXPECT_EQ(back->getZoneCount(), 1);
    // Declined, the file is not touched.
    const auto after = fs::last_write_time(file);
    // Button 2 declines. The time stamp taken just before must then be exactly the same
    // afterwards.
    press(2);
    editor->repairProgramFiles();
    EXPECT_EQ(fs::last_write_time(file), after);
}

// --- missing samples

class MissingSamplesTest : public EditorFilesTest {
protected:
    // A zone whose file moved away; the file now lies in the search folder under another name.
    VstSample* movedZone(const std::string& foundAs) {
        // The zone is made with its file in place and the file is moved afterwards, so the zone
        // keeps a path that no longer leads anywhere. The name given decides which search pass is
        // able to find the file again.
        VstSamplerPatch* program = sampler->getCurrentProgram();
        VstSample* zone = addZone(program, "kick.wav");
        fs::create_directories(at("found"));
        fs::rename(at("kick.wav"), at("found/" + foundAs));
        // Unloaded and loaded again after the move, so that the zone meets the absent file and
        // becomes marked as missing.
        zone->unloadSample(true);
        zone->loadSample(false);
        EXPECT_TRUE(zone->isSampleMissing());
        sampler->setCurrentSample(zone);
        return zone;
    }
};

TEST_F(MissingSamplesTest, ManualSearchRunsThePassesInOrderAndStopsAtTheFirstSuccess) {
    VstSample* zone = movedZone("kick.aif");
    // The standard search alone does not find a file under another extension.
    choose(at("found"));
    // Button 2 refuses the extension swap. The call still returns true with the sample missing, so
    // its result tells that a search was carried out, not that it found something.
    press(2);
    EXPECT_TRUE(editor->searchInDirectories(zone, true));
    EXPECT_TRUE(zone->isSampleMissing());
    // The refusal applies to this search alone: the stored 0 means that the question comes again
    // the next time.
    EXPECT_EQ(defaultInt("search", "DontAskForExtensionSwap", -1), 0);
    // With the swap, the second pass finds it.
    choose(at("found"));
    press(1);
    EXPECT_TRUE(editor->searchInDirectories(zone, true));
    // With the swap allowed, kick.wav is matched by kick.aif, the zone takes over the new path,
    // and the pool's pending mark is cleared with it.
    EXPECT_FALSE(zone->isSampleMissing());
    EXPECT_NE(std::string(zone->getSamplePath()->getPath()).find("kick.aif"), std::string::npos);
    EXPECT_FALSE(sampler->getSamplesPool()->missingSamplesPending);
}

TEST_F(MissingSamplesTest, TheRememberedAnswersDecideThePasses) {
    // The file found is called "kick.wav.tmp", a name the passes run here do not accept as the
    // sample, so the zone must still be missing at the end.
    VstSample* zone = movedZone("kick.wav.tmp");
    setDefault("search", "DontAskForExtensionSwap", 1);
    choose(at("found"));
    // The number of messages is compared before and after, because the stored answer must keep the
    // question about extensions from being shown at all.
    const size_t asked = messages().size();
    EXPECT_TRUE(editor->searchInDirectories(zone, true));
    EXPECT_EQ(messages().size(), asked) << "not asked";
    EXPECT_TRUE(zone->isSampleMissing());
    EXPECT_TRUE(sampler->getSamplesPool()->missingSamplesPending);
}

TEST_F(MissingSamplesTest, AfterALoadTheUserChoosesAutomaticManualOrNothing) {
    movedZone("kick.wav");
    VstPath loaded(at("program.fxp").c_str());
    // The player edition's set-up stores that it never asks; the full editor asks.
    setDefault("import", "DontAskForSearch", 0);
    // The buttons of this question are 1 for automatic, 2 for manual and 3 for nothing. Declining
    // makes the call return false, the two searches make it return true.
    press(3);
    EXPECT_FALSE(editor->handleMissingSamples(&loaded, false));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().rfind("Some Audio File(s) could not be found (1 samples).\nDo you want to search", 0),
              0u);
    setDefault("import", "DontAskForSearch", 5);
    // "Manually": the folder dialog, cancelled.
    setDefault("import", "DontAskForSearch", 0);
    press(2);
    cancelDialog();
    // Cancelling the folder dialog does not change the result: the user chose to search, so the
    // call still returns true.
    EXPECT_TRUE(editor->handleMissingSamples(&loaded, false));
    // The queued cancel has been used up, and that can happen only if a folder dialog really asked
    // for it.
    EXPECT_EQ(plat::pendingNavScripts(), 0u) << "the folder dialog was shown";
    EXPECT_EQ(defaultInt("import", "DontAskForSearch", -1), 0) << "asked again next time";
    // "Automatically": the plug-in's search beside the loaded file.
    press(1);
    // Emptied first, so that the front entry below is the progress dialog of this automatic search
    // and its title can be checked.
    UProgressDialog::clearShownDialogs();
    EXPECT_TRUE(editor->handleMissingSamples(&loaded, false));
    ASSERT_FALSE(UProgressDialog::getShownDialogs().empty());
    EXPECT_EQ(UProgressDialog::getShownDialogs().front().title, "KorvelPlayer: Search in Directories and Load...");
}

// The open editor's status refresh (every 32nd idle step) offers the search once for the program
// a part switched to, and warns once when the streaming engine runs out of memory.
TEST_F(MissingSamplesTest, TheOpenEditorsRefreshOffersTheSearchAndWarnsOfMemoryOnce) {
    movedZone("kick.wav");
    // The address of a local integer stands in for the host's window, so it must remain in scope
    // while the editor is open.
    int hostWindow = 0;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    FMessage idle("Idle");
    // The refresh is due on every 32nd idle step, so 32 messages bring exactly one, wherever the
    // counter stands at the start.
    auto refresh = [&] {
        for (int step = 0; step < 32; step++)
            editor->notify(&idle);
    };
    // Messages are matched by their beginning, since rfind with position 0 finds the text just at
    // the start. Both the offer and the warning are counted from the same list this way.
    auto count = [](const std::string& start) {
        int shown = 0;
        for (const std::string& message : messages())
            shown += message.rfind(start, 0) == 0 ? 1 : 0;
        return shown;
    };
    const std::string offer = "Some Audio File(s) could not be found (1 samples).\nDo you want to search them?";
    refresh();
    EXPECT_EQ(count(offer), 0) << "nothing pending yet";
    int32 slot = 0;
    // The current program is known as an object but the part needs a slot number, so the slots are
    // walked until the pointers agree.
    while (sampler->getProgram(slot) != sampler->getCurrentProgram())
        slot++;
    // The part takes its program again: the engine notes the missing samples.
    ASSERT_FALSE(sampler->getSamplesPool()->missingSamplesPending);
    // Giving the part the same program once more is enough to set the pending mark. The moved file
    // alone had not set it, as the assertion before this line shows.
    sampler->setPartProgram(sampler->getCurrentPart(), slot, true, false);
    ASSERT_TRUE(sampler->getSamplesPool()->missingSamplesPending);
    press(2);
    refresh();
    EXPECT_EQ(count(offer), 1);
    // No further button is queued for this refresh: the offer has been made for this occasion and
    // must not return.
    refresh();
    EXPECT_EQ(count(offer), 1) << "once per occasion";

    const std::string warning = "Out of Ram Memory and Disk-Swapping will be used!";
    // The warning is given once for the whole process, so the mark is reset in case another test
    // has already used it up.
    KorvelEditor::resetOutOfRamWarning();
    AFileStreamer::noteOutOfMemory();
    // While the editor is busy the warning is held back but not lost: it appears with the first
    // refresh after the operation ends.
    editor->setBusy(true);
    refresh();
    EXPECT_EQ(count(warning), 0) << "not during an engine operation";
    editor->setBusy(false);
    refresh();
    refresh();
    // The engine's out-of-memory mark is static as well. It is cleared before the final check, so
    // it does not reach other tests even if that check fails.
    AFileStreamer::clearOutOfMemory();
    EXPECT_EQ(count(warning), 1);
}

TEST_F(MissingSamplesTest, AProgramFromAContentFileReportsTheBrokenContentFile) {
    movedZone("kick.wav");
    VstPath fromArchive("archive://arch1/Programs/Kit.fxp");
    // For this path the user is not offered a search. The message names the content file as the
    // cause, and the call returns false.
    EXPECT_FALSE(editor->handleMissingSamples(&fromArchive, true));
    EXPECT_EQ(messages().back(),
              "Some Audio File(s) could not be found (1 samples).\nContent File seems to be broken!");
}

TEST_F(MissingSamplesTest, ReplacingKeepsTheLoopsWhenTheNewFileDoesNotBind) {
    VstSamplerPatch* program = sampler->getCurrentProgram();
    VstSample* zone = addZone(program);
    // The loop from 4 to 20 serves as a marker: it survives a replacement that fails and is
    // cleared by one that succeeds.
    zone->loops[0].start = 4;
    zone->loops[0].end = 20;
    const std::string junk = at("junk.wav");
    {
        std::ofstream out(junk, std::ios::binary);
        out << "not audio";
    }
    choose(junk);
    // The junk file exists and has the right extension but holds no audio, so the replacement gets
    // as far as binding the file and fails there. The loops may be reset only after that step.
    EXPECT_FALSE(editor->locateSample(zone, false, true, false));
    EXPECT_EQ(zone->loops[0].end, 20.0) << "a failed replace leaves the loops";
    EXPECT_EQ(messages().back().rfind("Cannot Replace", 0), 0u);
    const std::string other = at("other.wav");
    writeWav(other, 48, 44100.0, 441.0);
    choose(other);
    EXPECT_TRUE(editor->locateSample(zone, false, true, true));
    // Loop points count frames of the old file and mean nothing in the new one, so a successful
    // replacement sets them back to 0.
    EXPECT_EQ(zone->loops[0].end, 0.0);
    EXPECT_NE(std::string(zone->getSamplePath()->getPath()).find("other.wav"), std::string::npos);
}

} // namespace

namespace {

// The browser's file import asks the editor's dialogs and imports through the editor.
class BrowserFileImportTest : public EditorFilesTest {
protected:
    // The nodes belong to the first list, which frees them when the method returns, so nothing may
    // hold on to a node after the import. A path for which no node can be made is left out without
    // an error.
    bool importNodes(const std::vector<std::string>& paths, ImportOptions& options) {
        CmLinkedList nodes;
        nodes.setOwnership(CmContainer::kOwning);
        for (const std::string& path : paths) {
            FNPath file(path.c_str(), FPath::kFile);
            if (BrowserNode* node = FileNode::createNode(nullptr, &file)) nodes.add(node);
        }
        CmLinkedList rest;
        return importFileNodes(&nodes, &rest, &options);
    }
};

TEST_F(BrowserFileImportTest, AudioFilesAskTheMappingDialogWithTheLastChoice) {
    loadSkin();
    const auto files = makeFiles(2);
    setDefault("import", "LastMappingMode", 6);
    int32 shownMode = -1;
    onModal([&](UWindow* window) {
        // The mode switch that is on tells which mode the dialog offered. If none is on, shownMode
        // keeps its -1 and the comparison with 6 fails.
        for (int32 mode = 0; mode < 7; mode++)
            if (UValue* value = valueWithTag(window, 7 + mode); value && value->getValue() > 0) shownMode = mode;
        if (UValue* ok = valueWithTag(window, 0))
            ok->setAndNotify(1);
        else
            plat::quitAppModalLoop(static_cast<plat::WindowRef>(window->getNativeWindow()));
    });
    ImportOptions options(sampler);
    options.targetPatch = sampler->getProgram(6);
    ASSERT_TRUE(importNodes({files[0]->getPath(), files[1]->getPath()}, options));
    EXPECT_EQ(shownMode, 6);
    const auto ranges = rangesOf(sampler->getProgram(6));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].velocityHigh, 64);
    // The second layer starts one above the first one's end of 64, as in an import made through
    // the editor itself.
    EXPECT_EQ(ranges[1].velocityLow, 65);

    // Without dialogs nothing is asked.
    plat::setModalLoopHook([](plat::WindowRef native) {
        ADD_FAILURE() << "a dialog";
        plat::quitAppModalLoop(native);
    });
    ImportOptions quiet(sampler);
    quiet.targetPatch = sampler->getProgram(8);
    quiet.noDialogs = true;
    // Mode 0 is given in the options, because without a dialog there is nobody to confirm the
    // stored choice of 6.
    quiet.mappingMode = 0;
    EXPECT_TRUE(importNodes({files[0]->getPath()}, quiet));
    EXPECT_EQ(sampler->getProgram(8)->getZoneCount(), 1);
}

TEST_F(BrowserFileImportTest, TooFewProgramSlotsAreToldAndCancelLoadsNothing) {
    // Slots 0 to 124 are filled, which leaves 125, 126 and 127: the three folders named in the
    // message, against five programs to load.
    for (int32 slot = 0; slot < 125; slot++)
        addZone(sampler->getProgram(slot));
    std::vector<std::string> programs;
    for (int32 i = 0; i < 5; i++) {
        programs.push_back(at("p" + std::to_string(i) + ".fxp"));
        VstPath path(programs.back().c_str());
        ASSERT_TRUE(sampler->saveProgramFile(&path, sampler->getProgram(0)));
    }
    ImportOptions options(sampler);
    options.targetPatch = sampler->getProgram(125);
    // Switching the dialogs off does not suppress this question: the message about too few slots
    // is still shown and answered with button 2.
    options.noDialogs = true;
    options.merge = true;
    press(2);
    // The call returns true even though the user cancelled, so the empty target program is the
    // proof that nothing was loaded.
    EXPECT_TRUE(importNodes(programs, options));
    EXPECT_EQ(messages().back(),
              "Not enough Korvel programs available!\nYou are trying to load 5 programs, but only 3 folders are "
              "available!");
    EXPECT_EQ(sampler->getProgram(125)->getTotalZoneCount(), 0) << "nothing loaded";
}

} // namespace

namespace {

// The content file's description dialog is answered with OK or Cancel.
class ContentFileTest : public EditorFilesTest {
protected:
    // The skin is loaded after the inherited set-up, which has to build the fixture first.
    void SetUp() override {
        EditorFilesTest::SetUp();
        loadSkin();
    }
    // The search goes depth first: a child is tested before its own children, and the first match
    // wins. A null view gives null, so a caller may pass on whatever window it has.
    static UControl* controlTagged(UView* view, int32 tag) {
        for (int32 i = 0; view && i < view->countChildren(); i++) {
            UView* child = view->getChild(i);
            if (child->isKindOf("UControl") && static_cast<UControl*>(child)->getTag() == tag)
                return static_cast<UControl*>(child);
            if (UControl* found = controlTagged(child, tag)) return found;
        }
        return nullptr;
    }
    void answerDescription(bool ok) {
        asked = 0;
        plat::setModalLoopHook([this, ok](plat::WindowRef native) {
            UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow();
            // The click is made once, on the first pass that finds the dialog open. The tags are 1
            // for OK and -1 for Cancel. A dialog that is already closed is not counted.
            if (dialog && !dialog->isClosed() && asked++ == 0)
                if (UControl* button = controlTagged(dialog, ok ? 1 : -1)) button->mouseDown(UPoint(1, 1));
            // A dialog closed by its button ends its own loop. If it is still open after the
            // click, or no dialog is in front, the loop is ended here so that the test can go on
            // and fail.
            if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(native);
        });
    }
    int asked = 0;
};

TEST_F(ContentFileTest, ACancelledDescriptionMakesNoFile) {
    addZone(sampler->getProgram(0));
    const std::string pack = at("cancelled.ksb");
    choose(pack);
    answerDescription(false);
    EXPECT_FALSE(editor->exportContentFile(false));
    // Without this check the test would also pass if the export had failed before it ever asked
    // for a description.
    EXPECT_EQ(asked, 1) << "the description dialog was shown";
    EXPECT_FALSE(fs::exists(pack));
}

TEST_F(ContentFileTest, AContentFileHoldsTheProgramsAndTheirIndexAndMounts) {
    FVstFileSystem* files = PluginModule::fileSystem;
    ASSERT_NE(files, nullptr);
    VstSamplerPatch* program = sampler->getProgram(0);
    program->setName("Kit");
    // The main category 3 is the part read back from the index at the end, so it must differ from
    // what a program without a category would give.
    program->setCategory(3, 2);
    addZone(program);
    const std::string pack = at("pack.ksb");
    choose(pack);
    answerDescription(true);
    ASSERT_TRUE(editor->exportContentFile(false));
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(fs::exists(pack));
    FString token;
    ASSERT_TRUE(files->mountArchive(FNPath(pack.c_str(), FPath::kFile), token, false));
    const std::string root = std::string("archive://") + token.str() + "/";
    VstPath programFile((root + "Kit.fxp").c_str());
    // Slot 20 takes the program back, so its one zone cannot be the one that is still in slot 0.
    VstSamplerPatch* back = sampler->getProgram(20);
    EXPECT_TRUE(sampler->loadProgramFile(&programFile, back, false));
    EXPECT_EQ(back->getTotalZoneCount(), 1);
    VstPath indexFile((root + VsPatchCategoryIndex::kFileName).c_str());
    VstFileStream stream(&indexFile);
    ASSERT_TRUE(stream.open(VstFileStream::kModeRead));
    VsPatchCategoryIndex index;
    EXPECT_TRUE(index.read(stream));
    VsPatchCategory category;
    // The index is keyed by the program's file name inside the pack, with its extension, and not
    // by the bare program name "Kit".
    EXPECT_TRUE(index.find("Kit.fxp", category));
    EXPECT_EQ(category.main, 3);
    // The stream reads from inside the archive, so it is closed before the archive is unmounted.
    stream.close();
    files->unmountArchive(token.str());
}

TEST_F(ContentFileTest, AFailedContentExportLeavesNoFile) {
    // Cancelled at the first program: nothing was exported.
    addZone(sampler->getProgram(0));
    const std::string pack = at("failed.ksb");
    choose(pack);
    answerDescription(true);
    // The script makes the progress dialog report an abort at its first step. It is static and is
    // switched off with -1 right after the export, so that later progress dialogs run normally.
    UProgressDialog::scriptAbortAt(0);
    EXPECT_FALSE(editor->exportContentFile(false));
    UProgressDialog::scriptAbortAt(-1);
    EXPECT_FALSE(fs::exists(pack));
    // The export gathers its contents beside the target before the pack is made, so both the pack
    // and this working copy have to be gone after a failure.
    EXPECT_FALSE(fs::exists(at(".korvel-export.tmp"))) << "nothing staged is left behind either";
}

} // namespace

namespace {

TEST_F(EditorFilesTest, SeveralProgramFilesTakeTheNextSlotsByTheMergeRule) {
    VstSamplerPatch* source = sampler->getProgram(100);
    addZone(source);
    std::vector<std::unique_ptr<VstPath>> files;
    for (int32 i = 0; i < 3; i++) {
        files.push_back(std::make_unique<VstPath>(at("prog" + std::to_string(i) + ".fxp").c_str()));
        ASSERT_TRUE(sampler->saveProgramFile(files.back().get(), source));
    }
    // Every slot after the first holds zones.
    for (int32 slot = 1; slot < VstSampler::kProgramCount; slot++)
        if (slot != 100) addZone(sampler->getProgram(slot));
    // The counts are taken before the imports, so the later checks compare growth and do not rely
    // on how many zones a slot began with.
    std::vector<int32> before;
    for (int32 slot = 0; slot < 4; slot++)
        before.push_back(sampler->getProgram(slot)->getTotalZoneCount());
    // Without merge only empty slots are taken: the first file alone loads.
    ASSERT_TRUE(editor->importFiles(sampler->getProgram(0), pointers(files), -1, nullptr, false, false, false));
    EXPECT_EQ(sampler->getProgram(0)->getTotalZoneCount(), 1);
    EXPECT_EQ(sampler->getProgram(1)->getTotalZoneCount(), before[1]);
    // With merge each further file goes into the next slot, occupied or not.
    ASSERT_TRUE(editor->importFiles(sampler->getProgram(0), pointers(files), -1, nullptr, false, true, false));
    EXPECT_EQ(sampler->getProgram(1)->getTotalZoneCount(), before[1] + 1);
    EXPECT_EQ(sampler->getProgram(2)->getTotalZoneCount(), before[2] + 1);
    EXPECT_EQ(sampler->getProgram(3)->getTotalZoneCount(), before[3]);
}

} // namespace
