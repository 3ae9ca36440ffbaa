#pragma once

#include "framework/edit/GPreference.h"

// A preference item without a value: a clickable web link on its folder's page.
class GPrefLink : public GPreference {
public:
    // The address is not copied: a text that lives as long as the process.
    GPrefLink(const char* title, const char* address) : GPreference(title), url(address) {}
    GPrefLink(const GPrefLink& other) : GPreference(other), url(other.url) {}
    GPrefLink& operator=(const GPrefLink&) = delete;

    const char* getClassName() const override { return "GPrefLink"; }
    bool isTypeOf(const char* name) const override;
    bool isKindOf(const char* name) const override { return isTypeOf(name) || GPreference::isKindOfName(name); }
    CmObject* clone() const override { return new GPrefLink(*this); }

    bool isPageItem() override { return true; }
    // A text link of the title to the address; null without either.
    UView* createView(const URect& rect) override;

    const char* url = nullptr;
};
