/*
 * Runs the skin manager against skin files that each test creates on disk. The tests follow a pack
 * from the folder scan or addSkin, through the check against the running application, to the skins
 * menu, whose choice is posted as a message and takes effect on dispatch. A manager made with new
 * becomes the process-wide instance if there is none yet, so the tests do not release it
 * themselves and the fixture removes it. Tests that depend on the application's name or load a
 * skin must call startApplication first.
 */
#include "framework/files/FSkinManager.h"

#include "framework/files/FResourceArchive.h"
#include "framework/files/FSkinPack.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "platform/PlatGraphics.h"

#include "BaseFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a small valid skin whose name, and optionally whose application, can be chosen. It always
// names preview.png, yet most tests do not create that picture, so a pack has to be accepted
// without it.
std::string skinText(const char* name, const char* application = nullptr) {
    std::string text = "<skin><header><info name=\"Skin-Name\" value=\"" + std::string(name) + "\"/>";
    if (application) text += "<info name=\"Application\" value=\"" + std::string(application) + "\"/>";
    text += "<info name=\"Author\" value=\"Someone\"/><bitmap name=\"Preview-Bitmap\" path=\"preview.png\"/>";
    return text + "</header><template name=\"Main\" size=\"0,0,10,10\"/></skin>";
}

// Skin packs in the contents folder's "Skins", an application named "Korvel Player", and every
// global put back afterwards.
class FSkinManagerTest : public BaseFolders {
protected:
    void SetUp() override {
        BaseFolders::SetUp();
        // Shown messages are kept globally, and one test compares the whole list, so leftovers
        // from earlier tests have to go.
        UAlert::clearShownMessages();
        folder("contents/Skins");
    }
    void TearDown() override {
        // The application's teardown deletes the manager and the builder.
        delete app;
        app = nullptr;
        // Tests without an application still have a live manager here. In the others it is already
        // gone, so the call must also work when there is no instance.
        FSkinManager::deleteInstance();
        UIWizard::deleteInstance();
        // Comes last, so that the manager and its packs are gone before the base class cleans up.
        BaseFolders::TearDown();
    }
    void startApplication() { app = new UApplication(0, "Korvel Player", true); }
    void preview(const std::string& relative) {
        // Four by four pixels of four bytes each make 64 bytes, and the 16 passed below is the
        // length of one row.
        const std::vector<std::uint8_t> pixels(4 * 4 * 4, 0xFF);
        ASSERT_TRUE(plat::writePng(at(relative), pixels.data(), 4, 4, 16));
    }
    // A resource file of one skin.
    void archive(const std::string& relative, const std::string& text) {
        // The prefix changes the first folder of the path: "contents/Skins/Blue.mrf" is built from
        // "src-contents/Skins/Blue.mrf". The source therefore lies outside the scanned folder and
        // is not counted as a second pack.
        folder("src-" + relative);
        touch("src-" + relative + "/skin.xml", text);
        FNPath file(at(relative).c_str(), FPath::kFile), source(at("src-" + relative).c_str(), FPath::kFolder);
        auto* built = new FResourceArchive(&file);
        ASSERT_TRUE(built->build(&source, 0, nullptr, nullptr));
        built->release();
    }
    FNPath path(const std::string& relative, int16 kind = FPath::kFile) const {
        return FNPath(at(relative).c_str(), kind);
    }

    UController controller;
    UApplication* app = nullptr;
};

