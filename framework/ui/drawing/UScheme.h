#pragma once

#include "framework/object/FString.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"

#include <vector>

class FSchemeNode;
class UColorTheme;
class UDrawPort;
class UMenuItem;
class UValue;
class UView;

// A colour a skin names, kept by a scheme.
class USkinColorEntry : public CmObject {
    CM_DECLARE_CLASS(USkinColorEntry, CmObject)
    CM_DECLARE_CLONE(USkinColorEntry)
public:
    USkinColorEntry(const char* name, const UColor& color) : name(name), color(color) {}
    USkinColorEntry(const USkinColorEntry& other) : CmObject(other), name(other.name), color(other.color) {}

    FString name;
    UColor color;
};

// The look of the user interface: the 39 scheme colours (each a pen and a brush of that colour),
// the 14 scheme fonts, the 16 metrics, the colours a skin names and the colour disabled images key
// out; and the standard controls and elements drawn in that look. Indices outside the tables are
// refused: getters answer entry 0, setters change nothing. The application, dialog and selector
// schemes are process-wide, each holding a reference; the current scheme is the one views take
// while they are built outside a window.
class UScheme : public CmObject {
    CM_DECLARE_CLASS(UScheme, CmObject)
public:
    static constexpr int32 kColorCount = 39;
    static constexpr int32 kFontCount = 14;
    static constexpr int32 kMetricCount = 16;

    UScheme();
    UScheme(const UScheme& other);
    UScheme& operator=(const UScheme&) = delete;
    ~UScheme() override;

    virtual const UColor& getColor(int32 index) const;
    virtual const UBrush& getBrush(int32 index) const;
    virtual const UPen& getPen(int32 index) const;
    virtual const UFont& getFont(int32 index) const;
    virtual bool findColor(const char* name, UColor& out) const;
    // The caller owns the control; null for a kind outside 0-5.
    virtual UView* createControl(int32 kind, const URect& frame, int32 style, UValue* value, const char* title);
    // True for every kind; kinds outside -2..17 draw nothing.
    virtual bool drawElement(UDrawPort& port, const URect& rect, int32 kind, const char* parameter);
    virtual int32 getMetric(int32 index) const;
    virtual void setMetric(int32 index, int32 value);

    virtual void drawThemeFrame(UDrawPort& port, const URect& rect, bool corner);
    virtual void drawDialogFrame(UDrawPort& port, const URect& rect, const char* title);
    virtual void drawTitledFrame(UDrawPort& port, const URect& rect, const char* title);
    virtual void drawBevelButton(UDrawPort& port, const URect& rect);
    virtual void drawBevelButtonOn(UDrawPort& port, const URect& rect, const char* parameter, bool flag);
    virtual void drawButtonFrame(UDrawPort& port, const URect& rect, bool pressed);
    virtual void drawTextFieldFrame(UDrawPort& port, const URect& rect);
    virtual void drawInactiveListFrame(UDrawPort& port, const URect& rect);
    virtual void drawToolButton(UDrawPort& port, const URect& rect);
    virtual void drawToolButtonOn(UDrawPort& port, const URect& rect);
    virtual void drawTabPane(UDrawPort& port, const URect& rect, bool tabsOnTop);
    virtual void drawTopTab(UDrawPort& port, const URect& rect, bool front, bool flag);
    virtual void drawBottomTab(UDrawPort& port, const URect& rect, bool front, bool flag);
    virtual void drawThemeSeparator(UDrawPort& port, const URect& rect);
    virtual void drawSeparator(UDrawPort& port, const URect& rect, bool vertical);
    virtual void drawProgress(UDrawPort& port, const URect& rect, float fraction, const char* text);
    virtual void drawProgressBar(UDrawPort& port, const URect& rect, float fraction, const char* text,
                                 const UBrush& brush, const UFont& font);
    virtual void drawColumnHeader(UDrawPort& port, const URect& rect, int32 state);
    virtual void drawColumnHeaderText(UDrawPort& port, const URect& rect, const char* text);
    virtual void drawSortMarker(UDrawPort& port, const UPoint& origin, bool pointsDown);
    virtual void measureMenuItem(UMenuItem* item, UPoint& size);
    virtual void drawMenuItem(UMenuItem* item, UDrawPort& port, const URect& rect, int32 flags);

    // Every scheme colour from its default and the theme; true.
    virtual bool loadThemeColors();
    // Every scheme font from the theme face (or "Lucida Grande") and the table's size and style;
    // metrics 6 and 12 from the theme; true.
    virtual bool loadThemeFonts();

    void drawBevel(UDrawPort& port, const URect& rect, bool raised);
    void drawCross(UDrawPort& port, const URect& rect, const UColor& color);
    void drawCrossBox(UDrawPort& port, const URect& rect, bool checked, const UColor& color, int32 size);
    void drawCheckMark(UDrawPort& port, const URect& rect, const UColor& color);

