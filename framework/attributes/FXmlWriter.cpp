/*
 * Turns element, text and comment calls into indented lines on a counted stream. All output goes
 * through writeLine, which adds the tabs and the line end, while the stack of open element names
 * supplies the indentation level and the check on end tags. Start tags push a name and matching
 * end tags pop it, so calls must nest. Without a stream no line is written, yet the stack still
 * follows the tags.
 */
#include "framework/attributes/FXmlWriter.h"

#include "framework/attributes/FTypesBuffer.h"
#include "framework/attributes/FXmlCharacterReferences.h"
#include "framework/attributes/FXmlParser.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmArray.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FXmlWriter, CmObject, 0)

namespace {
// The static object below only adds a hook during static initialisation; the class itself is
// registered when the hooks run.
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IXmlWriter::iid.getData(), FXmlWriter::createUnknown); });
    }
} hostClassRegistration;
} // namespace

FXmlWriter::FXmlWriter(FStream* output, int32 bits) : stream(output), options(bits) {
    if (stream) stream->addRef();
}

// The copy continues at the same depth on the same stream, so lines from both writers land in one
// output.
FXmlWriter::FXmlWriter(const FXmlWriter& other)
    : CmObject(other), IXmlWriter(), stream(other.stream), openElements(other.openElements), options(other.options) {
    if (stream) stream->addRef();
}

FXmlWriter::~FXmlWriter() {
    if (stream) stream->release();
}

FUnknown* FXmlWriter::createUnknown() {
    return static_cast<IXmlWriter*>(new FXmlWriter(nullptr, kEscapeValues));
}

int32 FXmlWriter::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IXmlWriter)
    return CmObject::queryInterface(iid, obj);
}

int32 FXmlWriter::setStream(FUnknown* object) {
    CmObject* candidate = CmObject::fromUnknown(object);
    FStream* newStream = candidate && candidate->isKindOf("FStream") ? static_cast<FStream*>(candidate) : nullptr;
    // Retained before the old stream is released, so setting the current stream again cannot
    // destroy it. An object of another kind leaves the writer with no stream.
    if (newStream) newStream->addRef();
    if (stream) stream->release();
    stream = newStream;
    return kResultOk;
}

int32 FXmlWriter::startElement(const char* name, int32 count, const char* const* names, const char* const* values,
                               bool isEmpty) {
    CmArray attributes(count > 0 ? count : 0, 10);
    attributes.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < count; i++) {
        auto* record = new FXmlAttribute(names ? names[i] : nullptr, values ? values[i] : nullptr);
        // The owning array releases the records it accepted; one it refused still belongs to this
        // method.
        if (!attributes.add(record)) record->release();
    }
    return writeStartTag(name, attributes, isEmpty) ? kResultOk : kResultFalse;
}

bool FXmlWriter::writeStartTag(const char* name, const CmContainer& attributes, bool isEmpty) {
    FTypes::Buffer line;
    line.put(uint8('<'));
    line.put(name ? name : "");
    const int32 count = attributes.getCount();
    for (int32 i = 0; i < count; i++) {
        CmObject* element = attributes.at(i);
        if (!element || !element->isKindOf("FXmlAttribute")) continue;
        const auto* record = static_cast<const FXmlAttribute*>(element);
        if ((options & kSkipEmptyValues) && record->value.isEmpty()) continue;
        line.put(uint8(' '));
        line.put(record->name.str());
        line.put("=\"");
        if (options & kEscapeValues)
            appendXmlEscaped(line, record->value.str());
        else
            line.put(record->value.str());
        line.put(uint8('"'));
    }
    // Taken before the name is pushed, so a start tag is indented by its ancestors only: 0 tabs
    // for the root, 1 for its child.
    int32 level = getDepth();
    if (isEmpty) {
        line.put("/>");
    } else {
        line.put(uint8('>'));
        openElements.emplace_back(name);
    }
    // writeLine measures the text with strlen, so the buffer needs a terminating zero.
    line.put(uint8(0));
    if (!line.getData()) return false;
    return writeLine(reinterpret_cast<const char*>(line.getData()), level);
}

int32 FXmlWriter::endElement(const char* name) {
    if (openElements.empty() || std::strcmp(openElements.back().str(), name ? name : "") != 0) return kResultFalse;
    FString line("</");
    line.append(openElements.back());
    line.append(">");
    // Popped before getDepth is read, so the end tag lines up with its start tag.
    openElements.pop_back();
    return writeLine(line.str(), getDepth()) ? kResultOk : kResultFalse;
}

int32 FXmlWriter::writeText(const char* text, bool enabled) {
    if (!enabled) return kResultFalse;
    if (!text) return kResultOk;
    const int32 level = getDepth();
    while (*text) {
        const char* end = std::strchr(text, '\n');
        const int32 length = end ? int32(end - text) : int32(std::strlen(text));
        // Empty pieces are skipped: an a, two LFs and a b give two lines, not three. The result of
        // the write does not affect the answer.
        if (length > 0) writeLine(FString(text, length).str(), level);
        text += length;
        if (*text == '\n') text++;
    }
    return kResultOk;
}

bool FXmlWriter::writeComment(const char* text) {
    FString trimmed(text);
    trimmed.trim();
    if (!trimmed.isEmpty()) {
        FString line("<!-- ");
        line.append(trimmed);
        line.append(" -->");
        writeLine(line.str(), getDepth());
    }
    return true;
}

bool FXmlWriter::writeLine(const char* text, int32 level) {
    if (!text || !*text) return true;
    if (!stream) return false;
    const size_t length = std::strlen(text);
    // Room for the tabs, the text and CR LF: 5 characters at level 2 need 9 bytes.
    FTypes::Buffer line(uint32(length + 2 + size_t(level > 0 ? level : 0)));
    line.setFillSize(0);
    for (int32 i = 0; i < level; i++)
        line.put(uint8('\t'));
    line.put(text, uint32(length));
    line.put("\r\n");
    if (!line.getData()) return false;
    return stream->write(line.getData(), int64(line.getFillSize())) == int64(line.getFillSize());
}
