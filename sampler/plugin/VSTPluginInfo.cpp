/*
 * Holds a plug-in edition's description and converts it to and from named attributes. Loading runs
 * from a skin package through a file system search to an XML stream, which fills the object
 * through loadAttributes. The store and load methods must use the same attribute names and the
 * same encodings, or a stored description will not read back. The four lists own their elements,
 * so copies are cloned and an object that a list refuses is released at once.
 */
#include "sampler/plugin/VSTPluginInfo.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/files/FFileIterator.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/object/CmString.h"

#include <cstring>

CM_IMPLEMENT_CLASS(VSTPluginInfo, CmObject, 1)

namespace {

CmObject* createWebLink() {
    return new VSTPluginInfo::WebLink;
}
// Ties the class name to createWebLink, so that a stored link can be created again from its name
// alone.
FClass webLinkClassRecord(VSTPluginInfo::WebLink::kClassName, CmObject::getStaticClassInfo(), createWebLink,
                          CM_CLASS_SIZE(VSTPluginInfo::WebLink), 1);

// 32 hexadecimal digits, 4 hyphens and 2 braces; buffers add one byte for the terminator.
constexpr size_t kClassIDTextLength = 38;

// A missing attribute empties the field, so text from an earlier load does not survive.
void readText(FAttributes& attributes, const char* name, FString& field) {
    const char* text = attributes.getString(name);
    field = text ? text : "";
}

// Unlike readText, this keeps the old field when the text is missing, has the wrong length or does
// not parse. Parsing goes into a temporary so that a failure cannot leave a half-written
// identifier.
void readClassID(FAttributes& attributes, const char* name, FUID& field) {
    const char* text = attributes.getString(name);
    if (!text || std::strlen(text) != kClassIDTextLength) return;
    FUID parsed;
    if (parsed.fromBracedString(text)) field = parsed;
}

void storeClassID(FAttributes& attributes, const char* name, const FUID& id) {
    char text[kClassIDTextLength + 1];
    id.toBracedString(text);
    attributes.setString(name, text, true);
}

// Each element stores itself as an object of its class; the list keeps its own.
bool storeList(FAttributes& attributes, const char* name, const CmLinkedList& list) {
    for (CmLinkedListNode* node = list.getHead(); node; node = node->next) {
        CmObject* copy = node->element->clone();
        // A clone is queued because the list goes on owning its element. If the queue refuses the
        // clone, nobody else holds it, so it is released here.
        if (copy && !attributes.queueObject(name, copy, true)) copy->release();
    }
    return true;
}

// The list emptied, then filled with the objects of the stored list that are of kind.
void loadList(FAttributes& attributes, const char* name, const char* kind, CmLinkedList& list) {
    list.removeAll();
    const int32 count = attributes.getListCount(name);
    for (int32 i = 0; i < count; i++) {
        // An entry that does not come back as the wanted kind is skipped, so the list may end up
        // shorter than count.
        if (CmObject* object = attributes.unqueueObject(name, kind)) {
            if (!list.add(object)) object->release();
        }
    }
    // Taking objects out moves the read position; rewinding lets the same attributes be read again
    // from the start.
    attributes.rewindList(name);
}

void copyList(const CmLinkedList& from, CmLinkedList& to) {
    to.removeAll();
    for (CmLinkedListNode* node = from.getHead(); node; node = node->next) {
        // Both lists own their elements, so sharing a pointer would delete it twice; each element
        // is cloned instead.
        if (CmObject* copy = node->element->clone()) {
            if (!to.add(copy)) copy->release();
        }
    }
}

} // namespace

// --- WebLink

bool VSTPluginInfo::WebLink::isKindOfName(const char* name) {
    // The qualified and the short name are both accepted here and in isTypeOf; a change to one has
    // to be made in the other. Only this one goes on to the base class.
    return (name && (std::strcmp(name, kClassName) == 0 || std::strcmp(name, "WebLink") == 0)) ||
           CmObject::isKindOfName(name);
}

bool VSTPluginInfo::WebLink::isTypeOf(const char* name) const {
    return name && (std::strcmp(name, kClassName) == 0 || std::strcmp(name, "WebLink") == 0);
}

FClass* VSTPluginInfo::WebLink::getStaticClassInfo() {
    return &webLinkClassRecord;
}

bool VSTPluginInfo::WebLink::storeAttributes(FAttributes& attributes) {
    attributes.setString("title", title, true);
    attributes.setString("url", url, true);
    return true;
}

