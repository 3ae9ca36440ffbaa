/*
 * Runs the setup panel: it binds the values named in the skin template to the audio engine, the
 * MIDI input and the stored settings. The constructor builds the values from the Services it is
 * given; a user's change arrives in update(), which acts by the value's tag and then reports the
 * tempo. The engine may vanish while the panel is open, so the panel watches the engine's routing,
 * and engineGone() drops the pointers to it. VstPlugRoutingDef fills the matrix of plug-in outputs
 * against driver outputs and changes a route through a popup menu.
 */
#include "host/app/WendelbarSetup.h"

#include "host/app/WendelbarMidi.h"
#include "host/devices/midi/PMidiPorts.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/values/UValueContainer.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UMatrixView.h"
#include "host/app/VstPlug.h"
#include "host/app/VstPlugTable.h"
#include "host/app/WendelbarApplication.h"
#include "host/app/WendelbarAudio.h"
#include "host/app/WendelbarSetupDialog.h"
#include "host/audio/AsioSetup.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kGroup = WendelbarApplication::kGroup;
constexpr uint32 kMatrixStyle = 0x3001A;

// The names here must match those given to the values in the constructor and the view name tested
// in createView(). checkCondition() decides between the two variants: without an engine only the
// MIDI group is shown. hybridMode, midiInput and midiReset occur in both and are bound to the same
// values.
const char kTemplate[] =
    "<skin>"
    "<scheme><color name='valuebar' value='#A0A0A0'/><color name='valuebarback' value='#A0A0A0'/>"
    "<color name='valuebarhandle' value='#303030'/></scheme>"
    "<templates><template name='WendelbarSetup'><col attach='all'>"
    "<variant condition='asioMode'>"
    "<decor style='groupframe' title='AUDIO' attach='all'><col>"
    "<optmenu name='asioDevice' size='0,0,300,22' title='ASIO Device' style='border title-left' "
    "displaywidth='200' attach='top left'/>"
    "<view name='routingMatrix' size='0,0,300,100' attach='all'/>"
    "<switch name='asioControlPanel' size='0,0,150,22' title='ASIO Control Panel' style='push' attach='left bottom'/>"
    "</col></decor>"
    "<decor style='groupframe' title='MIDI' attach='left right bottom'><col>"
    "<view size='0,0,300,1' attach='left right top'/>"
    "<checkbox name='hybridMode' title='Enable Hybrid Rewire Mode (it requires restart!)'/>"
    "<optmenu name='midiInput' size='0,0,300,22' title='MIDI Input' style='border title-left' "
    "displaywidth='200' attach='left bottom'/>"
    "<switch name='midiReset' title='Reset MIDI' style='push' attach='left bottom'/>"
    "</col></decor>"
    "<decor style='groupframe' title='TEMPO' attach='left right bottom'><col>"
    "<view size='0,0,300,1'/>"
    "<row><label title='Tempo'/>"
    "<valuebox name='tempo' size='0,0,49,25' style='border popup-slider horiz-valuebar'/>"
    "<view size='0,0,20,25'/><label title='Time Sign.'/>"
    "<valuebox name='sigNumerator' size='0,0,45,25' style='border popup-slider horiz-valuebar'/>"
    "<valuebox name='sigDenominator' size='0,0,45,25' style='border popup-slider horiz-valuebar'/>"
    "</row></col></decor>"
    "</variant>"
    "<variant condition='NOT asioMode'>"
    "<decor style='groupframe' title='MIDI' attach='all'><col>"
    "<checkbox name='hybridMode' title='Enable Hybrid Rewire Mode (it requires restart!)'/>"
    "<optmenu name='midiInput' size='0,0,300,22' title='MIDI Input' style='border title-left' displaywidth='200'/>"
    "<switch name='midiReset' title='Reset MIDI' style='push'/>"
    "</col></decor>"
    "</variant>"
    "<align size='0,0,300,30' style='right bottom' attach='right bottom left'>"
    "<switch name='close' title='Close' style='push'/></align>"
    "</col></template></templates></skin>";

bool loadSetupTemplate() {
    return WendelbarSetup::loadTemplate();
}
FInitializer templateInitializer(loadSetupTemplate, "WendelbarSetup", nullptr);

int32 storedInt(const char* key, int32 fallback) {
    int32 value = fallback;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->getInt(kGroup, key, value);
    return value;
}

