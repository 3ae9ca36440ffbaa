#pragma once

#include "framework/object/FString.h"
#include "framework/ui/views/UView.h"

class UBitmap;
class ULabel;

// A view that shows a link as underlined text or a picture; a click posts "openURL" (or "mailTo"
// for a "mailto:" target) to gHTMLBrowser.
class ULinkView : public UView {
    CM_DECLARE_CLASS(ULinkView, UView)
public:
    ULinkView() = default;
    // Unnamed; the tooltip is the URL.
    ULinkView(const URect& frame, const char* url);
    ULinkView(const ULinkView& other) : UView(other), label(other.label), url(other.url) {}
    CmObject* clone() const override { return new ULinkView(*this); }

    bool mouseDown(const UPoint& where) override;
    // The link cursor.
    bool mouseEntered(const UPoint& where) override;
    // The name is the label's text; the link view keeps none of its own.
    void setName(const char* text) override;

    void setURL(const char* text);
    const FString& getURL() const { return url; }
    ULabel* getLabel() const { return label; }

    // An underlined label of the text in the application scheme's link colour, sized to fit.
    static ULinkView* createTextLink(const URect& frame, const char* text, const char* url);
    // A link holding an image of the bitmap.
    static ULinkView* createImageLink(const URect& frame, UBitmap* bitmap, const char* url);

private:
    ULabel* label = nullptr;
    FString url;
};