TEST_F(FSkinManagerTest, TheScanFindsFolderAndArchivePacksInTheSkinFolder) {
    folder("contents/Skins/Default");
    touch("contents/Skins/Default/skin.xml", skinText("Standard"));
    preview("contents/Skins/Default/preview.png");
    archive("contents/Skins/Blue.mrf", skinText("Blue"));
    touch("contents/Skins/notes.txt", "no skin");
    folder("contents/Skins/Empty");
    // One link points to itself and the other to the parent folder, from which the scan would
    // reach "Skins" again. The scan must still end, and must not count the packs twice.
    link("loop", "contents/Skins/loop");
    link("..", "contents/Skins/up");
    auto* manager = new FSkinManager;
    EXPECT_EQ(FSkinManager::getInstance(), manager);
    // The argument is matched against the pack's folder name, not the name inside the skin, which
    // is "Standard" here.
    EXPECT_EQ(manager->scanSkins("Default"), 2);
    ASSERT_NE(manager->getDefaultSkinPath(), nullptr);
    FNPath folderSkin = path("contents/Skins/Default/skin.xml"), blue = path("contents/Skins/Blue.mrf");
    EXPECT_TRUE(manager->getDefaultSkinPath()->isEqual(&folderSkin));
    EXPECT_TRUE(manager->contains(&folderSkin));
    EXPECT_TRUE(manager->contains(&blue));
    FNPath emptyFolder = path("contents/Skins/Empty", FPath::kFolder);
    EXPECT_FALSE(manager->isSkinCandidate(&emptyFolder)) << "a folder without skin.xml is no pack";
    // The order in which a folder lists its entries is not fixed, so the test looks up which of
    // the two packs came first.
    const int32 defaultIndex = manager->at(0)->name.compare("Standard") == 0 ? 0 : 1;
    FSkinPack* standard = manager->at(defaultIndex);
    EXPECT_STREQ(standard->author.str(), "Someone");
    ASSERT_NE(standard->getPreview(), nullptr);
    EXPECT_EQ(standard->getPreview()->getWidth(), 4);
    FString title;
    standard->getTitle(title);
    // The title joins the skin's name with its file name, which keeps packs of the same name apart
    // if their files differ.
    EXPECT_STREQ(title.str(), "Standard - skin.xml");
    EXPECT_EQ(manager->at(-1), nullptr);
    EXPECT_EQ(manager->at(2), nullptr);
}

TEST_F(FSkinManagerTest, WithoutPacksTheApplicationsOwnSkinServes) {
    folder("contents/Resources");
    touch("contents/Resources/skin.xml", skinText("Own"));
    auto* manager = new FSkinManager;
    // The fixture leaves "contents/Skins" empty, so the scan falls back to the skin.xml in the
    // resources and counts it as one pack.
    EXPECT_EQ(manager->scanSkins("Default"), 1);
    EXPECT_EQ(manager->getDefaultSkinPath(), nullptr) << "no pack of the default name";
    EXPECT_STREQ(manager->at(0)->name.str(), "Own");
}

TEST_F(FSkinManagerTest, PacksAreCheckedAgainstTheApplication) {
    startApplication();
    touch("mine.xml", skinText("Mine", "The KORVEL PLAYER edition"));
    touch("foreign.xml", skinText("Foreign", "Another Program"));
    // The line break puts the unexpected tag on the second line, which the message checked below
    // reports.
    touch("broken.xml", "<skin>\n<button/></skin>");
    touch("plain.xml", skinText("Plain"));
    auto* manager = new FSkinManager;
    FNPath mine = path("mine.xml"), foreign = path("foreign.xml"), broken = path("broken.xml"),
           plain = path("plain.xml"), text = path("skin.txt");
    // The content is a valid skin, so the refusal below comes from the file's name alone.
    touch("skin.txt", skinText("Text"));
    EXPECT_TRUE(manager->validate(&mine, true)) << "the name in another letter case";
    EXPECT_TRUE(manager->validate(&plain, true)) << "no application named";
    EXPECT_FALSE(manager->validate(&foreign, true));
    EXPECT_FALSE(manager->validate(&broken, true));
    EXPECT_FALSE(manager->validate(&text, true));
    FPath plainPath("mine.xml", FPath::kFile);
    EXPECT_FALSE(manager->validate(&plainPath, true)) << "only native paths";
    // Only the foreign and the broken file raise an alert, in the order they were checked; the
    // wrong file type and the non-native path are refused silently. The comparison stands before
    // addSkin(&foreign), whose refusal could add another message.
    EXPECT_EQ(UAlert::getShownMessages(),
              (std::vector<std::string>{"'foreign.xml' is no valid skin file for this application!",
                                        "Skin validation failed: Unexpected Tag!\nLine 2"}));

    EXPECT_TRUE(manager->addSkin(&mine));
    EXPECT_FALSE(manager->addSkin(&foreign));
    EXPECT_EQ(manager->countPacks(), 1);
    // A known path is not checked again.
    touch("mine.xml", "<skin><button/></skin>");
    // The file is invalid by now, yet adding it succeeds because its path is already listed, and
    // the count stays at 1. The direct validate call below does read the new content.
    EXPECT_TRUE(manager->addSkin(&mine));
    EXPECT_EQ(manager->countPacks(), 1);
    EXPECT_FALSE(manager->validate(&mine, false));
}

