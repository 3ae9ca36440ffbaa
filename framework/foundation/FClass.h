#pragma once

#include "framework/foundation/FTypes.h"

class CmObject;

// Makes a new default object with reference count 1.
using FCreateFunction = CmObject* (*)();

// The static record of one class: its name, its base's record and how to make an instance.
// Records are registered by static initialisers and never freed.
class FClass {
public:
    // An empty record that registers nothing; filled by registerAlias.
    constexpr FClass() = default;
    // Fills the record and enters it into the class registry.
    FClass(const char* name, FClass* base, FCreateFunction create, int16 instanceSize, int16 version);
    FClass(const FClass&) = delete;
    FClass& operator=(const FClass&) = delete;

    // Fills alias as a second record named aliasName that makes target's objects, makes aliasName
    // the name under which target's objects are archived, and registers the alias.
    static void registerAlias(FClass* alias, FClass* target, const char* aliasName);

    const char* getName() const { return name; }
    // The name the attribute archives write for objects of the class.
    const char* getArchiveName() const { return archiveName; }
    const char* getPersistentName() const { return archiveName; }
    FClass* getBase() const { return base; }
    int16 getInstanceSize() const { return instanceSize; }
    int16 getVersion() const { return version; }
    FCreateFunction getCreateFunction() const { return create; }

    bool hasName(const char* text) const;
    // True when text names this record or a record on its base chain.
    bool isKindOf(const char* text) const;
    // A new object, or null for an abstract class.
    CmObject* createInstance() const { return create ? create() : nullptr; }

private:
    friend class FClassRegistry;

    const char* name = nullptr;
    const char* archiveName = nullptr;
    FClass* base = nullptr;
    int16 instanceSize = 0;
    int16 version = 0;
    FCreateFunction create = nullptr;
    // Every record ever filled, so that a registry made again after a teardown finds them all.
    FClass* nextRecord = nullptr;
    static FClass* firstRecord;
};