bool VSTPluginInfo::WebLink::loadAttributes(FAttributes& attributes) {
    readText(attributes, "title", title);
    readText(attributes, "url", url);
    return true;
}

// --- VSTPluginInfo

VSTPluginInfo::VSTPluginInfo() {
    clear();
}

VSTPluginInfo::VSTPluginInfo(const VSTPluginInfo& other)
    : CmObject(other), uniqueID(other.uniqueID), effectName(other.effectName), effectAppName(other.effectAppName),
      skinDefine(other.skinDefine), helpFileName(other.helpFileName), numMonoOutputs(other.numMonoOutputs),
      numStereoOutputs(other.numStereoOutputs), num51Outputs(other.num51Outputs),
      masterTuneCenterHz(other.masterTuneCenterHz), defaultCategory(other.defaultCategory),
      receiveMidiCC(other.receiveMidiCC), classID(other.classID), editorClassID(other.editorClassID),
      menuTitle(other.menuTitle) {
    // Ownership is set before the lists are filled, so that each clone belongs to the new object
    // from the moment it is added.
    for (CmLinkedList* list : {&links, &monoOutputNames, &stereoOutputNames, &surroundOutputNames})
        list->setOwnership(CmContainer::kOwning);
    copyList(other.links, links);
    copyList(other.monoOutputNames, monoOutputNames);
    copyList(other.stereoOutputNames, stereoOutputNames);
    copyList(other.surroundOutputNames, surroundOutputNames);
}

VSTPluginInfo& VSTPluginInfo::getGlobal() {
    // Built on the first call; the language guarantees that concurrent first calls construct it
    // only once.
    static VSTPluginInfo info;
    return info;
}

// The constructor relies on this too: besides the defaults, it makes the lists owning. Ownership
// comes before removeAll, so that removed elements are treated as owned ones.
void VSTPluginInfo::clear() {
    uniqueID = 0;
    effectName = "";
    effectAppName = "";
    skinDefine = "";
    helpFileName = "";
    numMonoOutputs = numStereoOutputs = num51Outputs = -1;
    masterTuneCenterHz = 440.0;
    defaultCategory = -1;
    receiveMidiCC = 1;
    classID = FUID();
    editorClassID = FUID();
    menuTitle = "";
    for (CmLinkedList* list : {&links, &monoOutputNames, &stereoOutputNames, &surroundOutputNames}) {
        list->setOwnership(CmContainer::kOwning);
        list->removeAll();
    }
}

bool VSTPluginInfo::storeAttributes(FAttributes& attributes) {
    // The identifier is written as four characters, highest byte first: 0x41424344 becomes "ABCD".
    // loadAttributes reverses exactly this order.
    const char code[5] = {char(uint32(uniqueID) >> 24), char(uint32(uniqueID) >> 16), char(uint32(uniqueID) >> 8),
                          char(uniqueID), 0};
    attributes.setString("uniqueID", code, true);
    attributes.setString("effectName", effectName, true);
    attributes.setString("effectAppName", effectAppName, true);
    attributes.setString("skinDefine", skinDefine, true);
    attributes.setString("helpFileName", helpFileName, true);
    storeClassID(attributes, "CLSID", classID);
    storeClassID(attributes, "CLSID_Editor", editorClassID);
    attributes.setString("menuTitle", menuTitle, true);
    storeList(attributes, "links", links);
    attributes.setInt("numMonoOutputs", numMonoOutputs);
    attributes.setInt("numStereoOutputs", numStereoOutputs);
    attributes.setInt("num51Outputs", num51Outputs);
    storeList(attributes, "monoOutputNames", monoOutputNames);
    storeList(attributes, "stereoOutputNames", stereoOutputNames);
    storeList(attributes, "surroundOutputNames", surroundOutputNames);
    attributes.setFloat("masterTuneCenterHz", masterTuneCenterHz);
    attributes.setInt("defaultCategory", defaultCategory);
    attributes.setInt("receiveMidiCC", receiveMidiCC);
    return true;
}

