/*
 * Tests the manager that holds commands in categories, binds keys to them and sends the resulting
 * actions to handlers. Two records matter throughout: the keys a command lists for itself, and the
 * manager's bindings, where a key belongs to a single command. A key press looks up the binding,
 * builds an action and offers it to the dialog, panel, document, handlers and application in a
 * fixed order. The tests put logging handlers in these places and compare the log. The manager is
 * the program's global one, so changed flags, menus and context pointers are put back at the end
 * of a test.
 */
#include "framework/edit/GCommandManager.h"

#include "CommandTestSupport.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/ui/menus/UMenu.h"

#include <memory>

namespace {

constexpr uint8 kShift = UKeyCode::kShift;
constexpr uint8 kCommand = UKeyCode::kCommand;
constexpr uint8 kControl = UKeyCode::kControl;

// A headless document window: key presses go to the command manager, as a window's key handling
// does, and it passes every action on.
class DocumentWindow : public LogHandler {
public:
    // Gives no answer of its own, so it logs the action and lets the next in line have it.
    explicit DocumentWindow(Log& log) : LogHandler(log, "document") {}
    bool keyDown(const UKeyCode& key) { return GCommandManager::global().performKey(key); }
};

// Parts of the program declare their commands from static initialisers, before main.
const GKeyCommandEntry kStartupTable[] = {{"Startup", "Declared", {0, 42, kCommand}}};
// Runs during static initialisation, so global() has to deliver a working manager before main. The
// result is kept at that moment, because later tests may empty the manager and the binding could
// not be looked up any more.
const bool declaredAtStartup = [] {
    GCommandManager::global().addKeyCommandTable(kStartupTable, 1);
    return GCommandManager::global().findKeyCommandByKey(UKeyCode(0, 42, kCommand)) != nullptr;
}();

} // namespace

// Uses no fixture, since the value to check was settled before any test began.
TEST(GCommandManagerStartupTest, CommandsAreDeclaredFromStaticInitialisers) {
    EXPECT_TRUE(declaredAtStartup);
}

class GCommandManagerTest : public CommandFixture {
protected:
    // Counts the manager's bindings. This can differ from the command's countKeys(): a key that
    // lost to an earlier command is still listed by its command but has no binding.
    int32 countBindings(const char* category, const char* name) {
        CmLinkedList bindings;
        manager().findKeyCommands(category, name, bindings);
        return bindings.getCount();
    }
};

TEST_F(GCommandManagerTest, TheFirstOfTwoCommandsKeepsASharedKeyAlsoAfterAReset) {
    const GKeyCommandEntry table[] = {
        {"Zone", "Split", {'d', 0, kCommand}},
        {"Zone", "Duplicate", {'D', 0, kCommand}},
        {"Zone", "Split", {0, 40, 0}},
    };
    // With the Command modifier, d and D are one key. Split comes first in the table and gets it,
    // then gets key 40 as its second; Duplicate ends with one listed key and no binding.
    manager().addKeyCommandTable(table, 3);
    GCommand* split = manager().findCommand("Zone", "Split");
    GCommand* duplicate = manager().findCommand("Zone", "Duplicate");
    ASSERT_TRUE(split && duplicate);
    EXPECT_EQ(split->countKeys(), 2);
    EXPECT_EQ(duplicate->countKeys(), 1) << "the second still lists the key";
    GKeyCommand* binding = manager().findKeyCommandByKey(UKeyCode('D', 0, kCommand));
    ASSERT_NE(binding, nullptr);
    EXPECT_STREQ(binding->getCommandName().str(), "Split");
    EXPECT_EQ(countBindings("Zone", "Duplicate"), 0);

    // Bindings are rebuilt from the keys the commands list, Duplicate's included. Split has to win
    // the shared key again, or a reset would silently hand it to another command.
    manager().resetKeyCommands();
    EXPECT_STREQ(manager().findKeyCommandByKey(UKeyCode('d', 0, kCommand))->getCommandName().str(), "Split");
    EXPECT_EQ(countBindings("Zone", "Split"), 2);
    FString text;
    EXPECT_TRUE(manager().getKeyText("Zone", "Split", text));
    EXPECT_STREQ(text.str(), "(Ctrl+D, F1)");
    EXPECT_FALSE(manager().getKeyText("Zone", "Duplicate", text));
    EXPECT_STREQ(text.str(), "(Ctrl+D, F1)") << "left untouched";
}

