// Runs every typed reader of the stream layer over arbitrary bytes held in caller memory.

#include "framework/files/FMemoryStream.h"
#include "framework/object/CmBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Makes several passes over one memory stream: typed values and arrays, sized strings, lines, and
// nested size marks. Each later pass rewinds first, so it starts at byte 0 wherever the one before
// stopped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A private copy: the stream may be written through, the input may not.
    std::vector<uint8> bytes(data, data + size);
    FMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    // Bit 0 of the first byte sets the swap flag, and the byte is still read as data: 0x03 turns
    // swap on and is also the first int8.
    stream.swap = size > 0 && (data[0] & 1);

    int8 i8;
    uint8 u8;
    int16 i16;
    uint16 u16;
    int32 i32;
    uint32 u32;
    int64 i64;
    uint64 u64;
    float f;
    double d;
    bool b;
    // No result is checked, so the remaining readers still run when the input is short.
    stream.readInt8(&i8);
    stream.readInt8u(&u8);
    stream.readInt16(&i16);
    stream.readInt16u(&u16);
    stream.readInt32(&i32);
    stream.readInt32u(&u32);
    stream.readInt64(&i64);
    stream.readInt64u(&u64);
    stream.readFloat(&f);
    stream.readDouble(&d);
    stream.readBool(&b);
    int32 values[3];
    stream.readInt32Array(values, 3);
    double doubles[2];
    stream.readDoubleArray(doubles, 2);

    stream.rewind();
    // The caller owns each string, and delete[] accepts null.
    for (int i = 0; i < 4; i++)
        delete[] stream.readSizedString();

    stream.rewind();
    char line[32];
    while (stream.readLine(line, sizeof line) > 0 && stream.tell() < stream.getSize()) {
    }

    stream.rewind();
    CmBuffer text;
    for (int i = 0; i < 64 && stream.readLineInto(text, (i & 1) != 0); i++) {
    }

    stream.rewind();
    FStreamSizeMark outer(stream);
    int32 length = outer.beginRead();
    // The inner mark opens and closes within the outer one.
    if (length > 0) {
        FStreamSizeMark inner(stream);
        inner.beginRead();
        stream.readInt16(&i16);
        inner.endRead();
    }
    outer.endRead();
    return 0;
}