TEST_F(FSkinManagerTest, TheSkinsMenuLoadsThePackChosen) {
    startApplication();
    touch("one.xml", skinText("One"));
    touch("two.xml", skinText("Two"));
    touch("three.xml", skinText("Three"));
    auto* manager = new FSkinManager;
    FNPath one = path("one.xml"), two = path("two.xml"), three = path("three.xml");
    for (FNPath* each : {&one, &two, &three})
        ASSERT_TRUE(manager->addSkin(each));
    // Loading through the application also sets the manager's current pack. It is the second one
    // added, hence the value 1 in the list and the check mark on item 1.
    ASSERT_TRUE(app->loadSkin(&two, true));
    ASSERT_NE(manager->getCurrent(), nullptr);
    EXPECT_TRUE(manager->getCurrent()->getPath()->isEqual(&two));

    UStringListValue* list = manager->buildSkinList();
    EXPECT_EQ(list->getCount(), 3);
    EXPECT_EQ(list->getValue(), 1);
    EXPECT_STREQ(list->getStringAt(2), "Three - three.xml");
    list->release();
    UMenu* menu = FSkinManager::buildSkinMenu(manager);
    EXPECT_STREQ(menu->getTitle(), "Skins");
    ASSERT_EQ(menu->getItems().getCount(), 3);
    EXPECT_TRUE(static_cast<UMenuItem*>(menu->getItems().at(1))->isChecked());
    EXPECT_FALSE(static_cast<UMenuItem*>(menu->getItems().at(0))->isChecked());
    menu->release();

    // Empties the queue first, so that pending messages found below can only come from the notify
    // calls.
    FMessenger::instance->dispatch();
    FMessage outOfRange(FSkinManager::kSelectMessage);
    outOfRange.setInt("Tag", 5);
    // The message counts as handled even though its tag is out of range, so the result alone does
    // not show whether a skin was chosen.
    EXPECT_EQ(manager->notify(&outOfRange), 1);
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(manager)) << "tag 5 of 3 posts nothing";
    FMessage select(FSkinManager::kSelectMessage);
    select.setInt("Tag", 2);
    // Notify only posts a message to the manager; the skin changes when that message is
    // dispatched. Tag 2 is the zero-based index of the third pack.
    EXPECT_EQ(manager->notify(&select), 1);
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(manager));
    FMessenger::instance->dispatch();
    EXPECT_TRUE(manager->getCurrent()->getPath()->isEqual(&three));
    FTypes::String name;
    // Asks the builder as well, since the manager's current pack alone would not prove that the
    // new skin was loaded.
    ASSERT_TRUE(UIWizard::getInstance()->getDescription().getInfo("Skin-Name", name));
    EXPECT_STREQ(name.str(), "Three");

    // Messages posted before the manager goes are cancelled.
    EXPECT_EQ(manager->notify(&select), 1);
    // The message just posted still targets the manager, and dispatching it later would reach a
    // deleted object. The check below passes null because the manager's pointer is no longer
    // valid.
    FSkinManager::deleteInstance();
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(nullptr));
}

TEST_F(FSkinManagerTest, PacksAndManagersAreClassesOfTheRegistryAndClone) {
    CmObject* pack = FClassRegistry::createInstance("FSkinPack");
    ASSERT_NE(pack, nullptr);
    // A pack made by the registry has no file yet, so callers have to expect a null path.
    EXPECT_EQ(static_cast<FSkinPack*>(pack)->getPath(), nullptr);
    pack->release();
    touch("a.xml", skinText("A"));
    auto* manager = new FSkinManager;
    FNPath a = path("a.xml");
    ASSERT_TRUE(manager->addSkin(&a));
    manager->setCurrent(&a, nullptr);
    auto* copy = static_cast<FSkinManager*>(manager->clone());
    ASSERT_EQ(copy->countPacks(), 1);
    EXPECT_NE(copy->at(0), manager->at(0));
    // The clone holds packs of its own, and its current pack must be one of them. A pointer into
    // the original's list would dangle once that manager is deleted.
    EXPECT_EQ(copy->getCurrent(), copy->at(0));
    EXPECT_TRUE(copy->at(0)->isEqual(manager->at(0)));
    copy->release();
    CmObject* another = FClassRegistry::createInstance("FSkinManager");
    ASSERT_NE(another, nullptr);
    EXPECT_TRUE(another->isKindOf("FSkinManager"));
    another->release();
    // Neither the clone nor the registry's instance took over the global place, and releasing them
    // did not clear it.
    EXPECT_EQ(FSkinManager::getInstance(), manager) << "the first one stays the process-wide manager";
}

} // namespace