void storeInt(const char* key, int32 value) {
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setInt(kGroup, key, value);
}

} // namespace

const char* WendelbarSetup::getTemplateText() {
    return kTemplate;
}

bool WendelbarSetup::loadTemplate() {
    std::string text(kTemplate);
    // Each single quote becomes a double quote, so no title in the template may contain an
    // apostrophe: it would end the attribute early.
    std::replace(text.begin(), text.end(), '\'', '"');
    if (UIWizard* wizard = UIWizard::getInstance()) wizard->addDescriptionText(text.c_str());
    return true;
}

WendelbarSetup::Services WendelbarSetup::currentServices() {
    Services out;
    out.audio = WendelbarAudio::getGlobal();
    if (auto* application = dynamic_cast<WendelbarApplication*>(UApplication::getApplication())) {
        out.plug = application->getPlug();
        if (!out.audio) out.audio = application->getAudio();
    }
    // The program's collector unless a hook stands in for it.
    WendelbarMidi* midi = WendelbarMidi::getGlobal();
    // A hook wins even when it answers null; then comes the collector's input, then null, which
    // makes the constructor disable the MIDI values.
    out.midiInput = midiInputHook ? midiInputHook() : midi ? static_cast<PPort*>(midi->getInput()) : nullptr;
    out.resetMidi = resetMidiHook;
    if (!out.resetMidi && midi)
        out.resetMidi = [] {
            // The collector is looked up at each call, as the one found now may be gone when the
            // button is pressed.
            if (WendelbarMidi* current = WendelbarMidi::getGlobal()) current->resetMidi();
        };
    return out;
}

WendelbarSetup::WendelbarSetup(const Services& given) : values(std::make_unique<UValueContainer>()), services(given) {
    // Controls that need the engine are created without one too, but disabled, so the template
    // finds their names and findValue() their tags.
    const bool engine = services.audio != nullptr;
    UValue* device = values->addStringListValue(this, kAsioDevice, "asioDevice");
    device->setEnabled(engine);
    values->addBoolValue(this, kAsioControlPanel, "asioControlPanel")->setEnabled(engine);
    values->addBoolValue(this, kClose, "close");
    values->addBoolValue(this, kMidiReset, "midiReset")->setEnabled(services.midiInput != nullptr);
    if (services.midiInput) {
        values->addValue(new PPortValue(services.midiInput, PPortFilter(PPortFilter::kBothDirections, "midi")), this,
                         kMidiInput, "midiInput");
    } else {
        // An empty, disabled list under the same tag and name; update() tells it from a PPortValue
        // before it casts.
        values->addStringListValue(this, kMidiInput, "midiInput")->setEnabled(false);
    }
    UValue* tempo = values->addIntValue(20, 240, this, kTempo, "tempo");
    tempo->setValue(storedInt("Tempo", currentTempo));
    UValue* numerator = values->addIntValue(2, 16, this, kSigNumerator, "sigNumerator");
    numerator->setValue(storedInt("SigNumerator", currentNumerator));
    UValue* denominator = values->addIntValue(2, 16, this, kSigDenominator, "sigDenominator");
    denominator->setValue(storedInt("SigDenominator", currentDenominator));
    values->addBoolValue(this, kHybridMode, "hybridMode")->setValue(storedInt(WendelbarApplication::kHybridKey, 0));
    for (UValue* value : {tempo, numerator, denominator})
        value->setEnabled(engine);
    if (engine) {
        // From here on update() also hears from the routing. The destructor or engineGone() must
        // undo this, or the routing would keep a dead panel as its dependent.
        services.audio->getRouting().addDependent(this);
        fillDriverList();
    }
}

WendelbarSetup::~WendelbarSetup() {
    if (FDefaultPool::getGlobal()) {
        // Tempo and signature are stored only when the panel goes, unlike hybridMode, which
        // update() stores at once. The values are still alive here, as members are destroyed after
        // this body.
        for (std::pair<int32, const char*> stored : {std::pair<int32, const char*>{kTempo, "Tempo"},
                                                     {kSigNumerator, "SigNumerator"},
                                                     {kSigDenominator, "SigDenominator"}})
            if (UValue* value = findValue(stored.first)) storeInt(stored.second, value->getValue());
    }
    // engineGone() has set audio to null if the engine went first, so a destroyed routing is not
    // touched.
    if (services.audio) services.audio->getRouting().removeDependent(this);
}

