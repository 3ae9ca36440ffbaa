#include "framework/ui/application/UFileSelector.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/UScheme.h"
#include "platform/PlatWindows.h"
#include "platform/PlatFileDialogs.h"

#include "ControllerTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// Keeps remembered paths in memory, so a test can read what was stored and nothing outlives it.
// Group and key are joined with "|", as in "Default Paths|FFIA"; the number passed between them is
// ignored. A missing key returns false and leaves the output untouched.
class PathDefaults : public FNPath::DefaultsStore {
public:
    void setString(const char* group, int32, const char* key, const char* text) override {
        values[std::string(group) + "|" + key] = text;
    }
    bool getString(const char* group, const char* key, FTypes::String& out) override {
        auto it = values.find(std::string(group) + "|" + key);
        if (it == values.end()) return false;
        out.assign(it->second.c_str());
        return true;
    }
    std::map<std::string, std::string> values;
};

// Records the "FileSelector" messages: type and, when given, the selected path.
class RecordingView : public UView {
public:
    RecordingView() : UView(URect(0, 0, 120, 80)) {}
    // Turns each message into one line of text: the type, then the path if there is one, then
    // "+type" if a file type came along. Tests compare the whole list, so the order of messages
    // and any extra message count as well.
    int32 notify(FMessage* message) override {
        auto* type = static_cast<CmString*>(message->getObject("Type"));
        std::string entry = type ? type->str() : "?";
        if (CmObject* path = message->getObject("SelectedPath")) {
            FTypes::String text;
            static_cast<FNPath*>(path)->getNativeText(text);
            entry += std::string(" ") + text.str();
        }
        if (message->getObject("FileType")) entry += " +type";
        events.push_back(entry);
        return 1;
    }
    std::vector<std::string> events;
};

