#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"

#include <memory>
#include <utility>
#include <vector>

class CmBuffer;

// The translator as components reach it: through an interface query or the host classes.
class ITranslator : public FUnknown {
public:
    static constexpr FUID iid{0x739A30DB, 0x22644812, 0x8FE9297A, 0x89EEF4FC};
    static constexpr FUID iid2{0xBAA3B8AD, 0x4C64430A, 0x96965596, 0xF49206ED};

    // 0 when the text parsed, 1 otherwise; its language list is not recorded.
    virtual int32 addTranslations(const char* data, int32 length, int32* reserved) = 0;
    virtual int32 getVersion() = 0;
    // The current code with its terminator (3 bytes); 0.
    virtual int32 getLanguageCode(char* out) = 0;
    // 2 for a null key or out, or a size of 0 or less; else at most size bytes, the last a zero.
    virtual int32 translate(const char* key, char* out, int32 size) = 0;
    virtual const char* translate(const char* key) = 0;
    // The text resource name of the bundle folder (null: the program's own resources), once per
    // identifier; 0 on success, 1 on failure.
    virtual int32 loadTranslation(const char* bundle, const char* name, const char* identifier) = 0;

protected:
    ~ITranslator() = default;
};

class UTranslator;

// The translator's face as ITranslator: it forwards to the translator, counts nothing and is
// never deleted through the interface.
class UTranslatorInterface final : public ITranslator {
public:
    explicit UTranslatorInterface(UTranslator& owner) : owner(owner) {}

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    int32 addTranslations(const char* data, int32 length, int32* reserved) override;
    int32 getVersion() override { return 3; }
    int32 getLanguageCode(char* out) override;
    int32 translate(const char* key, char* out, int32 size) override;
    const char* translate(const char* key) override;
    int32 loadTranslation(const char* bundle, const char* name, const char* identifier) override;

private:
    UTranslator& owner;
};

// The module's one translator: every user-interface text is written in US English and is its
// own key. Translations of the running language come from "translation.xml" and the files that
// skins and components hand in; "lang.cfg" in the preferences folder chooses the language for
// the next start. Texts are copied once into pooled blocks and live as long as the translator.
class UTranslator {
public:
    static constexpr int32 kBucketCount = 2048;
    static constexpr int32 kPoolBlockSize = 40960;
    // Translation files are read whole; larger files are refused.
    static constexpr int64 kMaxFileSize = 64 * 1024 * 1024;
    // The skin define of the double-byte languages.
    static constexpr const char* kAsiaDefine = "Language:Asia";

    UTranslator();
    ~UTranslator();
    UTranslator(const UTranslator&) = delete;
    UTranslator& operator=(const UTranslator&) = delete;

    static UTranslator& get();

    // The translation of key, the key itself (the same pointer) when there is none; null for null.
    static const char* translate(const char* key) { return get().lookup(key); }
    const char* lookup(const char* key) const;
    // The key whose translation equals the text; null when none.
    const char* findKey(const char* text) const;
    // Before loading: the preferred language's code.
    const char* getLanguageCode() const;
    // "lang.cfg", "translation.xml" (Contents folder, else the bundle resource), then the language.
    void load();
    bool parseTranslations(const char* data, int32 length, bool recordLanguages);
    // Null when the text parsed, else where the parse stopped, with the error report in report.
    static const char* checkSyntax(const char* data, int32 length, CmBuffer& report);
    // Writes the code of that entry into "lang.cfg" for the next start and tells the user.
    void selectLanguage(int32 index);
    int32 getLanguageCount() const { return int32(languages.size()); }
    const char* getLanguageCodeAt(int32 index) const;
    const char* getLanguageNameAt(int32 index) const;
    int32 getLanguageIndex() const;
    bool hasTranslations() const { return dictionary && dictionaryCount > 0; }
    static uint32 hashKey(const char* key, uint32 bucketCount);

    // Called by the parser.
    void addLanguage(const char* code, const char* name);
    void addTranslation(const char* key, const char* code, const char* text);

    // Forgets everything loaded (tests).
    void reset();

    // The interface the translator answers for both of its identifiers (and FUnknown's).
    ITranslator* getInterface() { return &face; }
    int32 loadTranslation(const char* bundle, const char* name, const char* identifier);

private:
    using Entry = std::pair<const char*, const char*>;

    void readLanguageConfig();
    bool loadFile(const char* path, bool recordLanguages);
    void applyLanguage();
    const char* storeString(const char* text);

    std::vector<Entry> languages;
    // Key to translation in the running language; null once the language fell back to "us".
    std::unique_ptr<std::vector<Entry>[]> dictionary;
    int32 dictionaryCount = 0;
    // Key to its US English text where that differs from the key.
    std::vector<Entry> fallback;
    const char* languageCode = nullptr;
    char codeBuffer[3] = {0, 0, 0};
    std::vector<std::unique_ptr<char[]>> pool;
    // The pools of earlier loads: a text once handed out stays readable, as static texts keep
    // their translation for good.
    std::vector<std::unique_ptr<char[]>> retiredPool;
    int32 poolUsed = 0;
    int32 poolBlockSize = 0;
    std::vector<std::unique_ptr<char[]>> loadedResources;
    UTranslatorInterface face{*this};
};

// A static text translated on first use and kept translated for good.
struct UTranslatableString {
    const char* text;
    bool translated;

    const char* getText();
};
