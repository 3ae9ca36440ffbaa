#include "framework/files/FSkinManager.h"

#include "framework/files/FNFileIterator.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/FSkinPack.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIParser.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"

#include <memory>
#include <string>

CM_IMPLEMENT_CLASS(FSkinManager, CmObject, 0)

FSkinManager* FSkinManager::global = nullptr;

namespace {

UTranslatableString skinsTitle{"Skins", false};

const FFileType& xmlFileType() {
    static const FFileType type("XML File", nullptr, "xml", "xml", "text/xml");
    return type;
}

bool nativeExists(FPath* path) {
    return path && FNFileSystem::getNative().exists(path);
}

} // namespace

void FSkinManager::showInvalid(const FPath* path) {
    // Appended piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on the chained concatenation.
    std::string text = "'";
    text += path ? path->getName().str() : "";
    text += "' is no valid skin file for this application!";
    UAlert::inform(text.c_str());
}

FSkinManager::FSkinManager() {
    packs.setOwnership(CmContainer::kOwning);
    if (!global) global = this;
}

FSkinManager::~FSkinManager() {
    if (global == this) global = nullptr;
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    packs.removeAll();
}

CmObject* FSkinManager::clone() const {
    auto* copy = new FSkinManager;
    for (int32 i = 0; i < packs.getCount(); ++i) {
        auto* pack = static_cast<FSkinPack*>(packs.at(i)->clone());
        if (!copy->packs.add(pack)) {
            pack->release();
            continue;
        }
        if (packs.at(i) == current) copy->current = pack;
    }
    copy->defaultSkinPath = defaultSkinPath;
    return copy;
}

void FSkinManager::deleteInstance() {
    if (global) global->release();
}

FSkinPack* FSkinManager::at(int32 index) const {
    return index >= 0 && index < packs.getCount() ? static_cast<FSkinPack*>(packs.at(index)) : nullptr;
}

int32 FSkinManager::indexOf(const FSkinPack* pack) const {
    for (int32 i = 0; i < packs.getCount(); ++i)
        if (packs.at(i)->isEqual(pack)) return i;
    return -1;
}

bool FSkinManager::isSkinCandidate(FPath* path) const {
    if (!path) return false;
    if (!path->isFolder()) {
        const FFileType& type = path->getFileType();
        return type.matches(xmlFileType()) || type.matches(FResourceArchive::getResourceFileType());
    }
    std::unique_ptr<FPath, void (*)(FPath*)> inside(static_cast<FPath*>(path->clone()), [](FPath* p) { p->release(); });
    inside->descend("skin.xml", FPath::kFile);
    return nativeExists(inside.get());
}

bool FSkinManager::validatePack(FSkinPack* pack, bool showErrors) {
    FPath* path = pack ? pack->getPath() : nullptr;
    if (!path || !path->isKindOf("FNPath")) return false;
    FPath skinFile;
    FFileSystem* fs = UIWizard::openSkinFileSystem(*path, skinFile);
    if (!fs) return false;
    FStream* stream = fs->openRead(&skinFile, FFileSystem::kModeRead, nullptr);
    if (!stream) {
        fs->release();
        return false;
    }
    UIParser parser(stream);
    // Checking a skin leaves the running skin's scheme alone.
    parser.setApplyScheme(false);
    const bool parsed = parser.parse(nullptr);
    fs->closeStream(stream);
    if (!parsed) {
        if (showErrors) {
            FTypes::String position;
            parser.getErrorPosition(position);
            std::string text = "Skin validation failed: ";
            text += parser.getErrorText();
            text += "\n";
            text += position.str();
            UAlert::inform(text.c_str());
        }
        fs->release();
        return false;
    }
    UIDescription* description = parser.takeDescription(false);
    description->setFileSystem(fs, &skinFile);
    bool valid = true;
    FTypes::String application;
    if (description->getInfo("Application", application))
        if (UApplication* app = UApplication::getApplication()) valid = application.find(app->getName(), -1, 2) >= 0;
    pack->loadInfo(description);
    description->release();
    if (showErrors && !valid) showInvalid(path);
    fs->release();
    return valid;
}

bool FSkinManager::validate(FPath* path, bool showErrors) {
    FSkinPack pack(path);
    return validatePack(&pack, showErrors);
}

bool FSkinManager::contains(FPath* path) const {
    if (!path) return false;
    const FSkinPack pack(path);
    return indexOf(&pack) >= 0;
}

bool FSkinManager::addSkin(FPath* path) {
    if (!path) return false;
    auto* pack = new FSkinPack(path);
    if (indexOf(pack) >= 0) {
        pack->release();
        return true;
    }
    if (validatePack(pack, false) && packs.add(pack)) return true;
    pack->release();
    return false;
}

