/*
 * Supplies view tests with a recorder, generated bitmaps and a running engine. FixtureBitmaps
 * writes its images to a temporary folder and points SAMPLER_RESOURCES_DIR at it until it is
 * destroyed, so it has to exist before the code under test looks for its bitmaps. ViewFixture
 * starts the engine on top of the window fixture, makes program 0 current and takes the engine
 * down before the windows' own teardown; addZone then fills folders of that engine.
 */
#pragma once

// A fixture of the editor's views: the VST-style layer's shown windows over an engine with
// programs and zones, and a recorder of what the views tell the editor.

#include "sampler/editor/vstgui/tests/VstGuiTestSupport.h"

#include "sampler/files/AFileStreamer.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include "platform/PlatGraphics.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a view tells the editor, in order.
class RecordingEditor : public IVsEditor {
public:
    void samplerChanged(int32 what) override { calls.push_back("changed " + std::to_string(what)); }
    // Accepts every request and keeps only the latest state; unlike samplerChanged it leaves no
    // entry in calls.
    bool setBusy(bool on) override {
        busy = on;
        return true;
    }
    bool isBusy() override { return busy; }

    std::vector<std::string> calls;
    bool busy = false;
};

// The skin's key-strip (136-138) and keyboard (400-408) bitmaps as small generated images in a
// resources folder of their own, for the lifetime of the object.
class FixtureBitmaps {
public:
    explicit FixtureBitmaps(bool blackKeys = true) {
        // The object's address in the name keeps two objects alive at the same time in separate
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("view-bitmaps-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        const char* old = std::getenv("SAMPLER_RESOURCES_DIR");
        // Copied before setenv below, which may invalidate the pointer getenv returned.
        if (old) previous = old;
        // Kept apart from the text, so that a variable set to an empty string is restored as such
        // and not unset.
        hadPrevious = old != nullptr;
        setenv("SAMPLER_RESOURCES_DIR", folder.c_str(), 1);
        const int32 widths[3] = {70, 140, 280};
        for (int32 set = 0; set < 3; ++set) {
            const int32 w = widths[set];
            const double unit = w / 280.0;
            // Lanes of the key strip: the black keys' lanes darker.
            const int32 lanes[13] = {0, 26, 48, 70, 94, 117, 145, 165, 187, 209, 231, 255, 280};
            write(136 + set, w, 400, [&](int32 x, int32 y) {
                for (int32 i = 0; i < 12; ++i)
                    if (x < lanes[i + 1] * unit)
                        return (i == 1 || i == 3 || i == 6 || i == 8 || i == 10) ? 0x202028u : 0x303040u;
                return 0x303040u;
            });
            // The three sets give white keys 10, 20 and 40 wide and black keys 7, 14 and 28. With
            // blackKeys false the black keys are still drawn, but only 8 high instead of 40.
            const int32 whiteWidth = w / 7, blackWidth = int32(28 * unit), blackHeight = blackKeys ? 40 : 8;
            write(400 + set, w, 60, [&](int32 x, int32 y) {
                const int32 starts[5] = {26, 66, 146, 186, 226};
                if (y < blackHeight)
                    for (int32 s : starts)
                        if (x >= s * unit && x < s * unit + blackWidth) return 0x101010u;
                // The first column of each white key is grey, which marks the border between
                // neighbours.
                return x % whiteWidth == 0 ? 0x808080u : 0xF0F0F0u;
            });
            // These two are single keys in one flat colour, sized like the white and black keys of
            // the same set.
            write(403 + set, whiteWidth, 20, [](int32, int32) { return 0xA0C0E0u; });
            write(406 + set, blackWidth, blackHeight, [](int32, int32) { return 0x405070u; });
        }
    }
    ~FixtureBitmaps() {
        if (hadPrevious)
            setenv("SAMPLER_RESOURCES_DIR", previous.c_str(), 1);
        else
            unsetenv("SAMPLER_RESOURCES_DIR");
        // With an error code remove_all reports failure instead of throwing, which must not happen
        // in a destructor.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    // Missing bitmaps: the file of that resource number goes.
    void remove(int32 id) { std::filesystem::remove(path(id)); }

private:
    std::string path(int32 id) const {
        char name[32];
        // Number 136 becomes bmp00136.png.
        std::snprintf(name, sizeof name, "bmp%05d.png", int(id));
        return (folder / name).string();
    }
    void write(int32 id, int32 width, int32 height, const std::function<uint32(int32, int32)>& colour) {
        std::vector<uint8> bytes(size_t(width) * size_t(height) * 4);
        for (int32 y = 0; y < height; ++y)
            for (int32 x = 0; x < width; ++x) {
                const uint32 c = colour(x, y);
                uint8* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * 4];
                // Four bytes a pixel, alpha first and fully opaque, then red, green, blue:
                // 0x303040 is stored as 255, 48, 48, 64.
                p[0] = 255;
                p[1] = uint8(c >> 16);
                p[2] = uint8(c >> 8);
                p[3] = uint8(c);
            }
        plat::writePng(path(id), bytes.data(), width, height, width * 4);
    }

    std::filesystem::path folder;
    std::string previous;
    bool hadPrevious = false;
};

class ViewFixture : public VstGuiFixture {
protected:
    void SetUp() override {
        VstGuiFixture::SetUp();
        // Set before the engine exists, so that it applies from the start. A derived fixture with
        // its own SetUp must call this one first, as program is null until then.
        AFileStreamer::setPreloadBudget(0);
        engine = std::make_unique<VstSampler>();
        engine->createEngine();
        engine->getSamplesPool()->setSettlePause(0);
        program = engine->getProgram(0);
        engine->setCurrentProgram(program);
    }
    void TearDown() override {
        // Reverse order of SetUp. The program pointer came from the engine and must not be used
        // after this.
        engine->destroyEngine();
        engine.reset();
        VstGuiFixture::TearDown();
    }

    // A zone at the end of the folder over the keys and velocities.
    VstSample* addZone(VstSamplerPatch* folder, int32 lowKey, int32 highKey, int32 lowVelocity, int32 highVelocity,
                       const char* name = "") {
        VstSample* zone = engine->getSamplesPool()->createSample(folder);
        zone->setName(name);
        // Taken before the zone is added, so the first zone gets 0 and each later one the next
        // index.
        zone->position = folder->getZoneCount();
        folder->addZone(zone);
        zone->keyLow = lowKey;
        zone->keyHigh = highKey;
        zone->velocityLow = lowVelocity;
        zone->velocityHigh = highVelocity;
        // The root is the lowest key of the range; a test that needs another sets it on the
        // returned zone.
        zone->rootKey = lowKey;
        return zone;
    }

    std::unique_ptr<VstSampler> engine;
    VstSamplerPatch* program = nullptr;
};
