/*
 * Tests commands from their key bindings up to macros: how keys are normalised and stored, when a
 * command counts as enabled, what firing sends to the handlers, and how a macro runs its steps.
 * The firing tests register a LogHandler, fire a command and compare the shared log. The handler
 * logs the message before its onNotify runs, and its answer comes back through fire. Macros fire
 * their steps in order and gather undoable actions into one entry. Time is moved by hand with
 * advance, because idle steps depend on elapsed time.
 */
#include "framework/edit/GCommand.h"

#include "CommandTestSupport.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/ui/values/UValue.h"

namespace {

constexpr uint8 kShift = UKeyCode::kShift;
constexpr uint8 kCommand = UKeyCode::kCommand;

// Logs "Idle" into the shared log.
class IdleLogger : public CmObject {
public:
    explicit IdleLogger(Log& log) : log(log) {}
    int32 notify(FMessage* message) override {
        if (message->hasName("Idle")) log.push_back("idle");
        return 1;
    }
    // Refers to the log the handlers also write to, so idle entries fall in sequence between
    // theirs; the log has to outlive the receiver.
    Log& log;
};

} // namespace

class GCommandTest : public CommandFixture {
protected:
    // A handler that performs an undoable action for every "Interpret" it gets.
    LogHandler* undoableHandler() {
        auto* handler = new LogHandler(log, "handler");
        handler->onNotify = [this](FMessage* message) {
            if (!message->hasName("Interpret")) return 0;
            GAction* action = makeAction(actionText(message).c_str());
            // The processor keeps what it needs for a later undo; the release that follows gives
            // up just the reference made here.
            GActionProcessor::defaultProcessor->perform(action);
            action->release();
            return 1;
        };
        // The fixture owns the handler, so the returned pointer stays valid until the fixture is
        // destroyed, which is after TearDown.
        handlers.emplace_back(handler);
        return handler;
    }
    GMacroCommand* macro(const char* name, std::initializer_list<GCommand*> steps) {
        // The cast selects the constructor that takes a title text. The steps are in place before
        // the macro is registered.
        auto* command = new GMacroCommand(name, static_cast<const char*>(nullptr));
        for (GCommand* step : steps)
            command->appendStep(step);
        return static_cast<GMacroCommand*>(manager().registerCommand(command));
    }
    GCommand* command(const char* category, const char* name) {
        return manager().findOrCreateCommand(category, name, nullptr);
    }

    struct Release {
        // These objects are reference-counted, so the unique_ptr has to call release instead of
        // delete.
        void operator()(CmObject* object) const { object->release(); }
    };
    std::vector<std::unique_ptr<LogHandler, Release>> handlers;
};

TEST_F(GCommandTest, KeyBindingsNormaliseTheirKeys) {
    // The packed form has the modifiers in the top byte and a key code in the next. For a letter
    // that code is the upper-case character plus 0x50: 'S' is 0x53, which gives 0xA3, and with
    // Command as 0x04 the result is 0x04A30000. '?' with Shift packs to the bare character,
    // without the modifier. In the last case virtual key 12 becomes 0x0C.
    struct Case {
        UKeyCode key;
        uint32 packed;
    } cases[] = {
        {{'s', 0, kCommand}, 0x04A30000u}, {{'S', 0, kCommand}, 0x04A30000u},  {{'?', 0, kShift}, uint32('?')},
        {{'a', 0, kShift}, 0x01910000u},   {{'x', 12, kCommand}, 0x040C0000u}, // a virtual key and a character: packed
                                                                               // without it
    };
    for (const Case& c : cases)
        EXPECT_EQ(GKeyCommand("Edit", "X", c.key).getPackedKey(), c.packed);
    GKeyCommand upper("File", "Save", UKeyCode('S', 0, kCommand));
    EXPECT_EQ(upper.getKey().character, 's') << "stored lower-case";
    GKeyCommand other("File", "Save", UKeyCode(0, 40, 0));
    EXPECT_TRUE(upper.isEqual(&other)) << "the key plays no part";
    EXPECT_EQ(upper.compare(&other), 0);
    // "Edit" sorts before "File" although "Z" comes after "Save"; within one category the name
    // decides.
    EXPECT_LT(GKeyCommand("Edit", "Z", {}).compare(&upper), 0) << "by category first";
    EXPECT_GT(GKeyCommand("File", "Zoom", {}).compare(&upper), 0);
}