void WendelbarSetup::engineGone() {
    // Must come before audio is set to null, as the routing is reached through it.
    services.audio->getRouting().removeDependent(this);
    services.audio = nullptr;
    // The matrix definition holds its own pointer to the engine and has to drop it too, or the
    // next redraw would read a destroyed routing.
    if (matrix)
        if (auto* definition = dynamic_cast<VstPlugRoutingDef*>(matrix->getMatrixDef())) definition->engineGone();
    // The MIDI values and hybridMode work without the engine and stay as they are.
    for (int32 tag :
         {int32(kAsioDevice), int32(kAsioControlPanel), int32(kTempo), int32(kSigNumerator), int32(kSigDenominator)})
        if (UValue* value = findValue(tag)) value->setEnabled(false);
    if (matrix) matrix->redrawRow(-1);
}

UValue* WendelbarSetup::findValue(int32 tag) const {
    return values ? values->findValue(tag) : nullptr;
}

CmObject* WendelbarSetup::getValue(const char* name) {
    return values ? values->getValue(name) : nullptr;
}

bool WendelbarSetup::checkCondition(const char* name) {
    // Any other name, or none, is false; the template's second variant takes the negation.
    return name && std::strcmp(name, "asioMode") == 0 && services.audio != nullptr;
}

AsioSetup* WendelbarSetup::driverHost() const {
    return services.audio ? services.audio->getSetup() : nullptr;
}

UView* WendelbarSetup::createView(FViewNode* description, UIDescription*) {
    if (!description || description->getName().compare("routingMatrix") != 0 || matrix) return nullptr;
    // Either pointer may be null: with no plug-in there are no rows, with no engine the device
    // column stays blank.
    auto* definition = new VstPlugRoutingDef(services.audio, services.plug);
    auto* columns = new UColumnList(3);
    columns->addColumn(100, UTranslator::translate("VSTi Output"));
    columns->addColumn(15, nullptr, 15);
    columns->addColumn(300, UTranslator::translate("ASIO Output"));
    matrix = new UMatrixView(description->getRect(), kMatrixStyle, definition, columns, 16, 0);
    matrix->setRowCount(definition->countOutputs());
    return matrix;
}

void WendelbarSetup::fillDriverList() {
    auto* list = dynamic_cast<UStringListValue*>(findValue(kAsioDevice));
    AsioSetup* host = driverHost();
    if (!list || !host) return;
    list->enableNotifications(false);
    list->removeAll();
    const int count = host->getDriverCount();
    for (int i = 0; i < count; ++i) {
        char name[256] = {};
        host->getDriverName(name, i);
        list->addString(name);
    }
    // The highest index, so 3 drivers give 2; the floor keeps it from being -1 when there are
    // none.
    list->setMax(std::max(0, count - 1));
    const int current = host->getCurrentDriverIndex();
    list->setValue(current >= 0 ? current : 0);
    list->enableNotifications(true);
    list->changed(kChanged);
    if (UValue* panelValue = findValue(kAsioControlPanel)) panelValue->setEnabled(host->isLoaded());
}

void WendelbarSetup::changeDriver(int32 index) {
    AsioSetup* host = driverHost();
    if (!host) return;
    // Index and name are taken now, because selectDriver() changes the current driver. If driver 1
    // is current and driver 3 fails to open, the user is told of 3 and driver 1 is selected again.
    const int remembered = host->getCurrentDriverIndex();
    char rememberedName[256] = {};
    if (remembered >= 0) host->getDriverName(rememberedName, remembered);
    host->stop();
    // Saved while the old driver is still selected; loadRouting() follows once the choice is
    // settled, also when the old driver came back.
    services.audio->saveRouting();
    auto tellFailed = [](const char* name) {
        char text[512];
        std::snprintf(text, sizeof text, UTranslator::translate(kDriverFailed), name ? name : "");
        UAlert::inform(text);
    };
    bool opened = host->selectDriver(index);
    if (!opened) {
        FTypes::String chosen;
        if (UValue* device = findValue(kAsioDevice)) device->toString(chosen);
        tellFailed(chosen.str());
        opened = remembered >= 0 && host->selectDriver(remembered);
        // The previous driver is gone too: the user is told, and the engine stays stopped.
        if (!opened && remembered >= 0) tellFailed(rememberedName);
    }
    services.audio->loadRouting();
    if (matrix) {
        if (auto* definition = dynamic_cast<VstPlugRoutingDef*>(matrix->getMatrixDef()))
            definition->updateDeviceOutputs();
        matrix->redrawRow(-1);
    }
    // Puts the list back on the current driver, which after a failure is not the one the user
    // picked. It also sets the control panel switch by isLoaded(), so the override below has to
    // come after it.
    fillDriverList();
    // Neither driver opened: the engine stays stopped, and the panel shows no working driver.
    if (opened)
        host->start();
    else if (UValue* panelValue = findValue(kAsioControlPanel))
        panelValue->setEnabled(false);
}

