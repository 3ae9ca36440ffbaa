#pragma once

class VstFileStream;

// One element of a stored preset, as the preset reader hands it to the object being restored.
class IPresetRestoreCallback {
public:
    virtual ~IPresetRestoreCallback() = default;

    // Position of the element within the preset body, 0 for the first.
    virtual int getElementIndex() const = 0;
    virtual const char* getElementName() const = 0;
    virtual int getAttributeCount() const = 0;
    // Null outside 0..count-1.
    virtual const char* getAttributeName(int index) const = 0;
    virtual const char* getAttributeValue(int index) const = 0;

    // The value text of the first attribute with exactly this name, or null.
    const char* getAttribute(const char* name) const;
    // The attribute read as a decimal integer, clamped to min..max; min when absent or not a number.
    int getIntAttribute(const char* name, int min, int max) const;
};

// Writes the elements of a preset being stored.
class IPresetStoreCallback {
public:
    virtual ~IPresetStoreCallback() = default;

    // One element with count attributes; all values are texts.
    virtual void writeElement(const char* name, int count, const char* const* names, const char* const* values) = 0;
};

// Base of the objects kept in preset files: each stores itself as a flat series of XML elements
// and is restored from them one element at a time, in order.
class CPresetObject {
public:
    virtual ~CPresetObject() = default;

    virtual const char* getPresetClassName() const = 0;
    virtual bool restore(IPresetRestoreCallback* callback) = 0;
    virtual bool store(IPresetStoreCallback* callback) = 0;

    // The object as its element in a preset file: the class element with one line per element.
    bool writeToStream(VstFileStream& stream);
    // Reads the object's element from the stream's position to its end; the parse result.
    bool readFromStream(VstFileStream& stream);

    // Numbers in preset texts are C-locale texts whatever locale the host has set.
    // "%lf"-style parse: false (and value untouched) when the text holds no number.
    static bool parseDouble(const char* text, double& value);
    // "%lf"-style text (fixed, six decimals) into buffer; returns buffer.
    static const char* formatDouble(char* buffer, int size, double value);
    static const char* formatInt(char* buffer, int size, int value);
    // Room for any formatDouble text.
    static constexpr int kNumberTextSize = 352;
};
