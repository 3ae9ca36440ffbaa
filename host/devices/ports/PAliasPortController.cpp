/*
 * Moves the connections of missing ports to ports that are present, either by asking in a dialog
 * or by matching descriptors. PPortRegistry::mapMissingPorts collects the alias ports and picks
 * one of the two ways. For the dialog, the controller builds one mapping row per alias port, and
 * the informer shows these rows in a tree and writes the user's choices straight into them. No
 * connection changes until "modal apply" reaches the controller, which then walks the rows. A row
 * holds a reference on its alias port but only a plain pointer to the chosen target.
 */
#include "host/devices/ports/PAliasPortController.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GViewer.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UPopupMenuValue.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UView.h"
#include "host/devices/nodes/IDevice.h"
#include "host/devices/nodes/PDevice.h"
#include "host/devices/ports/PAliasPort.h"
#include "host/devices/ports/PPortDescriptor.h"
#include "host/devices/ports/PPortFilter.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/ports/PPortValue.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

UTranslatableString missingPortsText{"Missing Ports", false};
UTranslatableString ioText{"I/O", false};
UTranslatableString mappedPortsText{"Mapped Ports", false};
UTranslatableString mapAlwaysText{"Map Always", false};
UTranslatableString unmappedText{"Unmapped", false};
UTranslatableString inText{"In", false};
UTranslatableString outText{"Out", false};

// Null for a null object and for one of another class, so callers need a single test to tell rows
// from the tree's root and from device ports.
PPortMapping* asMapping(CmObject* object) {
    return object && object->isKindOf("PPortMapping") ? static_cast<PPortMapping*>(object) : nullptr;
}

// The row texts live here until the next row asks.
FString& rowText() {
    static FString text;
    return text;
}

} // namespace

// --- rows ---

PPortMapping::PPortMapping(PAliasPort* alias) : aliasPort(alias) {
    // Keeps the alias port alive for as long as the row exists, even when the registry drops it
    // after its last connection has moved.
    if (aliasPort) aliasPort->addRef();
}

// The copy takes its own reference because both destructors release one.
PPortMapping::PPortMapping(const PPortMapping& other)
    : CmObject(other), aliasPort(other.aliasPort), target(other.target), mapAlways(other.mapAlways) {
    if (aliasPort) aliasPort->addRef();
}

PPortMapping::~PPortMapping() {
    if (aliasPort) aliasPort->release();
}

// --- the controller ---

PAliasPortController::PAliasPortController(CmContainer& ports) : mappings(0, 10) {
    // The rows created below belong to this array and go with it.
    mappings.setOwnership(CmContainer::kOwning);
    std::vector<PAliasPort*> sorted;
    // Anything that is not an alias port is skipped, which makes the casts valid and gives each
    // row built here an alias port.
    for (int32 i = 0; i < ports.getCount(); ++i)
        if (CmObject* each = ports.at(i); each && each->isKindOf("PAliasPort"))
            sorted.push_back(static_cast<PAliasPort*>(each));
    // Outputs first, then by type and subtype; equal ports keep the list's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](PAliasPort* a, PAliasPort* b) {
        // An audio input, a midi output and an audio output come out as audio output, midi output,
        // audio input: direction decides first, then the type text.
        if (a->isOutput() != b->isOutput()) return a->isOutput();
        const int32 types = FString(a->getType()).compare(b->getType());
        if (types != 0) return types < 0;
        return FString(a->getSubType()).compare(b->getSubType()) < 0;
    });
    for (PAliasPort* alias : sorted)
        mappings.add(new PPortMapping(alias));
}

// The array of the copy is left without ownership, so its rows are valid only as long as something
// else, normally the original controller, keeps them.
PAliasPortController::PAliasPortController(const PAliasPortController& other) : FController(other), mappings(0, 10) {
    // The same rows: a copy of an owning array would clone them.
    for (int32 i = 0; i < other.mappings.getCount(); ++i)
        mappings.add(other.mappings.at(i));
}

