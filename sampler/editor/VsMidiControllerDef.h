#pragma once

#include "framework/ui/views/UMatrixDef.h"

#include <memory>
#include <string>

class IMidiControllerReceiver;
class UMatrixView;
class VsMidiControllerMap;
class VstSampler;
class URect;

// The table of the options page that assigns a MIDI controller to each quick control: one row
// per target of the receiver, its name and the controller that drives it, which a pop-up list of
// the 128 controllers changes.
class VsMidiControllerDef : public UMatrixDef {
public:
    static constexpr int32 kControllerCount = 128;

    // Without a map the module's global one; the receiver is owned.
    VsMidiControllerDef(VsMidiControllerMap* map, IMidiControllerReceiver* receiver);
    ~VsMidiControllerDef() override;
    VsMidiControllerDef(const VsMidiControllerDef&) = delete;
    VsMidiControllerDef& operator=(const VsMidiControllerDef&) = delete;
    CmObject* clone() const override { return nullptr; }

    // "Contr. 3" for numbers without a name of their own; empty outside 0..127.
    static std::string getControllerName(int32 controller);
    // "%d. %s" with the number and its name.
    static std::string getControllerText(int32 controller);
    // The same, or "%d. %s (%s)" when the global map gives the controller a target of the sampler,
    // named as its receiver names it.
    static std::string getAssignedControllerText(int32 controller, VstSampler* sampler);

    int32 getRowCount() const;
    int32 getTarget(int32 row) const;
    // Column 0 the target's name, column 1 its controller or "-"; empty for other cells.
    std::string getCellText(int32 column, int32 row) const;
    // The pop-up list's row: 0 clears the target's controller, n assigns controller n - 1.
    bool choose(int32 row, int32 listRow);
    IMidiControllerReceiver* getReceiver() const { return receiver.get(); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    void rowWillBeSelected(int32 row) override {}

private:
    VsMidiControllerMap* map;
    std::unique_ptr<IMidiControllerReceiver> receiver;
};

// The options page's controller table: two columns over the global map, one row per target.
UMatrixView* createMidiControllerTable(const URect& frame, IMidiControllerReceiver* receiver);
