#pragma once

#include "framework/edit/GTreeInformer.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/FController.h"

class CmContainer;
class PAliasPort;
class PPort;
class PPortValue;

// One row of the Missing Ports dialog: an alias port, the present port chosen for it and
// whether the choice is remembered as an ID mapping.
class PPortMapping : public CmObject {
    CM_DECLARE_CLASS(PPortMapping, CmObject)
public:
    explicit PPortMapping(PAliasPort* alias);
    PPortMapping(const PPortMapping& other);
    PPortMapping& operator=(const PPortMapping&) = delete;
    ~PPortMapping() override;
    CmObject* clone() const override { return new PPortMapping(*this); }

    PAliasPort* aliasPort = nullptr;
    PPort* target = nullptr;
    bool mapAlways = false;
};

// The controller of the "MissingPortsDialog": one mapping per alias port, outputs first, and on
// "modal apply" the chosen ports take the alias ports' connections.
class PAliasPortController : public FController {
    CM_DECLARE_CLASS(PAliasPortController, FController)
public:
    static constexpr const char* kDialogName = "MissingPortsDialog";

    explicit PAliasPortController(CmContainer& ports);
    // The same mapping objects, not owned.
    PAliasPortController(const PAliasPortController& other);
    PAliasPortController& operator=(const PAliasPortController&) = delete;
    CmObject* clone() const override { return new PAliasPortController(*this); }

    CmObject* getValue(const char* name) override { return nullptr; }
    UView* createView(FViewNode* description, UIDescription* skin) override;
    int32 notify(FMessage* message) override;
    void applyMappings();

    int32 countMappings() const { return mappings.getCount(); }
    PPortMapping* getMapping(int32 index) const { return static_cast<PPortMapping*>(mappings.at(index)); }
    const CmArray& getMappings() const { return mappings; }

    // The port value of a row's menu: "Not Connected", then the visible registered ports of the
    // alias port's direction and type, without alias ports and without the ports of the devices
    // the alias port is connected to; the row's target selected. Null without an alias port.
    static PPortValue* newTargetValue(PPortMapping* mapping);

private:
    CmArray mappings;
};

// The dialog's tree: the controller's mappings, under each the device ports connected to its
// alias port, with columns for direction, chosen port and "Map Always".
class PAliasPortInformer : public GTreeInformer {
public:
    PAliasPortInformer(GTree* tree, int32 flags) : GTreeInformer(tree, flags) {}

    const char* getText(CmObject* object) override;
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override;
    bool drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) override;
    bool setupColumns(CmObject* object, UColumnList* columns, bool forFolder) override;
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override;
    bool isFolder(CmObject* object, GTreeEntry* parent) override;
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;
    int32 hasChildren(CmObject* object, bool foldersOnly) override;
};
