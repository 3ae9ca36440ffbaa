#include "framework/attributes/FPlugXmlParser.h"

#include "framework/files/FStream.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/object/CmArray.h"
#include "framework/ui/windows/ObjectCount.h"

namespace {
struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] {
            FHostClasses::registerClass(IXmlParser::iid.getData(), FPlugXmlParser::createUnknown);
            FHostClasses::registerClass(IXmlParser2::iid.getData(), FPlugXmlParser::createUnknown);
        });
    }
} hostClassRegistration;
} // namespace

FPlugXmlParser::FPlugXmlParser() : FXmlParser(nullptr, true) {
    incrementObjectCount(this);
}

FPlugXmlParser::~FPlugXmlParser() {
    decrementObjectCount();
}

FUnknown* FPlugXmlParser::createUnknown() {
    return static_cast<IXmlParser2*>(new FPlugXmlParser);
}

int32 FPlugXmlParser::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid == iid || IXmlParser::iid == iid || IXmlParser2::iid == iid) {
        addRef();
        *obj = static_cast<IXmlParser2*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 FPlugXmlParser::addRef() {
    return uint32(++refCount);
}

uint32 FPlugXmlParser::release() {
    const int32 count = --refCount;
    if (count <= 0) {
        delete this;
        return 0;
    }
    return uint32(count);
}

int32 FPlugXmlParser::setInput(FUnknown* input, IXmlParserHandler* newHandler) {
    if (handler) return kResultFalse;
    handler = newHandler;
    CmObject* object = CmObject::fromUnknown(input);
    if (!object || !object->isKindOf("FStream")) return kInvalidArgument;
    setStream(static_cast<FStream*>(object));
    return kResultOk;
}

int32 FPlugXmlParser::parse(void* userData) {
    if (!handler || !getStream()) return kNotInitialized;
    return FXmlParser::parse(userData) ? kResultOk : kResultFalse;
}

int32 FPlugXmlParser::stop(int32 reason) {
    if (!handler) return kNotInitialized;
    setErrorCode(reason == 1 ? kRefused : kMalformed);
    return kResultOk;
}

int32 FPlugXmlParser::getCurrentElement(const char** name) {
    if (name) *name = getOpenElement();
    return kResultOk;
}

int32 FPlugXmlParser::setReportWhitespace(bool state) {
    setOption(kReportWhitespace, state);
    return kResultOk;
}

int32 FPlugXmlParser::setStopAfterRoot() {
    setOption(kStopAfterRoot, true);
    return kResultOk;
}

int32 FPlugXmlParser::syncStreamPosition() {
    if (FStream* input = getStream()) {
        input->seek(getStreamPosition(), 0);
        // The stream now stands on the first unconsumed byte; what was buffered is read again.
        dropBufferedInput();
    }
    return kResultOk;
}

bool FPlugXmlParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) {
    const int32 count = attributes.getCount();
    if (!handler || count > kMaxAttributes) return false;
    const char* names[kMaxAttributes];
    const char* values[kMaxAttributes];
    for (int32 i = 0; i < count; i++) {
        const auto* record = static_cast<const FXmlAttribute*>(attributes.at(i));
        names[i] = record->name.str();
        values[i] = record->value.str();
    }
    return handler->startElement(this, name, count, names, values, isEmpty, userData);
}

bool FPlugXmlParser::endElement(const char* name, void* userData) {
    return handler && handler->endElement(this, name, userData);
}

void FPlugXmlParser::characters(const char* text, int32 length, void* userData) {
    if (handler) handler->characters(this, text, length, userData);
}
