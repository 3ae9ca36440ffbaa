/*
 * Compares the customisable view settings and layouts that a skin declares with the same ones
 * built in code. Both sides are turned into text by the describe functions, so one string
 * comparison covers every field and a failure shows which one differs. The fixture parses the skin
 * file anew for each test and undoes what the tests leave in the global command manager and
 * translator. Later tests put the skin behind the global wizard, where a maker function supplies
 * settings the skin lacks, and switch text translation on and off.
 */
#include "framework/ui/skin/UIDescription.h"

#include "SkinTestSupport.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UCustomViewLayouts.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/skin/FCustomViewNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace skintest;

namespace {

// Character, virtual key and modifiers, as in "0/40/0" for F1. The character goes through uint8,
// so one above 127 does not print as a negative number.
std::string key(const UKeyCode& code) {
    return std::to_string(int(uint8(code.character))) + "/" + std::to_string(code.virtualKey) + "/" +
           std::to_string(code.modifiers);
}

std::string describe(const UCustomSettingsItem& item) {
    std::string out = std::string(item.name.str()) + " '" + item.title.str() + "' if=" + item.condition.str() +
                      " flags=" + std::to_string(item.flags) + " index=" + std::to_string(item.index) +
                      " group=" + std::to_string(item.group) + " alt=" + item.alternative.str();
    // Only extended items have these fields. A plain item's line ends at alt=, so a plain item
    // where an extended one is expected also changes the text.
    if (const auto* ext = dynamic_cast<const UExtCustomSettingsItem*>(&item))
        out += std::string(" in=") + ext->groupName.str() + " command=" + ext->command.str() +
               " key=" + key(ext->shortcut);
    return out;
}

// Everything the settings hold of their declaration, one line each.
std::string describe(UCustomViewSettings& settings) {
    std::string out = std::string(settings.getClassName()) + " " + settings.getName().str() + " '" +
                      settings.getTitle().str() + "' flags=" + std::to_string(settings.getFlags()) + "\n";
    // Null for plain settings, which then get neither a category line nor group lines; the group
    // loop tests it again on each pass.
    auto* ext = dynamic_cast<UExtCustomViewSettings*>(&settings);
    if (ext) out += std::string("category ") + ext->category.str() + "\n";
    for (int32 i = 0; i < settings.getItems().getCount(); ++i)
        out += "item " + describe(*static_cast<UCustomSettingsItem*>(settings.getItems().at(i))) + "\n";
    // Variants are kept in a list of their own and printed after the items, so an entry that lands
    // in the wrong list changes the text.
    for (int32 i = 0; i < settings.getVariants().getCount(); ++i)
        out += "variant " + describe(*static_cast<UCustomSettingsItem*>(settings.getVariants().at(i))) + "\n";
    for (int32 i = 0; ext && i < ext->getGroups().getCount(); ++i) {
        const auto* group = static_cast<UCustomSettingsGroup*>(ext->getGroups().at(i));
        out += std::string("group ") + group->name.str() + " in=" + group->parent.str() +
               " style=" + std::to_string(group->style) + " attach=" + std::to_string(group->attachment) + "\n";
    }
    return out;
}

// The layouts are sorted by their printed text, so two sets compare equal whatever order their
// entries were added in.
std::string describe(UCustomViewLayouts& layouts) {
    std::vector<std::string> entries;
    for (int32 i = 0; i < layouts.getLayouts().getCount(); ++i) {
        const auto* layout = static_cast<UCustomLayoutItem*>(layouts.getLayouts().at(i));
        entries.push_back(std::string(layout->name.str()) + " '" + layout->title.str() +
                          "' flags=" + std::to_string(layout->flags));
    }
    std::sort(entries.begin(), entries.end());
    std::string out = std::string(layouts.getName().str()) + ":";
    for (const std::string& entry : entries)
        out += " [" + entry + "]";
    return out;
}

// Searches the codes for a key's name, so the tests need not write the number. Zero means not
// found, which is why the search starts at 1; codes without a name are passed over.
uint8 keyNamed(const char* name) {
    for (int32 k = 1; k < 256; ++k)
        if (const char* each = UKeyCode::getKeyName(k); each && std::string(each) == name) return uint8(k);
    return 0;
}

struct ReleaseObject {
    void operator()(CmObject* object) const { releaseObject(object); }
};
// Owns one counted reference and gives it back at the end of the scope. It suits objects made with
// new as well as those a skin or the wizard hands to the caller.
template <class T> using Owned = std::unique_ptr<T, ReleaseObject>;

// The customisable views of the fixture skin.
class CustomViewSkin : public testing::Test {
protected:
    // A fatal assertion cannot be used in a constructor, so a failed parse is only kept in parsed.
    // Each test has to check parsed.description before it calls skin().
    CustomViewSkin() {
        std::ifstream file(fixture("custom-views.xml"), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        parsed = parse(text.str());
    }
    ~CustomViewSkin() override {
        // Making extended settings registers commands in the global manager, which outlives the
        // test. Left there, they would let a later test find a command that its own settings never
        // registered.
        GCommandManager::global().removeCommand("Test Views", "Toggle A");
        GCommandManager::global().removeCommand("Test Views", "Toggle B");
        UTranslator::get().reset();
    }
    // Dereferences without a check; valid only after the test has asserted that the description
    // exists.
    UIDescription& skin() { return *parsed.description; }

    Parsed parsed;
};

} // namespace

TEST_F(CustomViewSkin, ExtendedSettingsAreTheOnesBuiltInCodeAndRegisterTheirCommandsOnce) {
    ASSERT_TRUE(parsed.description) << parsed.error;
    // Only the virtual key is set. The 40 in the expected text below is what keyNamed finds for
    // F1.
    const UKeyCode f1(0, keyNamed("F1"), 0);
    Owned<UExtCustomViewSettings> coded(new UExtCustomViewSettings("Extended", "Extended"));
    // Together the two flags make the 136 of the expected text.
    coded->setFlags(UCustomViewSettings::kExtended | UCustomViewSettings::kCommands);
    coded->category = "Test Views";
    coded->addGroup(new UCustomSettingsGroup("top", nullptr, 0, 0xF00));
    coded->addGroup(new UCustomSettingsGroup("side", "top", UCustomSettingsGroup::kVertical, 0x500));
    auto* a = new UExtCustomSettingsItem("A", "A");
    a->groupName = "top";
    a->command = "Toggle A";
    a->shortcut = f1;
    coded->addItem(a);
    // A hidden item with a condition and a command but no shortcut: its key prints as 0/0/0, and
    // its command must end up without keys.
    auto* b = new UExtCustomSettingsItem("B", "B", UCustomSettingsItem::kHidden, "NeverTrue");
    b->groupName = "side";
    b->command = "Toggle B";
    coded->addItem(b);
    auto* c = new UExtCustomSettingsItem("C", "Small", UCustomSettingsItem::kVariant);
    c->groupName = "top";
    c->alternative = "CSmall";
    // A variant gets no position among the items: it prints index=-1, while A and B were numbered
    // 0 and 1 as they were added.
    coded->addVariant(c);

    Owned<UCustomViewSettings> made(skin().getCustomSettings("Extended"));
    ASSERT_TRUE(made);
    // This comparison alone would pass if both sides were wrong in the same way, so the text is
    // also spelled out below. There the attachments appear in decimal: 0xF00 is 3840 and 0x500 is
    // 1280.
    EXPECT_EQ(describe(*made), describe(*coded));
    EXPECT_EQ(describe(*made),
              "UExtCustomViewSettings Extended 'Extended' flags=136\n"
              "category Test Views\n"
              "item A 'A' if= flags=0 index=0 group=0 alt= in=top command=Toggle A key=0/40/0\n"
              "item B 'B' if=NeverTrue flags=2 index=1 group=0 alt= in=side command=Toggle B key=0/0/0\n"
              "variant C 'Small' if= flags=8 index=-1 group=0 alt=CSmall in=top command= key=0/0/0\n"
              "group top in= style=0 attach=3840\n"
              "group side in=top style=1 attach=1280\n");

    // The first settings are still alive, so a different address really means a new object. The
    // second request also goes through the registration again, which the key count below checks.
    Owned<UCustomViewSettings> again(skin().getCustomSettings("Extended"));
    EXPECT_NE(again.get(), made.get()) << "every request makes new settings";
    GCommand* command = GCommandManager::global().findCommand("Test Views", "Toggle A");
    ASSERT_TRUE(command);
    ASSERT_EQ(command->countKeys(), 1) << "F1 is bound once";
    EXPECT_EQ(command->getKey(0).virtualKey, f1.virtualKey);
    GCommand* second = GCommandManager::global().findCommand("Test Views", "Toggle B");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->countKeys(), 0);
}