TEST_F(GCommandManagerTest, KeysWithoutAKeyBindNothingAndBareModifiersNeverFire) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    // The call reports success although nothing is bound; the count of 0 below is what shows it.
    EXPECT_TRUE(manager().addKeyCommand("Zone", "Split", UKeyCode(0, 0, kShift)));
    EXPECT_TRUE(manager().addKeyCommand("Zone", "Split", UKeyCode()));
    EXPECT_EQ(manager().getKeyCommands().getCount(), 0);
    EXPECT_FALSE(manager().performKey(UKeyCode()));

    manager().createCommand("Zone", "Modifier", nullptr, nullptr);
    for (uint8 key : {UKeyCode::kShiftKey, UKeyCode::kCommandKey, UKeyCode::kOptionKey}) {
        // A modifier key on its own can be bound, but pressing it never fires the command.
        // Otherwise the command would run each time a user starts a key combination.
        EXPECT_TRUE(manager().addKeyCommand("Zone", "Modifier", UKeyCode(0, key, 0)));
        EXPECT_FALSE(manager().performKey(UKeyCode(0, key, 0)));
    }
    EXPECT_TRUE(log.empty());
    // Refused because the loop above bound this key to Modifier, which also proves that those
    // bindings were really stored.
    EXPECT_FALSE(manager().addKeyCommand("Zone", "Other", UKeyCode(0, UKeyCode::kShiftKey, 0))) << "bound";
}

TEST_F(GCommandManagerTest, PerformKeyFiresTheBoundCommandWithTheKeyAsReceived) {
    LogHandler handler(log, "handler", 1);
    // Takes the place of the fixed answer: it logs the key number carried by the action and
    // returns 1, meaning the action was handled.
    handler.onNotify = [&](FMessage* message) {
        log.push_back("key " +
                      std::to_string(static_cast<GAction*>(message->getObject("Action"))->getInt("KeyCommand")));
        return 1;
    };
    addHandler(&handler);
    manager().addCommandKey("Zone", "Split", UKeyCode('s', 0, kCommand));
    EXPECT_TRUE(manager().performKey(UKeyCode('S', 0, kCommand)));
    // The low byte 0x53 is a capital S, the key as it was pressed, although the binding was made
    // with a small s.
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Split", "key " + std::to_string(0x04000053)}));

    // A key bound to a command that is not registered is taken without effect.
    manager().addKeyCommand("Zone", "Unknown", UKeyCode(0, 40, 0));
    log.clear();
    EXPECT_TRUE(manager().performKey(UKeyCode(0, 40, 0)));
    EXPECT_TRUE(log.empty());

    // A disabled command's key is taken too; a command nobody interprets is not.
    manager().findCommand("Zone", "Split")->setEnabled(false);
    EXPECT_TRUE(manager().performKey(UKeyCode('s', 0, kCommand)));
    manager().findCommand("Zone", "Split")->setEnabled(true);
    // With the callback gone and the answer 0, no one takes the action, so performKey() returns
    // false and the caller can treat the key as unused.
    handler.onNotify = nullptr;
    handler.answer = 0;
    EXPECT_FALSE(manager().performKey(UKeyCode('s', 0, kCommand)));
    EXPECT_FALSE(manager().performKey(UKeyCode('q', 0, kCommand))) << "unbound";
}

TEST_F(GCommandManagerTest, ControlSInADocumentWindowReachesAHandlerAsSave) {
    DocumentWindow window(log);
    // The window is a local object, so the context has to let go of it before the test ends, which
    // the last line does.
    context.document = &window;
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    const GKeyCommandEntry table[] = {{"File", "Save", {'s', 0, kControl}}};
    manager().addKeyCommandTable(table, 1);
    EXPECT_TRUE(window.keyDown(UKeyCode('s', 0, kControl)));
    // The document is asked first and passes the action on; the handler then answers it. Both see
    // the command and not the key.
    EXPECT_EQ(log, (Log{"document Interpret File/Save", "handler Interpret File/Save"}));
    context.document = nullptr;
}

