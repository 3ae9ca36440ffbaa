/*
 * Builds command rows and balances the reference that each row holds on its icon.
 */
#include "sampler/editor/browser/CommandNode.h"

#include "framework/ui/drawing/UBitmap.h"

CommandNode::CommandNode(BrowserNode* parentNode, const char* commandCategory, const char* name, const char* title)
    : BrowserNode(parentNode, title) {
    category.assign(commandCategory ? commandCategory : "");
    commandName.assign(name ? name : "");
}

CommandNode::CommandNode(const CommandNode& other)
    : BrowserNode(other), category(other.category), commandName(other.commandName), icon(other.icon) {
    // The destructors of the original and the copy each release the icon, so the copy needs its
    // own reference.
    if (icon) icon->incRef();
}

CommandNode::~CommandNode() {
    releaseObject(icon);
}

void CommandNode::setIcon(UBitmap* newIcon) {
    // Taken before the old icon is released, so that setting the same icon again cannot free it.
    if (newIcon) newIcon->incRef();
    releaseObject(icon);
    icon = newIcon;
}