TEST_F(GCommandTest, KeyBindingRecordsReadBackAndRefuseBrokenOnes) {
    FMemoryStream stream;
    {
        FNewArchive archive(&stream, true);
        GKeyCommand binding("File", "Save", UKeyCode('S', 0, kCommand));
        ASSERT_TRUE(binding.write(archive));
    }
    // Each text takes a 4-byte length plus its characters and a terminator, 5 bytes for "File" and
    // for "Save", and the key takes 3: 21 bytes in all.
    EXPECT_EQ(stream.tell(), int64(4 + 5 + 4 + 5 + 3));
    const int64 size = stream.tell();
    stream.seek(0, 0);
    {
        FNewArchive archive(&stream, false);
        GKeyCommand read;
        ASSERT_TRUE(read.read(archive));
        EXPECT_STREQ(read.getCommandName().str(), "Save");
        EXPECT_EQ(read.getPackedKey(), 0x04A30000u);
    }
    // Cut short anywhere, the record fails.
    for (int64 cut = 0; cut < size; cut++) {
        // Copies the first cut bytes into a stream of their own. cut runs from 0 to 20, so the
        // empty stream is tried too and the whole record is not.
        stream.seek(0, 0);
        std::vector<char> bytes(static_cast<size_t>(size));
        stream.read(bytes.data(), size);
        FMemoryStream shortStream;
        shortStream.write(bytes.data(), cut);
        shortStream.seek(0, 0);
        FNewArchive archive(&shortStream, false);
        GKeyCommand read;
        EXPECT_FALSE(read.read(archive)) << cut;
    }
    FMemoryStream huge;
    // A record begins with a text length, so this number is read as the size of the category.
    huge.writeInt32(50001);
    huge.seek(0, 0);
    FNewArchive archive(&huge, false);
    GKeyCommand read;
    EXPECT_FALSE(read.read(archive)) << "a text too long for the stream form";
}

TEST_F(GCommandTest, OnlyStaticCommandsTakeTheirEnabledState) {
    GCommand* copy = command("Edit", "Copy");
    // A standard command is not static and ignores setEnabled, while a command in the test's own
    // category "Zone" is static and obeys it.
    copy->setEnabled(false);
    EXPECT_TRUE(copy->isEnabled()) << "a standard command's availability comes from the handlers";
    EXPECT_FALSE(copy->isStatic());
    GCommand* own = command("Zone", "Split");
    EXPECT_TRUE(own->isStatic());
    own->setEnabled(false);
    EXPECT_FALSE(own->isEnabled());
    // Once the flags are set to kEnabled alone, setEnabled(false) has no effect, just as with a
    // standard command.
    own->setFlags(GCommand::kEnabled); // declared by a plug-in
    own->setEnabled(false);
    EXPECT_TRUE(own->isEnabled());
    EXPECT_TRUE(GCommand::isStandardCommand("File", "Key Commands"));
    // Null names are accepted: they match no standard command, and they are not barred from macros
    // either.
    EXPECT_FALSE(GCommand::isStandardCommand(nullptr, nullptr));
    EXPECT_FALSE(isAllowedInMacro("Edit", "Undo"));
    EXPECT_FALSE(isAllowedInMacro("Edit", "Redo"));
    EXPECT_TRUE(isAllowedInMacro("Edit", "Copy"));
    EXPECT_TRUE(isAllowedInMacro(nullptr, nullptr));
}

