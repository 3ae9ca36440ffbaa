// JACK MIDI under the studio, in its own test program on the server of the jack-midi fixture:
// the audio's JACK client carries the "MIDI In" port, the MIDI system lists it as a source, the
// MIDI input chooser offers it, and it goes with the client.
#include "host/app/WendelbarMidi.h"

#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "host/devices/midi/POSXMidi.h"
#include "host/devices/ports/PPortValue.h"
#include "platform/PlatAudio.h"
#include "platform/PlatMidi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

POSXMidiInSocket* socketNamed(POSXMidi& system, const char* shown) {
    for (int32 i = 0; i < system.countOutputs(); ++i)
        if (auto* socket = dynamic_cast<POSXMidiInSocket*>(system.getOutput(i)))
            if (socket->getSystemName().str() && std::string(socket->getSystemName().str()) == shown) return socket;
    return nullptr;
}

std::vector<std::string> offered(PPortValue& value) {
    value.buildMenu();
    std::vector<std::string> out;
    UMenu* menu = value.getUMenu();
    for (int32 i = 0; menu && i < menu->countItems(); ++i)
        out.push_back(menu->getItem(i)->getTitle());
    value.clearMenu();
    return out;
}

bool listed(const char* port) {
    return std::system(("jack_lsp -t '" + std::string(port) + "' 2>/dev/null | grep -q midi").c_str()) == 0;
}

TEST(JackMidi, TheMidiInPortIsAStudioSourceTheChooserOffersWhileTheClientIsThere) {
    if (plat::audioBackendName() != "jack" || std::string(plat::midi::backendName()) != "jack")
        GTEST_SKIP() << "no JACK server answers";
    auto* system = new POSXMidi;
    ASSERT_TRUE(system->activate());
    POSXMidiInSocket* socket = socketNamed(*system, "MIDI In");
    ASSERT_NE(socket, nullptr) << "the JACK port is a source of the MIDI system";
    EXPECT_TRUE(socket->isRegistered());
    EXPECT_TRUE(listed("Wendelbar:MIDI In")) << "jack_lsp lists the port as a MIDI port";

    auto* midi = new WendelbarMidi;
    PPortValue chooser(midi->getInput(), PPortFilter(PPortFilter::kBothDirections, "midi"));
    const std::vector<std::string> items = offered(chooser);
    EXPECT_NE(std::find(items.begin(), items.end(), "MIDI In"), items.end()) << "the MIDI input chooser offers it";
    ASSERT_TRUE(midi->connectPort(socket->getName().str()));
    socket->activate();
    EXPECT_TRUE(socket->isOpen()) << "attached to the port's frame reads";

    // The client goes (the audio device is dropped): the port and the source go with it.
    plat::clearAudioDevices();
    plat::flushAudioNotices();
    EXPECT_EQ(socketNamed(*system, "MIDI In"), nullptr);
    EXPECT_FALSE(listed("Wendelbar:MIDI In"));
    EXPECT_EQ(midi->getInput()->countConnections(), 0);
    midi->saveAndDisconnect(false);
    midi->release();
    system->deactivate();
    system->release();
}

} // namespace
