#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/FString.h"

class FNPath;
class FPath;
class VstFileStream;

// The slice grid of a "Zero-X Groove File": slice markers (positions in frames with names) and
// the path of the sliced wave file, which it can locate. The markers stand in reverse file order.
class ZeroXFile : public CmObject {
    CM_DECLARE_CLASS(ZeroXFile, CmObject)
public:
    // One slice marker.
    class Marker : public CmObject {
        CM_DECLARE_CLASS(Marker, CmObject)
        CM_DECLARE_CLONE(Marker)
    public:
        explicit Marker(int32 framePosition = 0) : position(framePosition) {}
        Marker(const Marker& other) = default;
        Marker& operator=(const Marker& other) = default;

        int32 position;
        FString name;
    };

    static constexpr int32 kHeaderLength = 51;
    static constexpr int32 kExtrasLength = 44;

    ZeroXFile();
    // Copies extra and the markers; shares the grid file and the wave path.
    ZeroXFile(const ZeroXFile& other);
    ZeroXFile& operator=(const ZeroXFile&) = delete;
    ~ZeroXFile() override;
    CmObject* clone() const override { return new ZeroXFile(*this); }
    // The archive form keeps its name beside the grid reader.
    using CmObject::read;

    // Reads a grid file; its markers go in front of those already held. False when the file does
    // not open or a required part is missing or malformed; markers read before stay then. Counts
    // larger than the rest of the file can hold are refused before anything is made of them.
    bool read(const FPath* file);
    // A new path of the wave file (the caller releases it): the stored path when it exists, else
    // its name in the grid file's folder; null when neither exists, telling the user with tellUser.
    FNPath* findWaveFile(bool tellUser);

    int32 getExtra() const { return extra; }
    int32 getMarkerCount() const { return markers.getCount(); }
    Marker* getMarker(int32 index) const { return static_cast<Marker*>(markers.at(index)); }
    const FPath* getFile() const { return file; }
    const FNPath* getWavePath() const { return wavePath; }

private:
    // The sections from the header to "Names"; false at the first part that is missing or bad.
    bool readRequired(VstFileStream& stream, int32& positionCount);
    // "Peaks", "Wav Path" and "Extras 1", as far as they are there and whole.
    void readOptional(VstFileStream& stream);

    int32 extra = -1;
    CmArray markers;
    FPath* file = nullptr;
    FNPath* wavePath = nullptr;
};
