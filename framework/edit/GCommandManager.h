#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmOrderedArray.h"
#include "framework/ui/menus/UKeyCode.h"

#include <memory>

class FArchive;
class FAttributes;
class FMessage;
class GActionManager;
class GAction;
class GCommand;
class GCommandCategory;
class GKeyCommand;
class GMacroCommand;
class UMenu;
class UWindow;

// One row of a table of commands and their default keys, as the parts of the program declare
// them.
struct GKeyCommandEntry {
    const char* category;
    const char* name;
    UKeyCode key;
};

// The application's one registry of commands and key bindings, and the dispatch of actions: a
// fired command's action goes, as "Interpret" or "CanInterpret", to the front windows, the
// registered handlers and finally the application.
class GCommandManager : public CmObject {
    CM_DECLARE_CLASS(GCommandManager, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GCommandManager)
public:
    enum : uint32 {
        kStoreBindings = 0x1,  // the bindings are kept in the settings file
        kRefuseCommands = 0x2, // no new commands are created
        kMacrosEnabled = 0x4
    };
    static constexpr const char* kInterpret = "Interpret";
    static constexpr const char* kCanInterpret = "CanInterpret";
    static constexpr const char* kEditorCanInterpret = "EditorCanInterpret";
    static constexpr const char* kPerformAction = "PerformAction";
    static constexpr const char* kToggleAlternateKeys = "Toggle Alternate Key Commands";
    // Posted to the manager by performCommand off the main thread.
    static constexpr const char* kPerformCommand = "PerformCommand";
    // The settings file of the bindings and macros, and the older binary list.
    static constexpr const char* kKeyCommandsFile = "Key Commands";
    static constexpr const char* kKeyCommandsRoot = "KeyCommands";
    static constexpr const char* kKeyCommandsBinFile = "Key Commands.bin";

    // A separate manager (made by class name); it is neither the global one nor its own handler.
    GCommandManager();
    // The lists, the bindings and the flags; the commands cloned, the handlers and menus shared.
    GCommandManager(const GCommandManager& other);
    GCommandManager& operator=(const GCommandManager&) = delete;
    ~GCommandManager() override;

    // The global manager, made on first use so that it exists before any static initialiser
    // registers commands; it is its own first handler and counts no references.
    static GCommandManager& global();
    uint32 addRef() override { return this == &global() ? 1 : CmObject::addRef(); }
    uint32 release() override { return this == &global() ? 1 : CmObject::release(); }
    uint32 incRef() override { return this == &global() ? 1 : CmObject::incRef(); }
    uint32 decRef() override { return this == &global() ? 1 : CmObject::decRef(); }

    uint32 getFlags() const { return flags; }
    void setFlags(uint32 value) { flags = value; }

    // Registry.
    GCommandCategory* findCategory(const char* name) const;
    GCommandCategory* getCategory(int32 index) const;
    int32 countCategories() const { return categories.getCount(); }
    // Appends a new category, without looking for one of that name.
    bool addCategory(const char* name);
    void removeCategory(const char* name);
    GCommand* findCommand(const char* category, const char* name) const;
    // Files the command under its category (made when missing), which takes over the caller's
    // reference, and binds the keys waiting for it. Answers the command.
    GCommand* registerCommand(GCommand* command);
    // A new registered command, with the key when one is given (then titled with the translated
    // name), else with the title; null while new commands are refused.
    GCommand* createCommand(const char* category, const char* name, const UKeyCode* key, const char* title);
    GCommand* findOrCreateCommand(const char* category, const char* name, const char* title);
    // Fires the registered command, or a temporary one of that category and name: 0 when it was
    // performed, 4 when it is disabled, 1 otherwise. Off the main thread it only posts the
    // category and name to the manager, which resolves them on the main thread, and answers 0.
    int32 performCommand(const char* category, const char* name);
    // 0 when the registered command, or a temporary one, can be performed now; else 1.
    int32 canPerformCommand(const char* category, const char* name);
    // The command (created with the key when missing), the key added to its default keys and
    // bound.
    GCommand* addCommandKey(const char* category, const char* name, const UKeyCode& key);
    // addCommandKey for each entry; nothing for a count of 0 or less or while new commands are
    // refused.
    void addKeyCommandTable(const GKeyCommandEntry* entries, int32 count);
    // Also drops the command from every macro; removing a macro refills the macro menus.
    void removeCommand(const char* category, const char* name);
    void removeAllCommands();
    // The command takes the new name as name and title and keeps its bindings.
    void renameCommand(const char* category, const char* oldName, const char* newName);