void WendelbarSetup::reportTempo() {
    AsioSetup* host = driverHost();
    VstPlugTable* table = VstPlugTable::getGlobal();
    UController* controller = UController::getController();
    if (host && table && controller)
        table->setTempoAndSignature(host->getSampleRate(), currentTempo, currentNumerator, currentDenominator);
}

void WendelbarSetup::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (services.audio && sender == static_cast<CmObject*>(&services.audio->getRouting())) {
        if (message == kDestroyed) {
            // engineGone() clears services.audio, so nothing that uses the engine may follow it
            // here.
            engineGone();
            return;
        }
        if (matrix) {
            if (auto* definition = dynamic_cast<VstPlugRoutingDef*>(matrix->getMatrixDef()))
                definition->updateDeviceOutputs();
            matrix->redrawRow(-1);
        }
        return;
    }
    // The check makes the cast below valid; senders of another kind are ignored.
    if (!sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    switch (value->getTag()) {
    case kAsioDevice:
        changeDriver(value->getValue());
        break;
    case kAsioControlPanel:
        if (value->getValue() && driverHost()) driverHost()->openControlPanel();
        break;
    case kMidiInput:
        if (services.midiInput && value->isKindOf("PPortValue")) {
            // The old connection goes first, so the input listens to the chosen port alone;
            // choosing none leaves it unconnected.
            services.midiInput->disconnectAll();
            if (PPort* chosen = static_cast<PPortValue*>(value)->getSelectedPort()) services.midiInput->connect(chosen);
        }
        break;
    case kMidiReset:
        if (services.resetMidi) services.resetMidi();
        break;
    case kTempo:
        currentTempo = value->getValue();
        break;
    case kSigNumerator:
        currentNumerator = value->getValue();
        break;
    case kSigDenominator:
        currentDenominator = value->getValue();
        break;
    case kClose:
        if (value->getValue() && panel) panel->postCloseMessage();
        break;
    case kHybridMode:
        storeInt(WendelbarApplication::kHybridKey, value->getValue());
        break;
    default:
        return;
    }
    // Each handled tag ends here, not just the tempo ones, because a new driver can bring another
    // sample rate.
    reportTempo();
}

// --- the routing matrix ---

VstPlugRoutingDef::VstPlugRoutingDef(WendelbarAudio* engine, VstPlug* plug) : audio(engine) {
    // No plug-in or a negative count gives 0 rows, and outputs beyond kMaxOutputs are cut off.
    const int32 outputs = plug ? std::clamp(int32(plug->getNumOutputs()), 0, kMaxOutputs) : 0;
    for (int32 i = 0; i < outputs; ++i) {
        char name[256] = {};
        plug->getOutputName(name, sizeof name, i);
        outputNames.emplace_back(name);
    }
    // Gives each output one label, so channelLabels ends up as long as outputNames. A bus of width
    // 2 at output 0 labels rows 0 and 1 and moves p to 2. A width below 1 gets one "M" and moves p
    // by 1, without which the loop would not end. A bus that reaches past the last output is cut
    // there.
    for (int32 p = 0; p < outputs;) {
        const int32 width = plug->getOutputBusWidth(p);
        if (width < 1) {
            channelLabels.emplace_back("M");
            ++p;
            continue;
        }
        for (int32 c = 0; c < width && p + c < outputs; ++c) {
            char label[64] = {};
            plug->getOutputChannelLabel(p, c, label, sizeof label);
            channelLabels.emplace_back(label);
        }
        p += width;
    }
    updateDeviceOutputs();
}

