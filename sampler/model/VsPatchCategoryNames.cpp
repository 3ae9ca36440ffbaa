/*
 * Turns a category pair into display text by scanning two constant tables. A main code is matched
 * by value, but a sub code is a position: the lookup counts the rows of its main category, so the
 * row order is part of what a stored code means. Text set for a favourite slot takes the place of
 * the table's name for that position. The lookups return pointers into the tables or into the
 * slots, so the caller frees nothing, and a slot's text can change behind a pointer returned
 * earlier.
 */
#include "sampler/model/VsPatchCategoryNames.h"

#include "sampler/files/VsPatchCategory.h"

#include <cstdio>
#include <iterator>

namespace {

// The main code is the search key in both tables.
struct Row {
    int16 main;
    const char* name;
    const char* shortCode;
};

constexpr Row kMainRows[] = {
    {-1, "All", "All"},         {0, "-", "-"},
    {1, "Favorites", "FAV"},    {2, "Accordion", "ACD"},
    {3, "Bass", "BS"},          {4, "Brass", "BRS"},
    {5, "Chrom. Perc.", "CPc"}, {6, "Combination", "CBM"},
    {7, "Drum&Perc", "DRM"},    {8, "Ethnic", "ETH"},
    {9, "Guitar", "GIT"},       {10, "Keyboard", "KEY"},
    {11, "MusicalFX", "MFX"},   {12, "Organ", "ORG"},
    {13, "Piano", "PNO"},       {14, "SoundFX", "SFX"},
    {15, "Strings", "STR"},     {16, "Synth Comp", "Sco"},
    {17, "Synth Lead", "Sld"},  {18, "Synth Pad", "Spd"},
    {19, "Vocal", "VOX"},       {20, "WoodWind", "WOD"},
};

// Sub categories in order, grouped by main code; every main category but "-" begins with the
// favourite and loop rows.
#define VS_COMMON(m)                                                                                                   \
    {m, "Favorite", "Fav"}, {                                                                                          \
        m, "Loops", "LPs"                                                                                              \
    }
// The codes here are not written out. In main category 3 the common rows take 0 and 1, so "A.Bass"
// is 2 and "E.Bass" is 3. Inserting or moving a row renumbers the rows behind it in its group and
// changes what stored pairs mean.
constexpr Row kSubRows[] = {
    {0, "-", "-"},
    VS_COMMON(1),
    {1, "Fav 1", "Fv1"},
    {1, "Fav 2", "Fv2"},
    {1, "Fav 3", "Fv3"},
    {1, "Fav 4", "Fv4"},
    {1, "Fav 5", "Fv5"},
    VS_COMMON(2),
    {2, "Accordion", "Acd"},
    {2, "Harmonica", "Hrm"},
    VS_COMMON(3),
    {3, "A.Bass", "Abs"},
    {3, "E.Bass", "Ebs"},
    {3, "Synth.B", "Sbs"},
    VS_COMMON(4),
    {4, "FrenchHorn", "Fho"},
    {4, "Section", "Sec"},
    {4, "Synth", "Syn"},
    {4, "Trombone", "Trb"},
    {4, "Trumpet", "Trp"},
    {4, "Tuba", "Tub"},
    VS_COMMON(5),
    {5, "Bell", "Bel"},
    {5, "Mallet", "Mlt"},
    {5, "Percussion", "Prc"},
    {5, "Timpani", "Tim"},
    VS_COMMON(6),
    {6, "Seq", "Seq"},
    {6, "Split", "Spl"},
    VS_COMMON(7),
    {7, "DrumElectric", "DrE"},
    {7, "DrumKits", "DrK"},
    {7, "DrumMenues", "DrM"},
    {7, "Percussion", "Prc"},
    {7, "BassDrum", "Bd"},
    {7, "SnareDrum", "Sn"},
    {7, "Toms", "Tom"},
    {7, "HiHats", "HH"},
    {7, "Cymbals", "Cym"},
    {7, "Loops2", "LP2"},
    {7, "Loops3", "LP3"},
    VS_COMMON(8),
    VS_COMMON(9),
    {9, "A.Guitar", "Agt"},
    {9, "Dist.Guitar", "Dgt"},
    {9, "E.Guitar", "Egt"},
    {9, "Ethnic", "Eth"},
    {9, "Plucked", "Plk"},
    VS_COMMON(10),
    {10, "Clavi", "Clv"},
    {10, "E.Piano", "Ep"},
    {10, "Harpsichord", "Hrp"},
    VS_COMMON(11),
    {11, "Hit&Stab", "Hit"},
    {11, "Motion", "Mot"},
    VS_COMMON(12),
    {12, "Electric", "Elc"},
    {12, "Pipe", "Pip"},
    VS_COMMON(13),
    {13, "A.Piano", "Ap"},
    {13, "E.Grand", "Egr"},
    VS_COMMON(14),
    {14, "Nature", "Nat"},
    {14, "Synth", "Syn"},
    VS_COMMON(15),
    {15, "Bass", "Bas"},
    {15, "Cello", "Cel"},
    {15, "Ensemble", "Ens"},
    {15, "Viola", "Vio"},
    {15, "Violin", "Vln"},
    {15, "Synth", "Syn"},
    VS_COMMON(16),
    {16, "Hard", "Hrd"},
    {16, "Pulsating", "Pul"},
    {16, "Soft", "Sft"},
    {16, "SynPoly", "Spl"},
    {16, "Techno Synth", "Tsy"},
    VS_COMMON(17),
    {17, "Hard", "Hrd"},
    {17, "Soft", "Sft"},
    VS_COMMON(18),
    {18, "Choir", "Cho"},
    {18, "Bright", "Bri"},
    {18, "Moving", "Mov"},
    {18, "Soft", "Sft"},
    {18, "Soundscape", "Ssc"},
    VS_COMMON(19),
    {19, "Adlibs", "Adl"},
    {19, "Choir", "Cho"},
    {19, "FX", "Fx"},
    {19, "Spoken", "Spk"},
    VS_COMMON(20),
    {20, "Bassoon", "Bsn"},
    {20, "Clarinet", "Cla"},
    {20, "E.Horn", "Ehn"},
    {20, "Ethnic", "Eth"},
    {20, "Flute", "Flu"},
    {20, "Oboe", "Obo"},
    {20, "Saxophone", "Sax"},
};
#undef VS_COMMON
// Catches a lost or extra row at compile time, but not two rows that were swapped.
static_assert(std::size(kSubRows) == 119);

constexpr int16 kFavorites = 1;
// The two common rows hold positions 0 and 1, so slot 0 is sub code 2 and slot 4 is sub code 6.
constexpr int16 kFirstUserSub = 2;

// Starts zeroed. An empty first byte marks an unset slot, for which the table's own "Fav" row
// answers.
char userFavorites[kUserFavoriteSlots][kUserFavoriteNameSize] = {};

} // namespace

