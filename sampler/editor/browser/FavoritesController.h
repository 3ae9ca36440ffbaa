#pragma once

#include "framework/edit/GTreeInformer.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/values/UValueContainer.h"

class FNPath;
class FPath;
class GEditController;
class GTree;
class GTreeEntry;
class GViewer;
class UMenu;
class UMenuItem;

// One favourite place: a path and the name shown for it.
class Favorite : public CmObject {
    CM_DECLARE_CLASS(Favorite, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    Favorite() = default;
    // Adopts the caller's reference on the path; an empty name is made from the path.
    Favorite(FPath* ownPath, const char* ownName);
    Favorite(const Favorite& other);
    Favorite& operator=(const Favorite&) = delete;
    ~Favorite() override;
    CmObject* clone() const override { return new Favorite(*this); }

    bool storeAttributes(FAttributes& attributes) override;
    // A "path" of another kind than a path object is not taken.
    bool loadAttributes(FAttributes& attributes) override;

    FPath* getPath() const { return path; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name.assign(text ? text : ""); }
    // A volume root's folder text, else the path's name part.
    static FString defaultName(FPath* path);

private:
    FPath* path = nullptr;
    FString name;
};

// The favourites tree as the generic tree viewers see it: favourites show and take their names,
// nothing can be dropped onto a favourite row.
class FavoritesInformer : public GTreeInformer {
    CM_DECLARE_CLASS(FavoritesInformer, GTreeInformer)
public:
    explicit FavoritesInformer(GTree* tree);
    FavoritesInformer(const FavoritesInformer& other) = default;
    CmObject* clone() const override { return new FavoritesInformer(*this); }

    const char* getText(CmObject* object) override;
    bool rename(GTreeEntry* entry, const char* newName) override;
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override;
    bool canDrop(CmObject* dragged, CmObject* target) override;
    bool isFolder(CmObject* object, GTreeEntry* parent) override { return object == nullptr; }
};

// The value container of the favourites menu and of the organising dialog. Every controller
// shares the module-wide tree, informer and menu, loaded from the file "favorites" by the first.
class FavoritesController : public CmObject, public UValueContainer {
    CM_DECLARE_CLASS(FavoritesController, CmObject)
public:
    enum : int32 { kMenuTag = 100, kDeleteTag = 101, kCreateFolderTag = 102, kCloseTag = 103 };
    static constexpr int32 kAddTag = 2147483547;
    static constexpr int32 kOrganizeTag = 2147483548;
    static constexpr const char* kFileName = "favorites";
    static constexpr const char* kRootElement = "favorites";

    explicit FavoritesController(CmObject* ownerPage);
    FavoritesController(const FavoritesController&) = delete;
    FavoritesController& operator=(const FavoritesController&) = delete;
    ~FavoritesController() override;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }
    void update(CmObject* sender, int32 message) override;
    UView* createView(FViewNode* node, UIDescription* skin) override;

    void rebuildMenu();
    GViewer* getViewer();
    GTreeEntry* getCurrentRow();

    // Creates the tree, its informer and the menu once, from the file or with the two folders.
    static void loadFavorites();
    // Writes the tree to the file; the tree stays for the controllers that use it.
    static bool saveFavorites();
    // Lets the tree, informer and menu go (the module's shut-down).
    static void releaseFavorites();
    // A favourite row for a copy of the path at the root's end, and its menu item.
    static UMenuItem* addFavorite(CmObject* target, FNPath* path);

    static GTree* getTree();
    static FavoritesInformer* getInformer();
    static UMenu* getMenu();

private:
    void handle(int32 tag, int32 value);
    void addRows(GTreeEntry* row, UMenu* menu);

    GEditController* editController = nullptr;
    CmObject* owner = nullptr;
};
