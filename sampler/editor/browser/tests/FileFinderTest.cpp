#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/tests/AutoBrowseTestSupport.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/tests/ControllerTestSupport.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/values/UStringListValue.h"
#include "platform/PlatAlerts.h"
#include "platform/PlatWindows.h"
#include "sampler/editor/VsContentDatabase.h"
#include "sampler/files/VstPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

UControl* controlWithTag(UView* root, int32 tag) {
    CmArray controls;
    root->collectViews("UControl", &controls, true);
    for (int32 i = 0; i < controls.getCount(); ++i)
        if (auto* control = static_cast<UControl*>(controls.at(i)); control->getTag() == tag) return control;
    return nullptr;
}

// What the user does in the alert: the row to select (-1 none), the check box, the button.
struct Answer {
    int32 row;
    bool acceptFolder;
    int32 button;
};

class FileFinderTest : public ControllerFixture, public FreshContentDatabase {
protected:
    FileFinderTest() { plat::clearShownAlerts(); }
    ~FileFinderTest() override { plat::setModalLoopHook(nullptr); }

    // Each alert takes the next answer and records the list it showed.
    void answer(std::vector<Answer> answers) {
        script = std::move(answers);
        plat::setModalLoopHook([this](plat::WindowRef native) {
            UWindow* alert = UDesktop::getDesktop()->getFrontModalWindow();
            if (!alert || asked >= script.size()) {
                ADD_FAILURE() << "an alert nobody expected";
                plat::quitAppModalLoop(native);
                return;
            }
            const Answer& next = script[asked++];
            std::vector<std::string> shown;
            if (UControl* list = controlWithTag(alert, 101)) {
                auto* entries = static_cast<UStringListValue*>(list->getValue());
                for (int32 i = 0; i < entries->getCount(); ++i)
                    shown.push_back(entries->getStringAt(i));
                entries->setValue(next.row);
            }
            lists.push_back(shown);
            if (UControl* box = controlWithTag(alert, 100)) box->getValue()->setAndNotify(next.acceptFolder ? 1 : 0);
            UControl* button = controlWithTag(alert, next.button);
            ASSERT_NE(button, nullptr) << next.button;
            button->getValue()->setAndNotify(1);
        });
    }
    static std::string located(AutoBrowseDB::FileFinder& finder, const char* name) {
        FPath* found = finder.locate(name, "/old/place");
        const std::string text = found ? FPath::fullTextOf(found) : "";
        if (found) found->release();
        return text;
    }

    std::vector<Answer> script;
    size_t asked = 0;
    std::vector<std::vector<std::string>> lists;
};

TEST_F(FileFinderTest, AnAcceptedFolderAnswersTheNextNamesWithoutAsking) {
    for (const char* file : {"/A/Drums/kick.wav", "/B/Drums/kick.wav", "/A/Drums/snare.wav", "/B/Drums/snare.wav",
                             "/C/KICK.wav", "/C/hat.wav"})
        addFile(file);
    AutoBrowseDB::FileFinder finder(*AutoBrowseDB::instance());
    answer({{1, true, 1}});
    EXPECT_EQ(located(finder, "kick.wav"), "/B/Drums/kick.wav");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"/A/Drums/kick.wav", "/B/Drums/kick.wav"}));
    const std::vector<std::string> shown = UAlert::getShownMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Found multiple files named \"kick.wav\". Please select a location:\n/old/place");
    EXPECT_EQ(located(finder, "snare.wav"), "/B/Drums/snare.wav") << "no second alert";
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(located(finder, "hat.wav"), "/C/hat.wav") << "one candidate needs no alert";
    EXPECT_EQ(located(finder, "KICK.WAV"), "") << "names compare with their case";
    EXPECT_EQ(located(finder, "missing.wav"), "");
}

TEST_F(FileFinderTest, SkipAnswersNothingOnceAndCancelEndsTheRunsLookups) {
    for (const char* file : {"/A/kick.wav", "/B/kick.wav", "/A/snare.wav", "/B/snare.wav", "/C/hat.wav"})
        addFile(file);
    AutoBrowseDB::FileFinder finder(*AutoBrowseDB::instance());
    answer({{0, false, 2}, {1, false, 1}, {0, false, 3}});
    EXPECT_EQ(located(finder, "kick.wav"), "") << "Skip sample";
    EXPECT_EQ(located(finder, "kick.wav"), "/B/kick.wav") << "asked again";
    EXPECT_EQ(located(finder, "snare.wav"), "") << "Cancel";
    EXPECT_TRUE(finder.isSkippingAll());
    EXPECT_EQ(located(finder, "hat.wav"), "") << "nothing more in this run";
    EXPECT_EQ(asked, 3u);
}

TEST_F(FileFinderTest, TheSearchRunSharesOneFinderAndArchiveEntriesComeAsUrls) {
    addFile("archive://T/Bass/only.wav");
    for (const char* file : {"/A/kick.wav", "/B/kick.wav", "/A/snare.wav", "/B/snare.wav"})
        addFile(file);
    VstUrl* archived = VsContentDatabase::findFileInDatabase("only.wav", "");
    ASSERT_NE(archived, nullptr);
    char text[VstPath::kBufferSize] = {};
    archived->getPathText(text);
    EXPECT_STREQ(text, "archive://T/Bass/only.wav");
    archived->release();
    answer({{0, true, 1}, {1, false, 1}});
    {
        VsContentDatabase::SearchRun run;
        VstUrl* kick = VsContentDatabase::findFileInDatabase("kick.wav", "");
        VstUrl* snare = VsContentDatabase::findFileInDatabase("snare.wav", "");
        ASSERT_NE(kick, nullptr);
        ASSERT_NE(snare, nullptr);
        kick->release();
        snare->release();
        EXPECT_EQ(asked, 1u) << "the folder accepted in the run holds for it";
    }
    VstUrl* again = VsContentDatabase::findFileInDatabase("snare.wav", "");
    ASSERT_NE(again, nullptr);
    again->release();
    EXPECT_EQ(asked, 2u) << "a new run asks again";
}

} // namespace
