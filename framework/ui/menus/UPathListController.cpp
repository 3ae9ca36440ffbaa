#include "framework/ui/menus/UPathListController.h"

#include "framework/files/FPath.h"
#include "framework/object/CmContainer.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/values/UStringListValue.h"

UPathListController::UPathListController() {
    values.addBoolValue(this, kAddPathTag, "addPath");
    values.addBoolValue(this, kRemovePathTag, "removePath");
    values.addStringListValue(this, kPathListTag, "pathList");
}

UPathListController::UPathListController(const UPathListController& other)
    : FController(other), values(other.values), pathList(other.pathList) {
    if (pathList) pathList->addRef();
}

UPathListController::~UPathListController() {
    releaseObject(pathList);
}

void UPathListController::setPathList(CmContainer* list) {
    if (list != pathList) {
        if (list) list->addRef();
        releaseObject(pathList);
        pathList = list;
    }
    auto* shown = static_cast<UStringListValue*>(values.findValue(kPathListTag));
    shown->enableNotifications(false);
    shown->removeAll();
    for (int32 i = 0; pathList && i < pathList->getCount(); ++i)
        shown->addString(FPath::fullTextOf(dynamic_cast<FPath*>(pathList->at(i))).c_str());
    shown->enableNotifications(true);
    shown->changed(kChanged);
}

void UPathListController::addPath() {
    if (!pathList) return;
    auto* selector = new UFileSelector(UFileSelector::kExistingFolder, "", nullptr);
    FPath* chosen = selector->run() > 0 ? selector->getResult(0) : nullptr;
    if (chosen) {
        bool listed = false;
        for (int32 i = 0; i < pathList->getCount() && !listed; ++i)
            if (auto* each = dynamic_cast<FPath*>(pathList->at(i))) listed = *each == *chosen;
        if (!listed) {
            auto* copy = static_cast<FPath*>(chosen->clone());
            pathList->add(copy);
            // The list keeps its own reference when it shares its elements.
            if (pathList->getOwnership() == CmContainer::kShared) copy->release();
            static_cast<UStringListValue*>(values.findValue(kPathListTag))
                ->addString(FPath::fullTextOf(chosen).c_str());
        }
    }
    selector->release();
}

void UPathListController::removePath() {
    auto* shown = static_cast<UStringListValue*>(values.findValue(kPathListTag));
    const int32 index = shown->getValue();
    // Nothing selected: nothing to remove.
    if (index < 0 || index >= shown->getCount()) return;
    shown->removeAt(index);
    if (pathList && index < pathList->getCount()) pathList->removeAt(index);
}

void UPathListController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || value->getValue() == 0) return;
    if (value->getTag() == kAddPathTag)
        addPath();
    else if (value->getTag() == kRemovePathTag)
        removePath();
}
