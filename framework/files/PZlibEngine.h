#pragma once

#include "framework/files/FCompressionEngine.h"

// The compression engine on zlib: each compressor writes, and each decompressor reads, one zlib
// data stream (deflate with header and Adler-32 check), moving compressed bytes in blocks of
// 65536. Registered as the built-in component "Zlib Compressor".
class PZlibEngine : public FCompressionEngine {
    CM_DECLARE_CLASS(PZlibEngine, FCompressionEngine)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PZlibEngine)
public:
    static constexpr const char* kComponentName = "Zlib Compressor";
    static const FUID kClassID;
    static constexpr int32 kBlockSize = 65536;

    // The compressor takes levels 0.0 to 1.0 as zlib levels (int)(level * 9).
    ICompressor* createCompressor() override;
    IDecompressor* createDecompressor() override;
    void getClassID(FUID& out) override { out = kClassID; }
    bool isAvailable() override { return true; }

    // Enters the engine in the component registry, once per process; later calls answer the
    // first result. Runs from the start-up hook "PZlibCompressor" and from module start-up.
    static bool registerComponent();
};
