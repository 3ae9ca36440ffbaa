#pragma once

#include "framework/ui/application/UStandardDragFeedback.h"
#include "framework/ui/drawing/UColor.h"
#include "sampler/editor/browser/ImportOptions.h"

class ImportItems;
class KeyZonesView;
class VstSampler;

// What a drag of importable items shows over the key-zone view: from the pointer's key and
// height and the Command key it chooses how the samples will lie over the keys, keeps that in
// its import options (which the view's tooltip describes and its drop posts), and outlines the
// key and velocity ranges the samples will take.
class KeyZonesDragFeedback : public UStandardDragFeedback {
public:
    // Takes over the caller's reference on the items. The options import into the current
    // program with each zone's root on its low key.
    KeyZonesDragFeedback(ImportItems* items, VstSampler* sampler);
    KeyZonesDragFeedback(const KeyZonesDragFeedback&) = delete;
    KeyZonesDragFeedback& operator=(const KeyZonesDragFeedback&) = delete;
    ~KeyZonesDragFeedback() override;

    // The target must be a key-zone view; the point is in its coordinates.
    void draw(UDragPack* package, UView* target, const UPoint& point) override;
    void drawFeedback(UDragPack* package, KeyZonesView* view, const UPoint& point);

    ImportItems* getItems() const { return items; }
    ImportOptions& getOptions() { return options; }
    const ImportOptions& getOptions() const { return options; }

private:
    ImportItems* items;
    ImportOptions options;
    UColor dragColour1;
    UColor dragColour2;
};
