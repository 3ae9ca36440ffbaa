// The sound page's envelope editors: what an edit copies and reports, the loop check, the zoom
// coupling and the overview's path.

#include "platform/PlatVst2.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FViewNode.h"
#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/dsp/StepEnvelope.h"
#include "sampler/editor/PresetStore.h"
#include "sampler/editor/VsSoundEditorController.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/views/COffsetZoomControl.h"
#include "sampler/editor/views/MPEEditor.h"
#include "sampler/editor/views/MultiMPEEditor.h"
#include "sampler/editor/views/StepEnvelopeEditor.h"
#include "sampler/editor/views/WaveMultiMPEEditor.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <cmath>

namespace {

// Every test gets a plugin running against a scripted host, with one zone on a 64-frame file that
// is both selected and current. The host records what the plugin asks of it, and the tests read
// that record to see what an edit reported.
class SoundEnvelopesTest : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        // Set before the plugin is constructed and taken back only after it is destroyed, so the
        // variable points into the temporary folder for the plugin's whole life.
        setenv(plat::kApplicationSupportFolderVariable, root.c_str(), 1);
        host.answer(audioMasterVersion, 2400);
        plugin = std::make_unique<VstSamplerEdit>(ScriptedHost::callback);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = plugin->getKorvelEditor();
        ASSERT_NE(editor, nullptr);
        // The editor's own pages, not the player's one.
        if (auto* player = dynamic_cast<KorvelPlayerEditor*>(editor)) player->setPlayerPageOnly(false);
        program = plugin->getCurrentProgram();
        zone = addZone("a.wav");
        plugin->setCurrentSample(zone);
        zone->setSelected(true);
        // Opening the plugin and loading the zone may already have left requests behind. Clearing
        // them here lets a test treat whatever it finds as its own doing.
        host.requests.clear();
    }
    void TearDown() override {
        // The plugin goes first, while its folder and the module still exist. The raw editor,
        // program and zone pointers dangle from here on.
        plugin.reset();
        unsetenv(plat::kApplicationSupportFolderVariable);
        if (PluginModule::initialised) shutDownModule();
        TempFolder::TearDown();
    }
    // The file is written only if it is not there yet, so a second call with the same name makes
    // another zone on the same path. The overview test relies on that for its twin.
    VstSample* addZone(const std::string& name) {
        const std::string file = at(name);
        if (!std::filesystem::exists(file)) writeWav(file, 64, 44100.0, 441.0);
        VstSample* made = plugin->getSamplesPool()->createSample(program);
        // Read before the zone is added, so the count is the new zone's own index: 0 for the
        // first.
        made->position = program->getZoneCount();
        program->addZone(made);
        VstPath path(file.c_str());
        made->setSampleFile(&path, VstZoneRanges{}, true, false);
        return made;
    }
    // The cast is unchecked: it holds only as long as the controller registered as "sound" is this
    // page.
    VsSoundEditorController* page() {
        return static_cast<VsSoundEditorController*>(editor->getController("sound")->getObject());
    }
    // The host requests as (opcode, index) pairs, automation and gestures only.
    std::vector<std::pair<VstInt32, VstInt32>> gestures() const {
        std::vector<std::pair<VstInt32, VstInt32>> out;
        for (const auto& request : host.requests)
            if (request.opcode == audioMasterAutomate || request.opcode == audioMasterBeginEdit ||
                request.opcode == audioMasterEndEdit)
                out.emplace_back(request.opcode, request.index);
        return out;
    }

    ScriptedHost host;
    std::unique_ptr<VstSamplerEdit> plugin;
    KorvelEditor* editor = nullptr;
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
};

