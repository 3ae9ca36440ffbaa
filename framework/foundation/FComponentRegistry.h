#pragma once

#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FModuleManager.h"
#include "framework/foundation/FPluginWrapper.h"
#include "framework/foundation/IComponentFactory.h"

#include <string>
#include <vector>

class FModule;
class FPluginComponent;
class IClassFilter;
class IPluginInitHook;
struct FPluginClassInfo2;

// The catalogue of named, categorised components that other parts create by category and index,
// by category and name, or by class identifier, without linking against them. Built-in components
// register a create function; component bundles in the "Components" folder of the program's
// "Contents" folder (scanned on the first count of a category) and in the user's component
// folders (scanComponentFolders) add one plug-in component per class of their factory. What a
// bundle offers is cached in the defaults store, so that later runs need not load it; a bundle
// that cannot be examined is refused for the rest of the run.
//
// Descriptions are kept sorted by category, then name, so a category's components are adjacent
// and indexes count inside that run. A component is active unless its entry in the category's
// "Available" group of the defaults store is 0. One registry serves the program (getGlobal); it is
// not reference counted. Used on the main thread only.
class FComponentRegistry : public FModuleManager, public IComponentFactory {
public:
    static constexpr const char* kFolderName = "Components";
    // Replaces the user's component folders (an absolute path), for tests and sandboxed runs.
    static constexpr const char* kFolderVariable = "SAMPLER_COMPONENTS_DIR";
    // Cache group keys of a bundle.
    static constexpr const char* kVendorKey = "Vendor";
    static constexpr const char* kUrlKey = "Url";
    static constexpr const char* kEmailKey = "Email";
    static constexpr const char* kFlagsKey = "Flags";
    static constexpr const char* kNumClassesKey = "NumClasses";
    static constexpr const char* kClassKeyFormat = "Class %02i - %s";

    explicit FComponentRegistry(const char* folderName = kFolderName);
    ~FComponentRegistry() override;

    // The program's registry, made at load; null once it has been destroyed at exit.
    static FComponentRegistry* getGlobal();

    // --- IComponentFactory (the registry is static: no counting) ---
    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 countComponents(const char* category) override;
    const char* getComponentName(const char* category, int32 index) override;
    FUnknown* createPluginInstance(const char* category, const char* name) override;
    int32 releaseInstance(FUnknown* instance) override;
    int32 registerFactoryClasses(FUnknown* factory, FUnknown* provider) override;

    // --- modules ---
    // An FModule for the path.
    FModuleBase* createModule(FPath* path) override;
    // Loads the bundle, registers its factory's classes and caches them (unless the factory
    // asks not to be cached).
    bool storeModule(FDefaults* group, FModuleBase* module) override;
    // Registers the classes from the cache without loading the bundle; false when the cache is
    // incomplete or the factory must be asked anew.
    bool restoreModule(FDefaults* group, FModuleBase* module) override;
    // Scans the component folders of the local and the user data folders
    // (<data folder>/<application name>/Components), or only the folder kFolderVariable names.
    int32 scanComponentFolders();
    static std::vector<std::string> getComponentFolders();

    // --- registration and lookup ---
    // A built-in component; false when the list refuses it.
    bool registerComponent(const char* category, const char* name, int32 cardinality,
                           FComponentDescription::CreateFunction create, const FUID* classId);
    // Takes over the caller's reference; reads the component's "Available" flag first. False (the
    // caller keeps the reference) when the list refuses it.
    bool addComponent(FComponentDescription* description);
    FComponentDescription* findComponent(const char* category, int32 index) const;
    // The name ignoring case.
    FComponentDescription* findByName(const char* category, const char* name) const;
    FComponentDescription* findByClassId(const FUID& classId) const;
    FComponentDescription* findByNumber(const char* category, int32 number) const;
    // 1 when there is no such component.
    int32 getCardinality(const char* category, int32 index) const;
    // "" for an empty name, null when there is no such component.
    const char* getName(const char* category, int32 index) const;
    const char* getName(const FUID& classId) const;
    bool isActive(const FUID& classId) const;

    // New instances, or null; with a class name only an instance of that kind is handed out.
    CmObject* createComponent(CmObject* context, const char* category, int32 index, const char* className = nullptr);
    CmObject* createByName(CmObject* context, const char* category, const char* name, const char* className = nullptr);
    CmObject* createByClassId(CmObject* context, const FUID& classId, const char* className = nullptr);
    // A plug-in component's instance, bare or wrapped; null for built-in components.
    FUnknown* createPluginByClassId(const FUID& classId, bool wrap);

    // A new list of the category's names; null when the category is empty. (The module manager's
    // list of module names is FModuleManager::createNameList.)
    UStringListValue* createNameList(const char* category) const;
    // A new menu with one command per component of the category (titled with its name, tagged
    // with its index, sent to the target), each carrying its class identifier as 32 hex digits in
    // its data text; null when the category is empty.
    UMenu* createComponentMenu(const char* category, CmObject* target) const;
    // Writes every component's active flag into the category's "Available" group.
    void storeAvailable(const char* category) const;
    // The component of the category named after the object's exact class, else the first whose
    // name the object is a kind of.
    FComponentDescription* findForObject(CmObject* object, const char* category) const;
    CmObject* createForObject(CmObject* object, const char* category);

    // --- view components, in registration order ---
    void registerView(const char* className, const char* category, const char* title,
                      CmObject* (*create)(CmObject* object, CmObject* context));
    // The views of the category for objects of the object's kind.
    int32 countViews(CmObject* object, const char* category) const;
    // "" for an empty title, null past the end.
    const char* getViewTitle(CmObject* object, const char* category, int32 index) const;
    // The index-th view of the object's exact class, else counting on among the views of its
    // kind; null when none makes one.
    CmObject* createView(CmObject* object, CmObject* context, const char* category, int32 index);

    // --- plug-in wrappers and init hooks (process-wide) ---
    static void registerWrapper(const char* category, FPluginWrapper::Function function);
    static void registerWrapper(const FUID& iid, FPluginWrapper::Function function);
    static const CmLinkedList& getPluginWrappers();
    // What the first wrapper for an interface the object answers makes of it (no component);
    // null when none matches.
    static CmObject* wrapObject(FUnknown* object);
    // Hooks are borrowed; remove one before it goes.
    static void addInitHook(IPluginInitHook* hook);
    static void removeInitHook(IPluginInitHook* hook);

    // Borrowed; consulted for factories whose classes need approval.
    void setClassFilter(IClassFilter* filter) { classFilter = filter; }
    // The bundle failed its examination in this run.
    bool isFailedPath(FPath* path) const;
    const CmLinkedList& getDescriptions() const { return descriptions; }

    // "Components\Category <category>\Available".
    static void getAvailableGroup(const char* category, FTypes::String& out);

private:
    // The run of descriptions of a category: the first node and the count.
    CmLinkedListNode* firstOfCategory(const char* category) const;
    FPluginComponent* makeComponent(FModule* module, const FPluginClassInfo2& info, FPath* path);
    static CmObject* ofKind(CmObject* instance, const char* className);

    CmLinkedList descriptions;
    CmLinkedList viewComponents;
    IClassFilter* classFilter = nullptr;
    CmLinkedList failedPaths;
};
