#include "sampler/editor/browser/IImportItem.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/PathImportItem.h"
#include "sampler/editor/browser/VstSamplesPack.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UDataPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Region XML of count zones named Z0, Z1, ... on missing files.
std::string regions(int count) {
    std::string body;
    for (int i = 0; i < count; i++)
        body += "<region id=\"" + std::to_string(i + 1) + "\" name=\"Z" + std::to_string(i) +
                "\"><filename>/nowhere/z" + std::to_string(i) + ".wav</filename></region>";
    return "<?xml version=\"1.0\"?>\r<vst-xml version=\"1.0\"><originator>test</originator>" + body + "</vst-xml>";
}

// An import item of a named kind that records each call and the number of its kind it took.
class KindItem : public CmObject, public IImportItem {
public:
    KindItem(const char* kindName, bool answerWith, std::vector<std::string>& calls)
        : kind(kindName), answer(answerWith), log(calls) {}
    int32 queryInterface(const TUID iid, void** obj) override {
        if (obj) CM_QUERY_INTERFACE(iid, obj, IImportItem)
        return CmObject::queryInterface(iid, obj);
    }
    CM_DELEGATE_REFCOUNT(CmObject)
    bool importItems(CmContainer* items, CmContainer* rest, ImportOptions*) override {
        int taken = 0;
        std::unique_ptr<CmIterator> it(items->newIterator());
        while (!it->isDone()) {
            auto* element = static_cast<KindItem*>(it->next());
            if (element->kind == kind)
                taken++;
            else
                rest->add(element);
        }
        log.push_back(kind + std::to_string(taken));
        return answer;
    }
    std::string kind;
    bool answer;
    std::vector<std::string>& log;
};

} // namespace

class ImportItemsTest : public SamplerHost {
protected:
    void SetUp() override {
        SamplerHost::SetUp();
        ASSERT_TRUE(registerImportConverters());
        sampler->setSamplerEditor(&editor);
        program = sampler->getCurrentProgram();
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override {
        sampler->setSamplerEditor(nullptr);
        SamplerHost::TearDown();
    }
    // The package's items through the converters; the caller releases the list.
    ImportItems* fromTexts(const std::vector<std::string>& texts, const std::vector<std::string>& paths = {}) {
        UDataPackage package;
        for (const std::string& text : texts) {
            auto* string = new CmString(text.c_str());
            package.add(string);
            string->release();
        }
        for (const std::string& path : paths) {
            auto* native = new FNPath(path.c_str(), FPath::kFile);
            package.add(native);
            native->release();
        }
        return ImportItems::fromDataPackage(&package, sampler);
    }
    std::vector<std::string> selectedNames(VstSamplerPatch* node) {
        std::vector<std::string> names;
        for (int32 i = 0; i < node->getZoneCount(); i++)
            if (node->getZone(i)->isSelected()) {
                char text[64] = {};
                node->getZone(i)->getName(text);
                names.push_back(text);
            }
        return names;
    }

    UConverter converter;
    NotedEditor editor;
    VstSamplerPatch* program = nullptr;
};

TEST_F(ImportItemsTest, ConvertersTurnXmlTextAndPathsIntoItemsAndCountTheirZones) {
    ImportItems* upper = fromTexts({"<?XML version=\"1.0\"?><vst-xml/>", "plain text"});
    EXPECT_EQ(upper, nullptr);

    ImportItems* items = fromTexts({regions(5)}, {at("a.wav"), at("b.wav")});
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->getItems().getCount(), 3);
    EXPECT_EQ(items->getItemCount(), 7);
    EXPECT_TRUE(items->getItems().at(0)->isKindOf("VstSamplesPack"));
    EXPECT_TRUE(items->getItems().at(1)->isKindOf("PathImportItem"));

    items->removeItemsWithout(IImportItem::iid);
    EXPECT_EQ(items->getItems().getCount(), 3);
    auto* copy = static_cast<ImportItems*>(items->clone());
    EXPECT_EQ(copy->getItemCount(), 7);
    copy->release();
    items->release();
}