class UFileSelectorTest : public ControllerFixture {
protected:
    UFileSelectorTest() {
        plat::setNavDriver(plat::NavDriver::kScripted);
        plat::clearNavScripts();
        plat::clearShownNavDialogs();
        UAlert::clearScriptedAnswers();
        // The store is a member of this fixture, so the destructor detaches it before the members
        // are destroyed.
        FNPath::setDefaultsStore(&defaults);
        root = fs::temp_directory_path() / ("selector-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "sub");
        // The three filters below match the first three files. d.ddd matches none of them, so it
        // shows up in a list only if filtering fails.
        for (const char* name : {"a.aaa", "b.bbb", "c.ccc", "d.ddd"})
            std::ofstream(root / name) << "x";
        // The list must not own its entries: the file types are members of the fixture or locals
        // of a test, not heap objects.
        types.setOwnership(CmContainer::kNone);
        for (FFileType* type : {&typeA, &typeB, &typeC})
            types.add(type);
    }
    ~UFileSelectorTest() override {
        FNPath::setDefaultsStore(nullptr);
        plat::clearNavScripts();
        plat::setNavDriver(plat::NavDriver::kAutomatic);
        plat::setNavCreateFails(false);
        types.removeAll();
        fs::remove_all(root);
    }
    std::string at(const char* name) const { return (root / name).string(); }
    // Returns an empty record when no dialog was shown, so the checks on it fail in the normal way
    // instead of reading the end of an empty list.
    plat::NavShown lastShown() const {
        auto shown = plat::getShownNavDialogs();
        return shown.empty() ? plat::NavShown{} : shown.back();
    }

    PathDefaults defaults;
    fs::path root;
    FFileType typeA{"A files", "AAAA", "aaa"};
    FFileType typeB{"B files", "BBBB", "bbb"};
    FFileType typeC{"C files", "CCCC", "ccc"};
    CmLinkedList types;
};

TEST_F(UFileSelectorTest, OneFilterHasNoPopupAndListsOnlyItsFiles) {
    FNPath start(root.string().c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpen, "Open", typeB, &start);
    // The values are, in order, the steps to play, whether to cancel, the chosen paths and the
    // name typed in a save dialog. This script plays no steps and answers with b.bbb.
    plat::pushNavScript({{}, false, {at("b.bbb")}, "", 0});
    EXPECT_EQ(selector.run(), 1);
    const plat::NavShown shown = lastShown();
    EXPECT_TRUE(shown.options.flags & plat::kNavNoTypePopup);
    EXPECT_FALSE(shown.options.flags & plat::kNavAllowPreviews);
    EXPECT_EQ(shown.options.title, "Open");
    EXPECT_EQ(shown.location, root.string());
    // The filter applies to files only: the folder "sub" stays in the list so that the user can
    // enter it.
    EXPECT_EQ(shown.listed, (std::vector<std::string>{"b.bbb", "sub"}));
}

TEST_F(UFileSelectorTest, ADialogWithNothingQueuedCancelsAndSaysSo) {
    FNPath start(root.string().c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpen, "Open Sample", typeB, &start);
    ::testing::internal::CaptureStderr();
    // No script is queued for this run. The result is 0, as for a cancel by the user, so the
    // message on stderr and the unanswered mark are what tell the two apart.
    EXPECT_EQ(selector.run(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("file dialog \"Open Sample\": no answer to give, cancelled"), std::string::npos) << said;
    EXPECT_TRUE(lastShown().unanswered);

    plat::pushNavScript({{}, true, {}, "", 0});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(selector.run(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a scripted cancel is an answer";
    EXPECT_FALSE(lastShown().unanswered);
}

TEST_F(UFileSelectorTest, PopupOfThreeFiltersAndAllReadable) {
    FNPath start(root.string().c_str(), FPath::kFolder);
    // The index 1 counts filters from 0 and means typeB. The popup has "All Readable Documents" at
    // entry 0, which moves every filter up by one: typeB is entry 2 there.
    UFileSelector selector(UFileSelector::kOpen, "Open", &types, 1, &start);
    plat::NavScript script;
    // Entry 0 is picked after the dialog has started on typeB, so the checks below see the state
    // after a change.
    script.steps = {{plat::NavStep::kPopupSelect, "", 0}};
    script.cancel = true;
    plat::pushNavScript(script);
    EXPECT_EQ(selector.run(), 0);
    const plat::NavShown shown = lastShown();
    std::vector<std::string> texts;
    for (const auto& item : shown.options.popup)
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"All Readable Documents", "A files", "B files", "C files"}));
    EXPECT_FALSE(shown.options.flags & (plat::kNavNoTypePopup | plat::kNavAllFilesInPopup | plat::kNavSelectAllReadableItem));
    EXPECT_TRUE(shown.options.flags & plat::kNavDontConfirmReplacement);
    // The first entry gathers the patterns of the three filters in list order.
    EXPECT_EQ(shown.options.popup[0].patterns, (std::vector<std::string>{"*.aaa", "*.bbb", "*.ccc"}));
    // Started on B (entry 2), then all readable picked: any filter's files.
    EXPECT_EQ(selector.getSelectedType(), UFileSelector::kAllReadableType);
    // Picking all readable changes the selected type but keeps the current filter, so the selector
    // still has a single filter to refer to.
    EXPECT_EQ(selector.getCurrentFilter(), &typeB);
    EXPECT_EQ(shown.listed, (std::vector<std::string>{"a.aaa", "b.bbb", "c.ccc", "sub"}));
    auto all = plat::getShownNavDialogs();
    ASSERT_FALSE(all.empty());

    // The start selection itself: B is entry 2.
    UFileSelector again(UFileSelector::kOpen, "Open", &types, 1, &start);
    plat::pushNavScript({{}, true, {}, "", 0});
    again.run();
    EXPECT_EQ(lastShown().selectedEntry, 2);
    EXPECT_EQ(lastShown().listed, (std::vector<std::string>{"b.bbb", "sub"}));
}

TEST_F(UFileSelectorTest, AnyTypeFilterShowsWhatAnyFilterMatches) {
    FFileType any("Everything", "****", nullptr);
    types.add(&any);
    FNPath start(root.string().c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpen, "Open", &types, 0, &start);
    plat::NavScript script;
    // With the fourth filter added, the entries are 0 for all readable, 1 to 3 for A to C and 4
    // for "Everything".
    script.steps = {{plat::NavStep::kPopupSelect, "", 4}};
    script.cancel = true;
    plat::pushNavScript(script);
    selector.run();
    EXPECT_EQ(selector.getCurrentFilter(), &any);
    // d.ddd is missing although the chosen filter is the one for everything: the list holds what
    // the filters with an extension match.
    EXPECT_EQ(lastShown().listed, (std::vector<std::string>{"a.aaa", "b.bbb", "c.ccc", "sub"}));
}

TEST_F(UFileSelectorTest, RememberedFolderPerTypeAndNotForIndexOutOfRange) {
    FFileType aiff("AIFF", "AIFF", "aif");
    // The key spells the four characters of the type from last to first, so "AIFF" gives "FFIA".
    EXPECT_EQ(UFileSelector::makeFolderKey(uint32(aiff.getMacType())), "FFIA");
    fs::create_directories(root / "sounds");
    {
        UFileSelector selector(UFileSelector::kOpen, "Open", aiff, nullptr);
        plat::pushNavScript({{}, false, {at("sounds/x.aif")}, "", 0});
        EXPECT_EQ(selector.run(), 1);
    }
    // What is stored is the folder of the chosen file, not the file: sounds/x.aif leaves "sounds".
    // The next selector has no start path and therefore opens there.
    EXPECT_EQ(defaults.values["Default Paths|FFIA"], at("sounds"));
    {
        UFileSelector selector(UFileSelector::kOpen, "Open", aiff, nullptr);
        plat::pushNavScript({{}, true, {}, "", 0});
        selector.run();
        EXPECT_EQ(lastShown().location, at("sounds")) << "restored as the start";
    }
    // Emptied so that anything found below must come from the selectors in the loop.
    defaults.values.clear();
    // The list holds indexes 0 to 2, so -1 and 3 lie just outside on either side. The run still
    // works with the first filter, but no folder is remembered for it.
    for (int16 index : {int16(-1), int16(3)}) {
        UFileSelector selector(UFileSelector::kOpen, "Open", &types, index, nullptr);
        plat::pushNavScript({{}, false, {at("a.aaa")}, "", 0});
        EXPECT_EQ(selector.run(), 1);
        EXPECT_EQ(selector.getCurrentFilter(), &typeA) << "the first filter governs";
        EXPECT_TRUE(defaults.values.empty()) << index;
    }
}

TEST_F(UFileSelectorTest, SeveralFilesComeBackSortedAndTheViewFollows) {
    auto* dialogScheme = new UGrayScheme;
    UScheme::setDialogScheme(dialogScheme);
    auto* view = new RecordingView;
    UFileSelector selector(UFileSelector::kOpenSeveral, "Open", &types, 0, nullptr);
    selector.setCustomView(view);
    plat::NavScript script;
    // The steps are played before the answer is given, and each one produces one message to the
    // view. Entry 2 of the popup is typeB, a change from the starting typeA.
    script.steps = {{plat::NavStep::kNewLocation, root.string()},
                    {plat::NavStep::kSelectEntry, at("c.ccc")},
                    {plat::NavStep::kPopupSelect, "", 2}};
    // Given out of order on purpose: the results must come back sorted by name, with a.aaa at 0
    // and c.ccc at 2. An index past the last result gives null.
    script.selection = {at("c.ccc"), at("a.aaa"), at("b.bbb")};
    plat::pushNavScript(script);
    ASSERT_EQ(selector.run(), 3);
    EXPECT_TRUE(lastShown().options.flags & plat::kNavAllowMultipleFiles);
    FTypes::String text;
    static_cast<FNPath*>(selector.getResult(0))->getNativeText(text);
    EXPECT_EQ(std::string(text.str()), at("a.aaa"));
    static_cast<FNPath*>(selector.getResult(2))->getNativeText(text);
    EXPECT_EQ(std::string(text.str()), at("c.ccc"));
    EXPECT_EQ(selector.getResult(3), nullptr);
    // Only the selected entry carries a path and only the type change carries a file type; the
    // folder change and OK arrive as bare types.
    EXPECT_EQ(view->events, (std::vector<std::string>{"NewSelectedFolder", "NewSelectedPath " + at("c.ccc"),
                                                     "NewFileType +type", "OkClicked"}));
    EXPECT_EQ(lastShown().customRect.right - lastShown().customRect.left, 120);
    EXPECT_EQ(view->getParent(), nullptr) << "the added window is gone with the dialog";
    // The view's messages ran under the dialog's scheme, which is not left current after them.
    EXPECT_EQ(UScheme::peekCurrentScheme(), nullptr);
    // The test still holds its own reference to the view after the dialog has let go of it.
    view->release();
    // The scheme is taken out of its global place before the last reference held here is released.
    UScheme::setDialogScheme(nullptr);
    dialogScheme->release();
}

TEST_F(UFileSelectorTest, SaveProposesTheNameAppendsTheExtensionAndAsksToReplace) {
    FFileType aiff("AIFF", "AIFF", "aiff");
    fs::create_directories(root / "x");
    std::ofstream(root / "x" / "taken.aiff") << "old";
    FNPath start(at("x/song.aiff").c_str(), FPath::kFile);
    auto* view = new RecordingView;
    {
        UFileSelector selector(UFileSelector::kSave, "Save", aiff, &start);
        selector.setCustomView(view);
        // For a save, the selection is the folder and the next value is the typed name. "new" has
        // no extension, so the selector adds the one of the type and the result is x/new.aiff.
        plat::pushNavScript({{}, false, {at("x")}, "new", 0});
        ASSERT_EQ(selector.run(), 1);
        const plat::NavShown shown = lastShown();
        // The start path names song.aiff, but the dialog proposes "song" and marks the extension
        // as hidden.
        EXPECT_EQ(shown.options.saveFileName, "song");
        EXPECT_TRUE(shown.extensionHidden);
        EXPECT_EQ(shown.location, at("x"));
        EXPECT_EQ(shown.fileType, uint32(aiff.getMacType()));
        FTypes::String text;
        static_cast<FNPath*>(selector.getResult(0))->getNativeText(text);
        EXPECT_EQ(std::string(text.str()), at("x/new.aiff"));
    }
    // The same view serves both selectors, so the messages of the first save are dropped here.
    // Otherwise the single "CancelClicked" expected below would not match.
    view->events.clear();
    UAlert::clearShownMessages();
    // Answers the question about replacing the file with 2, which refuses. "taken" becomes
    // "taken.aiff" before the check for an existing file, as the text of the question shows.
    UAlert::scriptAnswers({2});
    UFileSelector selector(UFileSelector::kSave, "Save", aiff, &start);
    selector.setCustomView(view);
    plat::pushNavScript({{}, false, {at("x")}, "taken", 0});
    EXPECT_EQ(selector.run(), 0);
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0], "Do you want to replace taken.aiff?");
    EXPECT_EQ(view->events, (std::vector<std::string>{"CancelClicked"}));
    view->release();
}

