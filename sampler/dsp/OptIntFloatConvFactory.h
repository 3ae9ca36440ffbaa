#pragma once

#include "sampler/dsp/OptFactory.h"

class IntFloatConverter;

// Loads the optional module "optconvif", which may supply a faster sample-format converter. The
// module exports "CheckIntFloatConverter" (answering 3 for the interface it implements) and
// "CreateIntFloatConverter" (fallback, argument), which answers its converter or null.
class OptIntFloatConvFactory : public OptFactory {
public:
    static constexpr int32 kInterfaceVersion = 3;
    static constexpr const char* kModuleName = "optconvif";

    // With a null folder the module is looked for beside the module that holds this code; the
    // current folder is never searched.
    bool load(const char* folder) override;
    // The module's converter, or the fallback when there is no module or it offers none. A
    // module that answers a converter of its own takes over the fallback.
    void* create(void* fallback, int32 argument) override;
    bool getInfoText(int32 code, char* buffer, int32 size) override;

    IntFloatConverter* createConverter(IntFloatConverter* fallback, int32 argument);
};

// The process-wide factory; made and loaded from the default location at start-up.
OptIntFloatConvFactory& getOptIntFloatConvFactory();

// A converter from the process-wide factory with a new built-in one as the fallback; the caller
// deletes it. Null only when memory is exhausted.
IntFloatConverter* createIntFloatConverter();

// The description of the converter createIntFloatConverter gives; false (and an empty text) when
// there is none.
bool getConverterInfoText(char* buffer, int32 size);
