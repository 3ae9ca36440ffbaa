#pragma once

#include "framework/foundation/FTypes.h"
#include "sampler/editor/CPresetObject.h"

#include <memory>
#include <string>
#include <vector>

// One stored preset: its display name, the preset object (owned, may be missing) and its flags.
struct PresetEntry {
    static constexpr int32 kNameSize = 256;
    // Came from the factory file: never written to the user file.
    static constexpr int32 kFactory = 1;
    char name[kNameSize] = {};
    CPresetObject* preset = nullptr;
    int32 flags = 0;

    // Deletes the old object and takes over the new one.
    void setObject(CPresetObject* object);
};

// Makes a new default preset object for the class element of that name read from a file, or null.
using PresetFactory = CPresetObject* (*)(const char* className);

// The presets of every kind (0..19), in store order, and the preset file they are kept in: one
// XML document, "PresetList" per kind, "Preset" per entry, the object's own elements inside.
// Owns the preset objects. One global store serves all plug-in instances of the process.
class PresetStore {
public:
    static constexpr int32 kKindCount = 20;
    static constexpr int32 kEffectsKind = 4;
    static constexpr int32 kNameSize = 256;

    PresetStore();
    ~PresetStore();
    PresetStore(const PresetStore&) = delete;
    PresetStore& operator=(const PresetStore&) = delete;

    static PresetStore& getGlobal();

    // The name of the document's root element ("PresetRoot" until set).
    void setRootName(const char* name);
    const char* getRootName() const { return rootName; }
    // False for an index outside 0..19.
    bool registerCategory(int32 index, const char* name, PresetFactory factory);
    // The first kind of exactly that name, -1 when none.
    int32 findCategory(const char* name) const;
    PresetFactory getFactory(int32 kind) const { return isKind(kind) ? categories[kind].factory : nullptr; }

    // 0 for a kind outside 0..19.
    int32 getPresetCount(int32 kind) const;
    // Null outside 0..count-1.
    PresetEntry* getPreset(int32 kind, int32 index);
    // The first entry of exactly that name, -1 when none.
    int32 findPreset(int32 kind, const char* name) const;
    // Appends an entry that takes over preset (null for none) and marks the store modified; null
    // for a kind outside 0..19. Entries added while the factory file loads are factory presets.
    PresetEntry* addPreset(int32 kind, const char* name, CPresetObject* preset);
    // Deletes the entry and its object; nothing outside the entries.
    void removePreset(int32 kind, int32 index);
    // Deletes every entry and empties every kind, names and factories too.
    void clear();

    bool isModified() const { return modified; }
    void setModified(bool state) { modified = state; }

    // Adds the presets of a preset file; loading never marks the store modified. False when the
    // file cannot be read or does not parse (presets read before the fault stay).
    bool load(const char* path);
    // As load, from the text of a preset file.
    bool loadText(const char* text, int32 length);
    // As load; every preset read is a factory preset.
    bool loadFactoryFile(const char* path);
    // Loads the file of that name (letter case ignored) from the folder, the result; offers once
    // to import the folder's other ".xml" files. Those that loaded are deleted by the next save
    // that succeeds, so a failed save or a crash before it loses none of them. The store is
    // modified afterwards exactly when a file was imported.
    bool loadUserFolder(const char* folder, const char* fileName);
    // Writes the user presets of every named kind; the file is replaced only once it was written
    // whole, and then the imported files are deleted. False when it could not be.
    bool save(const char* path);
    // The files imported since the last save, waiting to be deleted.
    const std::vector<std::string>& getImportedFiles() const { return importedFiles; }

    // The document as save writes it.
    std::string toText() const;

private:
    struct Category {
        char name[kNameSize] = {};
        PresetFactory factory = nullptr;
        std::vector<std::unique_ptr<PresetEntry>> entries;
    };
    static bool isKind(int32 kind) { return kind >= 0 && kind < kKindCount; }

    char rootName[kNameSize] = {};
    Category categories[kKindCount];
    std::vector<std::string> importedFiles;
    bool modified = false;
    bool loadingFactory = false;
};

// A preset of a kind whose own class this build lacks: keeps the class name and the elements
// read, and stores them back unchanged, so that saving the user file loses none of them.
class KeptPreset : public CPresetObject {
public:
    explicit KeptPreset(const char* className) : className(className ? className : "") {}
    static CPresetObject* create(const char* className) { return new KeptPreset(className); }

    const char* getPresetClassName() const override { return className.c_str(); }
    bool restore(IPresetRestoreCallback* callback) override;
    bool store(IPresetStoreCallback* callback) override;

private:
    struct Element {
        std::string name;
        std::vector<std::string> names, values;
    };
    std::string className;
    std::vector<Element> elements;
};

// Asks the user whether to import the preset files found beside the user file; true for OK.
bool confirmPresetImport(const char* text);