    // Pen and brush of the index together.
    void setColor(int32 index, const UColor& color);
    void setFont(int32 index, const UFont& font);

    bool getNamedColor(const char* name, int32 standardIndex, UColor& out) const;
    bool getNamedColorRGB(const char* name, uint32 rgb, UColor& out) const;
    bool getNamedSchemeColor(const char* name, int32 schemeIndex, UColor& out) const;
    // Replaces the colour of an entry of that name, else appends one.
    void setNamedColor(const char* name, const UColor& color);
    int32 countNamedColors() const { return int32(namedColors.size()); }
    const UColor& getTransparentColor() const { return transparentColor; }
    void setTransparentColor(const UColor& color) { transparentColor = color; }
    // The transparent colour, as the bitmap code names it.
    const UColor& getKeyColor() const { return transparentColor; }

    // Forgets the named colours and the metrics set and loads the theme again; true.
    bool reset();
    // Applies the entries of a skin's scheme section; unknown entries are ignored; true.
    bool readSkinScheme(const FSchemeNode* section);
    // Items named "scheme." and a scheme colour name recolour that colour; true.
    bool applyColorTheme(const UColorTheme* theme);
    // One entry per table row, in index order, after removing those of the type when replace.
    void writeColors(FSchemeNode* section, bool replace);
    void writeMetrics(FSchemeNode* section, bool replace);
    void writeFonts(FSchemeNode* section, bool replace);

    // Exact, case-sensitive; -1 when not in the table.
    static int32 findColorIndex(const char* name);
    static int32 findFontIndex(const char* name);
    static int32 findMetricIndex(const char* name);
    // Null outside the table.
    static const char* getColorName(int32 index);
    static const char* getFontName(int32 index);
    static const char* getMetricName(int32 index);
    // The default standard colour of a scheme colour.
    static int32 getDefaultColor(int32 index);

    // The current scheme when set, else the application scheme.
    static UScheme* getCurrentScheme();
    static UScheme* getApplicationScheme() { return applicationScheme; }
    // The application's scheme, else the system's while the application has set none.
    static UScheme* getApplicationOrSystemScheme() { return applicationScheme ? applicationScheme : getSystemScheme(); }
    static UScheme* getDialogScheme() { return dialogScheme; }
    static UScheme* getSelectorScheme() { return selectorScheme; }
    // Each takes a reference to the new scheme and releases the old one.
    static void setApplicationScheme(UScheme* scheme);
    static void setDialogScheme(UScheme* scheme);
    static void setSelectorScheme(UScheme* scheme);
    static void setCurrentScheme(UScheme* scheme) { currentScheme = scheme; }
    // The current scheme as set, null when none is: what a builder puts back when it is done.
    static UScheme* peekCurrentScheme() { return currentScheme; }
    // Releases the application, dialog and selector schemes.
    static void releaseSchemes();
    // The application scheme when one is set, else a default one of the process.
    static UScheme* getSystemScheme();

private:
    static UScheme* applicationScheme;
    static UScheme* dialogScheme;
    static UScheme* selectorScheme;
    static UScheme* currentScheme;

    const USkinColorEntry* findEntry(const char* name) const;
    // The theme fonts that loadThemeFonts asked for, when they are still to be looked up.
    void takeThemeFonts() const;
    void drawTitledGroupBox(UDrawPort& port, const URect& rect, const char* title, bool dialog);

    UPen pens[kColorCount];
    UBrush brushes[kColorCount];
    mutable UFont fonts[kFontCount];
    mutable bool themeFontsPending = false;
    // The language as loadThemeFonts found it.
    bool themeFontsJapanese = false;
    int32 metrics[kMetricCount];
    UColor transparentColor{1};
    std::vector<USkinColorEntry*> namedColors;
};

// Makes a scheme current for a scope and puts back the one set before (also none, so that no
// scheme is pinned that may be replaced later), also on an early return.
class UCurrentSchemeScope {
public:
    explicit UCurrentSchemeScope(UScheme* scheme) : saved(UScheme::peekCurrentScheme()) {
        UScheme::setCurrentScheme(scheme);
    }
    UCurrentSchemeScope(const UCurrentSchemeScope&) = delete;
    UCurrentSchemeScope& operator=(const UCurrentSchemeScope&) = delete;
    ~UCurrentSchemeScope() { UScheme::setCurrentScheme(saved); }

private:
    UScheme* saved;
};

// A scheme of the built-in default colours, with the highlight colour of the machine.
class UGrayScheme : public UScheme {
    CM_DECLARE_CLASS(UGrayScheme, UScheme)
    CM_DECLARE_CLONE(UGrayScheme)
public:
    UGrayScheme() = default;
    UGrayScheme(const UGrayScheme& other) = default;
    bool loadThemeColors() override;
};