// Answers only the exact name "Mappings"; for another name, or no description, it returns null.
UView* PAliasPortController::createView(FViewNode* description, UIDescription*) {
    const char* name = description ? description->getName().str() : nullptr;
    if (!name || std::strcmp(name, "Mappings") != 0) return nullptr;
    // The tree adopts its root object, so it is given a reference of its own. Without this one it
    // would use up the reference that mapMissingPorts releases after the dialog.
    addRef();
    auto* tree = new GTree(missingPortsText.getText(), this, GTree::kTreeAdoptObjects);
    auto* informer = new PAliasPortInformer(tree, 3);
    // From here the informer keeps the tree, and further down the view keeps the informer, so the
    // creator's references are given back.
    tree->release();
    auto* view = new GTreeView(description->getRect(), informer, 6, 19, 16);
    informer->release();
    return view;
}

// Returns 1 for the message it handles and 0 for others; a dialog closed without "modal apply"
// therefore leaves the connections as they were.
int32 PAliasPortController::notify(FMessage* message) {
    if (!message || !message->hasName("modal apply")) return 0;
    applyMappings();
    return 1;
}

void PAliasPortController::applyMappings() {
    PPortRegistry* registry = PPortRegistry::global();
    for (int32 i = 0; i < mappings.getCount(); ++i) {
        PPortMapping* mapping = getMapping(i);
        // Rows without a chosen port are passed over, and their alias ports keep their
        // connections.
        if (!mapping || !mapping->target || !mapping->aliasPort) continue;
        mapping->target->takeOverConnections(mapping->aliasPort);
        PPortID from, to;
        // The ID mapping needs both IDs. The alias port may have lost its last connection just
        // above, but the row's reference still lets it be asked for its ID.
        if (mapping->mapAlways && registry && mapping->aliasPort->getID(from) && mapping->target->getID(to))
            registry->addMapping(from, to);
    }
}

// The caller owns the returned value and releases it.
PPortValue* PAliasPortController::newTargetValue(PPortMapping* mapping) {
    PAliasPort* alias = mapping ? mapping->aliasPort : nullptr;
    if (!alias) return nullptr;
    // The replacement inherits the alias port's peers as they are, so it has to match in direction
    // and type.
    PPortFilter filter(alias->isOutput() ? PPortFilter::kOutputs : PPortFilter::kInputs, alias->getType());
    // A device connected to the missing port is never offered its own ports.
    for (int32 i = 0; i < alias->countConnections(); ++i) {
        PPort* connection = alias->getConnection(i);
        CmObject* owner = connection ? connection->getOwner() : nullptr;
        if (!owner || !owner->isKindOf("PDevice")) continue;
        auto* device = static_cast<PDevice*>(owner);
        // A connected input means the alias port is an output and the candidates are outputs, so
        // the device's outputs are excluded. If the missing port fed input A of a device with
        // output B, offering B would allow the device to be wired to itself.
        if (!connection->isOutput())
            for (int32 k = 0; k < device->countOutputs(); ++k)
                filter.excludePort(device->getOutput(k));
        else
            for (int32 k = 0; k < device->countInputs(); ++k)
                filter.excludePort(device->getInput(k));
    }
    auto* value = new PPortValue(nullptr, filter);
    if (mapping->target) value->selectPort(mapping->target);
    return value;
}

// --- the dialog's tree ---

const char* PAliasPortInformer::getText(CmObject* object) {
    FString& text = rowText();
    // The buffer is shared by the rows, so the text of the row before is cleared first.
    text.assign(nullptr);
    if (!object) return nullptr;
    if (PPortMapping* mapping = asMapping(object)) {
        if (!mapping->aliasPort) return nullptr;
        FString shown, device;
        mapping->aliasPort->getPlainDisplayName(shown);
        // An audio row of device "Card" with port "Left" reads "Card - Left"; other types, and
        // audio ports without a device name, show the port name alone.
        if (mapping->aliasPort->isType("audio") && mapping->aliasPort->getDeviceName(device)) {
            text.assign(device);
            text.append(" - ");
            text.append(shown);
        } else {
            text.assign(shown);
        }
        // An empty name gives "", because null is the answer for objects that have no row text.
        return text.str() ? text.str() : "";
    }
    // A connected port is listed under the name of its device; only when the owner offers no
    // IDevice does the port's own display name stand in.
    if (object->isKindOf("PPort")) {
        auto* port = static_cast<PPort*>(object);
        IDevice* device = nullptr;
        CmObject* owner = port->getOwner();
        if (owner && owner->queryInterface(IDevice::iid.getData(), reinterpret_cast<void**>(&device)) == kResultOk &&
            device) {
            text.assign(device->getDeviceNameText());
            // queryInterface handed out a reference, which is given back once the name is in the
            // buffer.
            device->release();
        } else {
            port->getDisplayName(text);
        }
        return text.str() ? text.str() : "";
    }
    if (object->isKindOf("PAliasPortController")) return missingPortsText.getText();
    return nullptr;
}