TEST_F(GCommandManagerTest, TheOrderOfAskingAndTheModalDialogAlone) {
    LogHandler modal(log, "modal", 0), panel(log, "panel", 0), document(log, "document", 0), first(log, "first", 0),
        second(log, "second", 0);
    // The application comes last and its answer is returned unchanged, here -1. It writes to a log
    // of its own, so its entry is checked separately.
    application.answer = -1;
    context.panel = &panel;
    context.document = &document;
    addHandler(&first);
    addHandler(&second);
    addHandler(&first); // once only
    GAction action("Edit", "Cut");
    EXPECT_EQ(manager().performAction(&action), -1) << "the application's answer, whatever it is";
    EXPECT_EQ(log, (Log{"panel Interpret Edit/Cut", "document Interpret Edit/Cut", "first Interpret Edit/Cut",
                        "second Interpret Edit/Cut"}));
    EXPECT_EQ(application.log, (Log{"application Interpret Edit/Cut"}));

    log.clear();
    // An answer other than 0 ends the round: the last entry is from first, so second was not asked
    // any more.
    first.answer = 1;
    EXPECT_TRUE(manager().canInterpret(&action));
    EXPECT_EQ(log.back(), "first CanInterpret Edit/Cut");

    log.clear();
    // While a modal dialog is up it is the only one asked. Its 0 is final, although first would
    // still answer 1.
    context.modal = &modal;
    EXPECT_EQ(manager().performAction(&action), 0) << "only the dialog, even when it answers 0";
    EXPECT_EQ(log, (Log{"modal Interpret Edit/Cut"}));
    context.modal = context.panel = context.document = nullptr;

    // Without an application nobody else answers.
    context.application = nullptr;
    // Set back to 0, as first would otherwise take the action and the result would say nothing
    // about the absent application.
    first.answer = 0;
    EXPECT_EQ(manager().performAction(&action), 0);
    EXPECT_EQ(manager().performAction(nullptr), -1);
}

TEST_F(GCommandManagerTest, HandlersThatComeAndGoWhileTheListIsWalked) {
    LogHandler leaving(log, "leaving"), added(log, "added"), after(log, "after", 1);
    auto doomed = std::make_unique<LogHandler>(log, "doomed", 0);
    // Changes the list from inside a round: this handler removes itself and the one after it,
    // destroys that one, and adds a new one. The round must neither call the destroyed handler nor
    // skip the one behind it.
    leaving.onNotify = [&](FMessage*) {
        manager().removeHandler(&leaving);
        manager().removeHandler(doomed.get());
        doomed.reset(); // removed first, then destroyed
        addHandler(&added);
        return 0;
    };
    addHandler(&leaving);
    addHandler(doomed.get());
    addHandler(&after);
    GAction action("Zone", "Walk");
    EXPECT_EQ(manager().performAction(&action), 1);
    // The handler called after answers 1 and ends this round. With its answer set to 0, the second
    // round goes on to added, which stands at the end because it was added last.
    EXPECT_EQ(log, (Log{"leaving Interpret Zone/Walk", "after Interpret Zone/Walk"}));
    log.clear();
    after.answer = 0;
    manager().performAction(&action);
    EXPECT_EQ(log, (Log{"after Interpret Zone/Walk", "added Interpret Zone/Walk"}));
}

TEST_F(GCommandManagerTest, RenamingKeepsTheBindings) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    manager().addCommandKey("Zone", "Split", UKeyCode('s', 0, kCommand));
    manager().addCommandKey("Zone", "Split", UKeyCode(0, 40, kShift));
    manager().addCommandKey("Zone", "Aaa", UKeyCode('a', 0, kCommand));
    // The new name has to reach three places: the command, its title and both bindings. A binding
    // left under the old name would take the key without any effect.
    manager().renameCommand("Zone", "Split", "Zzz Split");
    EXPECT_EQ(manager().findCommand("Zone", "Split"), nullptr);
    GCommand* renamed = manager().findCommand("Zone", "Zzz Split");
    ASSERT_NE(renamed, nullptr);
    EXPECT_STREQ(renamed->getTitle().str(), "Zzz Split");
    EXPECT_EQ(countBindings("Zone", "Zzz Split"), 2);
    EXPECT_EQ(countBindings("Zone", "Split"), 0);
    EXPECT_TRUE(manager().performKey(UKeyCode('s', 0, kCommand)));
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Zzz Split"}));
    // An unknown command or category is ignored, and nothing is created under the new name.
    manager().renameCommand("Zone", "Missing", "X");
    manager().renameCommand("Missing", "Split", "X");
    EXPECT_EQ(manager().findCommand("Zone", "X"), nullptr);
}

