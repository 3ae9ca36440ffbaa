/*
 * Exercises the map from MIDI controllers to parameter ids: its defaults, its text file, its
 * presets and the delivery of incoming values. NamedReceiver supplies the parameter names, since
 * the file stores names while map and presets work with ids. The fixture points the user's folders
 * into a temporary one, so reading and saving stay there. The last test leaves the fakes behind
 * and sends a controller through an opened plug-in into a zone.
 */
#include "sampler/plugin/VsMidiControllerMap.h"

#include "framework/files/tests/DiskFaultTestSupport.h"
#include "framework/files/tests/TempFolder.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/Korvel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Names the quick controls and one zone parameter; records deliveries.
class NamedReceiver : public IMidiControllerReceiver {
public:
    int32 controllerChanged(int32 channel, int32 id, float value) override {
        calls++;
        lastId = id;
        // A change that sends a controller of its own comes back while the map is busy.
        if (echo) nested = echo->dispatch(*this, channel, 17, value);
        return 1;
    }
    // When set, each delivery sends controller 17 back into this map.
    VsMidiControllerMap* echo = nullptr;
    // The result of that inner dispatch. It starts at 0, so a later -1 shows that the call was
    // made and turned away.
    int32 nested = 0;
    // Quick Control 1 is 10000 and Quick Control 8 is 10007. The comparison is exact, so trailing
    // spaces make a name unknown.
    int32 findParameter(const char* name) override {
        if (std::string(name) == "Volume") return 0;
        for (int32 n = 1; n <= 8; n++) {
            if (std::string(name) == "Quick Control " + std::to_string(n)) return 9999 + n;
        }
        return -1;
    }
    // The pointer leads into text and holds only until the next call.
    const char* getParameterName(int32 id) override {
        text = id == 0 ? "Volume" : "Quick Control " + std::to_string(id - 9999);
        return text.c_str();
    }
    int32 getQuickControlCount() override { return 8; }
    int32 getQuickControlId(int32 index) override { return 10000 + index; }
    std::string text;
    int calls = 0;
    int32 lastId = -1;
};

