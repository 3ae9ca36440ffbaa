/*
 * Offers a setup page for the system's MIDI ports, as a device that is added to the studio at
 * start-up. The page is a matrix whose rows are the ports passing a shared filter. Its definition
 * leaves the common columns to PPortSetupDef and handles one more, which decides whether a port
 * takes part in the merged MIDI input. Resetting acts on the ports of the same filter.
 */
#include "host/devices/midi/PMidiPortSetupDevice.h"

#include "framework/foundation/FInitializer.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "host/devices/midi/PMergedMidiInput.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/studio/PStudio.h"

namespace {

constexpr int32 kScrollBarMetric = 6, kMatrixStyle = 0x7001B, kCheckBoxSize = 13, kCheckColor = 18, kEmptyColor = 5;

bool installPortSetup() {
    return PMidiPortSetupDevice::install();
}
FInitializer portSetupInitializer(installPortSetup, "MidiPortSetupDevice", nullptr);

} // namespace

PMidiPortSetupDevice::PMidiPortSetupDevice() : PDevice(kName, UTranslator::translate(kTitle)) {}

bool PMidiPortSetupDevice::install() {
    PStudio* studio = PStudio::getStudio();
    // Having no studio counts as success, so the initializer doesn't report a failure; the device
    // is simply not created.
    if (!studio) return true;
    auto* device = new PMidiPortSetupDevice;
    // If the studio refuses the device, nobody else holds it, so it is released here.
    if (!studio->addDevice(device, PDeviceNode::kNotRemovable)) device->release();
    return true;
}

PPortFilter PMidiPortSetupDevice::systemPortFilter() {
    PPortFilter filter(PPortFilter::kBothDirections, "midi");
    filter.addRequiredSubType("system");
    // Hidden ports have to be listed too, or they could be neither shown again on the page nor
    // reached by reset().
    filter.visibility = PPortFilter::kAnyVisibility;
    return filter;
}

UView* PMidiPortSetupDevice::createView(int32 kind) {
    if (kind != kSetupView) return nullptr;
    UColumnList* columns = PPortSetupDef::createPortSetupColumns();
    // The column is hidden, not removed, so the numbers of the columns after it stay the same;
    // drawCell() and editCell() tell columns apart by number.
    if (UColumn* device = columns->getColumn(0)) device->setFlags(device->getFlags() & ~UColumn::kVisible);
    columns->addColumn(70, UTranslator::translate("In 'All Inputs'"), 50, 0);
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme) scheme = UScheme::getSystemScheme();
    // Leaves room for the scroll bar beside the columns: 400 for the columns and a scroll bar of
    // 16 give a width of 420.
    const URect frame(0, 0, columns->getTotalWidth() + scheme->getMetric(kScrollBarMetric) + 4, 350);
    auto* view = new UView(frame);
    auto* matrix = new UMatrixView(frame, kMatrixStyle, new PMidiPortMatrixDef(systemPortFilter()), columns, 16, 0);
    matrix->setAttachment(0xF00);
    view->addView(matrix);
    return view;
}

// Acts only on the answer 1 and returns true when the user declines as well. The exclusions from
// the merged input are not changed here.
bool PMidiPortSetupDevice::reset() {
    const int32 answer = UAlert::inform(UTranslator::translate(kResetQuestion), UTranslator::translate("Reset"),
                                        UTranslator::translate("Cancel"));
    PPortRegistry* registry = PPortRegistry::global();
    if (answer != 1 || !registry) return true;
    PPortFilter filter = systemPortFilter();
    CmArray ports(0, 10);
    registry->collectPorts(PPortFilter::accepts, &filter, ports);
    for (int32 i = 0; i < ports.getCount(); ++i) {
        auto* port = static_cast<PPort*>(ports.at(i));
        port->setVisible(true);
        port->setUserName("");
    }
    return true;
}

// Only looks up what already exists, so the result is null as long as there is no wizard or it has
// no description.
UBitmap* PMidiPortSetupDevice::getIcon() {
    UIWizard* wizard = UIWizard::peekInstance();
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    return description ? description->getBitmap("bmMidiTrack", false) : nullptr;
}

// --- the matrix ---

PMidiPortMatrixDef::PMidiPortMatrixDef(const PPortFilter& portFilter) : PPortSetupDef(portFilter) {
    // Without a studio or a merged input device, merged remains null; the extra column then shows
    // empty cells and ignores clicks.
    if (PStudio* studio = PStudio::getStudio())
        if (PDevice* device = studio->findDeviceOfKind("PMergedMidiInput"))
            merged = static_cast<PMergedMidiInput*>(device);
}

bool PMidiPortMatrixDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    if (column < kMergedColumn) return PPortSetupDef::drawCell(port, cell, column, row);
    PPort* listed = getPort(row);
    if (!port || !listed || column > kMergedColumn) return true;
    if (listed->isOutput() && merged) {
        UScheme* scheme = schemeOrStandard(matrix);
        // The device stores exclusions while the column shows membership, hence the negation: a
        // checked box is a port that isn't excluded.
        scheme->drawCrossBox(*port, cell, !merged->isExcluded(listed), UColor(kCheckColor), kCheckBoxSize);
    } else {
        port->setBrush(UBrush(UColor(kEmptyColor)));
        port->fillRect(cell);
    }
    return true;
}

// In the extra column a mouse edit flips the exclusion, while a key edit is declined with false. A
// port without a check box accepts the click but nothing changes.
bool PMidiPortMatrixDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    if (column < kMergedColumn) return PPortSetupDef::editCell(cell, column, row, byKey);
    PPort* listed = getPort(row);
    if (!listed) return true;
    if (column != kMergedColumn || byKey) return false;
    if (merged && listed->isOutput()) {
        merged->setExcluded(listed, !merged->isExcluded(listed));
        // The row is redrawn at once so that the box shows the new state.
        if (matrix) matrix->redrawRow(row);
    }
    return true;
}
