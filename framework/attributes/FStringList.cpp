#include "framework/attributes/FStringList.h"

#include <cstring>

char* FStringList::copyText(const char* text) {
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

FStringList::FStringList(const FStringList& other) : FAttrList(other), owning(other.owning) {
    for (int32 i = 0; i < other.texts.getCount(); i++) {
        const char* text = other.texts.at(i);
        texts.add(owning ? copyText(text) : text);
    }
}

FStringList::~FStringList() {
    if (!owning) return;
    for (int32 i = 0; i < texts.getCount(); i++)
        delete[] texts.at(i);
}

bool FStringList::add(const char* text) {
    if (!text) return false;
    if (!owning) return texts.add(text);
    char* copy = copyText(text);
    if (texts.add(copy)) return true;
    delete[] copy;
    return false;
}

const char* FStringList::get(int32 index) const {
    return index >= 0 && index < texts.getCount() ? texts.at(index) : nullptr;
}

void FStringList::makeOwning() {
    if (owning) return;
    for (int32 i = 0; i < texts.getCount(); i++)
        texts.at(i) = copyText(texts.at(i));
    owning = true;
}
