// Reads arbitrary bytes as a key-command file: the first byte chooses the older text form, the
// binary list "Key Commands.bin" or the XML settings form, each loaded into a small manager.
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommandFile.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FNewArchive.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatAlerts.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The readers' complaints are recorded, not drawn: an alert's image is no reading of the input.
    static const bool quiet = (fuzzfolder::root(), plat::setAlertsAvailable(false), true);
    (void)quiet;
    if (size < 1 || size > (1u << 20)) return 0;
    auto* manager = new GCommandManager;
    manager->setMacrosEnabled(true);
    manager->addCommandKey("Zone", "Split", UKeyCode('s', 0, UKeyCode::kCommand));
    manager->findOrCreateCommand("Zone", "Merge", nullptr);
    manager->findOrCreateCommand("Edit", "Cut", nullptr);
    FMemoryStream stream;
    int32 written = 0;
    stream.write(data + 1, int32(size - 1), &written);
    stream.rewind();
    switch (data[0] % 3) {
    case 0:
        readKeyCommandsText(*manager, stream);
        break;
    case 1: {
        FNewArchive archive(&stream, false);
        manager->read(archive);
        break;
    }
    default: {
        auto* attributes = new FAttributes;
        {
            FXmlArchive archive(&stream, false);
            if (archive.readAttributes(GCommandManager::kKeyCommandsRoot, *attributes))
                manager->loadAttributes(*attributes);
        }
        attributes->release();
        auto* stored = new FAttributes;
        manager->storeAttributes(*stored);
        stored->release();
        break;
    }
    }
    manager->removeAllCommands();
    manager->release();
    UAlert::clearShownMessages();
    fuzzfolder::deliverPosted();
    return 0;
}
