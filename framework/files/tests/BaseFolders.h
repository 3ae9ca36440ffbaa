#pragma once

#include "platform/PlatFolders.h"

#include "TempFolder.h"

#include <cstdlib>
#include <string>

// A temporary folder with the application's base folders inside it: "prefs" (1), "temp" (2) and
// "contents" (3), set through their environment overrides and given back afterwards. Only
// "contents" exists at the start.
class BaseFolders : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        keep(plat::kPreferencesFolderVariable, at("prefs"), 0);
        keep(plat::kTemporaryFolderVariable, at("temp"), 1);
        keep(plat::kContentsFolderVariable, at("contents"), 2);
        folder("contents");
    }
    void TearDown() override {
        const char* names[] = {plat::kPreferencesFolderVariable, plat::kTemporaryFolderVariable,
                               plat::kContentsFolderVariable};
        for (int i = 0; i < 3; i++) {
            if (hadValue[i])
                setenv(names[i], previous[i].c_str(), 1);
            else
                unsetenv(names[i]);
        }
        TempFolder::TearDown();
    }

private:
    void keep(const char* name, const std::string& value, int index) {
        const char* old = std::getenv(name);
        hadValue[index] = old != nullptr;
        previous[index] = old ? old : "";
        setenv(name, value.c_str(), 1);
    }

    std::string previous[3];
    bool hadValue[3] = {};
};
