#pragma once

#include "sampler/files/VstPath.h"

class FPath;

// A sampler path made from a framework path.
class VstPathFromFNPath : public VstPath {
public:
    explicit VstPathFromFNPath(const FPath* path) { setFromFPath(path); }
};