TEST_F(UFileSelectorTest, ReplyNamesAreMadeValid) {
    struct Case {
        std::string typed;
        bool valid;
        std::string made;
    };
    // A slash becomes an underscore, so a name can no longer lead into another folder, and 2000
    // characters are cut to 255. Names that are empty, "." or ".." cannot be repaired and are
    // refused.
    const Case cases[] = {{"../../etc/passwd", true, ".._.._etc_passwd"}, {"..", false, ""}, {".", false, ""},
                          {"", false, ""},         {"a/b", true, "a_b"},  {std::string(2000, 'n'), true, std::string(255, 'n')},
                          {"ok name.txt", true, "ok name.txt"}};
    for (const Case& c : cases) {
        FTypes::String out;
        EXPECT_EQ(UFileSelector::makeValidReplyName(c.typed, out), c.valid) << c.typed;
        if (c.valid) {
            EXPECT_EQ(std::string(out.str()), c.made);
        }
    }
    // A save reply naming ".." gives nothing; one with '/' stays in the folder chosen.
    FFileType text("Text", "TEXT", "txt");
    for (const char* typed : {"..", "."}) {
        UFileSelector selector(UFileSelector::kSave, "Save", text, nullptr);
        plat::pushNavScript({{}, false, {root.string()}, typed, 0});
        EXPECT_EQ(selector.run(), 0) << typed;
    }
    UFileSelector selector(UFileSelector::kSave, "Save", text, nullptr);
    plat::pushNavScript({{}, false, {root.string()}, "../escape", 0});
    ASSERT_EQ(selector.run(), 1);
    FTypes::String native;
    static_cast<FNPath*>(selector.getResult(0))->getNativeText(native);
    const fs::path made(native.str());
    // "../escape" turns into ".._escape" and then gets the extension. The file therefore lands
    // directly in the chosen folder and not one level above it.
    EXPECT_EQ(made.parent_path(), root) << made;
    EXPECT_EQ(made.extension(), ".txt");
}

