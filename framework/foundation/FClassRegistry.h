#pragma once

#include "framework/foundation/FClass.h"
#include "framework/object/CmTBTree.h"

#include <cstring>

// The process-wide index of class records by class name, through which archive and XML readers
// create objects from the class names in their data. Made at the first registration and deleted
// at module teardown; made again, from every record, when it is needed after a teardown.
class FClassRegistry {
public:
    // One class record in the index, ordered and compared by class name.
    struct FClassWrapper {
        FClass* record = nullptr;
        bool operator<(const FClassWrapper& other) const {
            return std::strcmp(record->getName(), other.record->getName()) < 0;
        }
        bool operator==(const FClassWrapper& other) const {
            return std::strcmp(record->getName(), other.record->getName()) == 0;
        }
    };

    static FClass* findClass(const char* name);
    // A new object of the named class; null for an unknown or abstract class.
    static CmObject* createInstance(const char* name);
    static CmObject* createObject(const char* name) { return createInstance(name); }

    static void addClass(FClass* record);
    static void removeClass(FClass* record);

    // The registry, or null before the first registration and after a teardown.
    static FClassRegistry* getInstance() { return instance; }
    // Module teardown: deletes the index (the records stay).
    static void destroy();

    int32 getCount() const { return tree.getCount(); }

private:
    FClassRegistry();
    static FClassRegistry* getOrCreate();

    CmTBTree<FClassWrapper> tree;
    static FClassRegistry* instance;
};
