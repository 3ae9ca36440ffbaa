#include "framework/edit/GPreferenceManager.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GPreference.h"
#include "framework/edit/GPreferenceEditor.h"
#include "framework/edit/GPreferenceValue.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

CM_IMPLEMENT_CLASS(GPreferenceManager, CmObject, 0)

GPreferenceManager* gPreferenceManager = nullptr;

namespace {

void readAllHook() {
    if (gPreferenceManager) gPreferenceManager->readAllDefaults();
}

void writeAllHook() {
    if (gPreferenceManager) gPreferenceManager->writeAllDefaults();
}

bool registerHooks() {
    FDefaultPool::addAfterLoadHook(readAllHook);
    FDefaultPool::addBeforeSaveHook(writeAllHook);
    return true;
}

FInitializer hooksInitializer(registerHooks, "GPreferenceManager", nullptr);

// The text a folder path compares: a folder's own name, an item's model name.
const char* entryText(GTreeEntry* entry) {
    if (auto* model = dynamic_cast<GModel*>(entry->dataObject)) return model->getName().str();
    if (entry->dataObject) return "";
    return entry->getName() ? entry->getName() : "";
}

GPreference* itemOf(GTreeEntry* entry) {
    return entry ? dynamic_cast<GPreference*>(entry->dataObject) : nullptr;
}

// The conversions of a format, in order ("%%" is no conversion).
std::string placeholders(const char* text) {
    std::string out;
    for (const char* p = text; p && *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        out += '%';
        while (*p && std::strchr("-+ #0123456789.*hlLqjzt", *p))
            out += *p++;
        if (!*p) break;
        out += *p;
    }
    return out;
}

} // namespace

void formatTranslated(const char* key, const char* argument, FTypes::String& out, int32 size) {
    out.assign("");
    if (!key || size <= 0) return;
    const char* translated = UTranslator::translate(key);
    const std::string wanted = placeholders(key);
    const char* format = placeholders(translated) == wanted ? translated : key;
    if (wanted != "%s") {
        out.assign(format, size - 1);
        return;
    }
    std::vector<char> buffer(size_t(size), 0);
    std::snprintf(buffer.data(), buffer.size(), format, argument ? argument : "");
    out.assign(buffer.data());
}

GPreferenceManager::GPreferenceManager()
    : tree(new GTree("Preferences", nullptr, GTree::kTreeAdoptObjects | GTree::kTreeSortEntries)) {}

GPreferenceManager::GPreferenceManager(const GPreferenceManager& other)
    : CmObject(other), tree(other.tree), presetsEnabled(other.presetsEnabled), storeMarkedOnly(other.storeMarkedOnly),
      commandsEnabled(other.commandsEnabled) {
    if (tree) tree->addRef();
}

GPreferenceManager::~GPreferenceManager() {
    if (commandsEnabled) GCommandManager::global().removeHandler(this);
    releaseObject(tree);
}

GTreeEntry* GPreferenceManager::findFolder(const char* const* path, bool create) {
    GTreeEntry* current = tree ? tree->root : nullptr;
    if (!current || !path) return current;
    for (const char* const* text = path; *text; ++text) {
        GTreeEntry* found = nullptr;
        for (GTreeEntry* sub = current->firstSubEntry(); sub; sub = sub->nextSibling())
            if (std::strcmp(entryText(sub), *text) == 0) {
                found = sub;
                break;
            }
        if (!found) {
            if (!create) return nullptr;
            found = tree->insertFolder(current, *text, -1);
            if (!found) return nullptr;
        }
        current = found;
    }
    return current;
}

CmObject* GPreferenceManager::findPreference(const char* const* path) {
    GTreeEntry* entry = findFolder(path, false);
    return entry ? entry->dataObject : nullptr;
}

bool GPreferenceManager::collectPreferences(const char* const* path, CmContainer* out) {
    GTreeEntry* entry = findFolder(path, false);
    if (!out) return false;
    for (GTreeEntry* sub = entry ? entry->firstSubEntry() : nullptr; sub; sub = sub->nextSibling())
        if (sub->dataObject) out->add(sub->dataObject);
    return !out->isEmpty();
}

