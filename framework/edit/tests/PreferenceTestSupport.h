/*
 * Isolates preference tests through member order: the environment variables are redirected while
 * the fixture's members are built, the constructor body then prepares the folders, default groups
 * and manager, and the destructor body undoes that work before the variables are restored. Tests
 * change defaults through group, switch language with loadGerman and read the recorded messages
 * from manager.
 */
#pragma once

// The preferences' test kit: a control fixture whose preferences, contents and settings folders
// are a fresh temporary folder, with the global defaults store emptied of the groups the tests use
// and a manager installed as gPreferenceManager that records its pop-up messages.

#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "platform/tests/ScopedEnvironment.h"

#include "framework/edit/GPreferenceManager.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/UTranslator.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class RecordingPreferenceManager : public GPreferenceManager {
public:
    struct Shown {
        std::string text;
        int32 milliseconds;
    };
    std::vector<Shown> shown;

protected:
    // The base method is not called, so a message is recorded with its duration and goes no
    // further.
    void showPopupMessage(const char* text, int32 milliseconds) override { shown.push_back({text, milliseconds}); }
};

// The process id keeps test programs running at the same time apart. Tests within one process
// share the path, which is why the fixture deletes the folder before using it.
inline std::string tempRoot(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))).string();
}

class PreferenceFixture : public ControlFixture {
protected:
    explicit PreferenceFixture(int32 mode = 0) : ControlFixture(mode) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/prefs");
        std::filesystem::create_directories(root + "/contents");
        std::filesystem::create_directories(root + "/config");
        for (const char* group : kGroups)
            FDefaultPool::getGlobal()->removeDefaults(group, 0);
        manager = new RecordingPreferenceManager;
        gPreferenceManager = manager;
    }
    ~PreferenceFixture() override {
        // The global pointer is cleared first so that it does not refer to a manager whose
        // reference has been given up.
        gPreferenceManager = nullptr;
        manager->release();
        for (const char* group : kGroups)
            FDefaultPool::getGlobal()->removeDefaults(group, 0);
        UTranslator::get().reset();
        ULanguage::get().reset();
        std::filesystem::remove_all(root);
    }
    // The final true asks the pool to create a missing group. A group not listed in kGroups is not
    // emptied between tests.
    FDefaults* group(const char* name) { return FDefaultPool::getGlobal()->getDefaults(name, 0, true); }
    // Loads a translation table in German.
    void loadGerman(const std::string& strings) {
        std::ofstream(root + "/prefs/lang.cfg") << "de\n";
        // The strings go into the table unescaped, so they must be valid XML elements. Both files
        // are closed at the end of their statements, before load runs.
        std::ofstream(root + "/contents/translation.xml")
            << "<?xml version=\"1.0\"?>\n<LanguageTable><language key=\"de\">Deutsch</language>"
               "<language key=\"us\">English</language></LanguageTable>\n<StringTable>\n"
            << strings << "</StringTable>\n";
        UTranslator::get().load();
    }

    static constexpr const char* kGroups[] = {"Test", "GApplication", "PreferenceEditor"};
    // Must stay declared before the ScopedEnvironment members, whose initialisers build their
    // paths from it.
    std::string root = tempRoot("PreferenceTest");
    ScopedEnvironment prefs{"SAMPLER_PREFERENCES_DIR", (root + "/prefs").c_str()};
    ScopedEnvironment contents{"SAMPLER_CONTENTS_DIR", (root + "/contents").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", (root + "/config").c_str()};
    ScopedEnvironment lang{"LANG", "en_US.UTF-8"};
    RecordingPreferenceManager* manager = nullptr;
};
