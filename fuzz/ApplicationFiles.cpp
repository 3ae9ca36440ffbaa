// Reads arbitrary bytes as the generic application's files: the first byte chooses a usage
// profile (XML settings form), the recent-documents list (binary form) or a document file.
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/edit/GRecentDocumentPaths.h"
#include "framework/edit/UsageProfile.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmLinkedList.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>

// Sends the input to one of three readers according to the first byte modulo 3, so a first byte of
// 4 reaches the recent-documents branch. The remaining bytes go into a memory stream, which is
// rewound because writing leaves its position at the end. Each branch builds its own archive over
// that stream and releases the object it created or was handed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzfolder::root();
    if (size < 1 || size > (1u << 20)) return 0;
    FMemoryStream stream;
    int32 written = 0;
    stream.write(data + 1, int32(size - 1), &written);
    stream.rewind();
    switch (data[0] % 3) {
    case 0: {
        CmLinkedList entries;
        entries.setOwnership(CmContainer::kOwning);
        auto* attributes = new FAttributes;
        {
            // This scope destroys the archive and profiler before the attributes are released; the
            // entries list outlives the profiler that was given its address.
            FXmlArchive archive(&stream, false);
            if (archive.readAttributes(UsageProfiler::kRoot, *attributes)) {
                UsageProfiler profiler(&entries);
                profiler.loadAttributes(*attributes);
            }
        }
        attributes->release();
        break;
    }
    case 1: {
        FSimpleArchive archive(&stream, false);
        if (CmObject* object = archive.readObject("GRecentDocumentPaths", true)) object->release();
        break;
    }
    default: {
        FSimpleArchive archive(&stream, false);
        if (CmObject* object = archive.readObject("GDocument", true)) object->release();
        break;
    }
    }
    return 0;
}