bool GPreferenceManager::addPreference(const char* const* path, GPreference* item, const char* sortKey) {
    if (!item) return false;
    GTreeEntry* folder = findFolder(path, true);
    if (!folder) {
        item->release();
        return false;
    }
    auto* value = dynamic_cast<GPreferenceValue*>(item);
    if (commandsEnabled && value &&
        (value->getKind() == GPreferenceValue::kPrefSwitch || value->getKind() == GPreferenceValue::kPrefList)) {
        const char* folderText = entryText(folder);
        const char* folderKey = UTranslator::get().findKey(folderText);
        if (!folderKey || !*folderKey) folderKey = folderText;
        const char* nameText = item->getName().str();
        const char* nameKey = UTranslator::get().findKey(nameText);
        if (!nameKey) nameKey = nameText;
        FString name(folderKey);
        name.append(" - ").append(nameKey);
        value->setCommandName(name.str());
        FString title(folderText);
        title.append(" - ").append(nameText);
        GCommandManager::global().findOrCreateCommand(kCommandCategory, name.str(), title.str());
    }
    GTreeEntry* entry = tree->insertObject(folder, item, item->getName().str(), -1);
    if (!entry) {
        item->release();
        return false;
    }
    if (item->isPageItem()) entry->flags &= uint16(~GTreeEntry::kEntryFolder);
    if (sortKey) item->setSortKey(sortKey);
    return true;
}

void GPreferenceManager::setCommandsEnabled(bool state) {
    if (state == commandsEnabled) return;
    commandsEnabled = state;
    if (state)
        GCommandManager::global().addHandler(this);
    else
        GCommandManager::global().removeHandler(this);
}

void GPreferenceManager::readAllDefaults() {
    for (GTreeIterator it(tree, GTreeIterator::kIterObjectsOnly | GTreeIterator::kIterDescend); !it.isDone();)
        if (GPreference* item = itemOf(it.next())) item->readDefaults();
}

void GPreferenceManager::writeAllDefaults() {
    for (GTreeIterator it(tree, GTreeIterator::kIterObjectsOnly | GTreeIterator::kIterDescend); !it.isDone();)
        if (GPreference* item = itemOf(it.next())) item->writeDefaults();
}

void GPreferenceManager::storeItem(FAttributes& attributes, CmObject* object) {
    auto* item = dynamic_cast<GPreference*>(object);
    FString key;
    if (item && item->getPresetKey(key)) attributes.storeObject(key.str(), item);
}

bool GPreferenceManager::storeAttributes(FAttributes& attributes) {
    if (!tree) return true;
    if (!storeMarkedOnly) {
        for (GTreeIterator it(tree, GTreeIterator::kIterObjectsOnly | GTreeIterator::kIterDescend); !it.isDone();)
            storeItem(attributes, it.next()->dataObject);
        return true;
    }
    for (GTreeIterator it(tree, GTreeIterator::kIterDescend); !it.isDone();) {
        GTreeEntry* entry = it.next();
        const uint16 wanted = GTreeEntry::kEntryFolder | GTreeEntry::kEntryMarked;
        if ((entry->flags & wanted) != wanted) continue;
        if (entry->dataObject) {
            storeItem(attributes, entry->dataObject);
            continue;
        }
        for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling())
            storeItem(attributes, sub->dataObject);
    }
    return true;
}

bool GPreferenceManager::loadAttributes(FAttributes& attributes) {
    for (GTreeIterator it(tree, GTreeIterator::kIterObjectsOnly | GTreeIterator::kIterDescend); !it.isDone();) {
        GPreference* item = itemOf(it.next());
        FString key;
        if (item && item->getPresetKey(key) && attributes.restoreObject(key.str(), item)) item->applyPending = true;
    }
    return true;
}

void GPreferenceManager::showPopupMessage(const char* text, int32 milliseconds) {
    UPopupWindow::showText(text, milliseconds);
}

