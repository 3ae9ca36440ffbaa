#include "framework/ui/application/UController.h"

#include "framework/files/FNPath.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UApplication.h"
#include "platform/PlatClock.h"
#include "platform/PlatCoreEvents.h"
#include "platform/PlatFolders.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets an environment variable (or removes it) for the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { previous ? ::setenv(name, previous->c_str(), 1) : ::unsetenv(name); }

private:
    const char* name;
    std::optional<std::string> previous;
};

class Application : public UApplication {
public:
    Application() : UApplication(0, "Test/App", 0) {}
    bool canQuit() override { return allowQuit; }
    bool openDocuments(CmLinkedList* paths) override {
        opened += paths->getCount();
        return true;
    }
    bool allowQuit = false;
    int opened = 0;
};

constexpr std::uint32_t kCore = plat::fourCharCode("aevt");

TEST(UControllerServices, FoldersInATemporaryHomeAndTheCoreEvents) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("controller-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ScopedVariable homeVariable("HOME", home.c_str());
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    ScopedVariable preferences(plat::kPreferencesFolderVariable, nullptr);
    ScopedVariable music("XDG_MUSIC_DIR", nullptr);
    const std::string oldName = plat::getApplicationName();
    {
        plat::ScopedFakeClock clock(1000);
        // The application makes the controller, with its name.
        Application application;
        UController& controller = *UController::getController();
        controller.setApplication(&application);

        // The name is made a valid file name.
        const std::filesystem::path expected = home / ".config" / "Test_App";
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << expected;
        char native[1024] = {};
        UController::getPreferencesPath().getNativePath(native);
        EXPECT_EQ(std::string(native), expected.string());
        EXPECT_EQ(controller.getFolder(10), nullptr);
        EXPECT_EQ(controller.getFolder(0), nullptr);
        FNPath* musicFolder = controller.getFolder(6);
        ASSERT_NE(musicFolder, nullptr);
        EXPECT_TRUE(std::filesystem::is_directory(home / "Music"));
        musicFolder->release();

        // A refused quit answers -128 and leaves the flag clear.
        plat::CoreEvent quit;
        quit.eventClass = kCore;
        quit.eventID = plat::fourCharCode("quit");
        EXPECT_EQ(plat::sendCoreEvent(quit), plat::kErrUserCanceled);
        EXPECT_FALSE(controller.isQuitting());

        // Documents up to the first unreadable item.
        const char* argv[] = {"program", "/etc/hostname", "-flag", "/no/such/file", "/etc/passwd"};
        plat::CoreEvent open;
        ASSERT_TRUE(plat::documentsEventFromArguments(5, argv, open));
        EXPECT_EQ(plat::sendCoreEvent(open), 0);
        EXPECT_EQ(application.opened, 1);
        open.hasList = false;
        EXPECT_EQ(plat::sendCoreEvent(open), plat::kErrEventNotHandled);

        // SIGTERM asks the application at the next idle step. A quit signal marks the process as
        // ending (dialogs and alerts end at once) until the application refuses it, so the signals
        // go to a child.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                std::raise(SIGTERM);
                UController::setNextIdleTime(0);
                controller.runIdle();
                const bool refused = !controller.isQuitting();
                // Refused, the program goes on: alerts wait for the user again.
                if (plat::quitSignalReceived()) std::_Exit(3);
                application.allowQuit = true;
                std::raise(SIGINT);
                UController::setNextIdleTime(0);
                controller.runIdle();
                std::_Exit(refused ? (controller.isQuitting() ? 0 : 2) : 1);
            },
            ::testing::ExitedWithCode(0), "");
        controller.setApplication(nullptr);
    }
    plat::setApplicationName(oldName.c_str());
    std::filesystem::remove_all(home);
}

TEST(UControllerServices, ModifierQueriesAndNames) {
    plat::ScopedFakeClock clock(1000);
    UController controller;
    std::string name;
    EXPECT_TRUE(UController::getMachineName(name));
    EXPECT_FALSE(name.empty());
    EXPECT_STREQ(UController::getCompanyName(), "Morvantic");
}

} // namespace