// Returns 1 with a bitmap or -1 without; out is cleared first so that it is null in the cases
// without an icon.
int32 PAliasPortInformer::getIcon(CmObject* object, bool, UBitmap** out) {
    if (out) *out = nullptr;
    PPortMapping* mapping = asMapping(object);
    UIWizard* wizard = UIWizard::peekInstance();
    if (!mapping || !mapping->aliasPort || !wizard || !out) return -1;
    if (mapping->aliasPort->isType("audio"))
        *out = wizard->getDescription().getBitmap("bmAudioTrack", true);
    else if (mapping->aliasPort->isType("midi"))
        *out = wizard->getDescription().getBitmap("bmMidiTrack", true);
    return *out ? 1 : -1;
}

// The order of these calls fixes the column numbers that drawCell and cellClicked test: 0 name, 1
// direction, 2 chosen port, 3 "Map Always".
bool PAliasPortInformer::setupColumns(CmObject*, UColumnList* columns, bool forFolder) {
    if (forFolder || !columns) return false;
    columns->addColumn(250, missingPortsText.getText(), -1, 0);
    columns->addColumn(35, ioText.getText(), 30, 0);
    columns->addColumn(150, mappedPortsText.getText(), -1, 0);
    columns->addColumn(80, mapAlwaysText.getText(), -1, 0);
    return true;
}

bool PAliasPortInformer::drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32) {
    PPortMapping* mapping = entry ? asMapping(entry->dataObject) : nullptr;
    // Column 0 and the rows of device ports are not drawn here; their text comes from getText.
    if (column <= 0 || !mapping || !port || !cell) return false;
    UIWizard* wizard = UIWizard::peekInstance();
    if (mapping->aliasPort && wizard) {
        UColor background;
        // An output port delivers what comes in from outside, so it gets the input colour and, in
        // column 1, the text "In". Port IDs turn the direction round in the same way.
        if (wizard->getDescription().getColor(mapping->aliasPort->isOutput() ? "inputPortColor" : "outputPortColor",
                                              background)) {
            port->setBrush(UBrush(background));
            port->fillRect(*cell);
        }
    }
    UFont* font = getFont();
    constexpr int32 kAlignLeft = 0, kMargin = 3;
    if (column == 1) {
        if (font) port->setFont(*font);
        const bool output = mapping->aliasPort && mapping->aliasPort->isOutput();
        port->drawStringInRect(output ? inText.getText() : outText.getText(), *cell, kAlignLeft, kMargin);
    } else if (column == 2) {
        if (mapping->target) {
            FString shown;
            mapping->target->getDisplayName(shown);
            if (font) port->setFont(*font);
            port->drawStringInRect(shown.str() ? shown.str() : "", *cell, kAlignLeft, kMargin);
        } else {
            if (font) {
                // The colour is set on a copy, which leaves the font returned by getFont unchanged
                // for the other cells.
                UFont grey(*font);
                grey.setColor(UColor(12));
                port->setFont(grey);
            }
            port->drawStringInRect(unmappedText.getText(), *cell, kAlignLeft, kMargin);
        }
    } else if (column == 3 && mapping->target) {
        // The box appears only once a port is chosen, just as cellClicked refuses to toggle it
        // without one.
        CmObject* viewer = getViewer(0);
        UScheme* scheme = viewer && viewer->isKindOf("UView") ? static_cast<UView*>(viewer)->getScheme() : nullptr;
        if (scheme) {
            // A centred square, 3 less than the cell's height: a cell 80 wide and 19 high gives
            // side 16, placed 32 from the left and 1 from the top. The lower limit of 0 keeps very
            // flat cells from giving a negative size.
            const int32 side = std::max(0, cell->getHeight() - 3);
            const int32 left = cell->left + (cell->getWidth() - side) / 2;
            const int32 top = cell->top + (cell->getHeight() - side) / 2;
            scheme->drawCrossBox(*port, URect(left, top, left + side, top + side), mapping->mapAlways, UColor(18),
                                 side);
        }
    }
    return true;
}