TEST_F(SoundEnvelopesTest, EditKindsReportTheirParametersInsideTheirGestures) {
    // A zone parameter's host number is this offset plus its own number. As kHost + 241 would be
    // the second part's parameter 4, a part takes 237 numbers, and 240 and 241 lie past the first
    // part's range.
    constexpr VstInt32 kHost = VstSampler::kGlobalParameterCount;
    const struct {
        int32 envelope, kind;
        std::vector<std::pair<VstInt32, VstInt32>> expected;
    } cases[] = {
        // The release (240) has no host number of its own: it is applied inside the attack's gesture.
        {1, MPEEditor::kLastPointTime, {{audioMasterBeginEdit, kHost + 154}, {audioMasterEndEdit, kHost + 154}}},
        {1,
         MPEEditor::kPoint1Time,
         {{audioMasterBeginEdit, kHost + 154}, {audioMasterAutomate, kHost + 154}, {audioMasterEndEdit, kHost + 154}}},
        {0,
         MPEEditor::kPoint2Time,
         {{audioMasterBeginEdit, kHost + 139}, {audioMasterAutomate, kHost + 139}, {audioMasterEndEdit, kHost + 139}}},
        // Nor has the sustain level (241): kHost + 241 would be the second part's parameter 4.
        {0, MPEEditor::kSustainLevel, {{audioMasterBeginEdit, kHost + 138}, {audioMasterEndEdit, kHost + 138}}},
        {1, MPEEditor::kDragBegins, {}},
    };
    // The record only grows, so it is emptied before each case. The last argument is false because
    // true marks the end of a drag, which reports nothing. The kind that begins a drag is expected
    // to stay silent too.
    for (const auto& c : cases) {
        host.requests.clear();
        page()->envelopeEdited(c.envelope, c.kind, false);
        EXPECT_EQ(gestures(), c.expected) << "kind " << c.kind;
    }
    // Curves report their eight parameters; a general edit every duration, level and curve.
    host.requests.clear();
    // Eight entries for eight parameters means one request each, unlike the single-point edits
    // above, which take two or three. The general edit's 24 are these eight curves plus 16
    // durations and levels.
    page()->envelopeEdited(1, MPEEditor::kBendChanged, false);
    EXPECT_EQ(gestures().size(), 8u);
    host.requests.clear();
    page()->envelopeEdited(1, MPEEditor::kGeneralChange, false);
    EXPECT_EQ(gestures().size(), 24u);
}

TEST_F(SoundEnvelopesTest, ADragsEndCopiesNothing) {
    // The same envelope and kind give a begin and an end in the test above. Only the last argument
    // differs, so the empty list is down to it.
    page()->envelopeEdited(1, MPEEditor::kLastPointTime, true);
    EXPECT_TRUE(gestures().empty());
}

TEST_F(SoundEnvelopesTest, TheLoopGoesOffWhenItsStartPassesItsEnd) {
    MultiPointEnvelope* envelope = zone->getEnvelope(VstSampleParameters::kEnvelopeDca);
    ASSERT_NE(envelope, nullptr);
    // The loop is put on point index 2 below, which needs at least three points.
    ASSERT_GE(envelope->getCount(), 3);
    // Bit 4 is the loop flag. Flag and points are written straight to the envelope, so the page
    // learns of them only from the edit that follows. Start and end both at 2 is already enough to
    // switch the loop off.
    envelope->setFlags(envelope->getFlags() | 4);
    envelope->setLoopStart(2);
    envelope->setLoopEnd(2);
    // The switch is put on first, so the 0 read at the end can only come from the page turning it
    // off together with the flag.
    page()->setTagValue(VsSoundEditorController::kMpeLoopTag, 1);
    page()->envelopeEdited(1, MPEEditor::kLoopEndMoved, false);
    EXPECT_EQ(envelope->getFlags() & 4, 0);
    EXPECT_EQ(page()->getTagValue(VsSoundEditorController::kMpeLoopTag), 0);
}

TEST_F(SoundEnvelopesTest, TheZoomControlIsAtZeroWhenTheEditorIsZoomedOut) {
    for (int32 n : {4, 8, 32}) {
        // Zoomed out is 1 / (n - 1), for example 1/3 for four points and 1/7 for eight. A single
        // point would divide by zero, which is why it has its own expectation of 0 below.
        EXPECT_NEAR(VsSoundEditorController::zoomValueFor(n, 1.0 / (n - 1)), 0.0f, 1e-5f) << n;
        EXPECT_GT(VsSoundEditorController::zoomValueFor(n, 4.0), 0.5f) << n;
    }
    EXPECT_EQ(VsSoundEditorController::zoomValueFor(1, 1.0), 0.0f) << "a single point";
}

