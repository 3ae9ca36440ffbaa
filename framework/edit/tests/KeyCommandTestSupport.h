/*
 * Gives key command tests their own preferences and contents folders, so that they can store and
 * read back files without touching the user's. SetUp makes a unique folder and points two
 * environment variables at it, the tests then use paths relative to root, and TearDown puts the
 * variables back and deletes the folder. Bindings are compared as text, with keysOf and key
 * converting in opposite directions.
 */
#pragma once

#include "CommandTestSupport.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/files/FNFileSystem.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

// The command fixture with the application's base folders in a temporary folder: "prefs" (1)
// and "contents" (3), both existing.
class KeyCommandFixture : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "keycommands-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::filesystem::create_directories(at("prefs"));
        std::filesystem::create_directories(at("contents"));
        keep(plat::kPreferencesFolderVariable, at("prefs"));
        keep(plat::kContentsFolderVariable, at("contents"));
        FNFileSystem::getNative().makeProcessWide();
        UAlert::clearShownMessages();
        UAlert::clearScriptedAnswers();
    }
    void TearDown() override {
        for (auto& [name, value] : previous) {
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // With an error_code the deletion reports failure instead of throwing, so the rest of the
        // teardown still runs.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        UAlert::clearScriptedAnswers();
        CommandFixture::TearDown();
    }

    std::string at(const std::string& relative) const { return root + "/" + relative; }
    void write(const std::string& relative, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(at(relative)).parent_path());
        // The temporary stream closes at the end of the statement, so the content can be read back
        // once write returns.
        std::ofstream(at(relative), std::ios::binary) << content;
    }
    // A missing file gives an empty string, just as an empty file does.
    std::string contentOf(const std::string& relative) const {
        std::ifstream in(at(relative), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // The command's bound keys as their stored texts, in binding order.
    static std::vector<std::string> keysOf(const char* category, const char* name) {
        CmLinkedList bindings;
        manager().findKeyCommands(category, name, bindings);
        std::vector<std::string> out;
        for (int32 i = 0; i < bindings.getCount(); i++) {
            FString text;
            static_cast<GKeyCommand*>(bindings.at(i))->getKey().toString(text, false);
            out.push_back(text.str() ? text.str() : "");
        }
        return out;
    }
    static UKeyCode key(const char* text) {
        UKeyCode parsed;
        parsed.fromString(text, false);
        return parsed;
    }

    std::string root;

private:
    void keep(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        // The flag tells an unset variable from an empty one, and the old text is copied before
        // setenv can invalidate it. Call this once per name: a second call would record the test's
        // own value as the old one.
        previous[name] = {old != nullptr, old ? old : ""};
        setenv(name, value.c_str(), 1);
    }
    std::map<std::string, std::pair<bool, std::string>> previous;
};
