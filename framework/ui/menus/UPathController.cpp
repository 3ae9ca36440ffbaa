#include "framework/ui/menus/UPathController.h"

#include "framework/files/FNPath.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/menus/UPathSelectorView.h"
#include "framework/ui/values/UStringValue.h"

#include <string>

UPathController::UPathController(bool isFolder)
    : path(new FNPath(isFolder ? FPath::kFolder : FPath::kFile)), folder(isFolder) {
    addValues();
    showPath();
}

UPathController::UPathController(FNPath* given) : path(given), folder(given && given->isFolder()) {
    if (path)
        path->addRef();
    else
        path = new FNPath(FPath::kFile);
    addValues();
    showPath();
}

UPathController::UPathController(const UPathController& other)
    : UValueContainer(other), CmObject(other), path(other.path), folder(other.folder), options(other.options) {
    path->addRef();
}

UPathController::~UPathController() {
    path->release();
}

void UPathController::addValues() {
    addStringValue(this, kPathStringTag, "pathString");
    addBoolValue(this, kBrowseTag, "browse");
}

void UPathController::setPath(FNPath* newPath) {
    if (!newPath) return;
    if (newPath != path) {
        newPath->addRef();
        path->release();
        path = newPath;
        folder = path->isFolder();
    }
    showPath();
}

void UPathController::showPath() {
    auto* text = static_cast<UStringValue*>(findValue(kPathStringTag));
    const std::string shown = FPath::fullTextOf(path);
    if (!text || text->getText() == shown.c_str()) return;
    text->setTextAndNotify(shown.c_str());
}

void UPathController::applyText() {
    auto* text = static_cast<UStringValue*>(findValue(kPathStringTag));
    auto* typed =
        new FNPath(text->getText().str() ? text->getText().str() : "", folder ? FPath::kFolder : FPath::kFile);
    if (!(options & kMustExist) || pathExistsAsKind(typed, folder))
        path->assign(*typed);
    else
        text->setText(FPath::fullTextOf(path).c_str());
    typed->release();
}

void UPathController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    if (value->getTag() == kPathStringTag) {
        applyText();
        path->changed(kChanged);
        return;
    }
    if (value->getTag() != kBrowseTag || value->getValue() == 0) return;
    applyText();
    auto* selector = new UFileSelector(folder ? UFileSelector::kExistingFolder : UFileSelector::kOpen, nullptr, path);
    if (UDesktop* desktop = UDesktop::getDesktop()) selector->setParentWindow(desktop->findWindowByController(this));
    if (selector->run() > 0) {
        FPath* chosen = selector->getResult(0);
        if (chosen && (!(options & kMustExist) || pathExistsAsKind(chosen, folder))) {
            path->assign(*chosen);
            showPath();
            path->changed(kChanged);
        }
    }
    selector->release();
}