TEST_F(SoundEnvelopesTest, TheOverviewIsReadAgainOnlyWhenThePathTextChanges) {
    // Without the envelope editor there is nothing to draw it in.
    page()->refreshOverview();
    EXPECT_EQ(page()->getOverviewReads(), 0);
    EXPECT_FALSE(page()->getWaveOverview().valid);
    FViewNode node;
    node.setName("mpeEditor");
    node.setRect(URect(0, 0, 300, 120));
    UView* envelopes = page()->createView(&node, nullptr);
    ASSERT_NE(envelopes, nullptr);
    auto* waves = dynamic_cast<WaveMultiMPEEditor*>(envelopes);
    ASSERT_NE(waves, nullptr);
    // The view holds a pointer to the page's own overview, not a copy, so a later refresh of the
    // page reaches it without being handed over again.
    EXPECT_EQ(waves->getOverview(), &page()->getWaveOverview());
    // Creating the view does the first read by itself, with no call to refreshOverview. The later
    // counts build on this 1.
    EXPECT_EQ(page()->getOverviewReads(), 1) << "made with the current zone's sample";
    EXPECT_TRUE(page()->getWaveOverview().valid);
    // One overview point stands for 16 frames, so the 64-frame file gives 4.
    EXPECT_EQ(page()->getWaveOverview().pointCount, 64 / 16);
    page()->refreshOverview();
    EXPECT_EQ(page()->getOverviewReads(), 1);
    page()->refreshOverview();
    EXPECT_EQ(page()->getOverviewReads(), 1);
    // A different zone object with the same path text. The count must stay at 1, since the path is
    // compared and not the zone.
    VstSample* twin = addZone("a.wav");
    plugin->setCurrentSample(twin);
    page()->refreshOverview();
    EXPECT_EQ(page()->getOverviewReads(), 1) << "the same sample";
    VstSample* other = addZone("b.wav");
    plugin->setCurrentSample(other);
    page()->refreshOverview();
    EXPECT_EQ(page()->getOverviewReads(), 2);
    EXPECT_TRUE(page()->isOverviewOf(other));
    EXPECT_FALSE(page()->isOverviewOf(zone));
    // A sample file that does not open leaves no waveform.
    VstSample* broken = addZone("c.wav");
    // The file is cut after the zone was made from it but before the page reads it. Three bytes
    // are too few for a WAV header, so the read fails and the earlier valid overview must not
    // remain.
    std::filesystem::resize_file(at("c.wav"), 3);
    plugin->setCurrentSample(broken);
    page()->refreshOverview();
    EXPECT_FALSE(page()->getWaveOverview().valid);
    envelopes->release();
}

TEST_F(SoundEnvelopesTest, ThePresetCategoryFollowsTheEditorMadeLastAndPresetsRoundTrip) {
    auto make = [&](const char* name) {
        FViewNode node;
        node.setName(name);
        node.setRect(URect(0, 0, 300, 120));
        return page()->createView(&node, nullptr);
    };
    // Asked anew on each call, because creating a view changes the category: 0 for the envelope
    // editor, 2 for the step editor.
    auto category = [&] { return page()->getPresetController()->getList()->getCategory(); };
    UView* envelopes = make("mpeEditor");
    ASSERT_NE(envelopes, nullptr);
    EXPECT_EQ(make("mpeEditor"), nullptr) << "once";
    EXPECT_EQ(category(), 0);
    UView* zoom = make("mpeOffsetZoom");
    ASSERT_NE(zoom, nullptr);
    // The zoom control is made after the envelope editor, so the page has to join the two when the
    // second one appears.
    EXPECT_EQ(page()->getEnvelopeEditor()->getZoomControl(), page()->getZoomControl());
    UView* steps = make("stepEditor");
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(category(), 2) << "the step editor came last";
    EXPECT_EQ(make("other"), nullptr);

    // A step-envelope preset stored and loaded back.
    StepEnvelope* zoneSteps = zone->getStepEnvelope();
    ASSERT_NE(zoneSteps, nullptr);
    PresetEntry stored;
    // What is stored depends on the current category, here the step editor's. The entry then
    // points to the stored object and is used again further down, so it is not cleared yet.
    ASSERT_TRUE(page()->handlePreset(IPresetTarget::kStore, &stored, 0));
    ASSERT_NE(stored.preset, nullptr);
    EXPECT_STREQ(stored.preset->getPresetClassName(), "StepEnvelope");
    const int32 count = zoneSteps->getStepCount();
    // Picks a count that differs from the present one: 8 becomes 4, anything else becomes 8.
    // Without a real change the load could do nothing and still pass.
    zoneSteps->setStepCount(count == 8 ? 4 : 8);
    EXPECT_TRUE(page()->handlePreset(IPresetTarget::kLoad, &stored, 0));
    EXPECT_EQ(zoneSteps->getStepCount(), count);

    // Back on the envelope category: an envelope preset.
    page()->getPresetController()->setCategory(0);
    PresetEntry envelope;
    ASSERT_TRUE(page()->handlePreset(IPresetTarget::kStore, &envelope, 0));
    ASSERT_NE(envelope.preset, nullptr);
    EXPECT_STREQ(envelope.preset->getPresetClassName(), "MultiPointEnvelope");
    // A step preset does not fit the envelope: nothing changes, still true.
    EXPECT_TRUE(page()->handlePreset(IPresetTarget::kLoad, &stored, 0));
    // An entry owns no object: the store does.
    stored.setObject(nullptr);
    envelope.setObject(nullptr);

    for (UView* view : {envelopes, zoom, steps})
        view->release();
}

