/*
 * Stands in for a loaded VST 2 effect so that tests can drive the host's code without a module.
 * The AEffect's function pointers lead to static functions, which find their FakeEffect again
 * through the effect's object pointer. Tests set the public fields to choose answers before a call
 * and read them afterwards to see what arrived. Dispatcher calls are recorded before they are
 * answered, even when the answer is an exception, while parameter calls leave no record.
 */
#pragma once

// An AEffect made in the test program: parameters, named programs, an optional chunk mode, a
// configurable answer to effBeginLoadProgram/Bank, throwing on request and a log of the calls.
#include "platform/PlatVst2.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// An instance must stay where it was built and outlive its use by a VstPlug. The effect holds the
// address of its own FakeEffect, so a copy would still call back into the original.
class FakeEffect {
public:
    FakeEffect(int params, int programs, bool chunks = false) {
        effect.magic = kEffectMagic;
        effect.dispatcher = &FakeEffect::dispatch;
        effect.setParameter = &FakeEffect::setParam;
        effect.getParameter = &FakeEffect::getParam;
        effect.numParams = params;
        effect.numPrograms = programs;
        effect.numOutputs = 2;
        effect.flags = effFlagsCanReplacing | (chunks ? effFlagsProgramChunks : 0);
        effect.uniqueID = plat::vstFourCC("FkEf");
        effect.version = 3;
        effect.object = this;
        // There is at least one row even with no programs, so current, which starts at 0, indexes
        // a real row. FakeEffect(1, 0) reports numPrograms 0 but still stores one parameter.
        values.assign(std::size_t(programs > 0 ? programs : 1), std::vector<float>(std::size_t(params), 0.0f));
        names.assign(values.size(), std::string());
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = "Program " + std::to_string(i + 1);
    }

    AEffect effect{};
    std::vector<std::vector<float>> values;
    std::vector<std::string> names;
    // Row of values and names that the parameter and name calls work on.
    int current = 0;
    // What effBeginLoadProgram and effBeginLoadBank answer.
    VstIntPtr beginLoadAnswer = 1;
    // Makes both parameter callbacks and the dispatcher throw.
    bool throwEverywhere = false;
    // Runs parallel to logIndex and calls: one entry in each for a dispatcher call.
    std::vector<VstInt32> log;
    std::vector<VstInt32> logIndex;
    struct Call {
        VstInt32 opcode, index;
        VstIntPtr value;
        float opt;
    };
    std::vector<Call> calls;
    // What effVendorSpecific and effEditKeyDown answer.
    VstIntPtr vendorAnswer = 0;
    VstIntPtr keyAnswer = 1;
    // The order is top, left, bottom, right, so this editor is 300 wide and 200 high.
    ERect rect{0, 0, 200, 300};
    bool hasRect = true;
    // Chunks: what effGetChunk hands out and what effSetChunk received, by index (0 bank, 1 program).
    std::vector<char> chunk[2];
    std::vector<char> receivedChunk[2];
    VstPatchChunkInfo lastInfo{};
    std::string product;
    bool unterminatedName = false;
    VstPinProperties pins[8] = {};
    bool answersPins = true;

    int count(VstInt32 opcode) const {
        int n = 0;
        for (VstInt32 logged : log)
            n += logged == opcode;
        return n;
    }

private:
    static FakeEffect& self(AEffect* e) { return *static_cast<FakeEffect*>(e->object); }
    // A bad index throws before the row is touched, so a host that passes one cannot write outside
    // it unnoticed.
    static void setParam(AEffect* e, VstInt32 index, float value) {
        FakeEffect& f = self(e);
        if (f.throwEverywhere) throw std::runtime_error("set");
        if (index >= 0 && index < e->numParams)
            f.values[std::size_t(f.current)][std::size_t(index)] = value;
        else
            throw std::out_of_range("parameter index");
    }
    static float getParam(AEffect* e, VstInt32 index) {
        FakeEffect& f = self(e);
        if (f.throwEverywhere) throw std::runtime_error("get");
        if (index < 0 || index >= e->numParams) throw std::out_of_range("parameter index");
        return f.values[std::size_t(f.current)][std::size_t(index)];
    }
    static VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        FakeEffect& f = self(e);
        // Recording comes ahead of the throw below, so a test can still count calls that failed.
        f.calls.push_back({opcode, index, value, opt});
        f.log.push_back(opcode);
        f.logIndex.push_back(index);
        if (f.throwEverywhere) throw std::runtime_error("dispatch");
        switch (opcode) {
        case effSetProgram:
            // The range is that of the rows, not numPrograms: an effect made with 0 programs still
            // accepts program 0.
            if (value < 0 || value >= VstIntPtr(f.values.size())) throw std::out_of_range("program");
            f.current = int(value);
            return 0;
        case effGetProgram:
            return f.current;
        // Looks for the terminator in the 28 bytes that a name takes in a program record. Without
        // one the flag is set and the old name stays, since copying would read on past the field.
        case effSetProgramName:
            // The host must hand over a terminated name.
            if (std::memchr(ptr, 0, 28) == nullptr) {
                f.unterminatedName = true;
                return 0;
            }
            f.names[std::size_t(f.current)] = static_cast<const char*>(ptr);
            return 0;
        case effGetProgramName:
            // Writes at most 24 characters and the terminator.
            std::snprintf(static_cast<char*>(ptr), 25, "%s", f.names[std::size_t(f.current)].c_str());
            return 1;
        case effGetChunk: {
            std::vector<char>& c = f.chunk[index == 1 ? 1 : 0];
            *static_cast<void**>(ptr) = c.empty() ? nullptr : c.data();
            // An empty chunk gives a null pointer and size 0, which is how a test plays a plug-in
            // with no chunk to hand out. Otherwise the memory still belongs to the fake and is
            // valid until that vector changes.
            return VstIntPtr(c.size());
        }
        case effSetChunk: {
            const char* data = static_cast<const char*>(ptr);
            // Copies the bytes, so the caller may drop its buffer after the call.
            f.receivedChunk[index == 1 ? 1 : 0].assign(data, data + value);
            return 1;
        }
        case effBeginLoadBank:
        case effBeginLoadProgram:
            // Kept whatever the answer is, so tests can check the info of a refused load too.
            f.lastInfo = *static_cast<VstPatchChunkInfo*>(ptr);
            return f.beginLoadAnswer;
        case effVendorSpecific:
            return f.vendorAnswer;
        case effEditKeyDown:
            return f.keyAnswer;
        case effEditGetRect:
            *static_cast<ERect**>(ptr) = f.hasRect ? &f.rect : nullptr;
            return f.hasRect ? 1 : 0;
        case effGetOutputProperties:
            if (!f.answersPins || index < 0 || index >= 8) return 0;
            *static_cast<VstPinProperties*>(ptr) = f.pins[index];
            return 1;
        case effGetProductString:
            // Leaves the caller's buffer untouched, so the host has to find another title.
            if (f.product.empty()) return 0;
            std::snprintf(static_cast<char*>(ptr), 64, "%s", f.product.c_str());
            return 1;
        default:
            return 0;
        }
    }
};
