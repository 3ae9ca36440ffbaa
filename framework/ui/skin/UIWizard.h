#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/ISkinDependent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FPath;
class IController;
class UView;
class UBitmap;
class UBitmapCollection;

// One element of a skin description: its tag, its attributes and its children.
struct FSkinElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<FSkinElement>> children;

    // "" when missing.
    const std::string& get(const char* name) const;
    bool has(const char* name) const { return attributes.count(name) != 0; }
};

// A template of a skin description: the node the dialog controller and the skin builder read.
class FTemplateNode {
public:
    enum : int32 { kButtonOk = 0x1, kButtonCancel = 0x2 };

    explicit FTemplateNode(std::unique_ptr<FSkinElement> element) : element(std::move(element)) {}
    const std::string& getName() const { return element->get("name"); }
    // The keywords of "buttons": "ok" bit 0x1, "cancel" bit 0x2; unknown words add nothing.
    int32 getButtons() const;
    const std::string& getHelp() const { return element->get("help"); }
    const std::string& getTitle() const { return element->get("title"); }
    // The window style of "style": the first preset word found ("windowstyle", "panelstyle",
    // "dialogstyle", "skinstyle") OR every window-flag word; 0 when missing.
    int32 getWindowStyle() const;
    // "sizelimit" as four integers ("*" the largest); (0, 0, 0, 0) when missing or unreadable.
    URect getSizeLimit() const;
    const FSkinElement& getElement() const { return *element; }

private:
    std::unique_ptr<FSkinElement> element;
};

// A parsed skin description: its header information, its templates by name and the named
// bitmaps and bitmap collections it offers.
class UIDescription : public CmObject {
    CM_DECLARE_CLASS(UIDescription, CmObject)
public:
    UIDescription() = default;
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;
    ~UIDescription() override;

    // The template of that name, null when none.
    const FTemplateNode* findTemplate(const char* name) const;
    // A header information entry ("Skin-Name", "Application"); false when missing.
    bool getInfo(const char* name, FTypes::String& out) const;
    void prepareResources() { ++resourcesPrepared; }
    int32 getPreparedCount() const { return resourcesPrepared; }
    // Adds (or replaces by name) the templates, information, bitmaps and collections of another
    // description, which gives them up.
    void merge(UIDescription& other);
    bool isEmpty() const { return templates.empty() && info.empty() && bitmaps.empty() && collections.empty(); }

    // The bitmap entry of that name (no reference for the caller); null for an empty or unknown
    // name.
    UBitmap* getBitmap(const char* name, int32 flags);
    UBitmapCollection* getBitmapCollection(const char* name);

    // The "color" entry of that name; false when the description has none.
    bool getColor(const char* name, UColor& out) const;
    void setColor(const char* name, const UColor& color) { colors[name ? name : ""] = color; }

    // Entries as the skin reader makes them; the description takes over the caller's reference
    // (an entry of the same name is replaced).
    void addBitmap(const char* name, UBitmap* bitmap);
    void addBitmapCollection(const char* name, UBitmapCollection* collection);

    std::map<std::string, std::string> info;
    std::map<std::string, std::unique_ptr<FTemplateNode>> templates;

private:
    int32 resourcesPrepared = 0;
    std::map<std::string, UBitmap*> bitmaps;
    std::map<std::string, UBitmapCollection*> collections;
    std::map<std::string, UColor> colors;
};

// The skin builder: it holds the current skin description, builds templates' view trees with a
// controller and tells the objects that follow skin changes. The first builder made is the
// global one.
class UIWizard {
public:
    // A builder made with becomeGlobal false never becomes the global one (a parser of its own).
    explicit UIWizard(bool becomeGlobal = true);
    UIWizard(const UIWizard&) = delete;
    UIWizard& operator=(const UIWizard&) = delete;
    ~UIWizard();

    // The global builder, made on first use; peekInstance answers it without making one.
    static UIWizard* getInstance();
    static UIWizard* peekInstance() { return global; }
    // The application's teardown.
    static void deleteInstance();

    // Made empty on first use.
    UIDescription& getDescription();
    // The current description or null; never makes one.
    UIDescription* peekDescription() const { return description; }
    // Installs a new description (the builder takes over the reference; null removes it) and
    // tells every dependent.
    void setDescription(UIDescription* value);

    // Reads the skin description of the file and installs it; false on failure, with the error
    // and context texts kept.
    bool loadSkin(FPath* path);
    // Parses the text and merges it into the current description; false (nothing merged) when it
    // does not parse.
    bool addDescriptionText(const char* text);
    // The named template's view tree with that controller, under the given view or a new base
    // view; null without such a template.
    UView* createView(const char* templateName, IController* controller, UView* view = nullptr);

    void notifySkinChanged();
    void addSkinDependent(ISkinDependent* dependent);
    void removeSkinDependent(ISkinDependent* dependent);
    int32 countSkinDependents() const { return int32(dependents.size()); }

    const std::string& getErrorText() const { return errorText; }
    const std::string& getContextText() const { return contextText; }

    // Test hook: the next loads fail with these texts until cleared.
    static void failLoadsWith(const char* error, const char* context);
    static void clearLoadFailure();
    static int32 getLoadCount() { return loadCount; }

private:
    bool parse(const char* text, size_t length, UIDescription& out);
    // Replaces the description without telling the dependents.
    void replaceDescription(UIDescription* value);
    // The loads counted exclude other builders' parsing of their own.
    bool counted = true;

    UIDescription* description = nullptr;
    std::vector<ISkinDependent*> dependents;
    std::string errorText;
    std::string contextText;

    static UIWizard* global;
    static int32 loadCount;
};
