/*
 * Tests the services a host offers to plug-ins: interface queries, application texts, opening
 * files, menu items, object comparison and lists. A recording application takes the place of the
 * real one; creating it is what gives the shared context a name and texts to return. Requests to
 * open a file arrive in one of two ways, either directly through openDocument or as a message that
 * is recorded once the messenger dispatches. The menu test needs an application of a particular
 * kind, so it uses a derived class.
 */
#include "framework/ui/application/UPluginContext.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UComparer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UHostList.h"
#include "framework/ui/application/UHostMenuBar.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenuBar.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/windows/UAboutDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// An application that records the services asked of it.
class RecordingApplication : public UApplication {
public:
    RecordingApplication() : UApplication(0, "Host Test", 0) { setInfoTexts("First", ""); }
    int32 notify(FMessage* message) override {
        // Service messages are recorded and answered with 1 here; everything else goes on to the
        // base class.
        if (message->hasName("ServiceAction")) {
            auto* path = static_cast<FNPath*>(message->getObject("Path"));
            char native[FNPath::kMaxNativePath];
            // A message may lack its path or project folder, so both are checked before they go
            // into the text, as in "OpenFile /tmp/a.nki +project".
            posted.push_back(std::string(message->getString("Command")) + " " +
                             (path && path->getNativePath(native) ? native : "") +
                             (message->getObject("ProjectDir") ? " +project" : ""));
            // The pointer is kept only to compare identities. The message may have released the
            // object by the time a test looks, so it must not be dereferenced.
            postedPaths.push_back(message->getObject("Path"));
            return 1;
        }
        return UApplication::notify(message);
    }
    bool openDocument(FPath* path, bool) override {
        // The document is recorded before the answer is given, so refused ones count as well.
        opened.push_back(path);
        return acceptDocuments;
    }
    std::vector<std::string> posted;
    std::vector<CmObject*> postedPaths;
    std::vector<FPath*> opened;
    bool acceptDocuments = true;
};

// The generic editing application, as the menu services ask for it by kind.
class GApplication : public RecordingApplication {
    CM_DECLARE_CLASS(GApplication, UApplication)
};

// An object with several interfaces has a different address for each base. The caller therefore
// casts to the interface first, and this turns that exact address into void*, the form in which
// queryInterface returns it.
template <class Interface> void* part(Interface* object) {
    return static_cast<void*>(object);
}

TEST(UPluginContextTest, InterfacesAnswerInTheirOrder) {
    UPluginContext& context = UPluginContext::get();
    struct Row {
        FUID id;
        void* expected;
    } rows[] = {
        {FUnknown::iid, part<IHostApplicationObsolete>(&context)},
        {IHostApplication::iid, part<IHostApplicationObsolete>(&context)},
        {IHostApplication2::iid, part<IHostApplication2>(&context)},
        {ISplashDisplay::iid, part<ISplashDisplay>(&context)},
        {IHostApplicationObsolete::iid, part<IHostApplicationObsolete>(&context)},
        {IHostClasses::iid, part<IHostClasses>(&context)},
        {IList::iid, nullptr},
    };
    for (const Row& row : rows) {
        // Starts as a non-null dummy, so the null expected for an unsupported interface proves
        // that the call wrote it.
        void* answer = reinterpret_cast<void*>(1);
        // Every part answers the same way.
        for (FUnknown* asked : {static_cast<FUnknown*>(static_cast<IHostApplication2*>(&context)),
                                static_cast<FUnknown*>(static_cast<IHostClasses*>(&context))}) {
            EXPECT_EQ(asked->queryInterface(row.id.getData(), &answer), row.expected ? kResultOk : kNoInterface);
            EXPECT_EQ(answer, row.expected);
        }
    }
    // The context is a shared object with a fixed count: both calls report 1 and neither ends its
    // life.
    EXPECT_EQ(context.addRef(), 1u);
    EXPECT_EQ(context.release(), 1u);
}

