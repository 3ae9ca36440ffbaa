/*
 * Turns the behaviour of the zone parameters into one long text and compares it line by line with
 * a stored copy. TableZone stands in for a real zone, prepare puts it in one of two starting
 * states, and stateOf lists its fields as strings so that a write can be judged by what differs
 * afterwards. record drives these over the indices and builds the text; the test at the end either
 * compares it or rewrites the stored copy. The order of fields, values and texts is part of the
 * format, so reordering them changes the record.
 */
#include "sampler/model/VstSampleParameters.h"

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/VsVoiceGroup.h"
#include "sampler/dsp/VsVoiceGroupPool.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Every parameter of the zone table through all its operations, against a record kept in
// data/parameter-table.txt: the name, label and display of a fresh zone; for each of several
// values the display, the value read back and every field the write changed; and what the parser
// makes of a set of texts. UPDATE_GOLDEN=1 rewrites the record.

namespace {

// Supplies what VstSampleParameters asks of its surroundings from plain public members, so that a
// test can set each answer directly, such as a missing voice group or an output channel count of
// -1.
class TableZone : public VstSampleParameters {
public:
    explicit TableZone(int pointCount) : group(&pool, 8) {
        for (MultiPointEnvelope* envelope : {&dcf, &dca}) {
            // Points are added until the count is reached, so the number an envelope starts with
            // does not matter as long as it is no larger than pointCount.
            while (envelope->getCount() < pointCount)
                envelope->insertPoint(-1);
            envelope->update();
        }
    }

    MultiPointEnvelope* getEnvelope(int32 which) const override {
        return which == kEnvelopeDcf ? &dcf : (which == kEnvelopeDca ? &dca : nullptr);
    }
    VsVoiceGroup* getVoiceGroup() const override { return hasGroup ? &group : nullptr; }
    int32 getOutputChannelCount() const override { return outputChannels; }
    bool isMuted() const override { return muted; }
    void setMuted(bool on) override { muted = on; }
    bool isLfoBypass() const override { return lfoBypass; }
    void setLfoBypass(bool on) override { lfoBypass = on; }
    void updatePlaybackFeatures() override { featureUpdates++; }

