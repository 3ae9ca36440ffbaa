#pragma once

#include "framework/files/FMemoryStream.h"

// A node path kept as a small byte stream: per component the tag "CONT" and the component's
// text in the stream string form, integers most significant byte first.
class FNodeID : public FMemoryStream {
    CM_DECLARE_CLASS(FNodeID, FMemoryStream)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FNodeID)
public:
    static constexpr int32 kComponentTag = 0x434F4E54;

    FNodeID();
    // The other's bytes and byte order.
    FNodeID(const FNodeID& other);
    FNodeID& operator=(const FNodeID&) = delete;

    // Appends one component record.
    bool appendComponent(const char* text);
    // The components joined with "\", the first one only with includeFirst. An identifier
    // written in the other byte order is read in that order. False, with out empty, when the
    // first tag is no "CONT" in either order or a record is cut or oversized.
    bool getPathText(FTypes::String& out, bool includeFirst);
    bool isEqual(const FNodeID& other) const;
    bool isEqual(const CmObject* other) const override;
};
