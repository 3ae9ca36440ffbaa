/*
 * Holds a key binding in normalised form, orders it and moves it through a binary stream. The
 * constructor with arguments and read both pass their key through setKey, so the stored key and
 * the packed key agree. isEqual rests on compare, so for two bindings equality and sort order
 * can't disagree.
 */
#include "framework/edit/GKeyCommand.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <cctype>

CM_IMPLEMENT_CLASS(GKeyCommand, CmObject, 0)

GKeyCommand::GKeyCommand(const char* categoryText, const char* nameText, const UKeyCode& newKey)
    : category(categoryText), commandName(nameText) {
    setKey(newKey);
}

void GKeyCommand::setKey(const UKeyCode& newKey) {
    key = newKey;
    // Lowering comes before packing, so 'S' and 's' with equal modifiers give the same packed key.
    // The range test also keeps negative char values away from tolower.
    if (key.character >= 'A' && key.character <= 'Z') key.character = char(std::tolower(key.character));
    packedKey = key.getBindingKey();
}

bool GKeyCommand::isEqual(const CmObject* other) const {
    if (!other || !other->isKindOf(kClassName)) return false;
    return compare(other) == 0;
}

int32 GKeyCommand::compare(const CmObject* other) const {
    if (!other || !other->isKindOf(kClassName)) return CmObject::compare(other);
    auto* binding = static_cast<const GKeyCommand*>(other);
    const int32 byCategory = category.compare(binding->category, 0);
    return byCategory != 0 ? byCategory : commandName.compare(binding->commandName, 0);
}

bool GKeyCommand::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream || !category.readStream(*stream) || !commandName.readStream(*stream)) return false;
    // The parts go into a local first, so a short record leaves the old key and packed key in
    // place.
    UKeyCode stored;
    if (!stream->readChar(&stored.character) || !stream->readInt8u(&stored.virtualKey) ||
        !stream->readInt8u(&stored.modifiers))
        return false;
    setKey(stored);
    return true;
}

bool GKeyCommand::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    return stream && category.writeStream(*stream) && commandName.writeStream(*stream) &&
           stream->writeChar(key.character) && stream->writeInt8u(key.virtualKey) && stream->writeInt8u(key.modifiers);
}