TEST_F(GCommandTest, FiringRecordsTheLastCommandAndCountsTheUse) {
    LogHandler handler(log, "handler", 1);
    // Runs after the handler has logged the message, so the title line comes second. The action
    // inside the message carries the title and the packed key that was given to fire.
    handler.onNotify = [&](FMessage* message) {
        auto* action = static_cast<GAction*>(message->getObject("Action"));
        log.push_back(std::string("title ") + action->getTitle().str() + " key " +
                      std::to_string(action->getInt("KeyCommand")));
        return 1;
    };
    addHandler(&handler);
    GCommand* split = manager().createCommand("Zone", "Split", nullptr, "Split Zone");
    // 0x04A30000 is 77791232 in decimal, the number expected in the log line. The result 1 is the
    // handler's answer passed through.
    EXPECT_EQ(split->fire(0x04A30000u), 1);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Split", "title Split Zone key 77791232"}));
    // The use is counted under the category and name joined without a slash.
    EXPECT_EQ(context.usages, (std::vector<std::string>{"GCommandFire-ZoneSplit 1"}));
    EXPECT_STREQ(GCommand::lastCommand().getName().str(), "Split");

    // Disabled: -1, nothing performed, still the last command.
    GCommand* merge = command("Zone", "Merge");
    merge->setEnabled(false);
    log.clear();
    EXPECT_EQ(merge->fire(0), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_STREQ(GCommand::lastCommand().getName().str(), "Merge");
    EXPECT_FALSE(GCommand::lastCommand().isEnabled());

    // "File" commands and "Key Commands" leave the record alone.
    command("File", "Save")->fire(0);
    command("Edit", "Key Commands")->fire(0);
    EXPECT_STREQ(GCommand::lastCommand().getName().str(), "Merge");

    // An untitled command's action is titled with its name.
    log.clear();
    // This command lives on the stack and is unknown to the manager; firing reaches the handlers
    // without registration.
    GCommand untitled("Zone", "Bare", "");
    untitled.fire(0);
    EXPECT_EQ(log.back(), "title Bare key 0");
}

TEST_F(GCommandTest, AFireFromAnIdleReceiverRunsOnALaterRound) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    GCommand* split = command("Zone", "Split");
    std::vector<int32> answers;
    LogHandler idle(log, "idle");
    idle.onNotify = [&](FMessage* message) {
        // answers.empty() limits the fire to the first round, so what the second round performs is
        // the waiting action and not a new one.
        if (message->hasName("Idle") && answers.empty()) answers.push_back(split->fire(0));
        return 1;
    };
    controller.addIdleReceiver(&idle);
    controller.runIdle();
    // fire answers 1 at once, before a handler has been asked, so here the answer does not tell
    // how the command went.
    EXPECT_EQ(answers, (std::vector<int32>{1}));
    EXPECT_EQ(log, (Log{"idle Idle "})) << "not performed in the idle step";
    manager().removeCommand("Zone", "Split"); // the waiting action does not need the command
    advance(20);                              // the idle step runs at most once in 10 ms
    controller.runIdle();
    controller.removeIdleReceiver(&idle);
    // In the second round the receiver is notified first and the deferred action follows.
    EXPECT_EQ(log, (Log{"idle Idle ", "idle Idle ", "handler Interpret Zone/Split"}));
}

TEST_F(GCommandTest, AMacroFiresItsStepsWithAnIdleStepBetweenAndStopsAtARefusal) {
    LogHandler handler(log, "handler", 1);
    handler.onNotify = [](FMessage* message) {
        advance(20); // each step takes a while, so the idle step between them is due
        return actionText(message) == "Zone/Refuse" ? -1 : 1;
    };
    addHandler(&handler);
    IdleLogger idle(log);
    controller.addIdleReceiver(&idle);
    // Zone/Refuse answers -1, which ends the run: Zone/Never stays out of the log and the macro
    // answers -1 as well.
    GMacroCommand* m =
        macro("m", {command("Zone", "A"), command("Zone", "B"), command("Zone", "Refuse"), command("Zone", "Never")});
    EXPECT_FALSE(controller.areMouseMovesSuspended());
    EXPECT_EQ(m->fire(0), -1);
    controller.removeIdleReceiver(&idle);
    // Idle entries stand between steps, with none before A and none after the refusal.
    EXPECT_EQ(log, (Log{"handler Interpret Zone/A", "idle", "handler Interpret Zone/B", "idle",
                        "handler Interpret Zone/Refuse"}));
    EXPECT_FALSE(controller.areMouseMovesSuspended()) << "restored";
    EXPECT_STREQ(GCommand::lastCommand().getName().str(), "Refuse") << "the steps record it, not the macro";
    EXPECT_TRUE(m->canFire(nullptr));

    // A modal window or an empty macro does nothing.
    context.modal = &handler;
    // 0 means nothing was done, as opposed to -1 for a refusal. The handler merely serves as a
    // non-null object for modal.
    EXPECT_EQ(m->fire(0), 0);
    context.modal = nullptr;
    EXPECT_EQ(macro("empty", {})->fire(0), 0);
    EXPECT_FALSE(macro("empty2", {})->canFire(nullptr));
}

