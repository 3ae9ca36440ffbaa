#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/ISkinDependent.h"
#include "framework/ui/skin/UIDescription.h"

#include <string>
#include <vector>

class FPath;
class IController;
class UView;

// The skin builder: it holds the current skin description, builds templates' view trees with a
// controller and tells the objects that follow skin changes. The first builder made is the
// global one.
class UIWizard {
public:
    // Bits of the skin options word.
    enum : int32 {
        kResetScheme = 0x01,
        kKeepComments = 0x02,
        kFollowIncludes = 0x04,
        kSortedSections = 0x08,
        kTranslateTexts = 0x10
    };
    // The skin system's option word, process-wide.
    static int32 skinOptions;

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

    // Words that conditions find true; "MAC" always is and is never stored.
    void addSkinDefine(const char* word);
    void removeSkinDefine(const char* word);
    void clearSkinDefines() { defines.clear(); }
    bool isDefined(const char* word) const;
    // Words joined by "NOT", "AND" and "OR" from left to right without precedence; an operand holds
    // when the controller's condition, a define or "MAC" says so. An empty expression is false.
    bool evaluateCondition(const FTypes::String& expression, IController* controller) const;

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
    // The parsed and resolved description, or null with the error texts kept.
    UIDescription* parse(const char* text, size_t length);
    // Replaces the description without telling the dependents.
    void replaceDescription(UIDescription* value);
    // The loads counted exclude other builders' parsing of their own.
    bool counted = true;

    UIDescription* description = nullptr;
    std::vector<ISkinDependent*> dependents;
    std::vector<FString> defines;
    std::string errorText;
    std::string contextText;

    static UIWizard* global;
    static int32 loadCount;
};
