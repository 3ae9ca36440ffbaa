/*
 * Turns a parsed skin tree into the objects that views use. Lookups find a node by name in one of
 * the tree's sections; bitmaps, cursors, fonts, shapes and scripts are made on the first request,
 * stored in their node and handed out without a reference for the caller. Files are read through
 * the file system given to setFileSystem, so it has to be set before anything is loaded. Derived
 * bitmaps go through getNodeBitmap, whose mark on the node stops cycles. The tree can also take in
 * another skin's nodes and be written back as XML.
 */
#include "framework/ui/skin/UIDescription.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/attributes/FXmlParser.h"
#include "framework/attributes/FXmlWriter.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UCustomViewLayouts.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UColorThemeBitmap.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDynamicBitmap.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FCustomViewNodes.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/FStructuralNodes.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/UIScript.h"
#include "framework/ui/skin/UIScriptContext.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UProgressHook.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/windows/UBitmapFont.h"
#include "framework/ui/windows/UBitmapSection.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Finds a section among the root's children once and remembers it; when there is none, an empty
// one is made and added. A plain lookup can therefore grow the tree, so code that must leave it
// alone uses the peek methods and tests for null.
FTagNode* FSkinNode::section(FTagNode*& cached, int32 type) {
    if (cached) return cached;
    for (int32 i = 0; i < countChildren(); ++i)
        if (getChild(i)->getType() == type) return cached = getChild(i);
    FTagNode* made = createNode(type);
    addChild(made);
    return cached = made;
}

// The old section is deleted only when removeChild really took it out of the tree; otherwise it
// would be freed while still linked. Passing the cached node again leaves it in place, and null
// just drops the section. A node that cannot be added is deleted here, so the caller has given it
// up either way.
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
}

void UIDescription::setFileSystem(FFileSystem* fs, const FPath* where) {
    // Counted before the old one is released, so setting the same file system again does not free
    // it in between.
    if (fs) fs->addRef();
    releaseObject(fileSystem);
    fileSystem = fs;
    location = where ? *where : FPath();
}

FTemplateNode* UIDescription::findTemplate(const char* name) const {
    if (!name) return nullptr;
    // The search accepts an entry of any type and the type is checked afterwards, so another kind
    // of entry found under the name gives null.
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

UIScript* UIDescription::getScript(const char* name) const {
    // While scripting is off nothing is looked up, so no scripts section is made.
    UIScriptContext* context = UIScriptContext::getGlobal();
    if (!context || !name) return nullptr;
    auto* node = dynamic_cast<FScriptNode*>(findScriptNode(name));
    if (!node) return nullptr;
    if (node->getCompiled()) return node->getCompiled();
    // Error reports name the script by the skin's file and the script's name.
    std::string sourceName = location.getName().str() ? location.getName().str() : "";
    sourceName += "@";
    sourceName += name;
    FScriptCompileOptions options;
    options.sourceName = sourceName.c_str();
    const int32 handle = context->compile(node->getText() ? node->getText() : "", -1, &options);
    // A failed compile stores nothing, so the next request compiles the text again.
    if (handle == 0) return nullptr;
    node->setCompiled(new UIScript(handle));
    return node->getCompiled();
}

void UIDescription::runOnLoad() {
    if (!UIScriptContext::getGlobal()) return;
    if (UIScript* script = getScript("onLoad")) {
        // The script may replace this description's skin; the node keeps the script meanwhile.
        script->addRef();
        script->run(nullptr);
        script->release();
    }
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
    // An existing entry is overwritten whatever create says; create only decides whether a missing
    // one is added.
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
    // The skin's own cursor is tried first; when its file yields nothing, the standard cursor of
    // the same name is used.
    if (auto* node = dynamic_cast<FCursorNode*>(FTagNode::findEntry(root->getResources(), name, FTagNode::kCursor)))
        if (UCursor* cursor = const_cast<UIDescription*>(this)->loadCursor(node)) return cursor;
    // The cursor class's cache keeps the standard cursor.
    UCursor* standard = UCursor::getCursorByName(name);
    if (standard) standard->release();
    return standard;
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
    std::vector<FTagNode*> moved;
    // The children leave their old parent before the first one is added to the new one, so no node
    // has two parents. A child the target refuses is deleted, as nobody else owns it by then.
    from->takeChildren(moved);
    for (FTagNode* child : moved)
        if (!(sorted ? to->addChildSorted(child) : to->addChild(child))) delete child;
}

} // namespace