// Each kind's first element takes every element of its kind; a kind that refuses is not asked
// again for each of its elements.
TEST_F(ImportItemsTest, TheWalkAsksEachKindOnceWithWhatTheLastCallLeftOver) {
    struct Case {
        std::vector<std::pair<const char*, bool>> elements;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{{"A", true}, {"B", true}, {"A", true}, {"B", true}}, {"A2", "B2"}},
        {{{"R", false}, {"R", false}, {"A", true}}, {"R2", "A1"}},
        {{{"A", true}, {"A", true}}, {"A2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        ImportItems items;
        items.getItems().setOwnership(CmContainer::kOwning);
        for (auto& [kind, answer] : c.elements)
            items.getItems().add(new KindItem(kind, answer, calls));
        ImportOptions options(sampler);
        EXPECT_TRUE(items.import(&options));
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(ImportItemsTest, MapChromaticLaysNewZonesOverTwoKeysEachWithRootsOnTheLowKey) {
    VstSample* old = addZone(program, 100);
    old->setRanges({60, 60, 0, 127});
    old->rootKey = 64;
    ImportItems* items = fromTexts({regions(3)});
    ASSERT_NE(items, nullptr);
    ImportOptions options(sampler);
    options.mappingMode = ImportOptions::kMapChromatic;
    options.keysPerSample = 2;
    options.useKeyRoot = false;
    editor.changes.clear();
    EXPECT_TRUE(items->import(&options));
    items->release();

    ASSERT_EQ(program->getZoneCount(), 4);
    std::vector<std::vector<int32>> ranges;
    for (int32 i = 0; i < program->getZoneCount(); i++) {
        VstSample* zone = program->getZone(i);
        if (zone == old) continue;
        EXPECT_TRUE(zone->isSelected());
        EXPECT_EQ(zone->rootKey, zone->keyLow);
        ranges.push_back({zone->keyLow, zone->keyHigh});
    }
    EXPECT_EQ(ranges, (std::vector<std::vector<int32>>{{36, 37}, {38, 39}, {40, 41}}));
    EXPECT_FALSE(old->isSelected());
    EXPECT_EQ(old->keyLow, 60);
    EXPECT_EQ(old->rootKey, 64);
    EXPECT_GE(editor.count(1001), 1);
}

TEST_F(ImportItemsTest, MapOverlappingLaysTheNewZonesOverTheChosenRangeOnly) {
    VstSample* old = addZone(program, 100);
    old->setRanges({60, 60, 0, 127});
    ImportItems* items = fromTexts({regions(2)});
    ASSERT_NE(items, nullptr);
    ImportOptions options(sampler);
    options.mappingMode = ImportOptions::kMapOverlapping;
    options.lowKey = 48;
    options.highKey = 59;
    options.lowVelocity = 20;
    options.highVelocity = 90;
    EXPECT_TRUE(items->import(&options));
    items->release();
    ASSERT_EQ(program->getZoneCount(), 3);
    for (int32 i = 0; i < program->getZoneCount(); i++) {
        VstSample* zone = program->getZone(i);
        if (zone == old) continue;
        EXPECT_EQ(std::vector<int32>({zone->keyLow, zone->keyHigh, zone->velocityLow, zone->velocityHigh}),
                  std::vector<int32>({48, 59, 20, 90}));
    }
    EXPECT_EQ(std::vector<int32>({old->keyLow, old->keyHigh, old->velocityLow, old->velocityHigh}),
              std::vector<int32>({60, 60, 0, 127}));
}

TEST_F(ImportItemsTest, DescribeNamesTheKeyTheModeAndTheKeysPerSample) {
    struct Case {
        int32 mode;
        int32 keys;
        const char* text;
    };
    const Case cases[] = {
        {ImportOptions::kMapChromatic, 2, "Key: C  1 (36)\nMap chromatic, 2 keys per sample"},
        {ImportOptions::kMapVelocity, 1, "Key: C  1 (36)\nMap velocity"},
        {ImportOptions::kMapByNoteName, 1, "Key: C  1 (36)\n"},
        {ImportOptions::kNoMapping, 3, "Key: C  1 (36)\n, 3 keys per sample"},
    };
    for (const Case& c : cases) {
        ImportOptions options(sampler);
        options.mappingMode = c.mode;
        options.keysPerSample = c.keys;
        FTypes::String text;
        options.describe(text);
        EXPECT_STREQ(text.str(), c.text) << c.mode;
    }
}

TEST_F(ImportItemsTest, PostImportRunsInTheDispatchAfterTheSkippedOne) {
    FMessenger* messenger = FMessenger::instance;
    ASSERT_NE(messenger, nullptr);
    messenger->dispatch();
    ImportItems* items = fromTexts({regions(3)});
    ASSERT_NE(items, nullptr);
    ImportOptions options(sampler);
    ASSERT_TRUE(ImportItems::postImport(items, &options));
    items->release();
    messenger->dispatch();
    EXPECT_EQ(program->getZoneCount(), 0);
    messenger->dispatch();
    std::vector<std::string> names = selectedNames(program);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Z0", "Z1", "Z2"}));
}

TEST_F(ImportItemsTest, PackZonesOfTheTargetAreOnlySelectedAndOthersMoveWhenNotCopied) {
    VstSample* own = addZone(program, 100);
    own->setName("own");
    VstSamplerPatch* other = sampler->getProgram(1);
    ASSERT_NE(other, program);
    VstSample* foreign = addZone(other, 100);
    foreign->setName("foreign");
    auto* pack = new VstSamplesPack;
    pack->addSample(own);
    pack->addSample(foreign);
    ImportItems items;
    items.getItems().add(pack);
    ImportOptions options(sampler);
    options.copy = false;
    EXPECT_TRUE(items.import(&options));
    pack->release();
    EXPECT_EQ(selectedNames(program), (std::vector<std::string>{"own", "foreign"}));
    EXPECT_EQ(other->getZoneCount(), 0);
}

// A full target refuses copies; they go back to the pool instead of leaking.
TEST_F(ImportItemsTest, AFullTargetTakesNoMoreZonesAndLeaksNone) {
    VstSamplesPool* pool = sampler->getSamplesPool();
    for (int32 i = 0; i < VstSamplerPatch::kMaxZones; i++) {
        VstSample* zone = pool->createSample(program);
        zone->position = i;
        program->addZone(zone);
    }
    ASSERT_EQ(program->getZoneCount(), VstSamplerPatch::kMaxZones);
    ImportItems* items = fromTexts({regions(4)});
    ASSERT_NE(items, nullptr);
    const int32 zonesBefore = pool->getZoneCount();
    ImportOptions options(sampler);
    EXPECT_TRUE(items->import(&options));
    EXPECT_EQ(program->getZoneCount(), VstSamplerPatch::kMaxZones);
    EXPECT_EQ(pool->getZoneCount(), zonesBefore);
    items->release();
}

TEST_F(ImportItemsTest, WithoutATargetOrMessengerNothingIsImported) {
    ImportOptions options(nullptr);
    EXPECT_EQ(options.resolveTarget(), nullptr);
    auto* pack = new VstSamplesPack;
    ImportItems items;
    items.getItems().add(pack);
    CmLinkedList list;
    list.add(pack);
    CmLinkedList rest;
    EXPECT_FALSE(pack->importItems(&list, &rest, &options));
    pack->release();
}