const char* getMainCategoryName(const VsPatchCategory& category, bool shortCode) {
    for (const Row& row : kMainRows)
        if (row.main == category.main) return shortCode ? row.shortCode : row.name;
    return nullptr;
}

// Code -1 is answered before the main code is looked at. User text has no short form, so a filled
// slot returns its full text even when shortCode is set.
const char* getSubCategoryName(const VsPatchCategory& category, bool shortCode) {
    if (category.sub == -1) return "All";
    if (category.main == kFavorites && category.sub >= kFirstUserSub &&
        category.sub < kFirstUserSub + kUserFavoriteSlots && userFavorites[category.sub - kFirstUserSub][0])
        return userFavorites[category.sub - kFirstUserSub];
    // Counts only the rows of the wanted main category. For {7, 9} the count reaches 9 at
    // "HiHats".
    int32 position = 0;
    for (const Row& row : kSubRows) {
        if (row.main != category.main) continue;
        if (position++ == category.sub) return shortCode ? row.shortCode : row.name;
    }
    return nullptr;
}

void setUserFavoriteName(int32 slot, const char* text) {
    if (slot < 0 || slot >= kUserFavoriteSlots || !text) return;
    // Cuts and terminates within the slot's 128 bytes. An empty text unsets the slot again.
    std::snprintf(userFavorites[slot], kUserFavoriteNameSize, "%s", text);
}