TEST_F(CustomViewSkin, PlainSettingsSkipGroupsAndReadItemGroupsAsNumbers) {
    ASSERT_TRUE(parsed.description) << parsed.error;
    Owned<UCustomViewSettings> coded(new UCustomViewSettings("Mixer", "Mixer"));
    coded->setFlags(UCustomViewSettings::kReorder);
    auto* m1 = new UCustomSettingsItem("M1", "Title M1");
    m1->group = 3;
    coded->addItem(m1);
    coded->addItem(new UCustomSettingsItem("M2", "Title M2", nullptr, UCustomSettingsItem::kFixed));
    auto* m3 = new UCustomSettingsItem("M3", "Title M3");
    // The group is a 16-bit number, so 70000 keeps only its low 16 bits: 70000 - 65536 = 4464.
    m3->group = int16(70000 - 65536);
    coded->addItem(m3);
    coded->addVariant(new UCustomSettingsItem("Wide", "Wide", nullptr, UCustomSettingsItem::kVariant));

    Owned<UCustomViewSettings> made(skin().getCustomSettings("Mixer"));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isKindOf("UExtCustomViewSettings"));
    EXPECT_EQ(describe(*made), describe(*coded));
    EXPECT_EQ(GCommandManager::global().findCommand("", "Ignored"), nullptr) << "commands serve extended settings only";
    EXPECT_EQ(skin().getCustomSettings("Missing"), nullptr);
    EXPECT_EQ(skin().getCustomSettings("Layout Test Bitmap"), nullptr) << "only customsettings entries count";
}