TEST_F(GCommandManagerTest, RemovingCommandsAndTheirBindings) {
    manager().addCommandKey("Zone", "Split", UKeyCode('s', 0, kCommand));
    manager().addCommandKey("Zone", "Merge", UKeyCode('m', 0, kCommand));
    // The capital M finds the binding made with a small m. It was Merge's only one, so the two
    // calls after it find nothing and return false.
    EXPECT_TRUE(manager().removeKeyCommandByKey(UKeyCode('M', 0, kCommand)));
    EXPECT_FALSE(manager().removeKeyCommandByKey(UKeyCode('M', 0, kCommand)));
    EXPECT_FALSE(manager().removeKeyCommands("Zone", "Merge"));
    // Takes the command's binding along with it, which the count of 0 below confirms.
    manager().removeCommand("Zone", "Split");
    EXPECT_EQ(manager().findCommand("Zone", "Split"), nullptr);
    EXPECT_EQ(manager().getKeyCommands().getCount(), 0);
    // Removing a command that has gone, or passing null names, has no effect.
    manager().removeCommand("Zone", "Split");
    manager().removeCommand(nullptr, nullptr);
    EXPECT_TRUE(manager().clearKeyCommands());

    // Bindings waiting for a command are bound when it is registered.
    manager().getPendingKeyCommands().add(new GKeyCommand("Zone", "Later", UKeyCode(0, 41, 0)));
    manager().createCommand("Zone", "Later", nullptr, nullptr);
    EXPECT_EQ(countBindings("Zone", "Later"), 1);
    EXPECT_EQ(manager().getPendingKeyCommands().getCount(), 1) << "the pending entry stays";

    // Clears the waiting bindings too. If they stayed, a command registered later under the same
    // name would get its old key back.
    manager().removeAllCommands();
    EXPECT_EQ(manager().countCategories(), 0);
    EXPECT_EQ(manager().getPendingKeyCommands().getCount(), 0);
    EXPECT_TRUE(manager().addCategory("Empty"));
    EXPECT_NE(manager().findCategory("Empty"), nullptr);
    manager().removeCategory("Empty");
    EXPECT_EQ(manager().getCategory(0), nullptr);
}

TEST_F(GCommandManagerTest, RemovingAMacroRefillsTheMacroMenusEvenWhenNotFound) {
    UMenu* menu = new UMenu("Macros");
    // A marker item: it disappears only if the menu is really emptied and filled again.
    menu->addCommand("stale");
    manager().addMacroMenu(menu);
    manager().setMacrosEnabled(true);
    manager().registerCommand(new GMacroCommand("One", static_cast<const char*>(nullptr)));
    // No macro has this name, yet the menu is rebuilt: the marker has gone and One, registered
    // just before, is there.
    manager().removeCommand("Macro", "missing");
    ASSERT_EQ(menu->countItems(), 1);
    EXPECT_STREQ(static_cast<UMenuItem*>(menu->getItems().at(0))->getTitle(), "One");
    manager().removeCommand("Macro", "One");
    EXPECT_EQ(menu->countItems(), 0);
    // The manager has to forget the menu before it is released, or the next refill would use a
    // menu that no longer exists.
    manager().removeMacroMenu(menu);
    manager().setMacrosEnabled(false);
    menu->release();
}

TEST_F(GCommandManagerTest, PerformActionIsRefusedWhileDeliveryIsSuspended) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    GAction action("Zone", "Split");
    FMessenger& messenger = *FMessenger::instance;
    // Returns the earlier state, which is put back afterwards, since the messenger is shared with
    // the rest of the program. While delivery is suspended no handler is asked and the result is
    // -1.
    const bool previous = messenger.suspend(true);
    EXPECT_EQ(manager().performAction(&action), -1);
    EXPECT_TRUE(log.empty());
    messenger.suspend(previous);
    EXPECT_EQ(manager().performAction(&action), 1);
}

