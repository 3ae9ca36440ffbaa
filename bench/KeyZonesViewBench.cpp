// Drawing a program of 2048 zones at scale 1.0: one redraw of a zone drag. It should stay well
// under 5 ms so that drags follow the pointer.

#include "sampler/editor/views/KeyZonesView.h"
#include "sampler/editor/vstgui/CDrawContext.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times repeated draws of one zone view into an 800 by 380 offscreen context. The engine, its
// zones and the view are built once before the loop, so only the draw call is measured.
void BM_DrawManyZones(benchmark::State& state) {
    // The final 0 keeps a value already set in the environment.
    setenv("SAMPLER_HEADLESS", "1", 0);
    AFileStreamer::setPreloadBudget(0);
    VstSampler engine;
    engine.createEngine();
    VstSamplerPatch* program = engine.getProgram(0);
    engine.setCurrentProgram(program);
    for (int32 i = 0; i < 2048; ++i) {
        VstSample* zone = engine.getSamplesPool()->createSample(program);
        // Read before addZone, so the position equals the number of zones already there.
        zone->position = program->getZoneCount();
        program->addZone(zone);
        // Zone 30 gets keys 30 to 36; no high key passes 115 + 7 = 122, within MIDI's 127.
        zone->keyLow = (i * 5) % 120;
        zone->keyHigh = zone->keyLow + i % 8;
        zone->velocityLow = (i * 11) % 100;
        zone->velocityHigh = zone->velocityLow + 20 + i % 8;
        zone->setSelected(i % 3 == 0);
        zone->setName("zone");
    }
    KeyZonesView view(CRect(0, 0, 800, 380), 0, nullptr, &engine, 0);
    view.attached(static_cast<CView*>(nullptr));
    view.setZoom({0.2, 1.0, 1.0, 1.0});
    COffscreenContext context(nullptr, 800, 380, CColor{0, 0, 0, 255});
    for (auto _ : state)
        view.draw(&context);
    // Detached while the engine it was given is still up.
    view.removed(static_cast<CView*>(nullptr));
    engine.destroyEngine();
}
BENCHMARK(BM_DrawManyZones)->Unit(benchmark::kMillisecond);

} // namespace
