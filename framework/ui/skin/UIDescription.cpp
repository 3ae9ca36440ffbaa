#include "framework/ui/skin/UIDescription.h"

#include "framework/files/FFileSystem.h"
#include "framework/files/FStream.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FTemplateNode.h"

#include <memory>
#include <new>

FTagNode* FSkinNode::section(FTagNode*& cached, int32 type) {
    if (cached) return cached;
    for (int32 i = 0; i < countChildren(); ++i)
        if (getChild(i)->getType() == type) return cached = getChild(i);
    FTagNode* made = createNode(type);
    addChild(made);
    return cached = made;
}

void FSkinNode::replace(FTagNode*& cached, FTagNode* node) {
    if (cached && cached != node) {
        if (removeChild(cached)) delete cached;
    }
    cached = node;
    if (node && node->getParent() != this && !addChild(node)) {
        delete node;
        cached = nullptr;
    }
}

UIDescription::UIDescription() : root(new FSkinNode(this)) {}

UIDescription::~UIDescription() {
    delete root;
    releaseObject(fileSystem);
    for (auto& [name, bitmap] : bitmaps)
        bitmap->release();
    for (auto& [name, collection] : collections)
        collection->release();
}

void UIDescription::setFileSystem(FFileSystem* fs, const FPath* where) {
    if (fs) fs->addRef();
    releaseObject(fileSystem);
    fileSystem = fs;
    location = where ? *where : FPath();
}

FTemplateNode* UIDescription::findTemplate(const char* name) const {
    if (!name) return nullptr;
    FTagNode* node = FTagNode::findEntry(root->getTemplates(), name, FTagNode::kUnknown);
    return node && node->getType() == FTagNode::kTemplate ? static_cast<FTemplateNode*>(node) : nullptr;
}

FTagNode* UIDescription::findBitmapNode(const char* name) const {
    return FTagNode::findEntry(root->getResources(), name, FTagNode::kBitmap);
}

FTagNode* UIDescription::findShapeNode(const char* name) const {
    return FTagNode::findEntry(root->getResources(), name, FTagNode::kShape);
}

FTagNode* UIDescription::findScriptNode(const char* name) const {
    return root->getScripts()->findChild(name, FTagNode::kScript);
}

FTagNode* UIDescription::findInfoNode(const char* name) const {
    FTagNode* header = root->peekHeader();
    return header ? header->findChild(name, FTagNode::kInfo) : nullptr;
}

bool UIDescription::getInfo(const char* name, FTypes::String& out) const {
    FTagNode* header = root->peekHeader();
    if (!header || !name) return false;
    if (auto* info = dynamic_cast<FInfoNode*>(header->findChild(name, FTagNode::kInfo))) {
        out.assign(info->value);
        return true;
    }
    if (auto* bitmap = dynamic_cast<FResNode*>(header->findChild(name, FTagNode::kBitmap))) {
        out.assign(bitmap->path);
        return true;
    }
    return false;
}

bool UIDescription::setInfo(const char* name, const char* value, bool create) {
    FTagNode* header = root->getHeader();
    if (auto* info = dynamic_cast<FInfoNode*>(header->findChild(name, FTagNode::kInfo))) {
        info->value.assign(value);
        return true;
    }
    if (!create) return false;
    auto* info = new FInfoNode;
    info->setName(name);
    info->value.assign(value);
    if (header->addChild(info)) return true;
    delete info;
    return false;
}

bool UIDescription::getColor(const char* name, UColor& out) const {
    auto* entry = dynamic_cast<FColorNode*>(root->getScheme()->findChild(name, FTagNode::kColor));
    if (!entry) return false;
    out = entry->color;
    return true;
}

void UIDescription::setColor(const char* name, const UColor& color) {
    FTagNode* scheme = root->getScheme();
    if (auto* entry = dynamic_cast<FColorNode*>(scheme->findChild(name, FTagNode::kColor))) {
        entry->color = color;
        return;
    }
    auto* entry = new FColorNode(name, color);
    if (!scheme->addChild(entry)) delete entry;
}

bool UIDescription::getDefine(const char* name, int32& out) const {
    auto* entry = dynamic_cast<FDefinitionNode*>(root->getDefinitions()->findChild(name, FTagNode::kDefine));
    if (!entry) return false;
    out = entry->value;
    return true;
}