void VstPlugRoutingDef::updateDeviceOutputs() {
    deviceOutputs.clear();
    AsioSetup* host = audio ? audio->getSetup() : nullptr;
    const int count = host ? host->getOutputCount() : 0;
    for (int i = 0; i < count; ++i) {
        char name[256] = {};
        // A failed call leaves the name blank but keeps the entry, as the place in the list is the
        // channel number: index 2 then reads "03: ".
        if (!host->getOutputChannelName(name, i)) name[0] = 0;
        char text[300];
        std::snprintf(text, sizeof text, "%02d: %s", i + 1, name);
        deviceOutputs.emplace_back(text);
    }
}

const std::string& VstPlugRoutingDef::getChannelLabel(int32 row) const {
    // Static, because a reference is returned and a local string would be gone.
    static const std::string empty;
    return row >= 0 && row < int32(channelLabels.size()) ? channelLabels[size_t(row)] : empty;
}

const std::string& VstPlugRoutingDef::getDeviceOutputName(int32 channel) const {
    static const std::string empty;
    return channel >= 0 && channel < countDeviceOutputs() ? deviceOutputs[size_t(channel)] : empty;
}

int32 VstPlugRoutingDef::labelColor(const char* label) {
    // The first test that matches; the tests are case-sensitive.
    struct Rule {
        const char* part;
        int32 color;
    };
    // The order matters: "Lfe" contains "L" and would get its color if "L" stood first. "Ls" gives
    // 2, "Rs" gives 4, and a null label or one with none of these parts gives 1.
    static constexpr Rule kRules[] = {{"M", 1}, {"Lfe", 13}, {"L", 2}, {"R", 4}, {"C", 19}};
    for (const Rule& rule : kRules)
        if (label && std::strstr(label, rule.part)) return rule.color;
    return 1;
}

bool VstPlugRoutingDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    if (!port) return true;
    const std::string& label = getChannelLabel(row);
    port->setBrush(UBrush(UColor(int(labelColor(label.c_str())))));
    port->fillRect(cell);
    // The device text takes two steps: the routing turns the row into a channel and the channel
    // picks the name, so a row routed to channel 3 shows the entry that begins "04: ". A channel
    // the driver lacks gives an empty string and no text.
    std::string text;
    if (column == kOutputColumn && row >= 0 && row < countOutputs())
        text = outputNames[size_t(row)];
    else if (column == kLabelColumn)
        text = label;
    else if (column == kDeviceColumn && audio && row >= 0 && row < audio->getRouting().getOutputCount())
        text = getDeviceOutputName(audio->getRouting().get(row));
    if (!text.empty()) port->drawStringInRect(text.c_str(), cell, 1, 2);
    return true;
}

bool VstPlugRoutingDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    // A key does nothing here; a click opens the menu at the cell's lower left corner. The result
    // is false both times, as the menu has done its work by then.
    if (byKey) return false;
    cellClicked(UPoint(cell.left, cell.bottom), column, row);
    return false;
}

int32 VstPlugRoutingDef::cellClicked(const UPoint& where, int32 column, int32 row) {
    if (column != kDeviceColumn || !audio || row < 0 || row >= audio->getRouting().getOutputCount()) return 1;
    VstPlugRouting& routing = audio->getRouting();
    const int32 current = routing.get(row);
    auto* menu = new UMenu("", UMenuItem::kNoMnemonic);
    // The command number is the device channel, so what popup() returns can go into the routing
    // unchanged.
    for (int32 i = 0; i < countDeviceOutputs(); ++i)
        if (UCommandMenuItem* item = menu->addCommand(deviceOutputs[size_t(i)].c_str(), i))
            item->setChecked(i == current);
    UPoint at(where);
    // The click is in the matrix client's own coordinates, while the popup needs global ones.
    if (matrix && matrix->getClient()) matrix->getClient()->localToGlobal(at);
    const int32 chosen = menu->popup(at.x, at.y, -1, nullptr, current, nullptr);
    menu->release();
    // A negative result, or the channel already set, changes nothing.
    if (chosen >= 0 && chosen != current && chosen < countDeviceOutputs()) {
        routing.set(row, chosen);
        AsioSetup* host = audio->getSetup();
        // The routing holds the new channel by now; the active outputs are renewed only when the
        // driver does not run that channel yet.
        if (host && !host->isOutputChannelActive(chosen)) audio->updateActiveOutputs();
        if (matrix) matrix->redrawRow(row);
    }
    return 1;
}