TEST_F(GCommandTest, AMacroInAMacroAddsOneUndoEntryInAll) {
    addHandler(undoableHandler());
    GMacroCommand* inner = macro("inner", {command("Zone", "Y"), command("Zone", "Z")});
    GMacroCommand* outer = macro("outer", {inner, command("Zone", "X")});
    EXPECT_EQ(outer->fire(0), 1);
    GActionProcessor& processor = *GActionProcessor::defaultProcessor;
    ASSERT_EQ(processor.getUndoStack().getCount(), 1);
    GAction* entry = processor.getUndoAction();
    EXPECT_STREQ(entry->getName().str(), "outer");
    // Y and Z from inner and X from outer make three; the inner macro puts no entry of its own on
    // the stack.
    EXPECT_EQ(entry->countSubActions(false), 3);
    // Both statics must be null again when the outermost macro ends, or later actions could still
    // be tied to a finished one.
    EXPECT_EQ(GActionProcessor::macroAction, nullptr);
    EXPECT_EQ(GActionProcessor::macroProcessor, nullptr);
    log.clear();
    processor.undo();
    // Undo runs backwards through the order Y, Z, X in which the steps were performed.
    EXPECT_EQ(log, (Log{"undo Zone/X", "undo Zone/Z", "undo Zone/Y"}));

    // Steps without an undoable action add nothing and the macro answers its last step's answer.
    manager().removeHandler(handlers.back().get());
    LogHandler plain(log, "plain", 1);
    addHandler(&plain);
    EXPECT_EQ(outer->fire(0), 1);
    // The earlier undo left the undo stack empty and one redo entry. Both counts are unchanged, so
    // this run pushed no empty macro entry.
    EXPECT_EQ(processor.getUndoStack().getCount(), 0);
    EXPECT_EQ(processor.getRedoStack().getCount(), 1);
}

TEST_F(GCommandTest, MacrosThatReachThemselvesAreRefusedAndLongOnesRun) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    GMacroCommand* self = macro("self", {command("Zone", "A")});
    // The macro is now A followed by itself. A runs once, then the step that leads back is refused
    // instead of recursing.
    self->appendStep(self);
    EXPECT_EQ(self->fire(0), -1);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/A"}));

    GMacroCommand* a = macro("a", {});
    GMacroCommand* b = macro("b", {a});
    // A cycle over two macros: a holds b and b holds a, so the check has to look beyond direct
    // self-reference.
    a->appendStep(b);
    EXPECT_EQ(a->fire(0), -1);
    EXPECT_TRUE(a->canFire(nullptr)) << "asks its first step alone, without recursing";

    log.clear();
    GMacroCommand* long_ = macro("long", {});
    GCommand* step = command("Zone", "Step");
    // The same command may be repeated as a step, and length alone must not be taken for a cycle.
    for (int i = 0; i < 1000; i++)
        long_->appendStep(step);
    EXPECT_EQ(long_->fire(0), 1);
    EXPECT_EQ(log.size(), 1000u);
}

