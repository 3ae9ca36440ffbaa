/*
 * Declares a childless row that carries a command's category and name beside its title.
 */
#pragma once

#include "sampler/editor/browser/BrowserNode.h"

class UBitmap;

// A leaf row standing for a command of the command manager.
class CommandNode : public BrowserNode {
    CM_DECLARE_CLASS(CommandNode, BrowserNode)
    CM_DECLARE_CLONE(CommandNode)
public:
    CommandNode(BrowserNode* parentNode, const char* commandCategory, const char* commandName, const char* title);
    CommandNode(const CommandNode& other);
    // A memberwise assignment would copy the icon pointer without counting it.
    CommandNode& operator=(const CommandNode&) = delete;
    ~CommandNode() override;

    // The inherited test would say true, as the child state starts at 2 and 0 < 2.
    bool hasChildren(bool foldersOnly) override { return false; }
    UBitmap* getIcon() override { return icon; }
    void setIcon(UBitmap* newIcon);

    const FString& getCategory() const { return category; }
    const FString& getCommandName() const { return commandName; }

private:
    FString category;
    FString commandName;
    // Holds one reference, or is null.
    UBitmap* icon = nullptr;
};
