#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"

struct SampleInfo;

// The properties of the import page's selected sample, as values for the skin: name, state
// (0 nothing selected, 1 a row without sample data, 2 a sample), layout, size, length, root key,
// tune and loop. The details are enabled only in state 2.
class SampleInfoController : public CmObject, public UValueContainer {
    CM_DECLARE_CLASS(SampleInfoController, CmObject)
public:
    enum Tag : int32 {
        kName,
        kState,
        kHasLoop,
        kChannels,
        kSampleSize,
        kSampleRate,
        kSize,
        kLength,
        kPitch,
        kTune,
        kLoopStart,
        kLoopEnd,
        kLoopTitle,
        kTagCount
    };

    SampleInfoController();
    SampleInfoController(const SampleInfoController&) = delete;
    SampleInfoController& operator=(const SampleInfoController&) = delete;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }

    // Without info or name: "No Selection".
    void show(const SampleInfo* info, const char* name);
};
