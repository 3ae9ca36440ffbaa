/*
 * Passes audio batches to the panel program over the link and keeps track of whether the panel can
 * take them. Messages arrive through idle(), which polls the pipe and so reaches onMessage();
 * there the panel's "pRdy" sets ready, and driveAudio() uses the link only while it is set. New
 * audio settings, a timeout, a lost pipe, a "pKil" or close() clear it again. The atomic flags
 * carry these changes between the threads.
 */
#include "rewire/ReWireBridgeDevice.h"

#include <cstring>

namespace ReWireFramework {

void ReWireBridgeDevice::setAudioInfo(const ReWireAudioInfo& info) {
    // Unchanged settings return early, so a repeated call does not interrupt a ready panel.
    if (sampleRate == float(info.sampleRate) && maxFrames == info.maxFrames) return;
    sampleRate = float(info.sampleRate);
    maxFrames = info.maxFrames;
    // Going from 44100 to 48000 makes the panel unready until its next "pRdy". The flag falls
    // before the message goes out, so new batches stop first.
    ready.store(0, std::memory_order_release);
    sendAudioInfo();
}

std::int32_t ReWireBridgeDevice::close() {
    // Cleared before the link closes, so that driveAudio() starts no further batch on it; the base
    // then drops the pipe.
    ready.store(0, std::memory_order_release);
    link.close();
    return ReWireDevice::close();
}

bool ReWireBridgeDevice::createLink(const char* ipcName) {
    return link.create(ipcName, channelCount, 0, 0);
}

// Tells whether a message can be sent, not whether the panel has reported ready.
bool ReWireBridgeDevice::isPanelReady() {
    return link.isCreated() && pipe && pipe->isConnected();
}

void ReWireBridgeDevice::sendAudioInfo() {
    if (!isPanelReady()) return;
    ReWireBridgeMessage message;
    message.type = fourCC("AInf");
    message.size = kAudioInfoMessageSize;
    message.word = maxFrames;
    message.value = sampleRate;
    sendMessage(message);
}

void ReWireBridgeDevice::driveAudio(const ReWireDriveAudioInput& input, ReWireDriveAudioOutput& output) {
    if (ready.load(std::memory_order_acquire) != 0 && link.isCreated()) {
        if (asynchronous.load(std::memory_order_acquire) != 0) {
            // Skipped while the previous batch still runs: the segments are the panel's then.
            link.runAsynchronousBatch(input, output);
        } else if (link.settle()) {
            link.writeDriveInput(input);
            // A batch that exceeds the limit clears ready, so later calls skip the link instead of
            // waiting the full limit each time. A false settle() only leaves out this batch.
            if (link.signalAndWait(batchLimit))
                link.readDriveOutput(input, output);
            else
                ready.store(0, std::memory_order_release);
        }
    }
    // Outside the ready test, so the mixer also hears of a change that made the panel unready.
    if (changed.load(std::memory_order_acquire) != 0) {
        if (ReWireEventRecord* record = appendEvent(output)) record->type = kReWireChangedEvent;
        changed.store(0, std::memory_order_release);
    }
}

void ReWireBridgeDevice::idle() {
    // Polling first lets the test below see a loss found in this same call.
    ReWireDevice::idle();
    if (ready.load(std::memory_order_acquire) != 0 && !(pipe && pipe->isConnected())) {
        ready.store(0, std::memory_order_release);
        changed.store(1, std::memory_order_release);
    }
}

void ReWireBridgeDevice::onMessage(const void* message, std::int32_t size) {
    ReWireBridgeMessage header;
    if (!readMessageHeader(message, size, header)) return;
    if (header.type == fourCC("pKil")) {
        ready.store(0, std::memory_order_release);
        // Answered in kind: Wendelbar waits for it before it takes the link down.
        ReWireBridgeMessage answer;
        answer.type = header.type;
        sendMessage(answer);
    } else if (header.type == fourCC("drvM")) {
        // A message too short to hold the mode word leaves the mode as it was.
        if (header.size >= kDriveModeMessageSize) asynchronous.store(header.word != 0, std::memory_order_release);
    } else if (header.type == fourCC("pRdy")) {
        ready.store(1, std::memory_order_release);
        changed.store(1, std::memory_order_release);
    } else if (header.type == fourCC("mChg")) {
        changed.store(1, std::memory_order_release);
    } else if (header.type == fourCC("rInf")) {
        // This is how a panel that connects after setAudioInfo() gets the rate and frame count,
        // since sendAudioInfo() sends nothing while the pipe is unconnected.
        if (ready.load(std::memory_order_acquire) == 0) sendAudioInfo();
    }
}

} // namespace ReWireFramework
