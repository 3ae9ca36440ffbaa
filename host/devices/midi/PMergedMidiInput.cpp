/*
 * Merges many MIDI sources into one output by connecting them all to a single input port whose
 * receiver is the device itself. Events go from that input through receive to output 0, while
 * frame messages take the parallel path through receiveFrames. Activation loads the exclusions,
 * connects the accepted sources and registers with the port registry, whose later messages make
 * update bring the connections back in line. Exclusions are kept as port ID texts, so they hold
 * for sources that are absent; a change is stored at once, and each activation reads the list
 * anew.
 */
#include "host/devices/midi/PMergedMidiInput.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UTranslator.h"
#include "host/devices/midi/PMidiPorts.h"
#include "host/devices/ports/PPortRegistry.h"
#include "host/devices/studio/PStudio.h"

CM_IMPLEMENT_CLASS(PMergedMidiInput, PDevice, 1)

namespace {

constexpr int32 kSystemDeviceFlags = 0x42;

bool installMergedInput() {
    return PMergedMidiInput::install();
}
FInitializer mergedInputInitializer(installMergedInput, "PMergedMidiInput", nullptr);

bool idOf(PPort* port, FString& out) {
    return port && port->getID(out);
}

} // namespace

PMergedMidiInput::PMergedMidiInput()
    : PDevice(kName, UTranslator::translate(kName)), filter(PPortFilter::kOutputs, "midi") {
    // The list owns its CmString entries, which is why they are added with new and never released
    // in this code.
    excluded.setOwnership(CmContainer::kOwning);
    // A source must be an output port of type "midi" with the "system" subtype. The device's own
    // ports are made with "merged" instead.
    filter.addRequiredSubType("system");
    filter.visibility = PPortFilter::kAnyVisibility;
    mergedOutput = new PMidiOutput(this, kName, "merged");
    addOutput(mergedOutput, true);
    auto* in = new PMidiInput(this, kName, "merged", this, 0);
    in->setFrameReceiver(this);
    addInput(in, false);
}

PMergedMidiInput::~PMergedMidiInput() {
    // The registry must not keep a pointer to a destroyed device. It is looked up again because it
    // may already be gone at shutdown.
    if (following)
        if (PPortRegistry* registry = PPortRegistry::global()) registry->removeDependent(this);
}

bool PMergedMidiInput::install() {
    PStudio* studio = PStudio::getStudio();
    // A program without a studio is no failure of the start-up step, so the result is true here as
    // well.
    if (!studio) return true;
    auto* merged = new PMergedMidiInput;
    // A refused device still belongs to this function and has to be released.
    if (!studio->addDevice(merged, kSystemDeviceFlags)) merged->release();
    return true;
}

void PMergedMidiInput::receive(int32, PMidiEvent* event) {
    if (PPort* out = getOutput(0)) out->sendEvent(event);
}

void PMergedMidiInput::receiveFrames(const plat::midi::FrameEvent* events, std::size_t count, std::uint64_t period) {
    mergedOutput->sendFrames(events, count, period);
}

bool PMergedMidiInput::activate() {
    // Must come before the connection loop, which asks isExcluded about each source.
    loadExcluded();
    PPort* in = getInput(0);
    PPortRegistry* registry = PPortRegistry::global();
    if (in && registry) {
        CmArray sources(0, 10);
        registry->collectPorts(PPortFilter::accepts, &filter, sources);
        for (int32 i = 0; i < sources.getCount(); ++i)
            if (auto* source = static_cast<PPort*>(sources.at(i)); !isExcluded(source)) in->connect(source);
    }
    // The flag keeps a second activation from registering the device twice.
    if (registry && !following) {
        registry->addDependent(this);
        following = true;
    }
    return true;
}

bool PMergedMidiInput::deactivate() {
    if (PPort* in = getInput(0)) in->disconnectAll();
    if (following)
        if (PPortRegistry* registry = PPortRegistry::global()) registry->removeDependent(this);
    following = false;
    return true;
}