// The step editor and the zoom control take the scheme's envelope colours; a scheme without them
// gives the standard colour 0.
TEST_F(SoundEnvelopesTest, TheStepEditorAndTheZoomControlTakeTheSchemesColours) {
    // The scheme below is a local object, so the current one is remembered and must be put back
    // before the local goes out of scope.
    UScheme* before = UScheme::peekCurrentScheme();
    UScheme scheme;
    scheme.setNamedColor("envelopeGrid", UColor(0x3A4452u));
    scheme.setNamedColor("envelopeToolsBack", UColor(0x1A2230u));
    scheme.setNamedColor("envelopeHilite", UColor(0xE08A2Cu));
    UScheme::setCurrentScheme(&scheme);
    auto make = [&](const char* name) {
        FViewNode node;
        node.setName(name);
        node.setRect(URect(0, 0, 300, 120));
        return page()->createView(&node, nullptr);
    };
    UView* zoom = make("mpeOffsetZoom");
    UView* steps = make("stepEditor");
    // Restored before the first ASSERT, since a failing ASSERT leaves the function at once and
    // would keep a dead scheme current. The colours checked below therefore have to be the ones
    // taken while the views were made.
    UScheme::setCurrentScheme(before);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(page()->getStepEditor()->lineColor, CColor::fromColor(UColor(0x3A4452u)));
    EXPECT_EQ(page()->getStepEditor()->barColor, CColor::fromColor(UColor(0x1A2230u)));
    EXPECT_EQ(page()->getZoomControl()->handleColour, CColor::fromColor(UColor(0x1A2230u)));
    EXPECT_EQ(page()->getZoomControl()->gripColour, CColor::fromColor(UColor(0xE08A2Cu)));
    for (UView* view : {zoom, steps})
        view->release();
}

// An envelope editor that goes away tells the page (code 2), which forgets it and stops following
// it: a later object at the view's address must not reach the page once the page is gone too.
TEST_F(SoundEnvelopesTest, AnEditorGoingAwayIsNoLongerFollowed) {
    for (const char* name : {"mpeEditor", "stepEditor"}) {
        FViewNode node;
        node.setName(name);
        node.setRect(URect(0, 0, 300, 120));
        UView* view = page()->createView(&node, nullptr);
        ASSERT_NE(view, nullptr) << name;
        // changed() returns whether anyone was told, so it serves here as a probe for a follower:
        // true before the view says it is going, false afterwards.
        ASSERT_TRUE(FDependencies::instance->changed(view, kChanged)) << name << ": the page follows it";
        // What its destructor tells, with the view still there to be asked again.
        view->changed(kDestroyed);
        EXPECT_EQ(page()->getEnvelopeEditor(), nullptr) << name;
        EXPECT_EQ(page()->getStepEditor(), nullptr) << name;
        EXPECT_FALSE(FDependencies::instance->changed(view, kChanged)) << name << ": nobody follows it";
        view->release();
    }
}

} // namespace