class ControllerMap : public TempFolder {
protected:
    // A plug-in's first open reads and its module end writes the user's map: both stay in here.
    void SetUp() override {
        TempFolder::SetUp();
        // Set after the base has run, because the value is taken from its root folder.
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        setenv(plat::kContentsFolderVariable, at("KorvelPlayer.vst/Contents").c_str(), 1);
    }
    void TearDown() override {
        // Shutting down writes the user's map, so it has to happen while the variables still point
        // into the temporary folder and before that folder is cleaned up.
        if (PluginModule::initialised) shutDownModule();
        unsetenv(plat::kApplicationSupportFolderVariable);
        unsetenv(plat::kContentsFolderVariable);
        TempFolder::TearDown();
    }
    // Does not reset the map, so a test that needs an empty one does that itself. The result is
    // true when at least one line was taken.
    bool readText(const std::string& content) {
        std::ofstream(at("controllers.ini"), std::ios::binary) << content;
        VstPath path(at("controllers.ini").c_str());
        return map.readFile(&path, receiver);
    }
    std::string written() {
        // Binary, so that the carriage returns are compared as they stand in the file.
        std::ifstream in(at("controllers.ini"), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    VsMidiControllerMap map;
    NamedReceiver receiver;
};

TEST_F(ControllerMap, DefaultsAssignAndFind) {
    map.setDefaults();
    // The first four quick controls start at controller 16 and the other four at 80, so 10004 is
    // on 80 and 10007 on 83.
    EXPECT_EQ(map.getAssignment(16), 10000);
    EXPECT_EQ(map.getAssignment(83), 10007);
    EXPECT_EQ(map.findController(10004), 80);
    EXPECT_FALSE(map.isModified());
    // The parameter comes first, then the controller. A parameter sits on one controller at a
    // time, so moving it to 30 frees 16.
    map.assign(10000, 30);
    EXPECT_EQ(map.getAssignment(16), -1);
    EXPECT_EQ(map.getAssignment(30), 10000);
    EXPECT_TRUE(map.isModified());
    // Controller -1 takes the parameter off the map.
    map.assign(10000, -1);
    EXPECT_EQ(map.findController(10000), -1);
}

TEST_F(ControllerMap, LinesReadWithAnyLineEndAndBadLinesAreSkipped) {
    // Leading zeros are optional and empty lines do no harm.
    for (const char* text : {"016:Quick Control 1\r", "16:Quick Control 1\n", "\r\n016:Quick Control 1\r\n\r\n"}) {
        map.reset();
        EXPECT_TRUE(readText(text)) << text;
        EXPECT_EQ(map.getAssignment(16), 10000) << text;
    }
    map.reset();
    const std::string longName(101, 'x');
    const std::string longLine(600, '7');
    // In order: a controller above 127, a line without a colon, a name over 100 characters, a
    // missing number, an unknown name, a bare number, an overlong line and a negative controller.
    const std::string bad =
        "200:Volume\r" + longName + "\r5:" + longName + "\r:Volume\r7:Unknown\r9\r" + longLine + "\r-1:Volume\r";
    EXPECT_FALSE(readText(bad));
    for (int32 cc = 0; cc < 128; cc++)
        EXPECT_EQ(map.getAssignment(cc), -1) << cc;
    // The reading goes on past them: a good line after them is taken.
    map.reset();
    EXPECT_TRUE(readText(bad + "8:Volume\r"));
    for (int32 cc = 0; cc < 128; cc++)
        EXPECT_EQ(map.getAssignment(cc), cc == 8 ? 0 : -1) << cc;
    // A name is cut to 100 characters before it is looked up.
    EXPECT_TRUE(readText("3:Volume\r4:Quick Control 2" + std::string(100, ' ') + "\r"));
    EXPECT_EQ(map.getAssignment(3), 0);
    // The cut leaves the spaces that fit within 100 characters, and nothing trims them, so the
    // name is not found.
    EXPECT_EQ(map.getAssignment(4), -1);
    EXPECT_FALSE(readText(""));
    VstPath missing(at("none.ini").c_str());
    EXPECT_FALSE(map.readFile(&missing, receiver));
}

TEST_F(ControllerMap, WrittenFilesReadBackEqualAndCutOlderTails) {
    // Much longer than the new file, so any z left over would show that the old tail survived.
    std::ofstream(at("controllers.ini"), std::ios::binary) << std::string(2000, 'z');
    map.setDefaults();
    map.assign(0, 7);
    VstPath path(at("controllers.ini").c_str());
    ASSERT_TRUE(map.writeFile(&path, receiver));
    EXPECT_FALSE(map.isModified());
    // Controllers are written in rising order with three digits, each line closed by a carriage
    // return.
    EXPECT_EQ(written().substr(0, 27), "007:Volume\r016:Quick Contro");
    EXPECT_EQ(written().find('z'), std::string::npos);
    VsMidiControllerMap again;
    ASSERT_TRUE(again.readFile(&path, receiver));
    for (int32 cc = 0; cc < 128; cc++)
        EXPECT_EQ(again.getAssignment(cc), map.getAssignment(cc)) << cc;
    VstPath unwritable(at("missing/folder/controllers.ini").c_str());
    map.assign(1, 9);
    EXPECT_FALSE(map.writeFile(&unwritable, receiver));
    // A failed write keeps the mark, so a later save still has something to do.
    EXPECT_TRUE(map.isModified());
}

TEST_F(ControllerMap, AFileWithoutAssignmentsGetsTheDefaultsAndIsWrittenAgainOnlyWhenChanged) {
    std::ofstream(at("controllers.ini"), std::ios::binary) << "";
    VstPath path(at("controllers.ini").c_str());
    // The file is there but empty: the defaults are set and also written out at once, which leaves
    // the map unmodified.
    map.loadOrDefault(&path, receiver);
    EXPECT_EQ(map.getAssignment(16), 10000);
    EXPECT_EQ(written().substr(0, 20), "016:Quick Control 1\r");
    // Text planted as a marker: it survives only if the save does not touch the file.
    std::ofstream(at("controllers.ini"), std::ios::binary) << "kept";
    EXPECT_FALSE(map.saveIfModified(&path, receiver));
    EXPECT_EQ(written(), "kept");
    map.assign(0, 2);
    EXPECT_TRUE(map.saveIfModified(&path, receiver));
    EXPECT_EQ(written().substr(0, 11), "002:Volume\r");
}

// The file is replaced whole, never rewritten in place: a full disk or a kill part-way through
// leaves the old map as it was.
TEST_F(ControllerMap, ASaveCutShortLeavesTheOldFile) {
    std::ofstream(at("controllers.ini"), std::ios::binary) << "001:Volume\r";
    map.setDefaults();
    VstPath path(at("controllers.ini").c_str());
    {
        // The disk counts as full only inside this block.
        diskfault::FullDisk full;
        EXPECT_FALSE(map.writeFile(&path, receiver));
    }
    EXPECT_EQ(written(), "001:Volume\r");
    // A save that fails clears away its own temporary file.
    EXPECT_TRUE(diskfault::temporaryFiles(root).empty());
    // Here only the old content is checked, as a writer that was killed gets no chance to tidy up.
    EXPECT_TRUE(diskfault::killedWhileWriting([&] { map.writeFile(&path, receiver); }));
    EXPECT_EQ(written(), "001:Volume\r");
    ASSERT_TRUE(map.writeFile(&path, receiver));
    EXPECT_EQ(written().substr(0, 20), "016:Quick Control 1\r");
}

TEST_F(ControllerMap, DispatchDoesNotReenter) {
    map.setDefaults();
    EXPECT_EQ(map.dispatch(receiver, 0, 16, 2.0f), 10000);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(map.dispatch(receiver, 0, 17, 0.5f), 10001);
    // Neither a controller without a parameter nor a number above 127 reaches the receiver, so its
    // count stays at 2.
    EXPECT_EQ(map.dispatch(receiver, 0, 20, 0.5f), -1);
    EXPECT_EQ(map.dispatch(receiver, 0, 200, 0.5f), -1);
    EXPECT_EQ(receiver.calls, 2);
    receiver.echo = &map;
    EXPECT_EQ(map.dispatch(receiver, 0, 16, 0.5f), 10000);
    // Controller 17 is assigned, so the -1 comes from the map being busy. The receiver was called
    // once and not twice.
    EXPECT_EQ(receiver.nested, -1);
    EXPECT_EQ(receiver.calls, 3);
    EXPECT_FALSE(map.isBusy());
}

// Elements as the preset reader hands them over.
class Element : public IPresetRestoreCallback {
public:
    // Keeps the pointers and copies nothing; the string literals passed in outlive the elements.
    Element(int index, const char* name, const char* cc, const char* param)
        : index(index), name(name), values{cc, param} {}
    int getElementIndex() const override { return index; }
    const char* getElementName() const override { return name; }
    int getAttributeCount() const override { return 2; }
    const char* getAttributeName(int i) const override { return i == 0 ? "cc" : i == 1 ? "param" : nullptr; }
    const char* getAttributeValue(int i) const override { return i >= 0 && i < 2 ? values[i] : nullptr; }

private:
    int index;
    const char* name;
    const char* values[2];
};

class Collector : public IPresetStoreCallback {
public:
    // Looks at the first two values only, the controller and the parameter id.
    void writeElement(const char* name, int count, const char* const* names, const char* const* values) override {
        lines.push_back(std::string(name) + " " + values[0] + " " + values[1]);
    }
    std::vector<std::string> lines;
};

TEST_F(ControllerMap, PresetsStoreAndRestoreKnownIds) {
    map.setDefaults();
    map.assign(5, 1);
    VsMidiControllerPreset preset;
    map.storePreset(preset);
    Collector collector;
    EXPECT_TRUE(preset.store(&collector));
    // Eight defaults and the one added on controller 1, sorted by controller. Unlike the text
    // file, a preset stores the id.
    ASSERT_EQ(collector.lines.size(), 9u);
    EXPECT_EQ(collector.lines[0], "Controller 001 5");
    EXPECT_EQ(collector.lines[1], "Controller 016 10000");

    VsMidiControllerPreset restored;
    // Controller 200 is moved to 127 here, where the text file would skip it. The id 50000 is
    // unknown and dropped, and an element of another name is ignored.
    const Element elements[] = {{0, "Controller", "200", "10003"},
                                {1, "Controller", "2", "50000"},
                                {2, "Other", "3", "4"},
                                {3, "Controller", "4", "236"}};
    for (const Element& e : elements)
        EXPECT_TRUE(restored.restore(const_cast<Element*>(&e)));
    EXPECT_EQ(restored.assignments[127], 10003);
    EXPECT_EQ(restored.assignments[2], -1);
    EXPECT_EQ(restored.assignments[3], -1);
    EXPECT_EQ(restored.assignments[4], 236);
    // Recalling replaces the whole map, so the default on controller 16 is gone.
    map.recallPreset(restored);
    EXPECT_EQ(map.getAssignment(16), -1);
    EXPECT_EQ(map.getAssignment(127), 10003);
    EXPECT_TRUE(map.isModified());
}

TEST_F(ControllerMap, ControllersReachTheQuickControlsOfThePlugIn) {
    Korvel plugin;
    plugin.open();
    VstSamplerPatch* program = plugin.getProgram(0);
    VstSample* zone = plugin.getSamplesPool()->createSample(program);
    program->addZone(zone);
    VsUserParamSet* set = program->getUserParamSet(true);
    // Ties the first quick control to zone parameter 1, the one read back below.
    set->setTarget(0, 1);
    VsMidiControllerReceiver real(&plugin);
    EXPECT_EQ(real.findParameter("Quick Control 1"), 10000);
    EXPECT_STREQ(real.getParameterName(10002), "Quick Control 3");
    char name[64] = {};
    // The plug-in counts this zone parameter as 128 + 1, while the receiver finds the same name
    // under id 1.
    plugin.getParameterName(128 + 1, name);
    EXPECT_EQ(real.findParameter(name), 1);
    EXPECT_EQ(real.findParameter("quick control 1"), -1);

    VsMidiControllerMap& global = VsMidiControllerMap::getGlobal();
    global.setDefaults();
    // Starts from 0 so that controller value 127, scaled to 1.0, is seen to arrive.
    zone->setParameter(1, 0.0f);
    plugin.getVoices()->controlChange(0, 16, 127, 0);
    EXPECT_FLOAT_EQ(zone->getParameter(1), 1.0f);
    // The editor learning a controller takes it instead.
    plugin.midiLearn = true;
    // Sends 0, which would pull the parameter down if it were still delivered.
    plugin.getVoices()->controlChange(0, 16, 0, 0);
    EXPECT_FLOAT_EQ(zone->getParameter(1), 1.0f);
    plugin.midiLearn = false;
    // The global map outlives this test, so it is emptied before the shutdown in TearDown and
    // before other tests see it.
    global.reset();
}

} // namespace
