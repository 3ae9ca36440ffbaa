/*
 * Compares two attribute trees, an expected one and one read back, and returns a gtest result that
 * names the first difference found. sameTree walks the members by position and hands object
 * members to sameList or sameObject, which call each other and sameTree again for nested content.
 * The depth they pass along is the only state they share, and it is what ends the walk on graphs
 * that lead back into themselves. A failure travels up unchanged except for the element or member
 * suffixes added on the way, so its message reads from the innermost difference outwards.
 */
#pragma once

#include "framework/attributes/FAttrBuffer.h"
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FFloatList.h"
#include "framework/attributes/FIntList.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FStringList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/attributes/tests/ReleaseGraph.h"
#include "framework/files/FMemoryStream.h"
#include "framework/object/CmBuffer.h"
#include "framework/object/CmContainer.h"
#include "framework/object/CmString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Deep comparison of attribute trees and object graphs as the archives bring them back: a
// recorded entry counts as the object it stands for, byte members compare by their bytes,
// containers element by element, other objects by class and by the attributes they store.
namespace treecompare {

// Copies the bytes with their explicit length, so zero bytes inside the data count in the
// comparison. On false, out is left as it was and the object has to be compared some other way.
inline bool bytesOf(CmObject* object, std::string& out) {
    if (object->isKindOf("FMemoryStream")) {
        auto* s = static_cast<FMemoryStream*>(object);
        out.assign(reinterpret_cast<const char*>(s->getData()), size_t(s->getSize()));
        return true;
    }
    if (object->isKindOf("CmBuffer")) {
        auto* b = static_cast<CmBuffer*>(object);
        out.assign(reinterpret_cast<const char*>(b->getData()), b->getSize());
        return true;
    }
    if (object->isKindOf("FAttrBuffer")) {
        auto* b = static_cast<FAttrBuffer*>(object);
        out.assign(static_cast<const char*>(b->getData()), b->getSize());
        return true;
    }
    return false;
}

// Unwraps one level only. Null passes through, and an entry that yields no object turns into null,
// which sameObject then treats like any missing object.
inline CmObject* resolved(CmObject* object) {
    return object && object->isKindOf("FXmlObject") ? static_cast<FXmlObject*>(object)->getObject() : object;
}

::testing::AssertionResult sameTree(const FAttributes& expected, const FAttributes& actual, int depth = 0);

inline ::testing::AssertionResult sameObject(CmObject* expected, CmObject* actual, int depth) {
    // Both sides are unwrapped before any test, so an entry on one side can match a plain object
    // on the other.
    expected = resolved(expected);
    actual = resolved(actual);
    if (!expected || !actual)
        return expected == actual ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "null object";
    // Each nested tree, list or container adds one. A set that holds itself is entered again at
    // depth 1, 2, 3 and so on until depth 41 ends the walk as equal, so differences nested deeper
    // than that are not reported. The null test comes first and still applies there.
    if (depth > 40) return ::testing::AssertionSuccess(); // a cycle: compared far enough
    std::string a, b;
    // Comes before the class test, so two different byte classes match when their contents do.
    if (bytesOf(expected, a)) {
        if (!bytesOf(actual, b)) return ::testing::AssertionFailure() << "no bytes in " << actual->getClassName();
        return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "bytes differ";
    }
    // From here on both objects have the same class, which is why the branches below test only
    // expected and then cast both.
    if (std::strcmp(expected->getClassName(), actual->getClassName()) != 0)
        return ::testing::AssertionFailure() << expected->getClassName() << " came back as " << actual->getClassName();
    if (expected->isKindOf("FAttributes"))
        return sameTree(*static_cast<FAttributes*>(expected), *static_cast<FAttributes*>(actual), depth + 1);
    if (expected->isKindOf("CmString"))
        return expected->isEqual(actual) ? ::testing::AssertionSuccess()
                                         : ::testing::AssertionFailure() << "texts differ";
    if (expected->isKindOf("CmContainer")) {
        auto* x = static_cast<CmContainer*>(expected);
        auto* y = static_cast<CmContainer*>(actual);
        // Equal counts are needed before the loop, because it uses the index of x on y as well.
        if (x->getCount() != y->getCount() || x->getOwnership() != y->getOwnership())
            return ::testing::AssertionFailure() << "containers differ in count or mode";
        for (int32 i = 0; i < x->getCount(); i++) {
            auto r = sameObject(x->at(i), y->at(i), depth + 1);
            if (!r) return r << " (element " << i << ")";
        }
        return ::testing::AssertionSuccess();
    }
    // What is left is compared through the attributes each object writes into a temporary set. Two
    // objects of the same class that both store nothing count as equal.
    FAttributes sx, sy;
    const bool storesX = expected->storeAttributes(sx);
    const bool storesY = actual->storeAttributes(sy);
    if (storesX != storesY) return ::testing::AssertionFailure() << "only one stores attributes";
    return storesX ? sameTree(sx, sy, depth + 1) : ::testing::AssertionSuccess();
}

// Both arguments must be non-null lists of the same class: the element type is tested on x alone
// and y is cast to match. sameTree checks this before it calls.
inline ::testing::AssertionResult sameList(CmObject* expected, CmObject* actual, int depth) {
    auto* x = static_cast<FAttrList*>(expected);
    auto* y = static_cast<FAttrList*>(actual);
    if (x->getCount() != y->getCount()) return ::testing::AssertionFailure() << "list counts differ";
    for (int32 i = 0; i < x->getCount(); i++) {
        bool same = true;
        if (x->isTypeOf("FIntList")) {
            int64 p = 0, q = 0;
            // Both reads must succeed as well as agree; otherwise two failed reads would pass as 0
            // == 0.
            same = static_cast<FIntList*>(x)->get(i, p) && static_cast<FIntList*>(y)->get(i, q) && p == q;
        } else if (x->isTypeOf("FFloatList")) {
            double p = 0, q = 0;
            same = static_cast<FFloatList*>(x)->get(i, p) && static_cast<FFloatList*>(y)->get(i, q) && p == q;
        } else if (x->isTypeOf("FStringList")) {
            same = std::string(static_cast<FStringList*>(x)->get(i)) == static_cast<FStringList*>(y)->get(i);
        } else if (x->isTypeOf("FSubList")) {
            auto r = sameTree(*static_cast<FSubList*>(x)->get(i), *static_cast<FSubList*>(y)->get(i), depth + 1);
            if (!r) return r;
        } else {
            // Any list type not named above is read as an object list. Null elements are fine
            // here, since sameObject handles them.
            auto r = sameObject(static_cast<FObjectList*>(x)->get(i), static_cast<FObjectList*>(y)->get(i), depth + 1);
            if (!r) return r;
        }
        if (!same) return ::testing::AssertionFailure() << "list element " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Order matters: members a, b against b, a fail at index 0 with "member 0 is b", although both
// sets hold the same names.
inline ::testing::AssertionResult sameTree(const FAttributes& expected, const FAttributes& actual, int depth) {
    if (expected.getMemberCount() != actual.getMemberCount())
        return ::testing::AssertionFailure()
               << "member counts " << expected.getMemberCount() << " and " << actual.getMemberCount();
    for (int32 i = 0; i < expected.getMemberCount(); i++) {
        FStringIDAttribute* x = expected.getMember(i);
        FStringIDAttribute* y = actual.getMember(i);
        const std::string name = x->getKey();
        if (name != y->getKey()) return ::testing::AssertionFailure() << "member " << i << " is " << y->getKey();
        // Checked before the value, so an integer 1 does not match a double 1.0, and the switch
        // can read both sides by the kind of x.
        if (x->getKind() != y->getKind()) return ::testing::AssertionFailure() << name << ": kinds differ";
        switch (x->getKind()) {
        case FAttributeValue::kInteger:
            if (x->getInt() != y->getInt()) return ::testing::AssertionFailure() << name << ": integers differ";
            break;
        case FAttributeValue::kFloat:
            if (x->getFloat() != y->getFloat()) return ::testing::AssertionFailure() << name << ": doubles differ";
            break;
        case FAttributeValue::kString:
            if (std::string(x->getString()) != y->getString())
                return ::testing::AssertionFailure() << name << ": texts differ";
            break;
        case FAttributeValue::kObject: {
            CmObject* a = x->getObject();
            CmObject* b = y->getObject();
            // Lists go to sameList only when both exist and their classes agree. Every other pair,
            // including a null on either side, goes to sameObject, which reports it.
            auto r = a && b && a->isKindOf("FAttrList") && std::strcmp(a->getClassName(), b->getClassName()) == 0
                         ? sameList(a, b, depth)
                         : sameObject(a, b, depth);
            // For a container member called names whose third string differs, the message becomes
            // "texts differ (element 2) (member names)".
            if (!r) return r << " (member " << name << ")";
            break;
        }
        // Members of any other kind pass once name and kind agree; their values are not compared.
        default:
            break;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace treecompare