TEST_F(GCommandTest, AMacroNeverReachesARemovedCommand) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    // "Gone" is in the macro twice; removing the command takes out both steps and leaves one.
    GMacroCommand* m = macro("m", {command("Zone", "Gone"), command("Zone", "Kept"), command("Zone", "Gone")});
    manager().removeCommand("Zone", "Gone");
    EXPECT_EQ(m->countSteps(), 1);
    m->fire(0);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Kept"}));

    // A step that removes a later step while the macro runs.
    command("Zone", "Later");
    m->appendStep(command("Zone", "Later"));
    // "Later" leaves the macro while "Kept" is still being performed, so the run cannot rely on a
    // step count or step pointers taken at its start.
    handler.onNotify = [&](FMessage* message) {
        if (actionText(message) == "Zone/Kept") manager().removeCommand("Zone", "Later");
        return 1;
    };
    log.clear();
    m->fire(0);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Kept"}));

    // Editing the steps.
    GCommand* x = command("Zone", "X");
    // The steps grow from Kept to X, Kept and then to X, Kept, X: an index equal to the count
    // appends, while a larger one is refused.
    EXPECT_TRUE(m->insertStep(x, 0));
    EXPECT_TRUE(m->insertStep(x, m->countSteps()));
    EXPECT_FALSE(m->insertStep(x, 99));
    EXPECT_FALSE(m->insertStep(nullptr, 0));
    // Leaves Kept, X. The removal by name then takes that X, so a second attempt finds nothing.
    EXPECT_TRUE(m->removeStepAt(0));
    EXPECT_FALSE(m->removeStepAt(5));
    EXPECT_TRUE(m->removeStepByName("Zone", "X"));
    EXPECT_FALSE(m->removeStepByName("Zone", "X"));
    // The command need not exist beforehand: it is created with the given title and can then be
    // found through the manager.
    EXPECT_NE(m->appendStepByName("Zone", "New", "New Title"), nullptr);
    EXPECT_STREQ(manager().findCommand("Zone", "New")->getTitle().str(), "New Title");
}

TEST_F(GCommandTest, MenuMessagesAndValuesFireTheCommand) {
    LogHandler handler(log, "handler", 1);
    addHandler(&handler);
    GCommand* split = command("Zone", "Split");
    FMessage canSelect("MenuCanSelect");
    // The menu's question goes to the handlers as CanInterpret and performs nothing; their answer,
    // 1 or -1, comes back unchanged.
    EXPECT_EQ(split->notify(&canSelect), 1);
    EXPECT_EQ(log, (Log{"handler CanInterpret Zone/Split"}));
    handler.answer = -1;
    EXPECT_EQ(split->notify(&canSelect), -1);
    handler.answer = 1;
    FMessage select("MenuSelect");
    EXPECT_EQ(split->notify(&select), 1);
    FMessage other("Other");
    EXPECT_EQ(split->notify(&other), 0);

    log.clear();
    UValue value;
    // update is called by hand three times: with a value at 0, with the same value at 1, and with
    // an object that is not a value. Just the second call fires, hence the single entry.
    split->update(&value, kChanged);
    value.setValue(1);
    split->update(&value, kChanged);
    CmObject plain;
    split->update(&plain, kChanged);
    EXPECT_EQ(log, (Log{"handler Interpret Zone/Split"}));
}

TEST_F(GCommandTest, CategoriesAndCopies) {
    GCommand* split = manager().addCommandKey("Zone", "Split", UKeyCode('s', 0, kCommand));
    GCommandCategory* zone = manager().findCategory("Zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->countCommands(), 1);
    EXPECT_EQ(zone->getCommand(0), split);
    EXPECT_EQ(zone->getCommand(1), nullptr);
    // A cloned category gets its own copies of the commands along with their keys, unlike the
    // cloned macro further down.
    auto* copy = static_cast<GCommandCategory*>(zone->clone());
    EXPECT_NE(copy->getCommand(0), split);
    EXPECT_STREQ(copy->getCommand(0)->getName().str(), "Split");
    EXPECT_EQ(copy->getCommand(0)->countKeys(), 1);
    copy->release();

    GMacroCommand* m = macro("m", {split});
    auto* macroCopy = static_cast<GMacroCommand*>(m->clone());
    EXPECT_EQ(macroCopy->getStep(0), split) << "steps are shared";
    EXPECT_STREQ(macroCopy->getCategory().str(), "Macro");
    macroCopy->release();
    // An empty key cannot be bound, and an index past the last key gives a zero key.
    EXPECT_FALSE(split->addKey(UKeyCode()));
    EXPECT_TRUE(split->getKey(5).isZero());

    // Creation works from the class name alone, so each of these classes has to be registered
    // under the name its objects report.
    for (const char* name : {"GCommand", "GKeyCommand", "GCommandCategory", "GMacroCommand", "GCommandManager"}) {
        CmObject* object = FClassRegistry::createObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->isTypeOf(name));
        object->release();
    }
}