TEST_F(GCommandManagerTest, TheManagersOwnMessagesAndTheEditorQuestion) {
    GAction toggle("Options", "Toggle Alternate Key Commands");
    FMessage can("CanInterpret"), interpret("Interpret");
    can.setObject("Action", &toggle, 0);
    interpret.setObject("Action", &toggle, 0);
    // Asking whether the command can be interpreted gives 1, while carrying it out gives -1, so
    // the first answer does not promise success.
    EXPECT_EQ(manager().interpret(&can), 1);
    EXPECT_EQ(manager().interpret(&interpret), -1) << "no alternate key set to switch to";
    FMessage bare("Interpret");
    // A message without an action is answered with 0, and interpretForEditor() turns it down as
    // well.
    EXPECT_EQ(manager().notify(&bare), 0);

    LogHandler editor(log, "editor"), plain(log, "plain");
    editor.answer = 1;
    addHandler(&plain);
    addHandler(&editor);
    GAction action("Zone", "Split");
    FMessage question("Interpret");
    question.setObject("Action", &action, 0);
    // Works in two steps: handlers are asked in turn with EditorCanInterpret until one answers,
    // and only that one is then sent Interpret. Plain therefore appears once in the log and editor
    // twice.
    EXPECT_TRUE(manager().interpretForEditor(&question));
    EXPECT_EQ(log, (Log{"plain EditorCanInterpret Zone/Split", "editor EditorCanInterpret Zone/Split",
                        "editor Interpret Zone/Split"}));
    EXPECT_FALSE(manager().interpretForEditor(&bare));
}

TEST_F(GCommandManagerTest, NewCommandsCanBeRefused) {
    // Adds the flag to those already set. It stops every way of making a command tried here, the
    // table included, so neither a category nor a binding is left behind.
    manager().setFlags(manager().getFlags() | GCommandManager::kRefuseCommands);
    EXPECT_EQ(manager().createCommand("Zone", "Split", nullptr, nullptr), nullptr);
    EXPECT_EQ(manager().findOrCreateCommand("Zone", "Split", nullptr), nullptr);
    const GKeyCommandEntry table[] = {{"Zone", "Split", {'s', 0, kCommand}}};
    manager().addKeyCommandTable(table, 1);
    EXPECT_EQ(manager().countCategories(), 0);
    EXPECT_EQ(manager().getKeyCommands().getCount(), 0);
    // The manager outlives the test, so the refusal has to be lifted for the tests that follow.
    manager().setFlags(GCommandManager::kStoreBindings);
}

TEST_F(GCommandManagerTest, OddInputIsHarmless) {
    manager().addKeyCommandTable(nullptr, 5);
    const GKeyCommandEntry table[] = {{"Zone", "Split", {'s', 0, kCommand}}};
    // A table is read only with a positive count; null, 0 and -1 add nothing, which the category
    // count confirms.
    manager().addKeyCommandTable(table, 0);
    manager().addKeyCommandTable(table, -1);
    EXPECT_EQ(manager().countCategories(), 0);

    GCommand* unnamed = manager().createCommand(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(manager().findCommand("", ""), unnamed) << "a null text is the empty text";
    EXPECT_EQ(manager().findCommand(nullptr, nullptr), unnamed);
    const std::string longName(50000, 'n');
    // The long text serves as both category and name, and the lookup with all 50000 characters has
    // to return the same command.
    GCommand* longOne = manager().addCommandKey(longName.c_str(), longName.c_str(), UKeyCode(0, 41, 0));
    EXPECT_EQ(manager().findCommand(longName.c_str(), longName.c_str()), longOne);
    EXPECT_TRUE(manager().addCommandKey("Zone", "Zero", UKeyCode()));
    EXPECT_EQ(manager().findCommand("Zone", "Zero")->countKeys(), 0) << "an all-zero key is never stored";
    EXPECT_FALSE(manager().performKey(UKeyCode()));

    // A clone of a manager is a manager of its own.
    auto* copy = static_cast<GCommandManager*>(manager().clone());
    EXPECT_EQ(copy->countCategories(), manager().countCategories());
    // The copy has a command of the same name but at another address, so the two managers do not
    // share commands and releasing the copy leaves the first one whole.
    EXPECT_NE(copy->findCommand(longName.c_str(), longName.c_str()), longOne);
    copy->release();
    EXPECT_EQ(manager().release(), 1u) << "the global manager counts no references";
}