TEST(UPluginContextTest, TextsAndTranslations) {
    UPluginContext& context = UPluginContext::get();
    // Without an application the name is an empty string and not null.
    EXPECT_STREQ(context.getApplicationName(), "");
    RecordingApplication application;
    EXPECT_STREQ(context.getApplicationName(), "Host Test");
    EXPECT_STREQ(context.getInfoText(), "First");
    EXPECT_STREQ(context.getInfoText2(), "");
    int32 reserved = 7;
    EXPECT_EQ(context.getReservedValue(&reserved), kResultOk);
    EXPECT_EQ(reserved, 0);
    // The output pointer is optional here, in contrast to translate below, which rejects null.
    EXPECT_EQ(context.getReservedValue(nullptr), kResultOk);
    char code[3] = {'x', 'x', 'x'};
    EXPECT_EQ(context.getLanguageCode(code), kResultOk);
    // Two letters and the terminator fill the three bytes exactly; strlen would run on if the
    // terminator were missing.
    EXPECT_EQ(std::strlen(code), 2u);

    char out[8] = "junk";
    // "Cancel" has six characters and needs seven bytes with its terminator, so 7 is the smallest
    // size that works.
    EXPECT_EQ(context.translate("Cancel", out, 7), kResultOk);
    EXPECT_STREQ(out, "Cancel");
    std::strcpy(out, "junk");
    // One byte too few gives an empty string and still reports success, so a caller has to look at
    // the text to notice. Size 0 leaves no room even for a terminator and is an error.
    EXPECT_EQ(context.translate("Cancel", out, 6), kResultOk);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(context.translate("Cancel", out, 0), kInvalidArgument);
    EXPECT_EQ(context.translate(nullptr, out, 8), kInvalidArgument);
    EXPECT_EQ(context.translate("Cancel", nullptr, 8), kInvalidArgument);

    auto* splash = new UAboutDialog(false, "About", static_cast<UBitmap*>(nullptr), false);
    // The status text is shown in this label, so it has to be set before the first status arrives.
    splash->setStatusLabel(addLabel(splash, URect(8, 170, 292, 190), "", nullptr, ULabel::kLeft));
    application.setSplashWindow(splash);
    context.showStartupStatus("Loading");
    EXPECT_EQ(splash->getStatusText(), "Loading");
    application.closeSplash();
}

TEST(UPluginContextTest, OpeningFilesPostsOrOpens) {
    UPluginContext& context = UPluginContext::get();
    RecordingApplication application;
    FMessenger* messenger = FMessenger::instance;
    ASSERT_NE(messenger, nullptr);
    EXPECT_EQ(context.openFileByPath("/tmp/a.nki", "/tmp/project"), kResultOk);
    EXPECT_EQ(context.openFileByPath("/tmp/b.nki", nullptr), kResultOk);
    // Opening by path only posts a message; nothing reaches the application before the dispatch,
    // which then keeps the order of the calls.
    EXPECT_TRUE(application.posted.empty());
    messenger->dispatch();
    EXPECT_EQ(application.posted, (std::vector<std::string>{"OpenFile /tmp/a.nki +project", "OpenFile /tmp/b.nki"}));

    FNPath path("/tmp/c.nki", FPath::kFile);
    CmString notAPath("x");
    EXPECT_EQ(context.openFile(nullptr, nullptr), kResultFalse);
    // An object that is not a path is refused like null when it is the file, but the next call
    // shows that a wrong project folder does not stop the opening.
    EXPECT_EQ(context.openFile(&notAPath, nullptr), kResultFalse);
    EXPECT_EQ(context.openFile(&path, &notAPath), kResultOk);
    ASSERT_EQ(application.opened.size(), 1u);
    // On the main thread the file is opened at once and with the caller's own path object.
    EXPECT_EQ(application.opened[0], &path);
    application.acceptDocuments = false;
    // The application's refusal is passed back as the result.
    EXPECT_EQ(context.openFile(&path, nullptr), kResultFalse);

    // Another thread hands clones to the main thread.
    application.posted.clear();
    application.postedPaths.clear();
    int32 answer = -5;
    // Joining at once means the answer is complete before it is read, and the main thread does not
    // touch the shared state meanwhile.
    std::thread([&] { answer = context.openFile(&path, &path); }).join();
    EXPECT_EQ(answer, kResultOk);
    // Still the two earlier calls, the accepted and the refused one: the other thread has opened
    // nothing itself, and its kResultOk only means that the request was posted.
    EXPECT_EQ(application.opened.size(), 2u);
    messenger->dispatch();
    EXPECT_EQ(application.posted, std::vector<std::string>{"OpenFile /tmp/c.nki +project"});
    ASSERT_EQ(application.postedPaths.size(), 1u);
    EXPECT_NE(application.postedPaths[0], &path);
}

