// Runs the alternation list's and the pitch pattern's stored-form readers over arbitrary bytes,
// plays notes through what they read and checks that a written list reads back the same.

#include "sampler/dsp/Alternate.h"
#include "sampler/dsp/PitchPattern.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    // A stored version is small: a leading zero byte means the bytes are big-endian.
    const bool swap = size > 0 && data[0] == 0;

    VstMemoryStream stream(data, static_cast<int64>(size));
    stream.setByteSwap(swap);
    Alternate list;
    if (list.readFromStream(stream)) {
        for (int note = 0; note < 64; note++) {
            const int key = note < static_cast<int>(size) ? data[note] : note;
            if (!list.selectByValue(key) && !list.handleKey(key, note * 20)) list.advance(key);
            list.getCurrentEntry(key);
            list.getNextEntry(key);
        }
        list.moveEntry(0, list.getCount());
        delete list.removeEntry(list.getCount() / 2, false);

        VstMemoryStream written;
        if (!list.writeToStream(written)) std::abort();
        written.rewind();
        Alternate copy;
        if (!copy.readFromStream(written) || copy.getCount() != list.getCount()) std::abort();
        for (int i = 0; i < list.getCount(); i++) {
            const AlternateEntry* a = list.getEntry(i);
            const AlternateEntry* b = copy.getEntry(i);
            const char* nameA = a->getName() ? a->getName() : "";
            const char* nameB = b->getName() ? b->getName() : "";
            if (a->value != b->value || std::strcmp(nameA, nameB) != 0) std::abort();
        }
        Alternate assigned;
        assigned = copy;
    }

    PitchPattern pattern;
    stream.rewind();
    while (pattern.load(stream))
        pattern.selectByKey(size > 0 ? static_cast<int8>(data[size - 1]) : 0);
    return 0;
}
