#pragma once

#include "framework/foundation/FTypesString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FPath;
class IController;
class UView;
class ISkinDependent;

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
    const FSkinElement& getElement() const { return *element; }

private:
    std::unique_ptr<FSkinElement> element;
};

// A parsed skin description: its header information and its templates by name.
class UIDescription {
public:
    // The template of that name, null when none.
    const FTemplateNode* findTemplate(const char* name) const;
    // A header information entry ("Skin-Name", "Application"); false when missing.
    bool getInfo(const char* name, FTypes::String& out) const;
    void prepareResources() { ++resourcesPrepared; }
    int32 getPreparedCount() const { return resourcesPrepared; }
    // Adds (or replaces by name) the templates and information of another description.
    void merge(UIDescription& other);
    bool isEmpty() const { return templates.empty() && info.empty(); }

    std::map<std::string, std::string> info;
    std::map<std::string, std::unique_ptr<FTemplateNode>> templates;

private:
    int32 resourcesPrepared = 0;
};

// The skin builder: it holds the current skin description and builds templates' view trees
// with a controller. The first builder made is the global one.
class UIWizard {
public:
    // A builder made with becomeGlobal false never becomes the global one (a parser of its own).
    explicit UIWizard(bool becomeGlobal = true);
    UIWizard(const UIWizard&) = delete;
    UIWizard& operator=(const UIWizard&) = delete;
    ~UIWizard();

    // The global builder, made on first use; exists answers it without making one.
    static UIWizard* getInstance();
    static UIWizard* exists() { return global; }
    // The application's teardown.
    static void deleteInstance();

    UIDescription& getDescription();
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

    const std::string& getErrorText() const { return errorText; }
    const std::string& getContextText() const { return contextText; }

    // Test hook: the next loads fail with these texts until cleared.
    static void failLoadsWith(const char* error, const char* context);
    static void clearLoadFailure();
    static int32 getLoadCount() { return loadCount; }

private:
    bool parse(const char* text, size_t length, UIDescription& out);
    // The loads counted exclude other builders' parsing of their own.
    bool counted = true;

    std::unique_ptr<UIDescription> description;
    std::vector<ISkinDependent*> dependents;
    std::string errorText;
    std::string contextText;

    static UIWizard* global;
    static int32 loadCount;
};

// Objects that react when a new skin description is loaded.
class ISkinDependent {
public:
    ISkinDependent();
    ISkinDependent(const ISkinDependent&) = delete;
    ISkinDependent& operator=(const ISkinDependent&) = delete;
    virtual ~ISkinDependent();
    virtual void skinChanged() = 0;
};
