#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"
#include "framework/object/CmVariant.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/ISkinDependent.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UViewClass.h"

#include <functional>
#include <string>
#include <vector>

class FFileSystem;
class FPath;
class IController;
class UCustomViewLayouts;
class UCustomViewSettings;
class UResource;
class UView;
class URowColumn;
class UWindow;

// A loop variable of the view builder: the name held by its "for" node (not owned) and the
// current value.
class UIWizardVariable : public CmObject {
    CM_DECLARE_CLASS(UIWizardVariable, CmObject)
    CM_DECLARE_CLONE(UIWizardVariable)
public:
    explicit UIWizardVariable(const FString* variableName = nullptr, const CmVariant& current = CmVariant())
        : name(variableName), value(current) {}
    UIWizardVariable(const UIWizardVariable& other) : CmObject(other), name(other.name), value(other.value) {}

    const FString* name;
    CmVariant value;
};

// The keeper of the skin: it loads a skin description from a skin file, a skin archive or a data
// resource, follows its includes to depth 2 and merges them, keeps the current description and the
// words conditions find true, evaluates conditions and loop variables, records the error of the
// last parse and tells the skin dependents of a reload. It also builds templates' view trees with
// a controller. The first builder made is the global one and the current one.
class UIWizard : public CmObject {
    CM_DECLARE_CLASS(UIWizard, CmObject)
public:
    // Bits of the skin options word.
    enum : int32 {
        kResetScheme = 0x01,
        kKeepComments = 0x02,
        kFollowIncludes = 0x04,
        kSortedSections = 0x08,
        kTranslateTexts = 0x10
    };
    // The top-level file loads at depth 0, its includes at 1, theirs at 2.
    static constexpr int32 kMaxIncludeDepth = 2;
    static constexpr const char* kReloadMessage = "ReloadDescription";
    // The skin system's option word, process-wide.
    static int32 skinOptions;

    // A builder made with becomeGlobal false is neither the global nor the current one (a parser
    // of its own).
    explicit UIWizard(bool becomeGlobal = true);
    UIWizard(const UIWizard&) = delete;
    UIWizard& operator=(const UIWizard&) = delete;
    // Dependents are not told.
    ~UIWizard() override;
    // A private builder with the same description (a reference of its own), texts, defines,
    // variables and dependents.
    CmObject* clone() const override;
    // "ReloadDescription" reloads, and is handled whatever the outcome.
    int32 notify(FMessage* message) override;

    // The global builder, made on first use; peekInstance answers it without making one.
    static UIWizard* getInstance();
    static UIWizard* peekInstance() { return global; }
    // The application's teardown.
    static void deleteInstance();
    // The builder view code reaches the description through: the global one, unless a component
    // builds with its own for a while.
    static UIWizard* getCurrent() { return current; }
    static void setCurrent(UIWizard* wizard) { current = wizard; }

    // Made empty on first use.
    UIDescription& getDescription();
    // The current description or null; never makes one.
    UIDescription* peekDescription() const { return description; }
    // Installs a new description (the builder takes over the caller's reference; null removes
    // it): its presets go to the preset pool and its scheme's cursors are made. The dependents
    // are not told (notifySkinChanged does).
    void setDescription(UIDescription* value);
    // Parses the text and, finished, merges it into the current description (or makes it the
    // current one); false, with nothing changed and the error texts kept, when it does not parse.
    bool addDescriptionText(const char* text);
    // As addDescriptionText, for a text that holds a template: its first template, null (nothing
    // merged) without one.
    FTagNode* addTemplateText(const char* text);
    bool containsTemplate(const FTagNode* node) const;

    // The description of the file and its includes (a new reference), templates resolved at depth
    // 0; null beyond depth 2, for a file that does not open or parse and when an include fails.
    // The error texts are the top-level file's parser's.
    UIDescription* loadDescription(FFileSystem* fs, const FPath& path, int32 depth);
    // A skin XML file or a skin archive made current; anything else fails with the translated
    // "Invalid Skin File!" (the position unchanged).
    bool loadSkinFile(const FPath& path);
    // The application's skin loading: loadSkinFile, counted and failing as the test hook says.
    bool loadSkin(FPath* path);
    // The data resource as a resource file whose "skin.xml" is loaded.
    bool loadFromResourceArchive(UResource& resource);
    // The data resource as skin XML without a file system; with merge it joins the current
    // description. False when it cannot be opened or does not parse.
    bool loadResourceText(UResource& resource, bool merge);
    // A virtual file system over an XML file's folder (skinPath: its name) or over a resource
    // file (skinPath: "skin.xml"); a new reference, or null for anything else or an invalid one.
    static FFileSystem* openSkinFileSystem(const FPath& path, FPath& skinPath);
    // The current description loaded again from its file system and location, then every
    // dependent told; false (the old one kept) without a file system or when the load fails.
    bool reload();
    void notifySkinChanged();
    // The alert "Skin validation failed: " with the error text and position.
    void showValidationError() const;

    // --- the view factory ---
    // Registered classes a skin's "view" and "control" nodes can name; entries keep registration
    // order and stay for the process.
    static bool registerViewClass(const char* className, UViewClass::CreateFunction create);
    static bool registerControlClass(const char* className, UViewClass::CreateFunction create);
    static bool isViewClassRegistered(const char* className);
    static bool isControlClassRegistered(const char* className);
    // The node's view or control bound to the controller's value of the node's name, with the
    // node's common settings, seen by the controller and added to the parent when one is given;
    // null for nodes that make no view. The node's children are not built.
    UView* createViewFromNode(UView* parent, FViewNode* node, IController* controller);

