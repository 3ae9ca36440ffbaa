/*
 * Turns the description file of a content archive into an object with named text values and back
 * again, and keeps such objects in attribute lists. Reading runs from the container's stream
 * through the XML parser, which hands name and value pairs to setValue; writing walks a fixed list
 * of names and asks getValue for the text, so both directions share the same names. The GUID
 * doubles as the token under which the mounted archive is found when its files are scanned for
 * program categories. That scan runs on the first category question and its result is kept, unless
 * a stored list was loaded before. Objects are reference counted, and the methods below differ in
 * whether they take over a reference or add one.
 */
#include "sampler/files/ArchiveInfo.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlWriter.h"
#include "framework/files/FFileArchiveNode.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/FStream.h"
#include "framework/object/CmArray.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/VstPath.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

CM_IMPLEMENT_CLASS(ArchiveResource, CmObject, 1)
CM_IMPLEMENT_CLASS(ArchiveInfo, CmObject, 1)

namespace {

// The names of the text values, in the order archive.xml lists them.
constexpr const char* kValueNames[] = {"FriendlyName", "ShortName", "Manufacturer", "Comment",
                                       "Website",      "GUID",      "VstUniqueID"};

bool sameName(const char* a, const char* b) {
    return FString(a).compare(b, 0) == 0;
}

// The full name of the logged-in user; false when the system knows none.
bool getUserFullName(FString& out) {
    // getpwuid_r puts the strings of the record into this buffer, so the buffer must outlive the
    // use of found; the name is copied into an FString before it goes.
    std::vector<char> buffer(16384);
    passwd record{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when no entry matches and reports that case by a null result,
    // hence the separate test of found.
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return false;
    FString name(found->pw_gecos);
    // The comment field holds the full name before its first comma.
    for (int32 i = 0; i < name.length(); ++i) {
        if (name[i] == ',') {
            // Cuts from the comma on: "Full Name,Room 4" becomes "Full Name".
            name.remove(i);
            break;
        }
    }
    name.trim();
    // A field that is blank or starts with a comma counts as no name, and out keeps what it had.
    if (name.isEmpty()) return false;
    out.assign(name);
    return true;
}

// Looks up an XML attribute by name. The flag tells a missing attribute from one with empty text,
// since a missing one yields "" and not null. The text returned belongs to the attribute, so it
// must be used while the list still exists.
const char* attributeValue(const CmArray& attributes, const char* name, bool& present) {
    present = false;
    for (int32 i = 0; i < attributes.getCount(); ++i) {
        auto* attribute = static_cast<FXmlAttribute*>(attributes.at(i));
        if (attribute && attribute->name.compare(name, 0) == 0) {
            present = true;
            return attribute->value.str();
        }
    }
    return "";
}

} // namespace

// --- ArchiveResource ---

ArchiveResource::ArchiveResource(const char* name) : name(name) {}

ArchiveResource::ArchiveResource(const ArchiveResource& other)
    : CmObject(other), name(other.name), bitmap(other.bitmap) {
    // The picture is shared between original and copy, not duplicated; the extra reference
    // balances the release in the destructor.
    if (bitmap) bitmap->addRef();
}

ArchiveResource::~ArchiveResource() {
    releaseObject(bitmap);
}

void ArchiveResource::getFileName(FString& out) const {
    // "archive-image" gives "archive-image.png", the same file name readDescription builds when it
    // looks for the picture.
    out.assign(name);
    out.append(kFileExtension);
}

ArchiveResource* ArchiveResource::newFromArchive(const char* pathInside, FResourceArchive* archive) {
    // No picture decoder is available to the file layer: pictures count as undecodable.
    (void)pathInside;
    (void)archive;
    return nullptr;
}

bool ArchiveResource::saveToArchive(const char* pathInside, FFileArchive* archive) const {
    // Only decoded bitmaps are written, and none can be decoded yet.
    (void)pathInside;
    (void)archive;
    return false;
}

bool ArchiveResource::storeAttributes(FAttributes& attributes) {
    // Just the name goes into the attributes; the bitmap is not stored, so a resource made from
    // them starts without a picture.
    attributes.setString("name", name, true);
    return true;
}

bool ArchiveResource::loadAttributes(FAttributes& attributes) {
    attributes.getString("name", name);
    return true;
}

// --- ArchiveInfo ---

ArchiveInfo::ArchiveInfo() {
    resources.setOwnership(CmContainer::kOwning);
}

// The copy keeps the GUID and therefore the archive token. The path object is shared through one
// more reference, while the category list, held by a unique_ptr, has to be duplicated by hand; a
// list not yet gathered stays null in the copy and can still be scanned there.
ArchiveInfo::ArchiveInfo(const ArchiveInfo& other)
    : CmObject(other), modifiedTime(other.modifiedTime), GUID(other.GUID), FriendlyName(other.FriendlyName),
      ShortName(other.ShortName), Manufacturer(other.Manufacturer), Comment(other.Comment), Website(other.Website),
      VstUniqueID(other.VstUniqueID), Path(other.Path), resources(other.resources),
      categoriesStored(other.categoriesStored) {
    if (Path) Path->addRef();
    if (other.categories) categories = std::make_unique<std::vector<VsPatchCategory>>(*other.categories);
}

ArchiveInfo::~ArchiveInfo() {
    releaseObject(Path);
}

bool ArchiveInfo::isValid() const {
    // parseDescription rejects a description that fails this test, so these three values are the
    // minimum an archive.xml must supply.
    return GUID.isValid() && !FriendlyName.isEmpty() && !ShortName.isEmpty();
}

// Maps a value name to its member; a name not listed is ignored. "Path" can be read through
// getValue but not set here, which keeps a description file from changing where the archive is.
void ArchiveInfo::setValue(const char* name, const char* text) {
    if (!name) return;
    if (sameName(name, "FriendlyName"))
        FriendlyName.assign(text);
    else if (sameName(name, "ShortName"))
        ShortName.assign(text);
    else if (sameName(name, "Manufacturer"))
        Manufacturer.assign(text);
    else if (sameName(name, "Comment"))
        Comment.assign(text);
    else if (sameName(name, "Website"))
        Website.assign(text);
    else if (sameName(name, "VstUniqueID"))
        VstUniqueID.assign(text);
    else if (sameName(name, "GUID")) {
        // Parsed into a temporary first, so that malformed text leaves the present GUID untouched.
        FUID parsed;
        if (text && parsed.fromBracedString(text)) GUID.assign(parsed);
    }
}

FString& ArchiveInfo::getValue(FString& out, const char* name) const {
    // Cleared before the lookup, so an unknown name, or "Path" without a path, yields "" and not
    // the caller's old text.
    out.assign("");
    if (!name) return out;
    if (sameName(name, "FriendlyName"))
        out.assign(FriendlyName);
    else if (sameName(name, "ShortName"))
        out.assign(ShortName);
    else if (sameName(name, "Manufacturer"))
        out.assign(Manufacturer);
    else if (sameName(name, "Comment"))
        out.assign(Comment);
    else if (sameName(name, "Website"))
        out.assign(Website);
    else if (sameName(name, "VstUniqueID"))
        out.assign(VstUniqueID);
    else if (sameName(name, "GUID"))
        getGuidText(out, true);
    else if (sameName(name, "Path") && Path)
        Path->getFullPath(out);
    return out;
}

void ArchiveInfo::setPath(FPath* path) {
    if (path == Path) return;
    // The new path gets its reference before the old one is let go, and the description then holds
    // exactly one reference to the path it points to.
    if (path) path->addRef();
    releaseObject(Path);
    Path = path;
}

void ArchiveInfo::getGuidText(FString& out, bool braced) const {
    // The braced form has 38 characters (32 hex digits, four hyphens, two braces) and needs 39
    // bytes with the terminator; the plain form needs 33.
    char text[40] = {};
    if (braced)
        GUID.toBracedString(text);
    else
        GUID.toHexString(text);
    out.assign(text);
}

void ArchiveInfo::addResource(ArchiveResource* resource, bool replace) {
    if (!resource) return;
    // Without replace, two resources of one name can stand in the list, and findResource returns
    // the earlier one.
    if (replace) {
        if (ArchiveResource* old = findResource(resource->name.str())) {
            if (old == resource) return;
            resources.removeElement(old);
        }
    }
    // The list takes over the caller's reference; when it refuses the object, that reference is
    // released here, so the caller has nothing to clean up in either case.
    if (!resources.add(resource)) resource->release();
}

ArchiveResource* ArchiveInfo::findResource(const char* name) const {
    for (CmLinkedListNode* node = resources.getHead(); node; node = node->next) {
        auto* resource = static_cast<ArchiveResource*>(node->element);
        if (resource->name.compare(name, 0) == 0) return resource;
    }
    return nullptr;
}

CmObject* ArchiveInfo::findBitmap(const char* name) const {
    ArchiveResource* resource = findResource(name);
    // The class is tested by its name, which spares this file the drawing layer's header. The
    // pointer returned carries no new reference and is good as long as the resource holds the
    // bitmap.
    return resource && resource->bitmap && resource->bitmap->isKindOf("UBitmap") ? resource->bitmap : nullptr;
}

void ArchiveInfo::addCategory(VsPatchCategory category) {
    if (!categories) categories = std::make_unique<std::vector<VsPatchCategory>>();
    // Keeps the list free of equal pairs, so many programs of one category leave a single entry.
    for (const VsPatchCategory& known : *categories)
        if (known == category) return;
    categories->push_back(category);
}

void ArchiveInfo::scanCategories() {
    // The empty list is set before the early returns below. From then on hasCategory sees a list
    // and does not scan again, even if the archive was not mounted or no reader was installed.
    categories = std::make_unique<std::vector<VsPatchCategory>>();
    auto* fileSystem = dynamic_cast<FVstFileSystem*>(IVstFileSystem::getGlobal());
    if (!fileSystem || !categoryReader) return;
    FString token;
    // The file system is asked with the plain hex form of the GUID, the same token that goes into
    // the URLs below.
    getGuidText(token, false);
    ArchiveEntry* entry = fileSystem->findEntry(token.str());
    if (!entry || !entry->archive || !entry->archive->getRoot()) return;
    // Folders still to visit wait on this stack, so deep folder trees need no recursion. Files are
    // handled as they are met, folders after the current one is finished.
    std::vector<FFileArchiveNode*> pending{entry->archive->getRoot()};
    while (!pending.empty()) {
        FFileArchiveNode* folder = pending.back();
        pending.pop_back();
        for (FFileArchiveNode* child = folder->getFirstChild(); child; child = child->getNextSibling()) {
            // Tested before the folder check, so a removed folder is skipped along with everything
            // below it.
            if (child->hasFlag(FFileArchiveNode::removed)) continue;
            if (child->isFolder()) {
                pending.push_back(child);
                continue;
            }
            FPath inside;
            FFileArchive::pathOfNode(child, inside);
            FString text;
            inside.getFullPath(text);
            const char* relative = text.str();
            // The format string already puts a slash after the token; dropping the leading one
            // turns "/Bass/Deep" into "token/Bass/Deep" with a single slash.
            if (*relative == '/') ++relative;
            FString url;
            url.format("%s://%s/%s", FVstFileSystem::kScheme, token.str(), relative);
            VstUrl path(url.str());
            VsPatchCategory found;
            // The reader returns false for a file that is no program, and such files add nothing.
            if (categoryReader(path, found)) addCategory(found);
        }
    }
}

bool ArchiveInfo::hasCategory(VsPatchCategory wanted) {
    // Scans if there is neither a list in memory nor a stored one. A list begun by addCategory
    // also counts as present and prevents the scan.
    if (!categories && !categoriesStored) scanCategories();
    if (!categories) return false;
    for (const VsPatchCategory& category : *categories) {
        if (category.main != wanted.main) continue;
        // A negative wanted.sub accepts any sub category: with {3, 5} in the list, {3, -1} and {3,
        // 5} match, {3, 6} does not.
        if (wanted.sub < 0 || category.sub == wanted.sub) return true;
    }
    return false;
}

void ArchiveInfo::initNewDescription() {
    FString name(kNoName);
    // The path must be set before this call, otherwise both names become the placeholder. The
    // placeholder is assigned again below because getBaseName may leave the name empty, and an
    // empty name would make the description invalid.
    if (Path) Path->getBaseName(name, false);
    if (name.isEmpty()) name.assign(kNoName);
    FriendlyName.assign(name);
    ShortName.assign(name);
    GUID.generate();
    // The result is not needed: without a known user name the manufacturer stays as it was.
    getUserFullName(Manufacturer);
}

bool ArchiveInfo::writeXml(FStream* stream) const {
    if (!stream) return false;
    // Values are free text and may contain characters with a meaning in XML, so the writer is told
    // to escape them.
    FXmlWriter writer(stream, FXmlWriter::kEscapeValues);
    bool ok = writer.startElement(kRootElement, 0, nullptr, nullptr, false) == kResultOk;
    for (const char* name : kValueNames) {
        FString value;
        getValue(value, name);
        // Empty values are left out; a reader then finds the member at its default, which is empty
        // as well.
        if (value.isEmpty()) continue;
        const char* names[2] = {"name", "value"};
        const char* values[2] = {name, value.str()};
        // The call stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round, the first error would suppress the remaining elements.
        ok = writer.startElement(kInfoElement, 2, names, values, true) == kResultOk && ok;
    }
    ok = writer.endElement(kRootElement) == kResultOk && ok;
    return ok;
}

ArchiveInfo* ArchiveInfo::parseDescription(FStream* stream) {
    if (!stream) return nullptr;
    auto* info = new ArchiveInfo;
    bool parsed = false;
    {
        // The parser holds its own reference to the description. Closing the block drops it, which
        // leaves the one from new, to be handed to the caller or released below.
        ArchiveInfoParser parser(stream, info);
        parsed = parser.parse();
    }
    // Well-formed XML is not enough: a file without a usable GUID or one of the two names gives
    // null.
    if (parsed && info->isValid()) return info;
    info->release();
    return nullptr;
}

ArchiveInfo* ArchiveInfo::readDescription(FResourceArchive* archive) {
    if (!archive) return nullptr;
    FPath file(kDescriptionFile, "", FPath::kFile);
    FStream* stream = archive->openRead(&file, FFileSystem::kModeRead, nullptr);
    if (!stream) return nullptr;
    ArchiveInfo* info = parseDescription(stream);
    // Closed before the result is looked at, so the stream is also given back when the description
    // is rejected.
    archive->closeStream(stream);
    if (!info) return nullptr;
    CmTime modified;
    // The time is that of the description file inside the container; if it cannot be read,
    // modifiedTime keeps its default.
    if (archive->getTimes(&file, &modified, nullptr)) info->modifiedTime = modified;
    for (const char* name : {kImageName, kIconName}) {
        FString fileName(name);
        fileName.append(ArchiveResource::kFileExtension);
        if (ArchiveResource* resource = ArchiveResource::newFromArchive(fileName.str(), archive)) {
            // The name is stored without the extension, because getFileName appends it again on
            // writing.
            resource->name.assign(name);
            info->addResource(resource, true);
        }
    }
    return info;
}

bool ArchiveInfo::writeDescription(FFileArchive* archive) const {
    if (!archive) return false;
    FPath file(kDescriptionFile, "", FPath::kFile);
    FStream* stream = archive->openWrite(&file, FFileSystem::kModeWrite, nullptr);
    if (!stream) return false;
    bool ok = writeXml(stream);
    // closeStream comes first in the expression so that the stream is closed even when writing
    // failed, and a failure to close makes the whole result false.
    ok = archive->closeStream(stream) && ok;
    // The node is looked up once the file has been written and closed; if none is found, the flag
    // is simply not set.
    if (FFileArchiveNode* node = archive->findNode(&file)) node->nodeFlags |= FFileArchiveNode::storeUncompressed;
    for (CmLinkedListNode* node = resources.getHead(); node; node = node->next) {
        auto* resource = static_cast<ArchiveResource*>(node->element);
        FString fileName;
        resource->getFileName(fileName);
        // The result is not counted: the return value speaks for the description file alone.
        resource->saveToArchive(fileName.str(), archive);
    }
    return ok;
}

bool ArchiveInfo::storeAttributes(FAttributes& attributes) {
    attributes.storeObject("modifiedTime", &modifiedTime);
    attributes.setString("FriendlyName", FriendlyName, true);
    attributes.setString("ShortName", ShortName, true);
    attributes.setString("Manufacturer", Manufacturer, true);
    attributes.setString("Comment", Comment, true);
    attributes.setString("Website", Website, true);
    attributes.setString("VstUniqueID", VstUniqueID, true);
    FString guid;
    // Stored in braces, since setValue accepts no other form when the list is loaded.
    getGuidText(guid, true);
    attributes.setString("GUID", guid, true);
    if (Path) attributes.setObject("Path", Path, 2);
    // An empty list leaves no trace in the attributes, so after loading it looks like one not yet
    // gathered, and the next hasCategory scans.
    if (categories) {
        for (const VsPatchCategory& category : *categories)
            attributes.queueInt("categories", int64(int32(uint32(uint16(category.main)) << 16 | uint16(category.sub))));
    }
    for (CmLinkedListNode* node = resources.getHead(); node; node = node->next) {
        // The queue takes over one reference, so one is added for it and taken back if it refuses
        // the object.
        node->element->addRef();
        if (!attributes.queueObject("resources", node->element, true)) node->element->release();
    }
    return true;
}

bool ArchiveInfo::loadAttributes(FAttributes& attributes) {
    attributes.restoreObject("modifiedTime", &modifiedTime);
    attributes.getString("FriendlyName", FriendlyName);
    attributes.getString("ShortName", ShortName);
    attributes.getString("Manufacturer", Manufacturer);
    attributes.getString("Comment", Comment);
    attributes.getString("Website", Website);
    attributes.getString("VstUniqueID", VstUniqueID);
    // Goes through setValue for its parsing; text that is no braced GUID leaves the present one in
    // place.
    if (const char* guid = attributes.getString("GUID")) setValue("GUID", guid);
    if (CmObject* path = attributes.getObject("Path", "FPath")) {
        setPath(static_cast<FPath*>(path));
        // setPath has added its own reference, so the one that came with the object is given back.
        path->release();
    }
    categories.reset();
    // Reset together with the list, so that loading attributes without categories allows a new
    // scan.
    categoriesStored = false;
    const int32 count = attributes.getListCount("categories");
    if (count > 0) {
        categoriesStored = true;
        for (int32 i = 0; i < count; ++i) {
            int64 value = 0;
            if (!attributes.unqueueInt("categories", value)) break;
            // Undoes the packing of storeAttributes, main in the upper 16 bits and sub in the
            // lower: {3, 5} is stored as 196613. The casts through uint16 keep negative numbers
            // whole: {0, -1} is stored as 65535, and its lower half turns back into -1.
            const uint32 bits = uint32(value);
            addCategory(VsPatchCategory{int16(uint16(bits >> 16)), int16(uint16(bits & 0xFFFF))});
        }
    }
    const int32 resourceCount = attributes.getListCount("resources");
    for (int32 i = 0; i < resourceCount; ++i) {
        CmObject* object = attributes.unqueueObject("resources", "ArchiveResource");
        // The reference from unqueueObject passes to the list. A resource loaded this way takes
        // the place of one with the same name; others already present stay.
        if (object) addResource(static_cast<ArchiveResource*>(object), true);
    }
    return true;
}

// --- ArchiveInfoParser ---

ArchiveInfoParser::ArchiveInfoParser(FStream* stream, ArchiveInfo* description)
    : FXmlParser(stream), info(description ? description : new ArchiveInfo) {
    // A description passed in gets an extra reference, while one made here already has its first.
    // Either way the parser owns one, which the destructor releases.
    if (description) description->addRef();
}

ArchiveInfoParser::~ArchiveInfoParser() {
    releaseObject(info);
}

// Elements before the root are skipped, as are unknown ones inside it. Every path returns true, so
// unexpected content does not stop the parsing.
bool ArchiveInfoParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) {
    if (!name) return true;
    if (!inArchiveInfo) {
        if (std::strcmp(name, ArchiveInfo::kRootElement) == 0) inArchiveInfo = true;
        return true;
    }
    if (std::strcmp(name, ArchiveInfo::kInfoElement) != 0) return true;
    bool hasName = false;
    bool hasValue = false;
    const char* valueName = attributeValue(attributes, "name", hasName);
    const char* value = attributeValue(attributes, "value", hasValue);
    // An empty name or value is ignored, so such an element cannot clear a member set earlier.
    if (hasName && hasValue && *valueName && *value) info->setValue(valueName, value);
    return true;
}

bool ArchiveInfoParser::endElement(const char* name, void* userData) {
    if (name && std::strcmp(name, ArchiveInfo::kRootElement) == 0) inArchiveInfo = false;
    return true;
}