bool VSTPluginInfo::loadAttributes(FAttributes& attributes) {
    // A code shorter than four characters leaves uniqueID as it was, and characters after the
    // fourth are ignored.
    if (const char* code = attributes.getString("uniqueID"); code && std::strlen(code) >= 4) {
        // Reading the bytes as unsigned matters: a character above 0x7F could be negative as char
        // and would spread ones over the higher bytes when widened.
        const auto* bytes = reinterpret_cast<const uint8*>(code);
        uniqueID = int32(uint32(bytes[0]) << 24 | uint32(bytes[1]) << 16 | uint32(bytes[2]) << 8 | bytes[3]);
    }
    readText(attributes, "effectName", effectName);
    readText(attributes, "effectAppName", effectAppName);
    readText(attributes, "skinDefine", skinDefine);
    readText(attributes, "helpFileName", helpFileName);
    readClassID(attributes, "CLSID", classID);
    readClassID(attributes, "CLSID_Editor", editorClassID);
    readText(attributes, "menuTitle", menuTitle);
    // The kind passed here must match the class of the stored elements, because findLink and
    // getOutputName later cast the list elements without checking.
    loadList(attributes, "links", WebLink::kClassName, links);
    attributes.getInt("numMonoOutputs", numMonoOutputs);
    attributes.getInt("numStereoOutputs", numStereoOutputs);
    attributes.getInt("num51Outputs", num51Outputs);
    loadList(attributes, "monoOutputNames", "CmString", monoOutputNames);
    loadList(attributes, "stereoOutputNames", "CmString", stereoOutputNames);
    loadList(attributes, "surroundOutputNames", "CmString", surroundOutputNames);
    attributes.getFloat("masterTuneCenterHz", masterTuneCenterHz);
    attributes.getInt("defaultCategory", defaultCategory);
    attributes.getInt("receiveMidiCC", receiveMidiCC);
    return true;
}

bool VSTPluginInfo::loadFromFileSystem(FFileSystem* fileSystem, const char* folder) {
    if (!fileSystem) return false;
    std::string location = "/";
    FPath atRoot(kFileName, "/", FPath::kFile);
    // A file at the root wins even when the caller names a folder.
    if (!fileSystem->exists(&atRoot)) {
        if (folder && *folder) {
            location += folder;
            // The path below needs a closing slash: "skin" gives "/skin/", and a folder that
            // already ends in one is not given a second.
            if (location.back() != '/') location += '/';
        } else {
            FPath rootFolder("", "/", FPath::kFolder);
            if (FFileIterator* entries = fileSystem->newIterator(&rootFolder, false)) {
                for (FPath* entry = entries->next(); entry; entry = entries->next()) {
                    if (!entry->isFolder()) continue;
                    FPath candidate(kFileName, entry, FPath::kFile);
                    if (fileSystem->exists(&candidate)) {
                        // The first match in iteration order is taken and the search stops. The
                        // text is copied into location, since candidate ends with this loop pass.
                        location = candidate.getFolder().str();
                        break;
                    }
                }
                // Reached after a match as well as after a full pass, so the iterator is released
                // either way.
                entries->release();
            }
        }
    }
    // If the search found nothing, location is still the root, and a failed open then makes the
    // method return false.
    FPath path(kFileName, location.c_str(), FPath::kFile);
    FStream* stream = fileSystem->openRead(&path, FFileSystem::kModeRead, nullptr);
    if (!stream) return false;
    const bool read = loadObjectFromXmlStream(stream, kRootElement, this);
    // The stream is closed whether or not the XML could be read; only the result differs.
    fileSystem->closeStream(stream);
    return read;
}

bool VSTPluginInfo::loadFromSkin(const FPath* skin, const char* folder) {
    if (!skin) return false;
    // The archive is reference-counted and so lives on the heap; the release below is reached
    // whether or not it opened, while close is paired with a successful open.
    auto* archive = new FResourceArchive(skin);
    bool read = false;
    if (archive->open()) {
        read = loadFromFileSystem(archive, folder);
        archive->close();
    }
    archive->release();
    return read;
}

bool VSTPluginInfo::getOutputName(int32 kind, int32 index, std::string& name) const {
    const CmLinkedList* lists[] = {&monoOutputNames, &stereoOutputNames, &surroundOutputNames};
    name.clear();
    // The kind is checked before it indexes the three-entry array. name has already been cleared,
    // so a failed call leaves no earlier text in it.
    if (kind < 0 || kind > 2 || index < 0) return false;
    if (const auto* text = static_cast<const CmString*>(lists[kind]->at(index))) name = text->str();
    return !name.empty();
}

// The comparison is exact and case-sensitive. The returned link still belongs to the list and is
// gone after clear or a new load.
VSTPluginInfo::WebLink* VSTPluginInfo::findLink(const char* title) const {
    if (!title) return nullptr;
    for (CmLinkedListNode* node = links.getHead(); node; node = node->next) {
        auto* link = static_cast<WebLink*>(node->element);
        if (std::strcmp(link->title.str(), title) == 0) return link;
    }
    return nullptr;
}