    // The envelopes and the group are mutable because the const getters above hand out non-const
    // pointers to them.
    mutable MultiPointEnvelope dcf;
    mutable MultiPointEnvelope dca;
    // Has to stay ahead of group: members are built in declaration order and destroyed in reverse,
    // so the pool exists before the group receives its address and outlives it.
    VsVoiceGroupPool pool;
    mutable VsVoiceGroup group;
    bool hasGroup = true;
    int32 outputChannels = 8;
    bool muted = false;
    bool lfoBypass = false;
    // Counts the calls of updatePlaybackFeatures. stateOf lists it, so the record shows which
    // writes ask for an update.
    int featureUpdates = 0;
};

// The two zones every write starts from: a new one, and one whose switches, rows and envelopes
// take the other branches (tempo sync, mod-value rows, a pitch destination, sustain points, no
// voice group, no samples pool, a 24 dB Waldorf filter, boost, muted).
void prepare(TableZone& zone, bool varied) {
    if (!varied) return;
    zone.lfo1Sync = 0.7f;
    zone.lfo2Sync = 0.2f;
    for (int32 row = 0; row < VstSampleParameters::kRowCount; row++) {
        // Every third row gets source 3 and the others 22 plus their row number, so rows 0 to 3
        // have 22, 23, 3 and 25. Odd rows go to pitch, even ones to destination 3.
        zone.rowSources[row] = uint8(row % 3 == 2 ? 3 : 22 + row);
        zone.rowAmounts[row] = uint8(33 - row);
        zone.rowDestinations[row] = uint8(row % 2 ? VstSampleParameters::kDestinationPitch : 3);
        zone.modValues[row] = 0.05f + 0.07f * float(row);
    }
    for (MultiPointEnvelope* envelope : {&zone.dcf, &zone.dca})
        for (int point = 0; point < envelope->getCount(); point++) {
            // Writes straight into the envelope's storage, hence the update() calls further down.
            // Each point gets its own values: point 0 has duration 0.01, level 0.9 and bend -0.4,
            // point 9 has 0.343, 0.18 and 0.5, so bends of both signs occur.
            MpPoint* p = envelope->getPointStorage(point);
            p->duration = 0.01 + 0.037 * point;
            p->level = 0.9 - 0.08 * point;
            p->bend = -0.4 + 0.1 * point;
        }
    zone.dcf.setSustainPoint(2);
    // Needs an envelope with at least eight points, so a varied zone must be built with more than
    // the four of a plain one; record uses ten.
    zone.dca.setSustainPoint(7);
    zone.dcf.update();
    zone.dca.update();
    zone.triggerConditions[0] = 2;
    zone.hasGroup = false;
    zone.outputChannels = -1;
    zone.filterVendor = 0;
    zone.filterSlope = 0.6f;
    zone.boost = 0.3f;
    zone.volumeGain = 0.0;
    zone.pan = 0.2;
    zone.muted = true;
    zone.lfoBypass = true;
    zone.flags = 0xff;
    zone.triggerBooleans[1] = 2;
    zone.triggerLogic = 3;
    // The fields above were stored directly, not through setParameter, so the active rows and the
    // effective gain derived from them are brought up to date here, after the last of those
    // stores.
    zone.rebuildActiveRows();
    zone.updateEffectiveGain();
    // Cleared last, so that calls made during the set-up do not show up in the record.
    zone.featureUpdates = 0;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // Longer results are cut to 255 characters; vsnprintf still terminates them.
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Every field a write may reach, one "name=value" each; floats exact.
std::vector<std::string> stateOf(const TableZone& z) {
    // record compares two of these lists position by position, so entries must come in the same
    // order on each call.
    std::vector<std::string> items;
    // The %a form is hexadecimal and loses no bits, so 0.5 prints as 0x1p-1 and even a change in
    // the last bit counts as a difference. Widening a float to double is exact as well.
    auto f = [&](const char* name, double v) { items.push_back(format("%s=%a", name, v)); };
    auto i = [&](const char* name, long long v) { items.push_back(format("%s=%lld", name, v)); };
    auto fa = [&](const char* name, const float* v, int n) {
        for (int k = 0; k < n; k++)
            items.push_back(format("%s[%d]=%a", name, k, double(v[k])));
    };
    auto ia = [&](const char* name, const uint8* v, int n) {
        for (int k = 0; k < n; k++)
            items.push_back(format("%s[%d]=%d", name, k, v[k]));
    };
    f("volumeGain", z.volumeGain);
    f("pan", z.pan);
    f("sampleStart", z.sampleStart);
    f("sampleEnd", z.sampleEnd);
    f("cutoff", z.cutoff);
    f("resonance", z.resonance);
    f("dcfAmount", z.dcfAmount);
    f("fatness", z.fatness);
    f("filterSlope", z.filterSlope);
    f("dcfVelocity", z.dcfVelocity);
    f("dcaAmount", z.dcaAmount);
    f("effectiveGain", z.effectiveGain);
    f("tuneFine", z.tuneFine);
    f("spread", z.spread);
    f("velocityAmount", z.velocityAmount);
    f("glide", z.glide);
    f("lfo1Frequency", z.lfo1Frequency);
    f("lfo1Delay", z.lfo1Delay);
    f("lfo1Sync", z.lfo1Sync);
    f("lfo2Frequency", z.lfo2Frequency);
    f("lfo2Delay", z.lfo2Delay);
    f("lfo2Sync", z.lfo2Sync);
    f("boost", z.boost);
    f("keyOffDecay", z.keyOffDecay);
    f("voicePriority", z.voicePriority);
    fa("modValues", z.modValues, VstSampleParameters::kModValueCount);
    fa("modLows", z.modLows, VstSampleParameters::kModValueCount);
    fa("modHighs", z.modHighs, VstSampleParameters::kModValueCount);
    fa("shaperOffsets", z.shaperOffsets, VstSampleParameters::kShaperCount);
    fa("shaperRanges", z.shaperRanges, VstSampleParameters::kShaperCount);
    fa("controllerShaperOffsets", z.controllerShaperOffsets, VstSampleParameters::kControllerCount);
    fa("controllerShaperRanges", z.controllerShaperRanges, VstSampleParameters::kControllerCount);
    f("releaseAmount", z.releaseAmount);
    fa("triggerLows", z.triggerLows, VstSampleParameters::kTriggerWindowCount);
    fa("triggerHighs", z.triggerHighs, VstSampleParameters::kTriggerWindowCount);
    ia("triggerControllers", z.triggerControllers, VstSampleParameters::kTriggerWindowCount);
    ia("triggerConditions", z.triggerConditions, VstSampleParameters::kTriggerConditionCount);
    ia("triggerBooleans", z.triggerBooleans, VstSampleParameters::kTriggerBooleanCount);
    i("triggerLogic", z.triggerLogic);
    i("velocityLow", z.velocityLow);
    i("velocityHigh", z.velocityHigh);
    i("keyLow", z.keyLow);
    i("keyHigh", z.keyHigh);
    i("rootKey", z.rootKey);
    i("octave", z.octave);
    i("tuneCoarse", z.tuneCoarse);
    i("voiceGroup", z.voiceGroup);
    i("channelCount", z.channelCount);
    i("output", z.output);
    i("filterType", z.filterType);
    i("position", z.position);
    i("lfo1Waveform", z.lfo1Waveform);
    i("lfo2Waveform", z.lfo2Waveform);
    i("startRange", z.startRange);
    i("releaseMode", z.releaseMode);
    ia("controllers", z.controllers, VstSampleParameters::kControllerCount);
    ia("rowSources", z.rowSources, VstSampleParameters::kRowCount);
    ia("rowAmounts", z.rowAmounts, VstSampleParameters::kRowCount);
    ia("rowDestinations", z.rowDestinations, VstSampleParameters::kRowCount);
    ia("shaperFunctions", z.shaperFunctions, VstSampleParameters::kShaperCount);
    ia("controllerShaperFunctions", z.controllerShaperFunctions, VstSampleParameters::kControllerCount);
    i("filterVendor", z.filterVendor);
    i("loopSet", z.loopSet);
    i("flags", z.flags);
    i("activeRowCount", z.activeRowCount);
    // The whole arrays are listed, not just the part activeRowCount covers, so a write that alters
    // a slot behind the count is seen too.
    ia("activeSources", z.activeSources, VstSampleParameters::kRowCount);
    ia("activeAmounts", z.activeAmounts, VstSampleParameters::kRowCount);
    ia("activeDestinations", z.activeDestinations, VstSampleParameters::kRowCount);
    i("usedModValueCount", z.usedModValueCount);
    ia("usedModValues", z.usedModValues, 2 * VstSampleParameters::kRowCount);
    // Only whether a table exists is recorded, since an address would differ from run to run.
    i("shaperTable", z.getShaperTable() != nullptr);
    i("featureUpdates", z.featureUpdates);
    i("muted", z.muted);
    i("lfoBypass", z.lfoBypass);
    // Reads the member itself and not getVoiceGroup(), so the entry is there even when hasGroup is
    // false.
    i("polyphony", z.group.getPolyphony());
    // Envelopes come last because their number of entries depends on the point count; the fields
    // before them keep their positions whatever that count is.
    for (const MultiPointEnvelope* envelope : {&z.dcf, &z.dca}) {
        const char* e = envelope == &z.dcf ? "dcf" : "dca";
        for (int point = 0; point < envelope->getCount(); point++) {
            const MpPoint& p = envelope->getPoint(point);
            items.push_back(format("%s[%d]=%a/%a/%a", e, point, p.duration, p.level, p.bend));
        }
    }
    return items;
}

std::string display(const VstSampleParameters& zone, uint32 index) {
    char text[VstSampleParameters::kDisplayTextSize];
    // The buffer starts without a terminator, so getParameterDisplay has to write one for each
    // index, including the one past the last parameter.
    std::memset(text, 'x', sizeof text);
    zone.getParameterDisplay(index, text);
    return text;
}

std::string parse(const VstSampleParameters& zone, uint32 index, const char* text) {
    // A start value that shows through: after a refused text the record holds no(...) with the
    // value in it, which tells whether the parser touched its output.
    float value = 0.123f;
    const bool parsed = zone.string2parameter(index, text, &value);
    return parsed ? format("%a", double(value)) : format("no(%a)", double(value));
}

// Both ends, points between them, and one value on each side outside 0 to 1 to record how a write
// treats those.
constexpr float kValues[] = {-0.25f, 0.0f, 0.004f, 0.13f, 0.5f, 0.77f, 1.0f, 1.5f};
// The 8-bit sign older texts carried.
const char kOldMinusInfinity[] = {'-', char(0xB0), 'd', 'B', 0};
// Mixes plain numbers, note names, pan-like texts, both spellings of minus infinity, a leading
// space, an exponent, inf and nan, and a number too large for 32 bits. Each parameter is given all
// of them, so refusals are recorded as well as results.
const char* const kTexts[] = {"",
                              "abc",
                              "0",
                              "-7",
                              "42",
                              "150",
                              "1.25",
                              "-3.5",
                              "C3",
                              "F#-1",
                              "g9",
                              "L 20",
                              "R 64",
                              "<C>",
                              "c",
                              "-\u221EdB",
                              kOldMinusInfinity,
                              "-12dB",
                              " 7",
                              "1e3",
                              "inf",
                              "nan",
                              "-100",
                              "100",
                              "99999999999"};

std::string record() {
    std::ostringstream out;
    for (int varied = 0; varied < 2; varied++) {
        const char* setup = varied ? "varied" : "plain";
        // Runs one index past the last parameter on purpose, to record what an unknown index does.
        // Each index gives nine lines per set-up: one for the fresh zone and one for each of the
        // eight values.
        for (uint32 index = 0; index <= VstSampleParameters::kParameterCount; index++) {
            TableZone fresh(varied ? 10 : 4);
            prepare(fresh, varied);
            const std::vector<std::string> before = stateOf(fresh);
            char name[VstSampleParameters::kNameTextSize];
            char label[VstSampleParameters::kNameTextSize];
            VstSampleParameters::getParameterName(index, name);
            fresh.getParameterLabel(index, label);
            out << setup << ' ' << index << " name=\"" << name << "\" label=\"" << label
                << "\" get=" << format("%a", double(fresh.getParameter(index))) << " display=\""
                << display(fresh, index) << "\"\n";
            for (float value : kValues) {
                // A new zone for each value keeps one write from influencing the next, and makes
                // the list taken from the fresh zone the right one to compare with.
                TableZone zone(varied ? 10 : 4);
                prepare(zone, varied);
                zone.setParameter(index, value);
                const std::vector<std::string> after = stateOf(zone);
                out << setup << ' ' << index << " set " << format("%g", double(value))
                    << ": get=" << format("%a", double(zone.getParameter(index))) << " display=\""
                    << display(zone, index) << "\" changed:";
                // An entry beyond the end of the earlier list, such as an added envelope point,
                // counts as changed. Only the new text is printed, not the old.
                for (size_t k = 0; k < after.size(); k++)
                    if (k >= before.size() || after[k] != before[k]) out << ' ' << after[k];
                out << '\n';
            }
        }
    }
    TableZone zone(4);
    for (uint32 index = 0; index <= VstSampleParameters::kParameterCount; index++) {
        out << "parse " << index << ':';
        float untouched = 0.5f;
        out << " null=" << (zone.string2parameter(index, nullptr, &untouched) ? "yes" : "no");
        for (const char* text : kTexts)
            out << " \"" << text << "\"=" << parse(zone, index, text);
        // What the display itself writes reads back.
        for (float value : kValues) {
            // The parsed value is recorded next to the shown text and not required to equal the
            // value set, since a display may round.
            TableZone shown(4);
            shown.setParameter(index, value);
            const std::string text = display(shown, index);
            out << " \"" << text << "\"=" << parse(zone, index, text.c_str());
        }
        out << '\n';
    }
    return out.str();
}

std::filesystem::path recordPath() {
    std::filesystem::path path(__FILE__);
    // __FILE__ can be relative, depending on how the compiler was called. The loop then climbs
    // from the folder of the running program until the path exists below one of its parents: from
    // /work/out/bin it tries that, /work/out, /work and /. If the link cannot be read, the path
    // stays relative to the working directory.
    if (!path.is_absolute()) {
        std::error_code error;
        for (auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path(); !error;
             folder = folder.parent_path()) {
            if (std::filesystem::exists(folder / path)) {
                path = folder / path;
                break;
            }
            // The parent of the root is the root itself, so without this check the search would
            // not end.
            if (folder == folder.root_path() || folder.empty()) break;
        }
    }
    return path.parent_path() / "data" / "parameter-table.txt";
}

TEST(VstSampleParametersTable, EveryParameterReadsWritesShowsAndParsesAsRecorded) {
    const std::string actual = record();
    const std::filesystem::path path = recordPath();
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        // Ends the test as failed, so a run that rewrites the record cannot be taken for one that
        // passed.
        GTEST_FAIL() << "rewrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    // Stops here when the record is absent; otherwise the comparison would run against an empty
    // text.
    ASSERT_TRUE(in) << "no record at " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream wanted(expected.str());
    std::istringstream got(actual);
    std::string a, b;
    int line = 0, faults = 0;
    // The record sets the pace. If the new text ends early, each remaining recorded line is
    // compared with (missing) and counts as a difference.
    while (std::getline(wanted, a)) {
        line++;
        if (!std::getline(got, b)) b = "(missing)";
        // Only the first 20 differences are printed, but faults goes on counting: with 30
        // differing lines the final check reports 30.
        if (a != b && ++faults <= 20) ADD_FAILURE() << "line " << line << "\nexpected: " << a << "\nactual:   " << b;
    }
    // The loop stops with the record, so extra lines in the new text are noticed only here.
    EXPECT_FALSE(std::getline(got, b)) << "lines beyond the record, from: " << b;
    EXPECT_EQ(faults, 0);
}

} // namespace