TEST_F(CustomViewSkin, LayoutsAreTheEntriesOfAPrefixWithTheDefaultMarked) {
    ASSERT_TRUE(parsed.description) << parsed.error;
    Owned<UCustomViewLayouts> coded(new UCustomViewLayouts("Layout Test"));
    coded->addLayout(new UCustomLayoutItem("Layout Test Small", "Small"));
    coded->addLayout(new UCustomLayoutItem("Layout Test Large", "Large", UCustomLayoutItem::kDefault));
    Owned<UCustomViewLayouts> made(skin().makeCustomViewLayouts("Layout Test"));
    ASSERT_TRUE(made);
    EXPECT_EQ(describe(*made), describe(*coded));

    // A full entry name is a prefix as well and gives a set of one, named after the prefix that
    // was asked for.
    Owned<UCustomViewLayouts> whole(skin().makeCustomViewLayouts("Layout Test Small"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(describe(*whole), "Layout Test Small: [Layout Test Small 'Small' flags=0]");
    Owned<UCustomViewLayouts> every(skin().makeCustomViewLayouts(""));
    ASSERT_TRUE(every);
    EXPECT_EQ(every->getLayouts().getCount(), 4);
    EXPECT_EQ(skin().makeCustomViewLayouts("Missing"), nullptr);

    std::vector<FTagNode*> entries;
    FTagNode* resources = skin().getRoot()->getResources();
    UIDescription::collectResourceEntries(entries, resources, "Layout Test", FTagNode::kCustomSettings);
    EXPECT_EQ(entries.size(), 2u) << "not the bitmap";
    // Entries are appended to the vector, so it has to be emptied between calls for the counts to
    // mean anything.
    entries.clear();
    // The prefix matches no entry, yet all of them are expected: with this type neither the name
    // nor the kind is looked at.
    UIDescription::collectResourceEntries(entries, resources, "nothing matches", FTagNode::kUnknown);
    EXPECT_EQ(int32(entries.size()), resources->countChildren()) << "type 0 takes every entry";
    // Deliberately not cleared before: without resources the call adds nothing and leaves what the
    // vector already held.
    UIDescription::collectResourceEntries(entries, nullptr, "", FTagNode::kCustomSettings);
    EXPECT_EQ(int32(entries.size()), resources->countChildren());
}

TEST_F(CustomViewSkin, TheBuilderAnswersFromTheSkinThenFromCode) {
    ASSERT_TRUE(parsed.description) << parsed.error;
    UIWizard* wizard = UIWizard::getInstance();
    // This reference is for the wizard. The fixture keeps its own and releases it when the test
    // ends.
    parsed.description->addRef();
    wizard->setDescription(parsed.description.get());
    // The maker knows Mixer as well, under the title "From code". The title found below therefore
    // tells which source answered, and shows that the skin comes before the maker.
    wizard->setCustomSettingsMaker([](const char* name) -> UCustomViewSettings* {
        const std::string wanted(name);
        return wanted == "Coded" || wanted == "Mixer" ? new UCustomViewSettings(name, "From code") : nullptr;
    });
    Owned<UCustomViewSettings> fromSkin(wizard->getCustomSettings("Mixer"));
    ASSERT_TRUE(fromSkin);
    EXPECT_STREQ(fromSkin->getTitle().str(), "Mixer");
    Owned<UCustomViewSettings> fromCode(wizard->getCustomSettings("Coded"));
    ASSERT_TRUE(fromCode);
    EXPECT_STREQ(fromCode->getTitle().str(), "From code");
    EXPECT_EQ(wizard->getCustomSettings("Nothing"), nullptr);
    EXPECT_EQ(wizard->getCustomViewLayouts("Missing"), nullptr);

    // The layouts make their settings through the builder: the default entry without a stored choice.
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->setString("Layout Test", UCustomViewLayouts::kLayoutKey, "");
    Owned<UCustomViewLayouts> layouts(wizard->getCustomViewLayouts("Layout Test"));
    ASSERT_TRUE(layouts);
    // No layout has been chosen, so the entry marked as default, Large, supplies the settings.
    Owned<UCustomViewSettings> current(layouts->createCurrentSettings());
    ASSERT_TRUE(current);
    EXPECT_STREQ(current->getName().str(), "Layout Test Large");
    EXPECT_EQ(current->countItems(), 2);

    // The wizard is shared by the whole program, so both the maker and the description are taken
    // out again. Without a description it has no layouts to give.
    wizard->setCustomSettingsMaker(nullptr);
    wizard->setDescription(nullptr);
    EXPECT_EQ(wizard->getCustomViewLayouts("Layout Test"), nullptr);
}

TEST_F(CustomViewSkin, TitlesAreTranslatedOnceWhenSettingsAreMade) {
    UTranslator& translator = UTranslator::get();
    const char* code = translator.getLanguageCode();
    translator.addTranslation("Small", code, "Klein");
    // Klein is itself a key here. A title translated a second time would go from Small through
    // Klein to Winzig, so the expected Klein proves a single pass.
    translator.addTranslation("Klein", code, "Winzig");
    translator.addTranslation("Large", code, "Gross");
    translator.addTranslation("Extended", code, "Erweitert");
    {
        // Has to cover parsing as well as making the settings, and ends with the block so that the
        // last part of the test runs under its own options.
        OptionsScope on(UIWizard::skinOptions | UIWizard::kTranslateTexts);
        std::ifstream file(fixture("custom-views.xml"), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        Parsed translated = parse(text.str());
        ASSERT_TRUE(translated.description) << translated.error;
        Owned<UCustomViewSettings> made(translated.description->getCustomSettings("Extended"));
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->getTitle().str(), "Erweitert");
        EXPECT_STREQ(static_cast<UCustomSettingsItem*>(made->getVariants().at(0))->title.str(), "Klein")
            << "not translated twice";
        // Looks at the parsed node behind the settings: translation happens on the way into the
        // settings and must not write back into the tree.
        auto* settings = static_cast<FCustomSettingsNode*>(
            FTagNode::findEntry(translated.description->getRoot()->getResources(), "Extended", 31));
        EXPECT_STREQ(static_cast<FCustomItemNode*>(settings->getChild(4))->title.str(), "Small")
            << "the node keeps the text as written";
        Owned<UCustomViewLayouts> layouts(translated.description->makeCustomViewLayouts("Layout Test"));
        ASSERT_TRUE(layouts);
        // Large comes first because describe sorts, not because of its place in the skin; its
        // flags=2 is the default mark.
        EXPECT_EQ(describe(*layouts), "Layout Test: [Layout Test Large 'Gross' flags=2] [Layout Test Small 'Klein' "
                                      "flags=0]");
    }
    // Clears the option even if it was set before the test. The translations are still registered,
    // so the untranslated title below is due to the option alone.
    OptionsScope off(UIWizard::skinOptions & ~UIWizard::kTranslateTexts);
    ASSERT_TRUE(parsed.description);
    Owned<UCustomViewSettings> plain(skin().getCustomSettings("Extended"));
    EXPECT_STREQ(static_cast<UCustomSettingsItem*>(plain->getVariants().at(0))->title.str(), "Small");
}