namespace {

// A window with a document window of its own on the platform, which a sheet can be attached to.
class DocumentWindow : public UWindow {
public:
    DocumentWindow(const URect& frame, int32 style, const char* name) : UWindow(frame, style, name) {}
    bool createNativeWindow() override { return createNativeWindowOfClass(plat::kWindowDocument, 0); }
};

} // namespace

TEST_F(UFileSelectorTest, FoldersSheetsAndFailures) {
    // Closing releases a window: both live on the heap.
    auto* bare = new DocumentWindow(URect(0, 0, 200, 100), UWindow::kNoTitleBar, "bare");
    UWindow& parent = *bare;
    parent.createNativeWindow();
    UFileSelector folder(UFileSelector::kFolder, "Choose", nullptr);
    folder.setParentWindow(&parent);
    plat::pushNavScript({{}, false, {at("sub")}, "", 0});
    ASSERT_EQ(folder.run(), 1);
    EXPECT_TRUE(folder.getResult(0)->isFolder());
    // The parent is dropped during run(), so the dialog opens without one and the selector does
    // not keep the window it was given.
    EXPECT_EQ(folder.getParentWindow(), nullptr) << "a window without title bar takes no sheet";
    EXPECT_EQ(lastShown().options.parentWindow, nullptr);
    EXPECT_EQ(lastShown().kind, plat::NavKind::kChooseFolder);

    auto* titledWindow = new DocumentWindow(URect(0, 0, 200, 100), 0, "titled");
    UWindow& titled = *titledWindow;
    titled.createNativeWindow();
    UFileSelector sheet(UFileSelector::kOpen, "Open", &types, 0, nullptr);
    sheet.setParentWindow(&titled);
    plat::pushNavScript({{}, true, {}, "", 0});
    EXPECT_EQ(sheet.run(), 0);
    // The second window has a title bar and a native window, so it is passed on and the dialog
    // becomes its sheet.
    EXPECT_EQ(lastShown().options.parentWindow, titled.getNativeWindow());
    EXPECT_EQ(lastShown().options.modality, 3);
    parent.close();
    titled.close();

    // Applies to every dialog from here on until the destructor switches it off, which also
    // happens when a check ends the test early.
    plat::setNavCreateFails(true);
    auto* view = new RecordingView;
    UFileSelector failing(UFileSelector::kOpen, "Open", &types, 0, nullptr);
    failing.setCustomView(view);
    // An answer is queued although the dialog cannot be created. The result of 0 and the silent
    // view thus come from the failure and not from a lack of answers.
    plat::pushNavScript({{}, false, {at("a.aaa")}, "", 0});
    EXPECT_EQ(failing.run(), 0);
    EXPECT_TRUE(view->events.empty());
    view->release();
}