int32 FSkinManager::scanSkins(const char* defaultName) {
    defaultSkinPath = FNPath();
    defaultSkinPath.setName(defaultName);
    // The contents folder's "Skins", then "skins" in the bundle folder, beside the bundle and in
    // the folders above it.
    FNPath folder("Skins", FNPath::kContentsFolder, FPath::kFolder, nullptr, false);
    bool found = nativeExists(&folder);
    // Levels up from the folder tried before (its own name included).
    constexpr int32 kSteps[] = {2, 2, 2, 3};
    for (int32 i = 0; !found && i < int32(std::size(kSteps)); ++i) {
        for (int32 up = 0; up < kSteps[i]; ++up)
            if (!folder.ascend()) return packs.getCount();
        if (i < 3 && folder.isRoot()) return packs.getCount();
        folder.descend("skins", FPath::kFolder);
        found = nativeExists(&folder);
    }
    if (!found) return packs.getCount();
    const int32 before = packs.getCount();
    // An entry whose status cannot be read (a broken or looping link) answers null and the
    // listing goes on.
    FNFileIterator items(&folder, true);
    while (!items.isAtEnd()) {
        FPath* item = items.next();
        if (!item || !isSkinCandidate(item)) continue;
        FTypes::String base;
        item->getBaseName(base, false);
        auto* packPath = static_cast<FPath*>(item->clone());
        if (packPath->isFolder()) packPath->descend("skin.xml", FPath::kFile);
        if (base.compare(defaultName) == 0 && packPath->isKindOf("FNPath"))
            defaultSkinPath = *static_cast<FNPath*>(packPath);
        addSkin(packPath);
        packPath->release();
    }
    if (packs.getCount() == before) {
        FNPath resources("Resources", FNPath::kContentsFolder, FPath::kFolder, nullptr, false);
        if (nativeExists(&resources)) {
            FNPath own("skin.mrf", &resources, FPath::kFile);
            if (!nativeExists(&own)) own = FNPath("skin.xml", &resources, FPath::kFile);
            if (nativeExists(&own)) addSkin(&own);
        }
    }
    return packs.getCount();
}

void FSkinManager::setCurrent(FPath* path, UIDescription* description) {
    if (!path) return;
    auto* pack = new FSkinPack(path);
    const int32 index = indexOf(pack);
    if (index >= 0) {
        current = at(index);
        pack->release();
        return;
    }
    pack->loadInfo(description);
    if (!packs.add(pack)) {
        pack->release();
        return;
    }
    current = pack;
}

const FPath* FSkinManager::getDefaultSkinPath() const {
    return defaultSkinPath.getFolder().isEmpty() ? nullptr : &defaultSkinPath;
}

void FSkinManager::setDefaultSkinPath(const FPath* path) {
    defaultSkinPath = FNPath();
    if (!path) return;
    FTypes::String full;
    path->getFullPath(full);
    defaultSkinPath.setFullPath(full.str(), path->getKind());
}

UStringListValue* FSkinManager::buildSkinList() const {
    auto* list = new UStringListValue;
    for (int32 i = 0; i < packs.getCount(); ++i) {
        FTypes::String title;
        at(i)->getTitle(title);
        list->addString(title.str());
    }
    if (current) list->setValue(indexOf(current));
    return list;
}

UMenu* FSkinManager::buildSkinMenu(CmObject* target) {
    auto* menu = new UMenu(skinsTitle.getText());
    if (!global) return menu;
    UStringListValue* list = global->buildSkinList();
    const int32 selected = global->current ? list->getValue() : -1;
    for (int32 i = 0; i < list->getCount(); ++i)
        if (UCommandMenuItem* item = menu->addCommand(list->getStringAt(i), i, target)) item->setChecked(i == selected);
    list->release();
    return menu;
}

int32 FSkinManager::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName(kSelectMessage)) {
        FSkinPack* pack = global ? global->at(int32(message->getInt("Tag"))) : nullptr;
        if (pack) {
            auto* load = new FMessage(kLoadMessage);
            if (FPath* path = pack->getPath(); path && path->isKindOf("FNPath"))
                load->setObject("path", path->clone(), 1);
            if (FMessenger::instance)
                FMessenger::instance->post(this, load, false);
            else
                load->release();
        }
        return 1;
    }
    if (message->hasName(kLoadMessage)) {
        auto* path = dynamic_cast<FPath*>(message->getObject("path"));
        if (UApplication* app = UApplication::getApplication(); path && app) app->loadSkin(path, true);
        return 0;
    }
    return 0;
}
