#pragma once

#include <cstring>

// A key and its value; pairs are equal when their keys are (K's ==), whatever their values.
template <class K, class V> struct CmTAssociation {
    CmTAssociation() = default;
    CmTAssociation(const K& k, const V& v) : key(k), value(v) {}
    bool operator==(const CmTAssociation& other) const { return key == other.key; }

    K key{};
    V value{};
};

// The same pair for the array of associations.
template <class K, class V> struct CmSimpleAssociation {
    CmSimpleAssociation() = default;
    CmSimpleAssociation(const K& k, const V& v) : key(k), value(v) {}
    bool operator==(const CmSimpleAssociation& other) const { return key == other.key; }

    K key{};
    V value{};
};

// A borrowed text that compares by its characters (a null text equals only another null one);
// a plain const char* key compares by address.
struct ConstString {
    ConstString() = default;
    ConstString(const char* t) : text(t) {}
    bool operator==(const ConstString& other) const {
        return text == other.text || (text && other.text && std::strcmp(text, other.text) == 0);
    }
    const char* text = nullptr;
};