TEST_F(UFileSelectorTest, DefaultsGroupAndFilterQueries) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    // Values stored earlier in this process are removed, so the numbers below are the ones
    // initDefaults() writes.
    if (FDefaults* old = pool->getDefaults("UFileSelector", 0, false)) old->getValues().removeAll();
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(UFileSelector::initDefaults(), 1);
    UFileSelector::getStoredPlacement(false, &x, &y, &w, &h);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(w, -1);
    // Each output pointer may be null, for a caller that needs only some of the values.
    UFileSelector::getStoredPlacement(true, nullptr, nullptr, nullptr, nullptr);

    UFileSelector selector(UFileSelector::kOpen, "Open", &types, 0, nullptr);
    EXPECT_EQ(selector.getFilter(-1), nullptr);
    EXPECT_EQ(selector.getFilter(3), nullptr);
    EXPECT_EQ(selector.findFilterByType(uint32(typeC.getMacType())), &typeC);
    // selectFilterAt() counts like the popup, with 0 for all readable and 3 for typeC. getFilter()
    // counts the filters alone, so the same typeC is its index 2 and 3 is out of range.
    selector.selectFilterAt(0);
    EXPECT_EQ(selector.getSelectedType(), UFileSelector::kAllReadableType);
    selector.selectFilterAt(3);
    EXPECT_EQ(selector.getCurrentFilter(), &typeC);
    FTypes::String description("A files");
    EXPECT_TRUE(selector.selectFilterByDescription(description));
    EXPECT_EQ(selector.getCurrentFilter(), &typeA);
    EXPECT_TRUE(selector.isKindOf("CmObject"));
    auto* copy = static_cast<UFileSelector*>(selector.clone());
    // The copy refers to the same file type objects as the selector it was made from.
    EXPECT_EQ(copy->getFilter(2), &typeC);
    copy->release();
}