bool PAliasPortInformer::cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) {
    // A kind with either bit of 6 set is not handled: 1 passes, while 2, 3 and 4 do not.
    if (kind & 6) return false;
    PPortMapping* mapping = entry ? asMapping(entry->dataObject) : nullptr;
    if (!mapping || !mapping->aliasPort) return false;
    if (column == 2) {
        // Cannot be null here, since the row's alias port was tested above.
        PPortValue* value = PAliasPortController::newTargetValue(mapping);
        // The menu opens at the lower left corner of the cell, converted from view to global
        // coordinates.
        UPoint where(cell ? cell->left : 0, cell ? cell->bottom : 0);
        if (viewer) static_cast<UView*>(viewer)->localToGlobal(where);
        // A negative result keeps the earlier target. The choice is only noted in the row;
        // connections follow on apply.
        if (popupMenuValue(where, value, true) >= 0) {
            mapping->target = value->getSelectedPort();
            updateEntry(entry, true, false);
        }
        value->release();
        return true;
    }
    if (column == 3) {
        if (!mapping->target) return false;
        mapping->mapAlways = !mapping->mapAlways;
        updateEntry(entry, true, false);
        return true;
    }
    return false;
}

// The controller and the rows count as folders, even a row without connections; only ports are
// leaves.
bool PAliasPortInformer::isFolder(CmObject* object, GTreeEntry*) {
    return object && !object->isKindOf("PPort");
}

bool PAliasPortInformer::getChildren(CmObject* object, CmContainer* out, int32* options) {
    if (!object || !out) return false;
    if (options) *options |= 2;
    if (object->isKindOf("PAliasPortController")) {
        auto* controller = static_cast<PAliasPortController*>(object);
        for (int32 i = 0; i < controller->countMappings(); ++i)
            if (PPortMapping* mapping = controller->getMapping(i)) {
                // The tree adopts the objects it gets, so each child is handed over with an added
                // reference. Otherwise it would release rows that the controller still owns.
                mapping->addRef();
                out->add(mapping);
            }
        return true;
    }
    if (PPortMapping* mapping = asMapping(object)) {
        for (int32 i = 0; mapping->aliasPort && i < mapping->aliasPort->countConnections(); ++i)
            if (PPort* port = mapping->aliasPort->getConnection(i)) {
                port->addRef();
                out->add(port);
            }
        return true;
    }
    return false;
}

// Must agree with getChildren: the children of a row are ports, not folders, so a row has none
// when only folders are asked for.
int32 PAliasPortInformer::hasChildren(CmObject* object, bool foldersOnly) {
    if (object && object->isKindOf("PAliasPortController")) return 1;
    if (PPortMapping* mapping = asMapping(object))
        return !foldersOnly && mapping->aliasPort && mapping->aliasPort->countConnections() > 0 ? 1 : 0;
    return 0;
}

// --- the registry's operation ---

void PPortRegistry::mapMissingPorts(bool showDialog, const char* type) {
    // Without alias ports no dialog opens.
    if (aliasPorts.getCount() == 0) return;
    CmArray working(0, 10);
    for (int32 i = 0; i < aliasPorts.getCount(); ++i) {
        auto* alias = static_cast<PPort*>(aliasPorts.at(i));
        // A null type takes in every alias port.
        if (!type || alias->isType(type)) working.add(alias);
    }
    if (showDialog) {
        auto* controller = new PAliasPortController(working);
        runModalDialog(PAliasPortController::kDialogName, controller, 0x2001);
        // The dialog is modal, so the choices have been applied or dropped by the time the call
        // returns.
        controller->release();
    } else {
        // From the last to the first; the first fitting port takes every connection.
        for (int32 i = working.getCount() - 1; i >= 0; --i) {
            auto* alias = static_cast<PAliasPort*>(working.at(i));
            for (int32 k = 0; k < ports.getCount(); ++k) {
                PPort* port = getPortAt(k);
                // Alias ports are in the running for nothing here: taking them would only move
                // connections from one missing port to another. The alias port stays usable for
                // the rest of the loop because its removal from the registry is posted, not done
                // at once.
                if (!port->isSubType("alias") && alias->getDescriptor() && alias->getDescriptor()->matchesPort(port))
                    port->takeOverConnections(alias);
            }
        }
    }
    working.removeAll();
}