int32 GPreferenceManager::notify(FMessage* message) {
    if (!message) return 0;
    const bool interpret = message->getName() == "Interpret";
    if (!interpret && !(message->getName() == "CanInterpret")) return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    if (!action || !(action->getCategory() == kCommandCategory)) return 0;
    if (!interpret) return 1;
    const char* title = action->getTitle().str();
    for (GTreeIterator it(tree, GTreeIterator::kIterObjectsOnly | GTreeIterator::kIterDescend); !it.isDone();) {
        auto* value = dynamic_cast<GPreferenceValue*>(it.next()->dataObject);
        if (!value || value->getCommandName().compare(action->getName()) != 0) continue;
        const int32 step = value->stepValue();
        if (step >= 0) {
            FTypes::String text;
            if (value->getKind() == GPreferenceValue::kPrefSwitch) {
                formatTranslated(step != 0 ? "Activated: %s" : "Deactivated: %s", title, text, kMessageSize);
            } else {
                FTypes::String shown;
                value->getValue()->toString(shown);
                text.assign(title);
                text.append(": ").append(shown);
                if (text.length() > kMessageSize - 1) text.resize(kMessageSize - 1);
            }
            showPopupMessage(text.str(), kPopupMilliseconds);
        }
        return 1;
    }
    FTypes::String text;
    formatTranslated("Changed: %s", title, text, kMessageSize);
    showPopupMessage(text.str(), kPopupMilliseconds);
    return 0;
}

bool GPreferenceManager::getPagePath(GTree* tree, GTreeEntry* entry, FString& out) {
    out.assign("");
    if (!tree || !entry) return false;
    std::vector<GTreeEntry*> chain;
    for (GTreeEntry* e = entry; e && e != tree->root; e = e->getParentEntry())
        chain.push_back(e);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) out.append('-');
        out.append(entryText(*it));
    }
    return true;
}

void GPreferenceManager::collectFocusOrder(GTree* tree, CmContainer& out) {
    if (!tree) return;
    for (GTreeIterator it(tree, GTreeIterator::kIterDescend); !it.isDone();) {
        GTreeEntry* entry = it.next();
        if (entry != tree->root && entry->isFolder()) out.add(entry);
    }
}

void GPreferenceManager::showEditor(const char* pagePath) {
    int32 focusIndex = -1;
    if (pagePath && *pagePath) {
        CmArray order;
        collectFocusOrder(tree, order);
        for (int32 i = 0; i < order.getCount(); ++i) {
            FString path;
            if (getPagePath(tree, static_cast<GTreeEntry*>(order.at(i)), path) && path.compare(pagePath) == 0) {
                focusIndex = i;
                break;
            }
        }
    }
    auto* editor = new GPreferenceEditor(tree, focusIndex);
    editor->addRef();
    editor->runModal();
    editor->release();
}

bool GTreePrefInformer::drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32) {
    if (column != 1) return false;
    if (entry && port && cell && (entry->flags & GTreeEntry::kEntryMarked)) {
        UScheme* scheme = nullptr;
        GViewer* first = viewers.getCount() > 0 ? static_cast<GViewer*>(viewers.at(0)) : nullptr;
        if (first && first->getWindow()) scheme = first->getWindow()->getScheme();
        if (!scheme) scheme = UScheme::getCurrentScheme();
        if (!scheme) scheme = UScheme::getSystemScheme();
        const int32 top = cell->top + (cell->getHeight() - 8) / 2;
        scheme->drawCross(*port, URect(cell->left, top, cell->left + 30, top + 8), UColor(10));
    }
    return true;
}

bool GTreePrefInformer::cellClicked(GTreeEntry* entry, URect*, int32 column, GViewer* viewer, int32) {
    if (column != 1 || !entry || !tree) return false;
    entry->flags ^= GTreeEntry::kEntryMarked;
    const bool marked = (entry->flags & GTreeEntry::kEntryMarked) != 0;
    UController* controller = UController::getController();
    const bool wide = controller && controller->getModifiers() != 0;
    GTreeEntry* top = wide ? tree->root : entry;
    if (top) {
        for (GTreeIterator it(tree, top, GTreeIterator::kIterDescend); !it.isDone();) {
            GTreeEntry* each = it.next();
            if (each == entry || each == tree->root || !(each->flags & GTreeEntry::kEntryFolder)) continue;
            if (marked)
                each->flags |= GTreeEntry::kEntryMarked;
            else
                each->flags &= uint16(~GTreeEntry::kEntryMarked);
        }
    }
    if (viewer) viewer->redrawVisible();
    return true;
}