UCursor* UIDescription::getCursor(const char* name) const {
    if (auto* node = dynamic_cast<FCursorNode*>(FTagNode::findEntry(root->getResources(), name, FTagNode::kCursor)))
        if (node->getImage()) return node->getImage();
    return UCursor::getCursorByName(name);
}

bool UIDescription::hasScheme() const {
    return root->peekScheme() && root->peekScheme()->countChildren() > 0;
}

void UIDescription::exportScheme(UScheme* scheme) {
    if (!scheme) scheme = UScheme::getCurrentScheme();
    auto* section = dynamic_cast<FSchemeNode*>(root->getScheme());
    if (!scheme || !section) return;
    scheme->writeColors(section, true);
    scheme->writeMetrics(section, true);
    scheme->writeFonts(section, true);
}

void UIDescription::resolveTemplates() {
    // A skin without templates gets no templates section from this.
    for (int32 i = 0; i < root->countChildren(); ++i) {
        FTagNode* templates = root->getChild(i);
        if (templates->getType() != FTagNode::kTemplates) continue;
        for (int32 j = 0; j < templates->countChildren(); ++j)
            if (templates->getChild(j)->getType() == FTagNode::kTemplate) templates->getChild(j)->resolve();
        return;
    }
}

namespace {

void moveChildren(FTagNode* from, FTagNode* to, bool sorted) {
    while (from->countChildren() > 0) {
        FTagNode* child = from->getChild(0);
        from->removeChild(child);
        if (!(sorted ? to->addChildSorted(child) : to->addChild(child))) delete child;
    }
}

} // namespace

void UIDescription::merge(UIDescription* other) {
    if (!other || other == this) return;
    FSkinNode* from = other->root;
    moveChildren(from->getHeader(), root->getHeader(), false);
    moveChildren(from->getTemplates(), root->getTemplates(), true);
    moveChildren(from->getResources(), root->getResources(), true);
    moveChildren(from->getScheme(), root->getScheme(), false);
    moveChildren(from->getDefinitions(), root->getDefinitions(), false);
    for (auto& [name, bitmap] : other->bitmaps)
        addBitmap(name.c_str(), bitmap);
    other->bitmaps.clear();
    for (auto& [name, collection] : other->collections)
        addBitmapCollection(name.c_str(), collection);
    other->collections.clear();
    other->release();
}

int32 UIDescription::loadTranslations(int32 fromEntry) {
    FTagNode* header = root->peekHeader();
    if (!header || !fileSystem) return 0;
    int32 loaded = 0;
    for (int32 i = fromEntry < 0 ? 0 : fromEntry; i < header->countChildren(); ++i) {
        const FTagNode* entry = header->getChild(i);
        if (entry->getType() != FTagNode::kTranslations || entry->getName().isEmpty()) continue;
        FPath path(entry->getName().str(), FPath::kFile);
        const int64 size = fileSystem->getSize(&path);
        if (size <= 0 || size > UTranslator::kMaxFileSize) continue;
        FStream* stream = fileSystem->openRead(&path, FFileSystem::kModeRead, nullptr);
        if (!stream) continue;
        std::unique_ptr<char[]> bytes(new (std::nothrow) char[size_t(size)]);
        int32 got = 0;
        const bool read = bytes && stream->read(bytes.get(), int32(size), &got) == 0 && got == int32(size);
        fileSystem->closeStream(stream);
        if (read && UTranslator::get().parseTranslations(bytes.get(), got, false)) ++loaded;
    }
    return loaded;
}

bool UIDescription::isEmpty() const {
    for (int32 i = 0; i < root->countChildren(); ++i)
        if (root->getChild(i)->countChildren() > 0) return false;
    return bitmaps.empty() && collections.empty();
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
    if (slot == bitmap) return;
    if (slot) slot->release();
    slot = bitmap;
}

void UIDescription::addBitmapCollection(const char* name, UBitmapCollection* collection) {
    if (!name || !collection) {
        releaseObject(collection);
        return;
    }
    UBitmapCollection*& slot = collections[name];
    if (slot == collection) return;
    if (slot) slot->release();
    slot = collection;
}