bool PMergedMidiInput::reset() {
    // Activation replaces the list in memory with the stored one, so exclusions not yet stored
    // would be lost without this step.
    storeSettings();
    deactivate();
    activate();
    return true;
}

void PMergedMidiInput::storeSettings() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    auto* attributes = new FAttributes;
    for (CmLinkedListNode* node = excluded.getHead(); node; node = node->next)
        attributes->queueString(kPortIDs, static_cast<CmString*>(node->element)->str(), true);
    // An empty list is written too and so replaces an older stored one. The attributes are
    // released here only if the pool refuses them.
    if (!pool->setObject(getName().str(), kExcludedKey, attributes, 0)) attributes->release();
}

void PMergedMidiInput::loadExcluded() {
    // Cleared before anything can fail: with no pool or nothing stored, the device ends up with no
    // exclusions.
    excluded.removeAll();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    CmObject* stored = pool->getObject(getName().str(), kExcludedKey, "FAttributes", 0);
    if (!stored) return;
    auto* attributes = static_cast<FAttributes*>(stored);
    attributes->rewindList(kPortIDs);
    FTypes::String text;
    // Texts that are no port ID never match a port: they stay harmless, and are bounded.
    while (excluded.getCount() < kMaxExcluded && attributes->unqueueString(kPortIDs, text))
        if (text.str()) excluded.add(new CmString(text.str()));
    // Reading moves the position within the stored object, so it is rewound for the next reader.
    attributes->rewindList(kPortIDs);
}

void PMergedMidiInput::update(CmObject* sender, int32 message) {
    PPortRegistry* registry = PPortRegistry::global();
    if (!registry || sender != static_cast<CmObject*>(registry)) return;
    PPort* in = getInput(0);
    if (!in) return;
    CmArray sources(0, 10);
    registry->collectPorts(PPortFilter::accepts, &filter, sources);
    // The connections are copied first, because disconnecting while walking the input's own list
    // would shift the indexes.
    CmArray current(0, 10);
    for (int32 i = 0; i < in->countConnections(); ++i)
        current.add(in->getConnection(i));
    // With A and B connected and B and C on offer, A is dropped here, B keeps its connection and C
    // joins in the next loop unless it is excluded.
    for (int32 i = 0; i < current.getCount(); ++i)
        if (sources.indexOfPointer(current.at(i)) < 0) in->disconnect(static_cast<PPort*>(current.at(i)));
    for (int32 i = 0; i < sources.getCount(); ++i) {
        auto* source = static_cast<PPort*>(sources.at(i));
        if (!in->isConnectedTo(source) && !isExcluded(source)) in->connect(source);
    }
}

bool PMergedMidiInput::isExcluded(PPort* port) {
    FString id;
    // A port without an ID cannot be matched to a stored text and counts as not excluded.
    if (!idOf(port, id)) return false;
    for (CmLinkedListNode* node = excluded.getHead(); node; node = node->next)
        if (static_cast<CmString*>(node->element)->compare(id.str()) == 0) return true;
    return false;
}

void PMergedMidiInput::setExcluded(PPort* port, bool exclude) {
    // A request that changes nothing ends here, so an ID is not added twice and nothing is stored
    // needlessly.
    if (!port || isExcluded(port) == exclude) return;
    FString id;
    if (!idOf(port, id)) return;
    PPort* in = getInput(0);
    if (exclude) {
        excluded.add(new CmString(id.str()));
        if (in) in->disconnect(port);
    } else {
        for (CmLinkedListNode* node = excluded.getHead(); node; node = node->next) {
            auto* text = static_cast<CmString*>(node->element);
            if (text->compare(id.str()) == 0) {
                excluded.remove(text);
                // The node the walk stands on has just been removed, so its next pointer must not
                // be read.
                break;
            }
        }
        if (in && filter.matches(port)) in->connect(port);
    }
    storeSettings();
}
