#pragma once

class VstPath;
class VstSamplerPatch;

// Told of each program file an export is about to write.
class IVsExportHook {
public:
    virtual ~IVsExportHook() = default;
    virtual void programExported(const VstPath* target, VstSamplerPatch* program) = 0;
};
