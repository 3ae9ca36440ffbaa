#pragma once

#include "framework/foundation/FDependencies.h"

#include <string>
#include <vector>

// For the life of the scope, collects the dependents destroyed while the process-wide manager
// still holds a pair of theirs, as "<dependent class> on <object class>", and drops those pairs so
// that the fault reaches no later test. The check that ran before (if any) goes on afterwards.
class GoneDependents {
public:
    GoneDependents() {
        names().clear();
        before = FDependencies::checkGoneDependents(&collect);
    }
    ~GoneDependents() { FDependencies::checkGoneDependents(before); }
    GoneDependents(const GoneDependents&) = delete;
    GoneDependents& operator=(const GoneDependents&) = delete;

    const std::vector<std::string>& found() const { return names(); }

private:
    static std::vector<std::string>& names() {
        static std::vector<std::string> list;
        return list;
    }
    static void collect(const CmObject* dependent, const char* dependentClass, const char* objectClass) {
        names().push_back(std::string(dependentClass) + " on " + objectClass);
        FDependencies::instance->removeDependent(nullptr, const_cast<CmObject*>(dependent));
    }

    FDependencies::GoneDependentHandler before = nullptr;
};
