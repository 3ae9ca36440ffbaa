#pragma once

#include "framework/files/FPath.h"
#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"
#include "framework/ui/skin/FStructuralNodes.h"

#include <vector>

class CmLinkedList;
class FBitmapNode;
class FCustomSettingsNode;
class FCursorNode;
class FDynamicBitmapNode;
class FFileSystem;
class FFilmStripNode;
class FStream;
class FXmlWriter;
class FSectionNode;
class FTemplateNode;
class FThemeBitmapNode;
class UAnimatedBitmap;
class UAnimation;
class UBitmap;
class UBitmapCollection;
class UBitmapFont;
class UProgressHook;
class UComplexWindowShape;
class UIScript;
class UCursor;
class UCustomViewLayouts;
class UCustomViewSettings;
class UIDescription;
class UScheme;
class UView;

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
    FTagNode* peekScripts() const { return scripts; }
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
// The objects made from resource nodes (bitmaps, cursors, fonts, collections, shapes) are made on
// first use and kept by their node; the description hands out no references.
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
    // The cursor of the resource of that name, else the standard cursor of the name; null when
    // neither exists.
    UCursor* getCursor(const char* name) const;
    // The compiled script of that name, compiled on first use and kept by its node; null while
    // scripting is off, for no such script and when it does not compile.
    UIScript* getScript(const char* name) const;
    // The scheme section is cached and holds at least one entry.
    bool hasScheme() const;
    // Replaces the scheme section's colours, sizes and fonts with those of the scheme (the
    // current one when null).
    void exportScheme(UScheme* scheme);
    // Runs "onLoad" without a view when scripting is on.
    void runOnLoad();

    // Resolves the frame expressions of every template.
    void resolveTemplates();
    // Moves the header, templates, resources, scheme and definitions of other into this one and
    // releases other; entries of equal names coexist.
    void merge(UIDescription* other);
    // A path per include of the header whose file is not empty and whose condition is empty or
    // holds for the global builder; the list owns them. Answers the list's count.
    int32 collectIncludes(CmLinkedList& out) const;
    // A path per "translations" entry of the header with a file.
    int32 collectTranslations(CmLinkedList& out) const;
    // The files of the header's "translations" entries from that index on, read through the file
    // system into the translator. Answers how many were loaded.
    int32 loadTranslations(int32 fromEntry = 0);
    bool isEmpty() const;

    // --- bitmaps ---
    // The bitmap of the bitmap-kind resource of that name, made on first use; null for an empty
    // or unknown name.
    UBitmap* getBitmap(const char* name, bool applyMask);
    // The bitmap of any bitmap-kind node, made on first use: a plain bitmap from its file (its
    // mask applied whatever applyMask says), the other kinds by their makers.
    UBitmap* getNodeBitmap(FTagNode* node, bool applyMask);
    // The node's file as a 32-bit pixel bitmap with the node's alpha (and mask with applyMask).
    UBitmap* loadBitmapFile(FBitmapNode* node, bool applyMask);
    // Over the node's file when the file system has it, else over the bitmap resource its path
    // names.
    UBitmap* makeFilmStrip(FFilmStripNode* node);
    UBitmap* makeDynamicBitmap(FDynamicBitmapNode* node);
    // Only over a pixel bitmap.
    UBitmap* makeThemeBitmap(FThemeBitmapNode* node);
    // A copy of the rect, or with "reference" a window onto the named resource's bitmap.
    UBitmap* makeBitmapSection(FSectionNode* node, bool applyMask);
    // The header's bitmap "Preview-Bitmap"; never makes the header.
    UBitmap* getPreviewBitmap();
    UBitmapCollection* getBitmapCollection(const char* name);
    // Makes every resource object at once; bitmaps whose data holds "temporary" are dropped
    // again afterwards (the objects made from them keep what they need).
    void preloadResources();
    // Every resource made, so that the compiled-skin cache can store its data with the nodes.
    void loadResourcesForCache() { preloadResources(); }

    // The description as skin XML: the root's children at the top level, the templates among
    // them. A file is replaced only once it is written whole (a device is written in place);
    // false when the file cannot be opened or any part of it could not be written.
    bool saveXml(const FPath& path, UProgressHook* progress);
    bool writeXml(FStream* stream, UProgressHook* progress);
    // One node and its subtree; false when a line could not be written.
    static bool writeNodeXml(FXmlWriter& writer, FTagNode* node);
    // The resource whose bitmap this is lets go of it without releasing it (the caller takes the
    // reference over); false when no resource holds it.
    bool detachBitmap(UBitmap* bitmap);
    // Entries added at run time (the description takes over the caller's reference; an entry of
    // the same name is replaced).
    void addBitmap(const char* name, UBitmap* bitmap);
    void addBitmapCollection(const char* name, UBitmapCollection* collection);

    // --- other resources ---
    // The node's cursor, made from its file on first use.
    UCursor* loadCursor(FCursorNode* node);
    // Makes the cursor of every cursor entry of the scheme section anew and installs each whose
    // name is a standard cursor's in its place.
    void loadSchemeCursors();
    // A film-strip animation of the resource of that name, else the built-in one of the name over
    // the animated bitmap; the caller owns it.
    UAnimation* createAnimation(const char* name, UView* view, UAnimatedBitmap* bitmap);
    UBitmapFont* getBitmapFont(const char* name);
    // Adds the preset of every "preset" resource to the preset list its data names, unless the
    // list holds a preset of that name already.
    void loadPresets();
    UComplexWindowShape* getWindowShape(const char* name);

    // --- customisable views ---
    // New settings from the "customsettings" entry of that name (the caller owns them); null
    // when there is none.
    UCustomViewSettings* getCustomSettings(const char* name) const;
    // Extended settings (style "extended") with their groups, category, item groups, commands
    // and keys, else plain settings whose items take their group as a number; items with the
    // variant bit become variants. Titles are translated once, here. The settings' set-up is
    // completed (extended ones register their items' commands). The caller owns them.
    static UCustomViewSettings* makeCustomSettings(const FCustomSettingsNode& node);
    // Appends the children of the resources node in order: all of them for type 0, else those of
    // that kind whose names begin with the prefix.
    static void collectResourceEntries(std::vector<FTagNode*>& out, const FTagNode* resources, const char* prefix,
                                       int32 type);
    // A layout list named by the prefix with one layout per "customsettings" entry whose name
    // begins with it, in resource order (flags 2 for entries with the default bit); null when
    // none does. The caller owns it.
    UCustomViewLayouts* makeCustomViewLayouts(const char* prefix) const;

private:
    // A derived kind's source: the node's file when the file system has it (mask applied), else
    // the resource its path names (from set when that was the route).
    UBitmap* derivedSource(FBitmapNode* node, bool applyMask, bool& fromFile);
    bool hasFile(const FString& path) const;

    FSkinNode* root;
    FFileSystem* fileSystem = nullptr;
    FPath location;
};
