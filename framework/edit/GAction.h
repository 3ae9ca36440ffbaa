#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class CmString;
class GAction;

// A predicate over actions, for the find operations of the action processors and for the
// filtered processor.
class GActionFilter {
public:
    virtual ~GActionFilter() = default;
    virtual bool accepts(GAction* action) = 0;
};

// One performed piece of work, as the undo history records it. The action names what was done
// and points at a target that does the work when it receives "Execute", "Undo" and "Redo"; it
// may hold sub-actions, so that one history entry stands for a whole tree of changes. The target
// is not counted (the "Executor" attribute usually keeps it alive); sub-actions are owned.
class GAction : public CmObject {
    CM_DECLARE_CLASS(GAction, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GAction)
public:
    static constexpr const char* kExecute = "Execute";
    static constexpr const char* kUndo = "Undo";
    static constexpr const char* kRedo = "Redo";
    static constexpr const char* kUniteActions = "UniteActions";
    static constexpr const char* kGetDescription = "Get Action Description";
    static constexpr const char* kActionArgument = "Action";
    static constexpr const char* kPrevActionArgument = "PrevAction";
    static constexpr const char* kStringArgument = "String";
    static constexpr const char* kExecutorAttribute = "Executor";

    GAction() : GAction(nullptr, nullptr) {}
    GAction(const char* category, const char* name);
    // A deep copy: flag, target pointer, texts, the copyable attributes and a clone of every
    // sub-action.
    GAction(const GAction& other);
    GAction& operator=(const GAction&) = delete;
    ~GAction() override;

    FString& getTitle() { return title; }
    const FString& getTitle() const { return title; }
    const FString& getCategory() const { return category; }
    const FString& getName() const { return name; }
    void setTitle(const char* text) { title.assign(text); }
    void setCategory(const char* text) { category.assign(text); }
    void setName(const char* text) { name.assign(text); }

    CmObject* getTarget() const { return target; }
    // Not retained.
    void setTarget(CmObject* object) { target = object; }
    bool isUndoable() const { return undoable; }
    void setUndoable(bool state) { undoable = state; }

    // Takes over the caller's reference.
    void addSubAction(GAction* action);
    const CmLinkedList& getSubActions() const { return subActions; }

    // Executes the sub-actions first and drops those left not undoable, then sends "Execute" to
    // the target; undoable when the target said so or an undoable sub-action remains. True.
    bool execute();
    // The sub-actions from the last to the first, then "Undo" to the target. True.
    bool undo();
    // The sub-actions from the first to the last, then "Redo" to the target. True.
    bool redo();

    // This action or any below it has a target (that very target).
    bool hasTarget() const;
    bool involvesTarget(CmObject* object) const;
    // Removes (releases) action from anywhere below; a sub-action on the way that is left
    // without any target below it goes too.
    bool removeSubAction(GAction* action);
    int32 countSubActions(bool recursive) const;
    // Every action below, each before its own sub-actions. True.
    bool collectSubActions(CmContainer* container) const;
    // The first action below (depth first, each before its sub-actions) that the filter accepts.
    GAction* findSubAction(GActionFilter& filter) const;
    // The target's description and then every sub-action's, appended to out; true when any
    // answered.
    bool getDescription(CmString* out);
    // A new action (new reference) with the texts and attributes only.
    GAction* duplicate() const;

    // Attributes; no reference is added to objects handed out.
    CmObject* getObject(const char* key) const { return attributes.getObject(key); }
    const char* getString(const char* key) const;
    void* getPointer(const char* key) const;
    double getFloat(const char* key) const;
    int64 getInt(const char* key) const;
    void setString(const char* key, const FString& text) { attributes.setString(key, text.str()); }
    void setString(const char* key, const char* text) { attributes.setString(key, text); }
    void setFloat(const char* key, double value) { attributes.setFloat(key, value); }
    void setInt(const char* key, int64 value) { attributes.setInt(key, value); }
    void setPointer(const char* key, void* pointer) { attributes.setPointer(key, pointer); }
    // Owned: the attribute takes over the caller's reference once the set succeeded (else the
    // caller keeps it); otherwise the object is stored borrowed.
    bool setObject(const char* key, CmObject* object, bool owned);
    bool removeAttribute(const char* key) { return attributes.remove(key); }
    void clearAttributes() { attributes.removeAll(); }

private:
    // Sends the message name with "Action" = this action (and more) to the target; 0 without one.
    int32 tellTarget(const char* message, const char* extraKey = nullptr, CmObject* extra = nullptr);

    bool undoable = false;
    CmObject* target = nullptr;
    FString title;
    FString category;
    FString name;
    FNamedValueList attributes;
    CmLinkedList subActions;
};
