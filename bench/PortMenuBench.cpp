// Building a port menu and filling the port setup table over a registry of 500 MIDI ports, as
// the user opens them (the goal is well under 50 ms for either).
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/ports/PPortSetupDef.h"
#include "host/devices/ports/PPortValue.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class SystemInput : public PInput {
public:
    using PInput::PInput;
    const char* getType() override { return "midi"; }
    const char* getSubType() override { return "system"; }
};

class SystemOutput : public POutput {
public:
    using POutput::POutput;
    const char* getType() override { return "midi"; }
    const char* getSubType() override { return "system"; }
};

// Five devices of a hundred inputs each, and one watched output.
struct ManyPorts {
    ManyPorts() {
        PPortRegistry::global()->forgetAll();
        for (int d = 0; d < 5; ++d) {
            auto* device = new PDevice(("Device " + std::to_string(d)).c_str(), nullptr);
            for (int p = 0; p < 100; ++p)
                device->addInput(new SystemInput(device, ("Port " + std::to_string(p)).c_str()), true);
            devices.push_back(device);
        }
        watched = new SystemOutput(devices[0], "Watched");
        devices[0]->addOutput(watched, true);
    }
    ~ManyPorts() {
        for (PDevice* device : devices)
            device->release();
        PPortRegistry::global()->forgetAll();
    }
    std::vector<PDevice*> devices;
    PPort* watched = nullptr;
};

void BM_BuildPortMenu(benchmark::State& state) {
    ManyPorts ports;
    PPortValue value(ports.watched, PPortFilter(PPortFilter::kBothDirections, "midi"));
    for (auto _ : state) {
        value.buildMenu();
        value.clearMenu();
    }
}
BENCHMARK(BM_BuildPortMenu)->Unit(benchmark::kMillisecond);

void BM_FillPortSetupTable(benchmark::State& state) {
    ManyPorts ports;
    auto* table = new PPortSetupDef(PPortFilter(PPortFilter::kBothDirections, "midi"));
    for (auto _ : state) {
        table->fillPorts();
        benchmark::DoNotOptimize(table->countPorts());
    }
    table->release();
}
BENCHMARK(BM_FillPortSetupTable)->Unit(benchmark::kMillisecond);

} // namespace