    // Key bindings. True, and nothing bound, for a key with neither character nor virtual key;
    // false for a key already bound.
    bool addKeyCommand(const char* category, const char* name, const UKeyCode& key);
    // Adds the command's bindings, in array order, to the container (which must not own them).
    bool findKeyCommands(const char* category, const char* name, CmContainer& out) const;
    GKeyCommand* findKeyCommandByKey(const UKeyCode& key) const;
    bool removeKeyCommandByKey(const UKeyCode& key);
    bool removeKeyCommands(const char* category, const char* name);
    bool clearKeyCommands();
    // Binds every command's default keys again; a key two commands share stays with the first.
    void resetKeyCommands();
    // "(" the display texts of the bound keys joined by ", " ")"; false when there are none.
    bool getKeyText(const char* category, const char* name, FTypes::String& out) const;
    const CmOrderedArray& getKeyCommands() const { return keyCommands; }
    CmLinkedList& getPendingKeyCommands() { return pendingKeyCommands; }

    // Dispatch. Fires the command bound to the key; false for a bare modifier or an unbound key,
    // true for a key taken (a key bound to an unknown command is taken without effect).
    bool performKey(const UKeyCode& key);
    // Handlers are not retained: one removes itself before it goes.
    void addHandler(CmObject* handler);
    void removeHandler(CmObject* handler);
    const CmLinkedList& getHandlers() const { return handlers; }
    // The front modal window alone when there is one; else the first non-zero answer of the
    // front panel, the front document window, the handlers, and last the application.
    int32 interpret(FMessage* message);
    // "Interpret" of the action; -1 while message delivery is suspended.
    int32 performAction(GAction* action);
    bool canInterpret(GAction* action);
    // The first handler that answers "EditorCanInterpret" positively gets the message itself.
    bool interpretForEditor(FMessage* message);
    // "Toggle Alternate Key Commands" and the deferred "PerformAction".
    int32 notify(FMessage* message) override;

    // The IActionManager part of the manager for components; not counted.
    int32 queryInterface(const TUID iid, void** obj) override;

    // Settings form: "Categories" with each command's "Name" and "Key" (one text, or a list for
    // two or more bindings), then "Macros" while macros are enabled.
    bool storeAttributes(FAttributes& attributes) override;
    // Macros first, so that the bindings read next can attach to them; then the bindings, the
    // macro menus and the menu shortcuts.
    bool loadAttributes(FAttributes& attributes) override;
    void storeKeyCommands(FAttributes& attributes);
    void storeCommand(GCommand* command, FAttributes& attributes);
    void storeMacros(FAttributes& attributes);
    // One "Macros" entry for each named macro of the list, while macros are enabled.
    void storeMacroList(FAttributes& attributes, const CmContainer& commands);
    // Each registered command listed gets exactly the keys stored for it. False when an entry
    // without "Name" ends the reading (what came before stays).
    bool loadKeyCommands(FAttributes& attributes);
    bool loadMacros(FAttributes& attributes);
    // The binary list: a count, then the registered bindings and a zero-key record for every
    // command without one.
    bool write(FArchive& archive) override;
    // A record that cannot be read shows "Could not read keycommands" and ends the reading; the
    // records before it stay in effect.
    bool read(FArchive& archive) override;

    // Menus. The shortcut shown for a command: its binding made last, upper-cased; all zero
    // without a binding.
    UKeyCode getMenuShortcut(GCommand* command) const;
    // Every command item of the application's and every window's menu bar, at any depth.
    void updateMenuShortcuts();
    // The items of this command get the key.
    void setMenuShortcut(GCommand* command, const UKeyCode& key);
    void invalidateMenus(UWindow* window);
    // Runs the key-command editor modally unless the flag is set; 0.
    int32 openKeyCommandEditor(bool flag);

    // Macros: null while macros are off, and for a name of category "Macro" that is no macro.
    GMacroCommand* createMacro(const char* name, const char* title);
    // The macro (made when missing) with the key among its default keys and bound; an existing
    // plain command of that name takes the key too.
    GCommand* createMacro(const char* name, const UKeyCode& key);
    // Null while macros are off.
    UMenu* createMacroMenu();

    // Macro menus: not retained; refilled when macros change while macros are enabled. Answers
    // the previous state.
    bool setMacrosEnabled(bool state);
    bool areMacrosEnabled() const { return (flags & kMacrosEnabled) != 0; }
    void addMacroMenu(UMenu* menu);
    void removeMacroMenu(UMenu* menu);
    void updateMacroMenus();
    // Lists the macros as command items.
    void fillMacroMenu(UMenu* menu);

private:
    struct GlobalManager {};
    explicit GCommandManager(GlobalManager);
    // The menus of the application's and every window's menu bar, sub-menus included; each item
    // that stands for a command is handed to visit.
    template <class Visit> void forEachCommandItem(Visit visit);

    CmLinkedList handlers;
    CmLinkedList categories;
    CmLinkedList macroMenus;
    CmOrderedArray keyCommands{0, 10};
    CmLinkedList pendingKeyCommands;
    uint32 flags = kStoreBindings;
    std::unique_ptr<GActionManager> actionManager;
};

// Writes the manager's settings file "Key Commands" at once, replacing the old one unasked.
bool saveKeyCommandsFile(GCommandManager& manager);
// The defaults store's hooks: the settings file (else the bundle's "Key Commands.bin") is read
// after the store has been loaded, and written before it is saved, while bindings are stored.
void loadKeyCommandsHook();
void saveKeyCommandsHook();
