#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmOrderedArray.h"
#include "framework/ui/menus/UKeyCode.h"

class FMessage;
class GAction;
class GCommand;
class GCommandCategory;
class GKeyCommand;
class UMenu;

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
    // performed, 4 when it is disabled, 1 otherwise. Off the main thread it posts "MenuSelect"
    // to the command for the main thread and answers 0.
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

    // Macro menus: not retained; refilled when macros change while macros are enabled.
    void setMacrosEnabled(bool state);
    bool areMacrosEnabled() const { return (flags & kMacrosEnabled) != 0; }
    void addMacroMenu(UMenu* menu);
    void removeMacroMenu(UMenu* menu);
    void updateMacroMenus();
    // Lists the macros as command items.
    void fillMacroMenu(UMenu* menu);

private:
    struct GlobalManager {};
    explicit GCommandManager(GlobalManager);

    CmLinkedList handlers;
    CmLinkedList categories;
    CmLinkedList macroMenus;
    CmOrderedArray keyCommands{0, 10};
    CmLinkedList pendingKeyCommands;
    uint32 flags = kStoreBindings;
};
