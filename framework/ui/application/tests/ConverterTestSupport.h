#pragma once

#include "framework/object/CmString.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UFileFilter.h"
#include "framework/ui/application/UObjectFilter.h"

#include <string>
#include <type_traits>
#include <vector>

// A CmString of a class of its own: file filters match exact classes, kind tests see a string.
class TestStringKind : public CmString {
    CM_DECLARE_CLASS(TestStringKind, CmString)
    CM_DECLARE_CLONE(TestStringKind)
public:
    using CmString::CmString;
};

// An object filter that records being asked and makes a CmString of its label, or nothing.
class RecordingObjectFilter : public UObjectFilter {
public:
    RecordingObjectFilter(const char* source, const char* target, const char* label, bool makes,
                          std::vector<std::string>& log)
        : UObjectFilter(source, target), label(label), makes(makes), log(log) {}
    bool canConvert(CmObject*) override { return true; }
    CmObject* convert(CmObject*) override {
        log.push_back(label);
        return makes ? new CmString(label.c_str()) : nullptr;
    }

    std::string label;
    bool makes;
    std::vector<std::string>& log;
};

// Registers the text filter and takes back at the end every filter a test added.
class ConverterFixture {
public:
    ConverterFixture() { UConverter::registerTextFilter(); }
    ~ConverterFixture() {
        for (UObjectFilter* filter : objectFilters)
            if (UConverter::instance->removeObjectFilter(filter)) filter->release();
        for (UFileFilter* filter : fileFilters)
            if (UConverter::instance->removeFileFilter(filter)) filter->release();
    }
    ConverterFixture(const ConverterFixture&) = delete;
    ConverterFixture& operator=(const ConverterFixture&) = delete;

    template <typename Filter> Filter* add(Filter* filter) {
        if constexpr (std::is_base_of_v<UObjectFilter, Filter>) {
            UConverter::instance->addObjectFilter(filter);
            objectFilters.push_back(filter);
        } else {
            UConverter::instance->addFileFilter(filter);
            fileFilters.push_back(filter);
        }
        return filter;
    }

    std::vector<std::string> log;

private:
    std::vector<UObjectFilter*> objectFilters;
    std::vector<UFileFilter*> fileFilters;
};
