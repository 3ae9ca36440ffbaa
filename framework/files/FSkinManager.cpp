#include "framework/files/FSkinManager.h"

#include "framework/files/FPath.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/skin/UIWizard.h"

#include <cstring>
#include <string>

FSkinManager* FSkinManager::global = nullptr;

namespace {

std::unique_ptr<FPath> copyOf(const FPath* path) {
    return std::unique_ptr<FPath>(static_cast<FPath*>(path->clone()));
}

} // namespace

FSkinManager::FSkinManager() {
    if (!global) global = this;
}

FSkinManager::~FSkinManager() {
    if (global == this) global = nullptr;
}

void FSkinManager::deleteInstance() {
    delete global;
}

void FSkinManager::addSkin(const FPath* path) {
    if (path && !containsSkin(path)) skins.push_back(copyOf(path));
}

bool FSkinManager::containsSkin(const FPath* path) const {
    if (!path) return false;
    for (const auto& skin : skins)
        if (skin->isEqual(path)) return true;
    return false;
}

bool FSkinManager::validateSkin(FPath* path, bool reportErrors) {
    UIWizard parser(false);
    if (!parser.loadSkin(path)) {
        if (reportErrors) {
            const std::string text = "Skin validation failed: " + parser.getErrorText();
            UAlert::inform(text.c_str());
        }
        return false;
    }
    FTypes::String application;
    UApplication* app = UApplication::getApplication();
    if (app && parser.getDescription().getInfo("Application", application) &&
        std::strcmp(application.str(), app->getName()) != 0) {
        if (reportErrors) {
            // Appended piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on the chained concatenation.
            std::string text = "'";
            text += path->getName().str();
            text += "' is no valid skin file for this application!";
            UAlert::inform(text.c_str());
        }
        return false;
    }
    return true;
}

void FSkinManager::setCurrentSkin(const FPath* path, UIDescription*) {
    if (!path) return;
    addSkin(path);
    for (const auto& skin : skins)
        if (skin->isEqual(path)) current = skin.get();
}

void FSkinManager::setDefaultSkinPath(const FPath* path) {
    defaultPath = path ? copyOf(path) : nullptr;
}