// Moves the other skin's nodes into this one and uses up the caller's reference to it; null or
// this same description is left untouched. Templates and resources are inserted in sorted order,
// the header, scheme and definitions without sorting. A node pointer taken from the other
// description stays valid only if the node was accepted here.
void UIDescription::merge(UIDescription* other) {
    if (!other || other == this) return;
    FSkinNode* from = other->root;
    moveChildren(from->getHeader(), root->getHeader(), false);
    moveChildren(from->getTemplates(), root->getTemplates(), true);
    moveChildren(from->getResources(), root->getResources(), true);
    moveChildren(from->getScheme(), root->getScheme(), false);
    moveChildren(from->getDefinitions(), root->getDefinitions(), false);
    other->release();
}

int32 UIDescription::collectIncludes(CmLinkedList& out) const {
    out.setOwnership(CmContainer::kOwning);
    const FTagNode* header = root->peekHeader();
    if (!header) return 0;
    UIWizard* wizard = UIWizard::peekInstance();
    for (int32 i = 0; i < header->countChildren(); ++i) {
        const auto* include = dynamic_cast<const FIncludeNode*>(header->getChild(i));
        if (!include || include->getType() != FTagNode::kInclude || include->getName().isEmpty()) continue;
        // A condition is evaluated only when a wizard exists; without one the include counts as
        // wanted.
        if (!include->condition.isEmpty() && wizard && !wizard->evaluateCondition(include->condition, nullptr))
            continue;
        auto* path = new FPath(include->getName().str(), FPath::kFile);
        if (!out.add(path)) path->release();
    }
    return out.getCount();
}

int32 UIDescription::collectTranslations(CmLinkedList& out) const {
    out.setOwnership(CmContainer::kOwning);
    const FTagNode* header = root->peekHeader();
    if (!header) return 0;
    for (int32 i = 0; i < header->countChildren(); ++i) {
        const FTagNode* entry = header->getChild(i);
        if (entry->getType() != FTagNode::kTranslations || entry->getName().isEmpty()) continue;
        auto* path = new FPath(entry->getName().str(), FPath::kFile);
        if (!out.add(path)) path->release();
    }
    return out.getCount();
}

// Parses the translation files named in the header, beginning at the given header entry, so that a
// caller can skip entries handled earlier. The index counts header children of whatever type: with
// two info entries before the first translations entry, that entry is number 2. A file that is
// missing, empty, too large or cut short is passed over, and the result counts the files that
// parsed.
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
        // A short read counts as a failure, so the parser does not see the uninitialised rest of
        // the buffer.
        const bool read = bytes && stream->read(bytes.get(), int32(size), &got) == 0 && got == int32(size);
        fileSystem->closeStream(stream);
        if (read && UTranslator::get().parseTranslations(bytes.get(), got, false)) ++loaded;
    }
    return loaded;
}

bool UIDescription::isEmpty() const {
    // Sections without children do not count, since a lookup may have made them.
    for (int32 i = 0; i < root->countChildren(); ++i)
        if (root->getChild(i)->countChildren() > 0) return false;
    return true;
}

// --- bitmaps ---