TEST_F(UFileSelectorTest, ZenityGetsTitleFiltersAndFolderAndItsAnswerIsRead) {
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const fs::path log = root / "args.txt";
    {
        std::ofstream script(bin / "zenity");
        // The fake program writes each argument on a line of its own to the log and then prints
        // the path of b.bbb, which the selector reads as the user's choice.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log.string() << "'; done\n"
               << "printf '%s\\n' '" << at("b.bbb") << "'\n";
    }
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because the pointer from getenv() may no longer be valid after
    // setenv().
    const std::string savedPath = oldPath ? oldPath : "";
    // The folder of the fake goes in front, so it is found before a zenity installed on the
    // machine.
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    plat::setNavDriver(plat::NavDriver::kZenity);
    FNPath start(root.string().c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpen, "Pick; $(rm -rf x)", &types, 1, &start);
    const int32 count = selector.run();
    // Restored before the first ASSERT, which would leave the test at once and hand the changed
    // PATH to the tests after it.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(count, 1);
    FTypes::String text;
    static_cast<FNPath*>(selector.getResult(0))->getNativeText(text);
    EXPECT_EQ(std::string(text.str()), at("b.bbb"));
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The title reaches the program as one argument with its shell characters unchanged. The
    // starting filter, typeB, is passed first; all readable and the other filters follow in popup
    // order. The slash after the folder makes it a place to start in and not a file name.
    const std::vector<std::string> expected{"--file-selection", "--title=Pick; $(rm -rf x)",
                                            "--filename=" + root.string() + "/", "--file-filter=B files | *.bbb",
                                            "--file-filter=All Readable Documents | *.aaa *.bbb *.ccc",
                                            "--file-filter=A files | *.aaa", "--file-filter=C files | *.ccc"};
    EXPECT_EQ(lines, expected);
}

} // namespace
