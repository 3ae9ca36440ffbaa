#include "framework/ui/skin/UIWizard.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/skin/ISkinDependent.h"

#include <algorithm>
#include <memory>

namespace {
UIWizard*& globalWizard() {
    static UIWizard* wizard = nullptr;
    return wizard;
}

// The builder made on first use lives until exit.
std::unique_ptr<UIWizard>& ownedWizard() {
    static std::unique_ptr<UIWizard> owned;
    return owned;
}
} // namespace

UIDescription::~UIDescription() {
    for (auto& [name, bitmap] : bitmaps)
        bitmap->release();
    for (auto& [name, collection] : collections)
        collection->release();
}

UBitmap* UIDescription::getBitmap(const char* name, int32) {
    if (!name || !*name) return nullptr;
    const auto found = bitmaps.find(name);
    return found == bitmaps.end() ? nullptr : found->second;
}

UBitmapCollection* UIDescription::getBitmapCollection(const char* name) {
    if (!name || !*name) return nullptr;
    const auto found = collections.find(name);
    return found == collections.end() ? nullptr : found->second;
}

void UIDescription::addBitmap(const char* name, UBitmap* bitmap) {
    if (!name || !bitmap) {
        releaseObject(bitmap);
        return;
    }
    UBitmap*& slot = bitmaps[name];
    if (slot) slot->release();
    slot = bitmap;
}

void UIDescription::addBitmapCollection(const char* name, UBitmapCollection* collection) {
    if (!name || !collection) {
        releaseObject(collection);
        return;
    }
    UBitmapCollection*& slot = collections[name];
    if (slot) slot->release();
    slot = collection;
}

UIWizard::UIWizard() {
    if (!globalWizard()) globalWizard() = this;
}

UIWizard::~UIWizard() {
    if (globalWizard() == this) globalWizard() = nullptr;
    releaseObject(description);
}

UIWizard& UIWizard::getInstance() {
    if (!globalWizard()) ownedWizard() = std::make_unique<UIWizard>();
    return *globalWizard();
}

UIWizard* UIWizard::peekInstance() {
    return globalWizard();
}

UIDescription* UIWizard::getDescription() {
    if (!description) description = new UIDescription;
    return description;
}

void UIWizard::setDescription(UIDescription* value) {
    UIDescription* old = description;
    description = value;
    notifySkinChanged();
    releaseObject(old);
}

void UIWizard::notifySkinChanged() {
    // A dependent may join or leave while being told: walk a copy, skipping those gone.
    const std::vector<ISkinDependent*> snapshot = dependents;
    for (ISkinDependent* dependent : snapshot)
        if (std::find(dependents.begin(), dependents.end(), dependent) != dependents.end()) dependent->skinChanged();
}

void UIWizard::addDependent(ISkinDependent* dependent) {
    dependents.push_back(dependent);
}

void UIWizard::removeDependent(ISkinDependent* dependent) {
    const auto found = std::find(dependents.begin(), dependents.end(), dependent);
    if (found != dependents.end()) dependents.erase(found);
}

ISkinDependent::ISkinDependent() {
    UIWizard::getInstance().addDependent(this);
}

ISkinDependent::~ISkinDependent() {
    if (!registered) return;
    if (UIWizard* wizard = UIWizard::peekInstance()) wizard->removeDependent(this);
}