namespace {

// Marks a bitmap node while its bitmap is made: a resource that names itself, or a cycle of
// names, finds the mark and makes nothing.
class MakingScope {
public:
    explicit MakingScope(FBitmapNode* made) : node(made) { node->setMaking(true); }
    // Runs on early returns as well, so a failed attempt does not block the node for later
    // requests.
    ~MakingScope() { node->setMaking(false); }
    MakingScope(const MakingScope&) = delete;
    MakingScope& operator=(const MakingScope&) = delete;

private:
    FBitmapNode* node;
};

// Closes a stream through its file system.
struct OpenFile {
    OpenFile(FFileSystem* fs, const FString& name) : fileSystem(fs), path(name.str(), FPath::kFile) {
        if (fileSystem) stream = fileSystem->openRead(&path, FFileSystem::kModeRead, nullptr);
    }
    ~OpenFile() {
        if (stream) fileSystem->closeStream(stream);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    FFileSystem* fileSystem;
    FPath path;
    FStream* stream = nullptr;
};

} // namespace

bool UIDescription::hasFile(const FString& name) const {
    if (!fileSystem || name.isEmpty()) return false;
    FPath path(name.str(), FPath::kFile);
    return fileSystem->exists(&path);
}

UBitmap* UIDescription::getBitmap(const char* name, bool applyMask) {
    if (!name || !*name) return nullptr;
    return getNodeBitmap(FTagNode::findEntry(root->getResources(), name, FTagNode::kBitmap), applyMask);
}

// Returns the node's bitmap, making it by the node's type when there is none. The mark ends
// cycles: if A takes its pixels from B and B from A, the call for A marks A, the call for B marks
// B, and the second call for A finds the mark and returns null, so neither gets a bitmap. The node
// keeps the reference; a caller that stores the bitmap must add its own.
UBitmap* UIDescription::getNodeBitmap(FTagNode* node, bool applyMask) {
    auto* bitmapNode = node && node->isKindOfType(FTagNode::kBitmap) ? dynamic_cast<FBitmapNode*>(node) : nullptr;
    if (!bitmapNode) return nullptr;
    if (bitmapNode->getBitmap() || bitmapNode->isMaking()) return bitmapNode->getBitmap();
    MakingScope making(bitmapNode);
    switch (node->getType()) {
    case FTagNode::kFilmStrip:
        return makeFilmStrip(static_cast<FFilmStripNode*>(bitmapNode));
    case FTagNode::kDynamicBitmap:
        return makeDynamicBitmap(static_cast<FDynamicBitmapNode*>(bitmapNode));
    case FTagNode::kThemeBitmap:
        return makeThemeBitmap(static_cast<FThemeBitmapNode*>(bitmapNode));
    case FTagNode::kSection:
        return makeBitmapSection(static_cast<FSectionNode*>(bitmapNode), applyMask);
    default:
        return loadBitmapFile(bitmapNode, true);
    }
}

UBitmap* UIDescription::loadBitmapFile(FBitmapNode* node, bool applyMask) {
    if (!node) return nullptr;
    if (node->getBitmap()) return node->getBitmap();
    // A missing file leaves the node empty, so it is looked for again at the next request.
    if (!hasFile(node->path)) return nullptr;
    OpenFile file(fileSystem, node->path);
    if (!file.stream) return nullptr;
    auto* bitmap = new UDIBitmap(file.stream, 32);
    // An image no codec reads is a blank pixel, so that its users still get a bitmap.
    if (bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0) {
        bitmap->release();
        bitmap = new UDIBitmap(UPoint(1, 1), 32);
    }
    bitmap->setConstantAlpha(node->getAlpha());
    if (applyMask && node->getMask()) bitmap->setTransparentColor(*node->getMask());
    node->setBitmap(bitmap);
    return bitmap;
}

// The path of a derived bitmap names either a file or another bitmap entry, and the file is tried
// first. From a file, the loaded bitmap is stored in the node itself for the moment, and the
// caller's setBitmap replaces it with the derived one. From an entry, the bitmap belongs to the
// other node and stays there. fromFile tells the caller which case holds.
UBitmap* UIDescription::derivedSource(FBitmapNode* node, bool applyMask, bool& fromFile) {
    fromFile = hasFile(node->path);
    if (fromFile) return loadBitmapFile(node, applyMask);
    return getBitmap(node->path.str(), applyMask);
}

UBitmap* UIDescription::makeFilmStrip(FFilmStripNode* node) {
    if (!node) return nullptr;
    if (node->getBitmap()) return node->getBitmap();
    bool fromFile = false;
    UBitmap* source = derivedSource(node, true, fromFile);
    if (!source) return nullptr;
    // The strip keeps a reference of its own; the node's to a file's bitmap goes with setBitmap.
    node->setBitmap(new UFilmStrip(source, node->frameCount, node->frameAlign, node->interval, node->defaultFrame));
    return node->getBitmap();
}

UBitmap* UIDescription::makeDynamicBitmap(FDynamicBitmapNode* node) {
    if (!node) return nullptr;
    if (node->getBitmap()) return node->getBitmap();
    bool fromFile = false;
    UBitmap* source = derivedSource(node, true, fromFile);
    if (!source) return nullptr;
    node->setBitmap(new UDynamicBitmap(source, uint32(node->style), node->center));
    return node->getBitmap();
}

UBitmap* UIDescription::makeThemeBitmap(FThemeBitmapNode* node) {
    if (!node) return nullptr;
    if (node->getBitmap()) return node->getBitmap();
    bool fromFile = false;
    UBitmap* source = derivedSource(node, true, fromFile);
    // The source must be a UDIBitmap; the class test guards the cast.
    auto* pixels = source && source->isKindOf("UDIBitmap") ? static_cast<UDIBitmap*>(source) : nullptr;
    if (!pixels) {
        // A file's bitmap is no theme bitmap of its own.
        if (fromFile) node->setBitmap(nullptr);
        return nullptr;
    }
    node->setBitmap(new UColorThemeBitmap(pixels, node->group.str()));
    return node->getBitmap();
}

// Cuts the node's rectangle out of its source. A null section is stored as well, which empties the
// node of the file's bitmap and lets the next request try again. Once setBitmap has run, a source
// that came from the file may be gone and must not be used.
UBitmap* UIDescription::makeBitmapSection(FSectionNode* node, bool applyMask) {
    if (!node) return nullptr;
    if (node->getBitmap()) return node->getBitmap();
    const bool reference = node->isReference();
    bool fromFile = false;
    UBitmap* source = derivedSource(node, applyMask, fromFile);
    if (!source) return nullptr;
    UBitmap* section = nullptr;
    // A UBitmapSection is made only over another entry's bitmap. A file's bitmap is let go by the
    // setBitmap below and goes through getSection even when the node is a reference.
    if (!fromFile && reference)
        section = new UBitmapSection(source, node->rect);
    else
        section = source->getSection(node->rect);
    // Releases the file's bitmap, which served as the source.
    node->setBitmap(section);
    if (section && !reference) {
        if (node->getMask()) section->setTransparentColor(*node->getMask());
        // An alpha of -1 leaves the section's alpha as it is, and the class test guards the cast,
        // since getSection returns a general UBitmap.
        if (node->getAlpha() != -1 && section->isKindOf("UDIBitmap"))
            static_cast<UDIBitmap*>(section)->setConstantAlpha(node->getAlpha());
    }
    return section;
}

UBitmap* UIDescription::getPreviewBitmap() {
    FTagNode* header = root->peekHeader();
    if (!header) return nullptr;
    return getNodeBitmap(header->findChild("Preview-Bitmap", FTagNode::kBitmap), true);
}

namespace {

// Makes the collection from the children's bitmaps, skipping children that give none. With three
// children of which the second has no file, the first starts the collection and the third is added
// to it. When no child gives a bitmap the node keeps null, and the next request tries again.
UBitmapCollection* makeCollection(UIDescription& description, FCollectionNode* node) {
    if (!node) return nullptr;
    if (node->getCollection()) return node->getCollection();
    UBitmapCollection* collection = nullptr;
    for (int32 i = 0; i < node->countChildren(); ++i) {
        UBitmap* bitmap = description.getNodeBitmap(node->getChild(i), true);
        if (!bitmap) continue;
        // The collection releases one reference of each bitmap it holds.
        bitmap->addRef();
        if (!collection)
            collection = new UBitmapCollection(bitmap);
        else if (!collection->add(bitmap))
            bitmap->release();
    }
    node->setCollection(collection);
    return collection;
}

} // namespace

UBitmapCollection* UIDescription::getBitmapCollection(const char* name) {
    if (!name || !*name) return nullptr;
    return makeCollection(
        *this, dynamic_cast<FCollectionNode*>(FTagNode::findEntry(root->getResources(), name, FTagNode::kCollection)));
}

void UIDescription::preloadResources() {
    FTagNode* resources = root->getResources();
    // Temporary bitmaps are dropped only after the loop: a later entry may name one as its source,
    // and it would be loaded from its file again if it had gone already.
    std::vector<FBitmapNode*> temporary;
    for (int32 i = 0; i < resources->countChildren(); ++i) {
        FTagNode* child = resources->getChild(i);
        if (child->isKindOfType(FTagNode::kBitmap)) {
            getNodeBitmap(child, true);
            if (child->isTemporary()) temporary.push_back(static_cast<FBitmapNode*>(child));
        } else if (child->getType() == FTagNode::kCursor) {
            loadCursor(static_cast<FCursorNode*>(child));
        } else if (child->getType() == FTagNode::kBitmapFont) {
            getBitmapFont(child->getName().str());
        } else if (child->getType() == FTagNode::kCollection) {
            makeCollection(*this, static_cast<FCollectionNode*>(child));
        }
    }
    for (FBitmapNode* node : temporary)
        node->setBitmap(nullptr);
    getPreviewBitmap();
}

// Finds the owner by comparing pointers among the direct children of the resources; the header's
// preview bitmap or one nested in a collection is not found.
bool UIDescription::detachBitmap(UBitmap* bitmap) {
    if (!bitmap) return false;
    FTagNode* resources = root->getResources();
    for (int32 i = 0; i < resources->countChildren(); ++i) {
        auto* node = dynamic_cast<FBitmapNode*>(resources->getChild(i));
        if (node && node->getBitmap() == bitmap) {
            node->detachBitmap();
            return true;
        }
    }
    return false;
}

// Takes over the caller's reference to the bitmap, so it is released even when the name is
// missing. An existing entry is reused only when it is a plain bitmap; a film strip or section of
// that name is left as it is and a new node is offered to the resources, then deleted if they
// refuse it.
void UIDescription::addBitmap(const char* name, UBitmap* bitmap) {
    if (!name || !bitmap) {
        releaseObject(bitmap);
        return;
    }
    FTagNode* resources = root->getResources();
    if (auto* node = dynamic_cast<FBitmapNode*>(FTagNode::findEntry(resources, name, FTagNode::kBitmap));
        node && node->getType() == FTagNode::kBitmap) {
        node->setBitmap(bitmap);
        return;
    }
    auto* node = new FBitmapNode(name, nullptr);
    node->setBitmap(bitmap);
    if (!resources->addChildSorted(node)) delete node;
}

// Takes over the caller's reference as addBitmap does. An existing collection entry gets the new
// object and keeps its name and children.
void UIDescription::addBitmapCollection(const char* name, UBitmapCollection* collection) {
    if (!name || !collection) {
        releaseObject(collection);
        return;
    }
    FTagNode* resources = root->getResources();
    if (auto* node = dynamic_cast<FCollectionNode*>(FTagNode::findEntry(resources, name, FTagNode::kCollection))) {
        node->setCollection(collection);
        return;
    }
    auto* node = new FCollectionNode;
    node->setName(name);
    node->setCollection(collection);
    if (!resources->addChildSorted(node)) delete node;
}

// --- cursors, animations, fonts, presets, shapes ---

UCursor* UIDescription::loadCursor(FCursorNode* node) {
    if (!node) return nullptr;
    if (node->getImage()) return node->getImage();
    if (!fileSystem) return nullptr;
    OpenFile file(fileSystem, node->path);
    // A stream that yields no cursor stores null, so the file is opened again at the next request.
    if (file.stream) node->setImage(UCursor::createFromStream(file.stream));
    return node->getImage();
}

void UIDescription::loadSchemeCursors() {
    FTagNode* scheme = root->peekScheme();
    if (!fileSystem || !scheme) return;
    for (int32 i = 0; i < scheme->countChildren(); ++i) {
        auto* node = dynamic_cast<FCursorNode*>(scheme->getChild(i));
        if (!node) continue;
        OpenFile file(fileSystem, node->path);
        if (!file.stream) continue;
        node->setImage(UCursor::createFromStream(file.stream));
        // The scheme was applied while the skin was read, before its cursors existed: they take
        // the standard cursors' places now.
        const int32 index = UCursor::findCursorIndex(node->getName().str());
        // The index is negative for names that are no standard cursor; such a cursor stays with
        // its node only.
        if (index >= 0 && node->getImage()) UCursor::registerCursor(index, node->getImage());
    }
}

// An animation entry of the skin is tried first and needs a film strip as its bitmap. When the
// entry is missing or its bitmap is of another kind, the same name is passed on to the built-in
// animations. Nothing is stored here, so the result belongs to the caller.
UAnimation* UIDescription::createAnimation(const char* name, UView* view, UAnimatedBitmap* bitmap) {
    if (!name) return nullptr;
    if (auto* node =
            dynamic_cast<FAnimationNode*>(FTagNode::findEntry(root->getResources(), name, FTagNode::kAnimation))) {
        FString bitmapName;
        node->getBitmapName(bitmapName);
        UBitmap* strip = getBitmap(bitmapName.str(), true);
        if (strip && strip->isKindOf("UFilmStrip")) {
            auto* animation = new UFilmStripAnimation(view, static_cast<UFilmStrip*>(strip));
            animation->setMode(node->mode);
            return animation;
        }
    }
    return UAnimation::createBuiltIn(name, view, bitmap);
}

UBitmapFont* UIDescription::getBitmapFont(const char* name) {
    auto* node = dynamic_cast<FBitmapFontNode*>(root->getResources()->findChild(name, FTagNode::kBitmapFont));
    if (!node) return nullptr;
    if (node->getFont()) return node->getFont();
    UBitmap* bitmap = getBitmap(node->bitmap.str(), true);
    if (!bitmap) return nullptr;
    const int32 direction = FTagNode::parseKeywords(node->getData().str(), FSkinKeywords::bitmapFontDirection);
    UBitmapFont* font = UBitmapFont::create(bitmap, node->chars.str(), node->columns, node->givenWidth, direction);
    if (!font) return nullptr;
    // The font is stored only after its character widths are applied, so a later request finds it
    // complete. A missing bitmap or a failed create stores nothing and is tried again.
    node->applyCharWidths(font);
    node->setFont(font);
    return font;
}

namespace {

bool hasPresetNamed(FPresetList* list, const char* name) {
    for (int32 i = 0; i < list->getPresetCount(); ++i) {
        const char* each = list->getPresetName(i);
        if (each && std::strcmp(each, name ? name : "") == 0) return true;
    }
    return false;
}

} // namespace

// Reads the skin's preset files into the global preset pool, in the list named by the node's data.
// The same data also gives the file's root element: data of "Echo" expects "EchoPreset". A file
// that cannot be read is skipped without a report.
void UIDescription::loadPresets() {
    FTagNode* resources = root->getResources();
    if (!fileSystem) return;
    for (int32 i = 0; i < resources->countChildren(); ++i) {
        auto* node = dynamic_cast<FPresetNode*>(resources->getChild(i));
        if (!node) continue;
        OpenFile file(fileSystem, node->path);
        if (!file.stream) continue;
        FString rootName(node->getData());
        rootName.append("Preset");
        FAttributes attributes;
        FXmlArchive archive(file.stream, false);
        if (!archive.readAttributes(rootName.str(), attributes)) continue;
        CmObject* object = attributes.getObject("Preset", "CmObject");
        if (!object) continue;
        FPresetList* list = FPresetPool::getGlobal().getPresetList(node->getData().str(), FPresetList::kPlain, nullptr);
        // Loading the skin again adds no second preset of a name.
        if (!list || hasPresetNamed(list, node->getName().str())) {
            object->release();
            continue;
        }
        // The list takes over the object here, unlike in the branch above, where it has to be
        // released.
        list->addPreset(object, node->getName().str(), (node->flags & FPresetNode::kTemporary) == 0, -1);
    }
}

// Combines the bitmaps of the node's areas into one shape and keeps it in the node. An area is
// left out when its bitmap is unknown, has no mask or cannot be made, and the shape is stored even
// if that leaves it without areas. A node without children and without a stored shape gives null.
UComplexWindowShape* UIDescription::getWindowShape(const char* name) {
    FTagNode* resources = root->getResources();
    auto* node = dynamic_cast<FShapeNode*>(FTagNode::findEntry(resources, name, FTagNode::kShape));
    if (!node) return nullptr;
    if (node->getShape() || node->countChildren() == 0) return node->getShape();
    auto* shape = new UComplexWindowShape;
    for (int32 i = 0; i < node->countChildren(); ++i) {
        const auto* area = dynamic_cast<const FAreaNode*>(node->getChild(i));
        if (!area) continue;
        auto* bitmapNode =
            dynamic_cast<FBitmapNode*>(FTagNode::findEntry(resources, area->bitmap.str(), FTagNode::kBitmap));
        if (!bitmapNode || !bitmapNode->getMask()) continue;
        if (UBitmap* bitmap = getNodeBitmap(bitmapNode, false))
            shape->addArea(new UWindowShape(bitmap, *bitmapNode->getMask()), int16(area->attachment), &area->offset);
    }
    node->setShape(shape);
    return shape;
}

// --- customisable views ---

namespace {

// Translated when the skin options say so.
const char* translated(const FString& text) {
    return (UIWizard::skinOptions & UIWizard::kTranslateTexts) ? UTranslator::translate(text.str()) : text.str();
}

} // namespace

UCustomViewSettings* UIDescription::getCustomSettings(const char* name) const {
    if (!name) return nullptr;
    auto* node =
        dynamic_cast<FCustomSettingsNode*>(FTagNode::findEntry(root->getResources(), name, FTagNode::kCustomSettings));
    return node ? makeCustomSettings(*node) : nullptr;
}

// Builds a new settings object from the node at each call; nothing is cached, so the caller owns
// the result. The kExtended flag chooses the class of the object and of its items together, and
// ext stays null in the plain case.
UCustomViewSettings* UIDescription::makeCustomSettings(const FCustomSettingsNode& node) {
    const bool extended = (node.style & FCustomSettingsNode::kExtended) != 0;
    UExtCustomViewSettings* ext = nullptr;
    UCustomViewSettings* settings;
    if (extended) {
        settings = ext = new UExtCustomViewSettings(node.getName().str(), translated(node.title));
        ext->category = node.category;
    } else {
        settings = new UCustomViewSettings(node.getName().str(), translated(node.title));
    }
    settings->setFlags(uint16(node.style));
    for (int32 i = 0; i < node.countChildren(); ++i) {
        const FTagNode* child = node.getChild(i);
        if (const auto* entry = dynamic_cast<const FCustomItemNode*>(child)) {
            // The item gets the low 16 bits of the style, while the variant test below reads the
            // full value: a style of 0x10004 arrives as 4.
            const uint16 style = uint16(entry->style);
            UCustomSettingsItem* item;
            if (extended) {
                auto* extItem = new UExtCustomSettingsItem(entry->getName().str(), translated(entry->title), style,
                                                           entry->condition.str());
                extItem->groupName = entry->group;
                extItem->command = entry->command;
                extItem->shortcut = entry->shortcut;
                item = extItem;
            } else {
                item = new UCustomSettingsItem(entry->getName().str(), translated(entry->title), entry->condition.str(),
                                               style);
                int32 group = 0;
                // Plain items know their group by number, so the text "3" becomes 3; extended
                // items keep the text as a group name.
                FTagNode::scanDecimal(entry->group.str(), group);
                item->group = int16(group);
            }
            item->alternative = entry->alternative;
            if (entry->style & FCustomItemNode::kVariant)
                settings->addVariant(item);
            else
                settings->addItem(item);
        } else if (const auto* group = dynamic_cast<const FCustomGroupNode*>(child); group && ext) {
            // Reached for extended settings only; in plain ones group children are passed over.
            ext->addGroup(new UCustomSettingsGroup(group->getName().str(), group->parentName.str(), int32(group->style),
                                                   int32(group->attachment)));
        }
    }
    // Comes after the loop, so that the items are present when the commands are registered.
    settings->registerCommands();
    return settings;
}

// Gathers the entries that count as the given type and whose names start with the prefix: "Mix"
// takes "MixSmall" but not "Main". A null prefix has length 0 and matches every name. The type
// kUnknown takes every child and ignores the prefix. The nodes stay owned by the tree, so the list
// must not outlive them.
void UIDescription::collectResourceEntries(std::vector<FTagNode*>& out, const FTagNode* resources, const char* prefix,
                                           int32 type) {
    if (!resources) return;
    const size_t length = prefix ? std::strlen(prefix) : 0;
    for (int32 i = 0; i < resources->countChildren(); ++i) {
        FTagNode* child = resources->getChild(i);
        if (type == FTagNode::kUnknown ||
            (child->isKindOfType(type) && std::strncmp(child->getName().str(), prefix ? prefix : "", length) == 0))
            out.push_back(child);
    }
}

UCustomViewLayouts* UIDescription::makeCustomViewLayouts(const char* prefix) const {
    std::vector<FTagNode*> entries;
    collectResourceEntries(entries, root->getResources(), prefix, FTagNode::kCustomSettings);
    // No matching entry gives null instead of an empty set of layouts, so callers must test for
    // it.
    if (entries.empty()) return nullptr;
    auto* layouts = new UCustomViewLayouts(prefix);
    for (FTagNode* each : entries) {
        // Collecting by kCustomSettings is what this unchecked cast relies on.
        const auto* entry = static_cast<const FCustomSettingsNode*>(each);
        const int32 flags = (entry->style & FCustomSettingsNode::kDefault) ? UCustomLayoutItem::kDefault : 0;
        layouts->addLayout(new UCustomLayoutItem(entry->getName().str(), translated(entry->title), flags));
    }
    return layouts;
}

// Writes the skin to a file, through FFileReplacement for ordinary or new files and straight into
// something that exists but is no regular file. The result is true only when both the writing and
// the closing went well.
bool UIDescription::saveXml(const FPath& path, UProgressHook* progress) {
    FNFileSystem& files = FNFileSystem::getNative();
    // A copy of the caller's kind of path.
    auto* target = dynamic_cast<FPath*>(path.clone());
    if (!target) return false;
    FTypes::String native;
    std::error_code ignored;
    // The overloads with an error code do not throw on a file system error; a path that cannot be
    // examined counts as not existing and takes the ordinary way. A path without a native form
    // does too.
    const bool special = target->getFullPath(native) && native.str() &&
                         std::filesystem::exists(native.str(), ignored) &&
                         !std::filesystem::is_regular_file(native.str(), ignored);
    bool saved = false;
    if (special) {
        // A device or other special file is written in place; it is never replaced.
        if (FStream* stream = files.openWrite(target, FFileSystem::kModeWrite, nullptr)) {
            const bool written = writeXml(stream, progress);
            // The close stands first in the expression, so a failed write does not leave the
            // stream open.
            saved = files.closeStream(stream) && written;
        }
    } else {
        FPath* pending = nullptr;
        if (FStream* stream = FFileReplacement::open(&files, target, pending, nullptr)) {
            const bool written = writeXml(stream, progress);
            const bool closed = files.closeStream(stream);
            // finish stands first in the chain so that it runs after a failure too and learns of
            // it; behind the other two operands it would be skipped just when something went
            // wrong.
            saved = FFileReplacement::finish(&files, written && closed, target, pending) && written && closed;
        }
    }
    target->release();
    return saved;
}

// Writes the root's children one after another. Templates go out directly, without an element for
// their section, and a carriage return follows each: two templates give first, CR, second, CR and
// one more CR for the section. After a failed node the writing continues and the result is false,
// so the progress display is ended on that path too.
bool UIDescription::writeXml(FStream* stream, UProgressHook* progress) {
    if (!stream) return false;
    FXmlWriter writer(stream, FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues);
    if (progress) {
        progress->beginProgress();
        progress->setMinimum(0);
        progress->setMaximum(1);
    }
    const char separator = '\r';
    FTagNode* templates = root->getTemplates();
    bool ok = true;
    for (int32 i = 0; i < root->countChildren(); ++i) {
        FTagNode* child = root->getChild(i);
        if (child == templates) {
            for (int32 t = 0; t < child->countChildren(); ++t) {
                // The call stands left of ok, so that later nodes are still written after one has
                // failed.
                ok = writeNodeXml(writer, child->getChild(t)) && ok;
                ok = stream->write(&separator, 1) == 1 && ok;
            }
        } else {
            ok = writeNodeXml(writer, child) && ok;
        }
        ok = stream->write(&separator, 1) == 1 && ok;
    }
    if (progress) {
        progress->advance(1);
        progress->endProgress();
    }
    stream->flush();
    return ok && !stream->hasError();
}

bool UIDescription::writeNodeXml(FXmlWriter& writer, FTagNode* node) {
    if (!node) return false;
    // A comment node keeps its text as its name; neither attributes nor children are written for
    // it.
    if (node->getType() == FTagNode::kComment) return writer.writeComment(node->getName().str());
    CmArray attributes(0, 10);
    attributes.setOwnership(CmContainer::kOwning);
    node->writeAttributes(attributes);
    // Titles and tips were translated when read: they go back as their keys.
    if ((UIWizard::skinOptions & UIWizard::kTranslateTexts) && node->isKindOfType(FTagNode::kView)) {
        for (const char* name : {"title", "tip"}) {
            for (int32 i = 0; i < attributes.getCount(); ++i) {
                if (std::strcmp(FTagNode::getAttributeName(attributes, i), name) != 0) continue;
                const char* value = FTagNode::getAttributeValue(attributes, i);
                // A text for which no key is found stays as it is. The search ends after the first
                // match, since setAttribute works on the very list the loop walks.
                if (const char* key = UTranslator::get().findKey(value ? value : ""))
                    FTagNode::setAttribute(attributes, name, key);
                break;
            }
        }
    }
    const char* text = node->getText();
    // Only a null text makes a childless element empty: with a text that is present but has no
    // characters, start and end tag are both written. An empty element needs no end tag, so the
    // function returns before endElement.
    const bool empty = node->countChildren() == 0 && !text;
    const char* tag = FTagNode::getTagName(node->getType());
    bool ok = writer.writeStartTag(tag, attributes, empty);
    if (empty) return ok;
    if (text && *text) writer.writeText(text);
    for (int32 i = 0; i < node->countChildren(); ++i)
        ok = writeNodeXml(writer, node->getChild(i)) && ok;
    // The end tag is written before ok is looked at, so the element is closed even when a child
    // failed.
    return writer.endElement(tag) == kResultOk && ok;
}