    // --- the tree builder ---
    // Templates reaching themselves through "view" or "extensible" nodes end at this depth with a
    // plain view.
    static constexpr int32 kMaxTemplateNesting = 16;
    // Views one build makes at most: templates that hold themselves twice, or loops inside loops,
    // grow without bound; what comes after is left out.
    static constexpr int32 kMaxBuiltViews = 10000;
    // Loop iterations one build takes, all loops together, for each view it may make: loops
    // inside loops whose bodies make no view would otherwise spin through every product of their
    // ranges.
    static constexpr int64 kLoopIterationsPerView = 10;
    // At most that many views a build (below kMaxBuiltViews; the fuzz target builds small).
    void setBuildLimit(int32 views) { buildLimit = views < 1 || views > kMaxBuiltViews ? kMaxBuiltViews : views; }
    // The named template's view tree with that controller, into the given base view or a new
    // one; null without a description or such a template.
    UView* createView(const char* templateName, IController* controller, UView* view = nullptr);
    // Never null for a template.
    UView* instantiateTemplate(FTemplateNode* node, IController* controller, UView* view = nullptr);
    void createChildren(UView* view, FTagNode* node, IController* controller);
    URowColumn* buildFrame(UView* view, FTagNode* node, IController* controller);
    void buildForLoop(UView* view, FForLoopNode* node, IController* controller);
    void buildSeparated(UView* view, FTagNode* node, IController* controller);
    // The template's view in a modal dialog under the dialog scheme (the previous current scheme
    // back on every return); true when the dialog was shown.
    bool runTemplateDialog(const char* templateName, IController* controller, int32 windowStyle,
                           const char* title = nullptr, int32 margin = -1);
    // The template's view in a document window under the window scheme, shown and left open.
    bool openTemplateWindow(const char* templateName, IController* controller, int32 windowStyle,
                            const char* title = nullptr, int32 margin = -1);
    // Puts the view into the window (which takes over the caller's reference) and fits the window
    // around it; a negative margin is the margin metric of the window's scheme.
    static void fitWindowToView(UView* view, UWindow* window, int32 margin);

    // Fresh settings of a customisable view as the current skin declares them (a new reference);
    // for a name the skin does not declare, the maker's, else null. The maker lets code declare
    // settings of its own.
    using CustomSettingsMaker = std::function<UCustomViewSettings*(const char* name)>;
    void setCustomSettingsMaker(CustomSettingsMaker maker) { customSettingsMaker = std::move(maker); }
    UCustomViewSettings* getCustomSettings(const char* name) const;
    // The current skin's layout alternatives of that name prefix (a new reference), null when it
    // declares none.
    UCustomViewLayouts* getCustomViewLayouts(const char* prefix) const;

    // Words that conditions find true; "MAC" always is and is never stored.
    void addSkinDefine(const char* word);
    void removeSkinDefine(const char* word);
    void clearSkinDefines() { defines.clear(); }
    bool isDefined(const char* word) const;
    // Words joined by "NOT", "AND" and "OR" from left to right without precedence; an operand (its
    // loop variables substituted) holds when the controller's condition, a define or "MAC" says so.
    // An empty expression is false.
    bool evaluateCondition(const FTypes::String& expression, IController* controller) const;
    // The text with the first occurrence of each loop variable's name, innermost first, replaced
    // by the variable's value in decimal.
    FString substituteVariables(const FTypes::String& text) const;
    // Loop variables, innermost last; the builder keeps them (not counted).
    void pushVariable(UIWizardVariable* variable);
    void popVariable();
    int32 countVariables() const { return int32(variables.size()); }

    void addSkinDependent(ISkinDependent* dependent);
    // The first entry of the dependent; false when there is none.
    bool removeSkinDependent(ISkinDependent* dependent);
    int32 countSkinDependents() const { return int32(dependents.size()); }

    const std::string& getErrorText() const { return errorText; }
    // "Line %d" of the last parse.
    const std::string& getErrorPosition() const { return errorPosition; }
    const std::string& getContextText() const { return errorPosition; }

    // Test hook: the next loads fail with these texts until cleared.
    static void failLoadsWith(const char* error, const char* context);
    static void clearLoadFailure();
    static int32 getLoadCount() { return loadCount; }

private:
    // A build outside any other starts with its whole budgets of views and loop iterations.
    void startBuild() {
        buildBudget = buildLimit;
        loopBudget = buildLimit * kLoopIterationsPerView;
    }
    // The parsed and finished description, or null; the error texts are left alone.
    UIDescription* parseText(const char* text, size_t length);
    // Into the current description, or as the current one.
    void mergeOrAdopt(UIDescription* added);
    // The scheme's skin entries and the skin's cursors go back to the theme defaults.
    static void resetScheme();
    // The loads counted exclude other builders' parsing of their own.
    bool counted = true;

    UIDescription* description = nullptr;
    std::string errorText;
    std::string errorPosition;
    std::vector<FString> defines;
    std::vector<UIWizardVariable*> variables;
    std::vector<ISkinDependent*> dependents;
    CustomSettingsMaker customSettingsMaker;
    // Templates being instantiated inside one another, and the views the build may still make.
    int32 templateNesting = 0;
    int32 buildBudget = kMaxBuiltViews;
    int32 buildLimit = kMaxBuiltViews;
    int64 loopBudget = kMaxBuiltViews * kLoopIterationsPerView;

    static UIWizard* global;
    static UIWizard* current;
    static int32 loadCount;
};