TEST(UPluginContextTest, MenuItemsByIdInAnEditingApplication) {
    UHostMenuBar host;
    {
        RecordingApplication plain;
        EXPECT_EQ(host.addMenuItem(1, "File", "T", 0, "Cat", "Cmd"), 4);
        EXPECT_EQ(host.removeMenuItems(1), 4);
    }
    GApplication application;
    UController* controller = UController::getController();
    ASSERT_NE(controller, nullptr);
    // The right kind of application is not enough: until the controller has a menu bar the answer
    // stays 4.
    EXPECT_EQ(host.addMenuItem(1, "File", "T", 0, "Cat", "Cmd"), 4);
    auto* bar = new UMenuBar;
    auto* file = new UMenu("File");
    file->setName("File");
    auto* edit = new UMenu("Edit");
    edit->setName("Edit");
    bar->addMenu(file);
    bar->addMenu(edit);
    controller->setMenuBar(bar);

    // The menu is found by name regardless of case, "file" for "File", while an unknown menu is an
    // invalid argument.
    EXPECT_EQ(host.addMenuItem(1, "file", "T", 0, "Cat", "Cmd"), kResultOk);
    EXPECT_EQ(host.addMenuItem(1, "Tools", "T", 0, "Cat", "Cmd"), kInvalidArgument);
    // The item of the command, titled and named by the host's id.
    ASSERT_EQ(file->countItems(), 1);
    EXPECT_STREQ(file->getItem(0)->getTitle(), "T");
    // The id is stored as the item's name in decimal text, and that is how removeMenuItems finds
    // it again.
    EXPECT_STREQ(file->getItem(0)->getName().str(), "1");
    EXPECT_TRUE(file->getItem(0)->getTarget()->isKindOf("GCommand"));
    EXPECT_EQ(host.removeMenuItems(1), kResultOk);
    EXPECT_EQ(file->countItems(), 0);

    // Items titled "~-~" separate the groups: Open, then Close, then Quit.
    for (const char* title : {"Open", "~-~", "Close", "~-~", "Quit"})
        file->addItem(new UCommandMenuItem(title));
    // The index returned is that of the separator that closes the group, so a new item lands at
    // the group's end. Group 0 gives 1 and group 1 gives 3; the last group has no separator behind
    // it and gives -1, as do a negative group and an empty menu.
    EXPECT_EQ(UHostMenuBar::findInsertionIndex(*file, 0), 1);
    EXPECT_EQ(UHostMenuBar::findInsertionIndex(*file, 1), 3);
    EXPECT_EQ(UHostMenuBar::findInsertionIndex(*file, 2), -1);
    EXPECT_EQ(UHostMenuBar::findInsertionIndex(*file, -1), -1);
    EXPECT_EQ(UHostMenuBar::findInsertionIndex(*edit, 0), -1);

    auto named = [](const char* title, const char* name) {
        auto* item = new UCommandMenuItem(title);
        item->setName(name);
        return item;
    };
    file->addItem(named("A", "42"));
    edit->addItem(named("B", "42"));
    edit->addItem(named("C", "43"));
    // Removal covers every menu: "A" goes from File, which returns from six items to five, and "B"
    // from Edit, where only "C" remains.
    EXPECT_EQ(host.removeMenuItems(42), kResultOk);
    EXPECT_EQ(file->countItems(), 5);
    ASSERT_EQ(edit->countItems(), 1);
    EXPECT_STREQ(edit->getItem(0)->getTitle(), "C");
    controller->quit();
    // After quit the call still reports success but leaves the menus alone, so "C" stays.
    EXPECT_EQ(host.removeMenuItems(43), kResultOk);
    EXPECT_EQ(edit->countItems(), 1);
    controller->setMenuBar(nullptr);
}

TEST(UPluginContextTest, ComparerAndList) {
    UComparer& comparer = UComparer::get();
    EXPECT_EQ(comparer.isSameObject(nullptr, nullptr), kResultOk);
    auto* list = new UHostList;
    auto* other = new UHostList;
    // One object through two of its parts.
    EXPECT_EQ(comparer.isSameObject(static_cast<IList*>(list), static_cast<CmObject*>(list)), kResultOk);
    EXPECT_EQ(comparer.isSameObject(static_cast<IList*>(list), static_cast<IList*>(other)), kResultFalse);
    EXPECT_EQ(comparer.isSameObject(static_cast<IList*>(list), nullptr), kResultFalse);
    int32 order = 99;
    EXPECT_EQ(comparer.compare(static_cast<IList*>(list), static_cast<IList*>(other), nullptr), kInvalidArgument);
    EXPECT_EQ(comparer.compare(static_cast<IList*>(list), nullptr, &order), kInvalidArgument);
    // The 99 is still there, so a failing compare does not touch its output.
    EXPECT_EQ(order, 99);
    EXPECT_EQ(comparer.compare(static_cast<IList*>(list), static_cast<IList*>(list), &order), kResultOk);
    EXPECT_EQ(order, 0);
    void* answer = nullptr;
    EXPECT_EQ(comparer.queryInterface(IComparer::iid.getData(), &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<IComparer*>(&comparer));
    // The answer still holds the comparer from the query above, so this also shows that a refused
    // query resets it to null.
    EXPECT_EQ(comparer.queryInterface(IList::iid.getData(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);

    // A null entry is ignored and takes up no slot.
    list->add(nullptr);
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(list->getAt(-1), nullptr);
    list->release();
    other->release();
}

} // namespace
