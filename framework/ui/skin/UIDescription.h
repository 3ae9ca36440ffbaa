#pragma once

#include "framework/files/FPath.h"
#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"
#include "framework/ui/skin/FStructuralNodes.h"

#include <map>
#include <string>

class FFileSystem;
class FTemplateNode;
class UBitmap;
class UBitmapCollection;
class UCursor;
class UIDescription;
class UScheme;

// The root of a skin's node tree. It keeps its six sections, found or made on first use.
class FSkinNode : public FTagNode {
public:
    explicit FSkinNode(UIDescription* owner = nullptr) : description(owner) {}
    FTagNode* newInstance() const override { return new FSkinNode; }
    int32 getType() const override { return kSkin; }
    bool isKindOfType(int32 type) const override { return type == kSkin || type == kUnknown; }
    UIDescription* getDescription() const override { return description; }

    FTagNode* getHeader() { return section(header, kHeader); }
    FTagNode* getResources() { return section(resources, kResources); }
    FTagNode* getScheme() { return section(scheme, kScheme); }
    FTagNode* getTemplates() { return section(templates, kTemplates); }
    FTagNode* getScripts() { return section(scripts, kScripts); }
    FTagNode* getDefinitions() { return section(definitions, kDefinitions); }
    // The section when it is cached already; never makes one.
    FTagNode* peekHeader() const { return header; }
    FTagNode* peekScheme() const { return scheme; }
    // Replace the section (the old one is deleted); the compiled-skin reader uses them.
    void setHeader(FTagNode* node) { replace(header, node); }
    void setScheme(FTagNode* node) { replace(scheme, node); }

private:
    FTagNode* section(FTagNode*& cached, int32 type);
    void replace(FTagNode*& cached, FTagNode* node);

    UIDescription* description;
    FTagNode* header = nullptr;
    FTagNode* resources = nullptr;
    FTagNode* scheme = nullptr;
    FTagNode* templates = nullptr;
    FTagNode* scripts = nullptr;
    FTagNode* definitions = nullptr;
};

// One loaded skin: its node tree, the file system its files come from and its location, and every
// lookup by name. Resources and templates are found by binary search while sorted sections are on.
class UIDescription : public CmObject {
    CM_DECLARE_CLASS(UIDescription, CmObject)
public:
    UIDescription();
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;
    ~UIDescription() override;
    // The tree has a single owner: descriptions are not cloned.
    CmObject* clone() const override { return nullptr; }

    FSkinNode* getRoot() const { return root; }
    // Keeps the file system (a reference of its own, null allowed) and copies the location.
    void setFileSystem(FFileSystem* fs, const FPath* location);
    FFileSystem* getFileSystem() const { return fileSystem; }
    const FPath& getLocation() const { return location; }

    // The template of that name; null when the first entry of the name is no template.
    FTemplateNode* findTemplate(const char* name) const;
    FTagNode* findBitmapNode(const char* name) const;
    FTagNode* findShapeNode(const char* name) const;
    FTagNode* findScriptNode(const char* name) const;
    // The header's "info" of that name; never makes the header.
    FTagNode* findInfoNode(const char* name) const;
    // The info's value, else the header bitmap's path; false without either or without a header.
    bool getInfo(const char* name, FTypes::String& out) const;
    // Sets an info; a missing one is appended (with the header) when create is set.
    bool setInfo(const char* name, const char* value, bool create);
    bool getColor(const char* name, UColor& out) const;
    // Appends a "color" entry when there is none of the name.
    void setColor(const char* name, const UColor& color);
    bool getDefine(const char* name, int32& out) const;
    // The standard cursor of that name; cursor resources arrive with their loaders.
    UCursor* getCursor(const char* name) const;
    // The compiled script of that name: null while scripting is off.
    CmObject* getScript(const char* name) const { return nullptr; }
    // The scheme section is cached and holds at least one entry.
    bool hasScheme() const;
    // Replaces the scheme section's colours, sizes and fonts with those of the scheme (the
    // current one when null).
    void exportScheme(UScheme* scheme);
    // Runs "onLoad" when scripting is on; scripting is off.
    void runOnLoad() {}

    // Resolves the frame expressions of every template.
    void resolveTemplates();
    // Moves the header, templates, resources, scheme and definitions of other into this one and
    // releases other; entries of equal names coexist.
    void merge(UIDescription* other);
    // The files of the header's "translations" entries from that index on, read through the file
    // system into the translator. Answers how many were loaded.
    int32 loadTranslations(int32 fromEntry = 0);

    void prepareResources() { ++resourcesPrepared; }
    int32 getPreparedCount() const { return resourcesPrepared; }
    bool isEmpty() const;

    // The bitmap entry of that name (no reference for the caller); null for an empty or unknown
    // name.
    UBitmap* getBitmap(const char* name, int32 flags);
    UBitmapCollection* getBitmapCollection(const char* name);
    // Entries as the skin reader makes them; the description takes over the caller's reference
    // (an entry of the same name is replaced).
    void addBitmap(const char* name, UBitmap* bitmap);
    void addBitmapCollection(const char* name, UBitmapCollection* collection);

private:
    FSkinNode* root;
    FFileSystem* fileSystem = nullptr;
    FPath location;
    int32 resourcesPrepared = 0;
    std::map<std::string, UBitmap*> bitmaps;
    std::map<std::string, UBitmapCollection*> collections;
};
