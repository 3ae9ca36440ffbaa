/*
 * Keeps a table's columns in display order and runs the header above the table, where the user
 * resizes, moves and sorts them. The list is the shared state: a change to it goes out through
 * changed(1), and the header, as a dependent, answers by redrawing. Mouse moves first pick a
 * target column for resizing or dragging, and the press that follows acts on that target in its
 * own tracking loop. Columns are found by position, by index among the visible ones or by number,
 * and the three differ as soon as one is hidden or moved. Streams and attributes hold the columns
 * with the list's style and sorting, and numbers are repaired after a load.
 */
#include "framework/ui/controls/UColumnList.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FDependencies.h"
#include "framework/object/CmBitSet.h"
#include "framework/object/CmContainer.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/USprite.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CM_IMPLEMENT_CLASS(UColumn, CmObject, 1)
CM_IMPLEMENT_CLASS(UColumnList, CmObject, 1)
CM_IMPLEMENT_CLASS(UColumnView, UView, 0)

namespace {
constexpr int32 kTitleFont = 11;
// Room a fitted column keeps beside its title.
constexpr int32 kFitPadding = 11;
// Room kept free on the right of a title.
constexpr int32 kTitleMargin = 5;
// The scroll-view style whose header draws its own background.
constexpr int32 kHeaderBackgroundStyle = 0x400;
// The message from the followed view that makes the header take its width again; update compares
// against it.
constexpr int32 kFollowedSizeChanged = 11;
} // namespace

// --- UColumn ---

UColumn::UColumn(int32 columnWidth, const char* columnName, int32 minimum, bool translated)
    : width(columnWidth), minWidth(minimum == -1 ? columnWidth : minimum), name(columnName ? columnName : ""),
      flags(translated ? (kMovable | kVisible) : (kMovable | kVisible | kUntranslated)) {
    // A null string counts as empty here, and an empty name is not handed to the translator.
    // Without a translation the name itself becomes the title.
    const char* text = name.str() ? name.str() : "";
    const char* translation = translated && *text ? UTranslator::translate(text) : nullptr;
    title = translation ? translation : text;
}

// Both loaders call this once name and flags are in place, because kUntranslated decides whether
// the translator is asked. An empty translation counts as none.
void UColumn::titleFromName() {
    const char* text = name.str() ? name.str() : "";
    const char* translation = !(flags & kUntranslated) && *text ? UTranslator::translate(text) : nullptr;
    title = translation && *translation ? translation : text;
}

bool UColumn::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // The order of the members is the format, so read has to take them in the same order. The
    // title is left out because it can be derived from the name.
    const bool ok = stream->writeInt32(width) && stream->writeInt32(minWidth) && name.writeStream(*stream) &&
                    stream->writeInt32(number) && stream->writeInt32u(flags);
    return archive.finishMembers(ok);
}

bool UColumn::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    bool ok = stream->readInt32(&width) && stream->readInt32(&minWidth) && name.readStream(*stream) &&
              stream->readInt32(&number);
    // Version 0 holds a 16-bit movable mark where later streams hold the whole flags word. The
    // other flags then keep the values they had before the read.
    if (ok && archive.getVersion() == 0) {
        int16 movable = 0;
        ok = stream->readInt16(&movable);
        flags = movable ? (flags | kMovable) : (flags & ~uint32(kMovable));
    } else if (ok) {
        ok = stream->readInt32u(&flags);
    }
    // A damaged minimum above the width would leave a width no resize can reach.
    width = std::max(width, minWidth);
    // Rebuilding the title here lets it follow the translator in use at load time rather than the
    // one in use when the column was saved.
    titleFromName();
    return archive.finishMembers(ok);
}

bool UColumn::storeAttributes(FAttributes& attributes) {
    attributes.setInt("Width", width);
    attributes.setInt("MinWidth", minWidth);
    attributes.setInt("Number", number);
    attributes.setInt("Flags", int64(flags));
    attributes.setString("Name", name.str() ? name.str() : "", true);
    return true;
}

bool UColumn::loadAttributes(FAttributes& attributes) {
    // A missing width becomes 100 and a missing minimum 50, while a missing number or flags word
    // leaves the member as it was. With no width stored and a minimum of 120, the width ends at
    // 120.
    if (!attributes.getInt("Width", width)) width = 100;
    if (!attributes.getInt("MinWidth", minWidth)) minWidth = 50;
    attributes.getInt("Number", number);
    attributes.getInt("Flags", flags);
    const char* text = attributes.getString("Name");
    name = text ? text : "";
    width = std::max(width, minWidth);
    titleFromName();
    return true;
}

// --- UColumnList ---

UColumnList::UColumnList(int32 style) : flags(uint16(style)) {}

// The columns are cloned, so the two lists can change widths and order independently. The sorting
// column is a number and not a pointer, so it can be taken over as it stands.
UColumnList::UColumnList(const UColumnList& other)
    : CmObject(other), flags(other.flags), sortingColumn(other.sortingColumn) {
    for (const UColumn* column : other.columns)
        columns.push_back(static_cast<UColumn*>(column->clone()));
}

UColumnList::~UColumnList() {
    removeAll();
}

void UColumnList::assign(const UColumnList& other) {
    // Without this test, assigning a list to itself would empty the source before it is copied.
    if (&other == this) return;
    removeAll();
    for (const UColumn* column : other.columns)
        columns.push_back(static_cast<UColumn*>(column->clone()));
    flags = other.flags;
    sortingColumn = other.sortingColumn;
}

// A column gets an ability when the list's style offers it and the caller does not opt out. With
// style kMove | kSort (0x9) and opt-out kNotSortable (0x8) the flags become visible, untranslated
// and movable, 0x13. The number stays 0 until the caller sets it.
UColumn* UColumnList::makeColumn(int32 width, const char* name, int32 minWidth, uint32 optOuts) const {
    const bool translated = hasStyle(kTranslate) && !(optOuts & kNotTranslated);
    auto* column = new UColumn(width, name, minWidth, translated);
    uint32 columnFlags = UColumn::kVisible | (translated ? 0u : uint32(UColumn::kUntranslated));
    if (hasStyle(kMove) && !(optOuts & kNotMovable)) columnFlags |= UColumn::kMovable;
    if (hasStyle(kSort) && !(optOuts & kNotSortable)) columnFlags |= UColumn::kSortable;
    if (hasStyle(kHideable) && !(optOuts & kNotHideable)) columnFlags |= UColumn::kHideable;
    // Replaces the flags from the constructor, which makes its columns movable whatever the list's
    // style says.
    column->flags = columnFlags;
    return column;
}

// Starting from -1 gives an empty list the number 0. Otherwise the result is one above the highest
// number, so gaps left by removals are not filled again while there is room above.
int32 UColumnList::freeNumber() const {
    int32 highest = -1;
    for (const UColumn* column : columns)
        highest = std::max(highest, column->number);
    if (highest < kMaxNumber) return highest + 1;
    // Only reachable with damaged numbers: the lowest unused one.
    for (int32 n = 0;; ++n)
        if (!numberTaken(n)) return n;
}

UColumn* UColumnList::addColumn(int32 width, const char* name, int32 minWidth, uint32 optOuts) {
    // A negative width asks for a fit to the title that will be shown, so the translated text is
    // measured and not the key. A title 60 wide gives 71; without a scheme the padding of 11 is
    // all that remains.
    if (width < 0) {
        if (!name || !*name) return nullptr;
        const bool translated = hasStyle(kTranslate) && !(optOuts & kNotTranslated);
        const char* title = translated ? UTranslator::translate(name) : name;
        UScheme* scheme = UScheme::getCurrentScheme();
        width = (scheme ? measureStringWidth(scheme->getFont(kTitleFont), title ? title : name) : 0) + kFitPadding;
        if (minWidth == -1) minWidth = width;
    }
    if (width <= 0) return nullptr;
    UColumn* column = makeColumn(width, name, minWidth, optOuts);
    // The count can already be in use as a number. After removeColumn takes number 0 out of 0, 1,
    // 2, the count is 2 but 2 is taken, so the new column becomes 3.
    column->number = numberTaken(getCount()) ? freeNumber() : getCount();
    columns.push_back(column);
    return column;
}

UColumn* UColumnList::prependColumn(int32 width, const char* name, int32 minWidth, uint32 optOuts) {
    return insertColumn(0, width, name, minWidth, optOuts);
}

UColumn* UColumnList::insertColumn(int32 position, int32 width, const char* name, int32 minWidth, uint32 optOuts) {
    // The fit to the title that addColumn offers is not available here; a negative width is
    // refused like 0.
    if (width <= 0) return nullptr;
    // A position beyond the end appends and a negative one goes to the front.
    position = std::clamp(position, 0, getCount());
    // The new column takes the lowest number of those that move up and every number from it on
    // moves up by one, so numbers stay unique however earlier moves and removals left them.
    // While numbers equal positions this is the position's number and only the columns from there
    // on move up.
    int32 number = position == 0 ? 0 : position < getCount() ? columns[size_t(position)]->number : freeNumber();
    // With numbers 2, 0, 1 and an insert at position 1, the lowest number from there on is 0. All
    // three move up to 3, 1, 2, and the new column takes 0, giving 3, 0, 1, 2.
    for (int32 p = position; p < getCount(); ++p)
        number = std::min(number, columns[size_t(p)]->number);
    for (UColumn* each : columns)
        if (each->number >= number) ++each->number;
    UColumn* column = makeColumn(width, name, minWidth, optOuts);
    column->number = number;
    columns.insert(columns.begin() + position, column);
    return column;
}

void UColumnList::removeAll() {
    std::vector<UColumn*> gone;
    // The list is already empty when the first column is released, so code reached through a
    // release finds no column that is about to go.
    gone.swap(columns);
    for (UColumn* column : gone)
        column->release();
}

// The column is looked up by its address, and one from another list is left alone. The remaining
// numbers stay as they are, so data sources keep their ids and a gap may remain. The list's
// reference is released, so the caller's pointer may be dead afterwards.
bool UColumnList::removeColumn(UColumn* column) {
    const auto found = std::find(columns.begin(), columns.end(), column);
    if (found == columns.end()) return false;
    columns.erase(found);
    column->release();
    return true;
}

bool UColumnList::removeVisibleColumn(int32 index) {
    // The count of all columns is just an outer bound; an index past the last visible column ends
    // at the null test below.
    if (index < 0 || index >= getCount()) return false;
    UColumn* column = getVisibleColumn(index);
    if (!column) return false;
    // Unlike removeColumn, this closes the gap: removing number 1 from 0, 1, 2, 3 leaves 0, 1, 2.
    // It has to run before the removal, because the column's number is read here and the release
    // may destroy the column.
    for (UColumn* each : columns)
        if (each->number > column->number) --each->number;
    return removeColumn(column);
}

int32 UColumnList::countVisibleColumns() const {
    return int32(std::count_if(columns.begin(), columns.end(), [](const UColumn* c) { return c->isVisible(); }));
}

UColumn* UColumnList::getColumn(int32 position) const {
    return position >= 0 && position < getCount() ? columns[size_t(position)] : nullptr;
}

int32 UColumnList::getPosition(const UColumn* column) const {
    const auto found = std::find(columns.begin(), columns.end(), column);
    return found == columns.end() ? -1 : int32(found - columns.begin());
}

UColumn* UColumnList::findColumn(int32 number) const {
    for (UColumn* column : columns)
        if (column->number == number) return column;
    return nullptr;
}

// Compares the key name, not the title, so the result does not depend on the language. Of two
// equal names the first in display order wins.
UColumn* UColumnList::findColumnByName(const char* name) const {
    if (!name) return nullptr;
    for (UColumn* column : columns)
        if (std::strcmp(column->name.str() ? column->name.str() : "", name) == 0) return column;
    return nullptr;
}

UColumn* UColumnList::getVisibleColumn(int32 index) const {
    if (index < 0) return nullptr;
    // The index counts down on visible columns alone, because && skips the decrement for hidden
    // ones. With the middle one of three columns hidden, index 1 gives the third.
    for (UColumn* column : columns)
        if (column->isVisible() && index-- == 0) return column;
    return nullptr;
}

int32 UColumnList::getVisibleColumnNumber(int32 index) const {
    const UColumn* column = getVisibleColumn(index);
    return column ? column->number : -1;
}

// The inverse of getVisibleColumnNumber. A hidden column gives -1, just like an unknown number.
int32 UColumnList::getVisibleIndex(int32 number) const {
    int32 index = 0;
    for (const UColumn* column : columns) {
        if (!column->isVisible()) continue;
        if (column->number == number) return index;
        ++index;
    }
    return -1;
}

int32 UColumnList::getTotalWidth() const {
    int32 total = 0;
    for (const UColumn* column : columns)
        if (column->isVisible()) total += column->width;
    return total;
}

// Left and right are untouched when the position is outside. A hidden column gets an empty range
// at the place where it would appear: with widths 50, 30 (hidden) and 70, position 1 gives 50 to
// 50 and position 2 gives 50 to 120.
bool UColumnList::getColumnRange(int32 position, int32& left, int32& right) const {
    if (position < 0 || position >= getCount()) return false;
    int32 x = 0;
    for (int32 p = 0; p < position; ++p)
        if (columns[size_t(p)]->isVisible()) x += columns[size_t(p)]->width;
    const UColumn* column = columns[size_t(position)];
    left = x;
    right = x + (column->isVisible() ? column->width : 0);
    return true;
}

bool UColumnList::getColumnRangeByNumber(int32 number, int32& left, int32& right) const {
    // An unknown number passes through as a null column and position -1, which getColumnRange
    // refuses.
    return getColumnRange(getPosition(findColumn(number)), left, right);
}

int32 UColumnList::getVisibleIndexAt(int32 x) const {
    int32 sum = 0, index = 0;
    for (const UColumn* column : columns) {
        if (!column->isVisible()) continue;
        sum += column->width;
        // A right edge belongs to the next column. With widths 50 and 70, x = 49 gives 0, 50 gives
        // 1 and 120 gives -1. An x left of the first column gives index 0, so callers that care
        // must test for it.
        if (x < sum) return index;
        ++index;
    }
    return -1;
}

int32 UColumnList::getColumnNumberAt(int32 x) const {
    return getVisibleColumnNumber(getVisibleIndexAt(x));
}

// Dependents read the hints through getFlags while changed(1) runs. Afterwards all hint bits are
// cleared, not just those passed in, so a later plain change does not carry old ones.
void UColumnList::notifyWithHints(int32 hints) {
    flags = uint16(flags | hints);
    changed(1);
    flags = uint16(flags & ~kHints);
}

bool UColumnList::setColumnWidth(int32 number, int32 width) {
    UColumn* column = findColumn(number);
    if (!column || width < column->minWidth) return false;
    column->width = width;
    // Dependents are told even when the width is the same as before.
    changed(1);
    return true;
}

bool UColumnList::setColumnMinWidth(int32 number, int32 minWidth) {
    UColumn* column = findColumn(number);
    if (!column) return false;
    column->minWidth = minWidth;
    // Raising the minimum pulls a narrower column up with it: width 80 with a new minimum of 100
    // becomes 100. Dependents hear of it in this case alone, since a minimum by itself changes
    // nothing on screen.
    if (column->width < minWidth) {
        column->width = minWidth;
        changed(1);
    }
    return true;
}

// Returns the hints instead of sending them, so that a caller changing several columns can gather
// them into one notification.
int32 UColumnList::applyVisible(UColumn* column, bool visible) {
    int32 hints = 0;
    if (visible) {
        column->flags |= UColumn::kVisible;
    } else {
        column->flags &= ~uint32(UColumn::kVisible);
        if (column->number == sortingColumn) {
            sortingColumn = 0;
            hints |= kSortColumnChanged;
        }
    }
    return hints;
}

bool UColumnList::setColumnVisible(int32 number, bool visible) {
    UColumn* column = findColumn(number);
    if (!column) return false;
    // A request to hide a fixed column turns into a request to show it, which then counts as
    // unchanged if it is visible already.
    if (!column->isHideable()) visible = true;
    if (column->isVisible() == visible) return false;
    notifyWithHints(applyVisible(column, visible) | kVisibilityChanged);
    return true;
}

bool UColumnList::setVisibleColumns(const CmBitSet& numbers) {
    int32 hints = 0;
    bool any = false;
    // All columns are switched before anyone is told, so dependents see the finished set and
    // redraw once. Columns that are not hideable count as wanted whatever their bit says.
    for (UColumn* column : columns) {
        const bool wanted = column->isHideable() ? numbers.testBit(column->number) : true;
        if (column->isVisible() == wanted) continue;
        hints |= applyVisible(column, wanted);
        any = true;
    }
    if (any) notifyWithHints(hints | kVisibilityChanged);
    return true;
}

bool UColumnList::getVisibleColumns(CmBitSet& numbers) const {
    // The set has room for at least as many bits as there are columns and for the highest usable
    // number: numbers 0, 1 and 5 give 6 bits. Numbers outside 0 to kMaxNumber are left out, so a
    // damaged one cannot inflate the set.
    int32 size = getCount();
    for (const UColumn* column : columns)
        if (column->number >= 0 && column->number <= kMaxNumber) size = std::max(size, column->number + 1);
    numbers.setBitSize(size);
    numbers.clearAll();
    if (columns.empty()) return false;
    for (const UColumn* column : columns)
        if (column->isVisible() && column->number >= 0 && column->number <= kMaxNumber) numbers.setBit(column->number);
    return true;
}

bool UColumnList::moveColumn(int32 from, int32 to) {
    if (from == to || getCount() <= 1) return false;
    UColumn* column = getColumn(from);
    if (!column || !column->isMovable() || to < 0 || to >= getCount()) return false;
    // Every column in the span has to be movable, so a fixed column is a barrier that others
    // cannot be carried across.
    for (int32 p = std::min(from, to); p <= std::max(from, to); ++p)
        if (!columns[size_t(p)]->isMovable()) return false;
    // The target is the final position, counted after the column is taken out: moving A in A B C D
    // from 0 to 2 gives B C A D. The numbers travel with their columns, so data sources need no
    // change.
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + to, column);
    changed(1);
    return true;
}

// Changes the title alone and tells nobody. The title is not saved, so a load builds it from the
// name again.
void UColumnList::setColumnTitle(int32 number, const char* title) {
    if (UColumn* column = findColumn(number)) column->title = title ? title : "";
}

void UColumnList::repairNumbers() {
    std::vector<UColumn*> damaged;
    for (size_t i = 0; i < columns.size(); ++i) {
        UColumn* column = columns[i];
        bool bad = column->number < 0 || column->number > kMaxNumber;
        // Comparing with earlier columns alone lets the first holder of a number keep it and marks
        // the later ones.
        for (size_t j = 0; j < i && !bad; ++j)
            bad = columns[j]->number == column->number;
        if (bad) damaged.push_back(column);
    }
    // Each damaged column takes the lowest number free at that moment. From 3, 3, -5 the second
    // becomes 0 and the third 1, giving 3, 0, 1.
    for (UColumn* column : damaged) {
        column->number = -1;
        int32 n = 0;
        while (numberTaken(n))
            ++n;
        column->number = n;
    }
}

bool UColumnList::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // The ownership word and the count come before the columns; read takes the word to stay in
    // step but does not use it.
    bool ok = stream->writeInt16(CmContainer::kOwning) && stream->writeInt32(getCount());
    for (size_t i = 0; ok && i < columns.size(); ++i)
        ok = archive.writeObject(columns[i], true);
    // Hints belong to a running notification, so they are masked out of the saved style.
    ok = ok && stream->writeInt16(int16(flags & ~kHints)) && stream->writeInt16(sortingColumn);
    return archive.finishMembers(ok);
}

bool UColumnList::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    // The old columns go before anything is read. A failed read therefore leaves the columns read
    // so far and not the former list.
    removeAll();
    int16 ownership = 0;
    int32 count = 0;
    // A negative count is damage; a huge one ends at the first object the stream cannot hold.
    bool ok = stream->readInt16(&ownership) && stream->readInt32(&count) && count >= 0;
    for (int32 i = 0; ok && i < count; ++i) {
        CmObject* object = archive.readObject(UColumn::kClassName, true);
        if (!object) {
            ok = false;
            break;
        }
        columns.push_back(static_cast<UColumn*>(object));
    }
    // Version 0 holds the flags as 32 bits and no sorting column. The low 16 bits are kept, and
    // the sorting column stays as it was before the read.
    if (ok && archive.getClassVersion(kClassName) != 0) {
        int16 storedFlags = 0, storedSorting = 0;
        ok = stream->readInt16(&storedFlags) && stream->readInt16(&storedSorting);
        flags = uint16(storedFlags);
        sortingColumn = storedSorting;
    } else if (ok) {
        int32 storedFlags = 0;
        ok = stream->readInt32(&storedFlags);
        flags = uint16(storedFlags & 0xFFFF);
    }
    // A list read from a stream translates the columns added to it later. Those just loaded keep
    // their own kUntranslated flag.
    flags = uint16((flags | kTranslate) & ~kHints);
    repairNumbers();
    return archive.finishMembers(ok);
}

bool UColumnList::storeAttributes(FAttributes& attributes) {
    for (UColumn* column : columns) {
        // The queue is given a reference of its own to the column; when queueing fails, it is
        // taken back here.
        column->addRef();
        if (!attributes.queueObject("Columns", column, true)) {
            column->release();
            return false;
        }
    }
    attributes.setInt("Flags", flags & ~kHints);
    attributes.setInt("SortingCol", sortingColumn);
    return true;
}

bool UColumnList::loadAttributes(FAttributes& attributes) {
    removeAll();
    const int32 count = attributes.getListCount("Columns");
    // Entries that yield no object are skipped, so the list may end up shorter than the stored
    // count.
    for (int32 i = 0; i < count; ++i)
        if (CmObject* object = attributes.unqueueObject("Columns", UColumn::kClassName))
            columns.push_back(static_cast<UColumn*>(object));
    attributes.resetQueue("Columns");
    // Flags that are not stored leave the present style in place, whereas a missing sorting column
    // becomes 0.
    int32 storedFlags = flags;
    attributes.getInt("Flags", storedFlags);
    flags = uint16(storedFlags & ~kHints);
    int32 sorting = 0;
    attributes.getInt("SortingCol", sorting);
    sortingColumn = int16(sorting);
    repairNumbers();
    return true;
}

// --- UColumnView ---

UColumnView::UColumnView(const URect& frame, UColumnList* list, UView* followedView) : UView(frame) {
    if (UScheme* scheme = UScheme::getCurrentScheme()) font = scheme->getFont(kTitleFont);
    if (followedView) {
        followed = followedView;
        followed->addRef();
        followed->addDependent(this);
    }
    if (list) {
        columns = list;
        columns->addRef();
        columns->addDependent(this);
    }
}

// The copy shares the list and the followed view, and takes its own reference and registration on
// both to balance the destructor. The tracking flags are not copied, so a copy made during a press
// does not count as tracking.
UColumnView::UColumnView(const UColumnView& other)
    : UView(other), followed(other.followed), resizeColumn(other.resizeColumn), hoverColumn(other.hoverColumn),
      columns(other.columns), font(other.font) {
    if (followed) {
        followed->addRef();
        followed->addDependent(this);
    }
    if (columns) {
        columns->addRef();
        columns->addDependent(this);
    }
}

// The header is taken off the dependents before each release, because the release may destroy the
// object.
UColumnView::~UColumnView() {
    if (columns) {
        columns->removeDependent(this);
        columns->release();
    }
    if (followed) {
        followed->removeDependent(this);
        followed->release();
    }
}

void UColumnView::setColumnList(UColumnList* list) {
    if (list == columns) return;
    // The new list is held before the old one is let go, so it stays alive even if the old one led
    // to its last reference.
    if (list) {
        list->addRef();
        list->addDependent(this);
    }
    if (columns) {
        columns->removeDependent(this);
        columns->release();
    }
    columns = list;
    // Both targets point into the old list and must not outlive the switch; the next mouse move
    // finds new ones.
    resizeColumn = hoverColumn = nullptr;
    if (canReceiveAttachEvents()) redrawNow();
}

// The area is marked invalid first, so when drawing is suspended or the view hidden, the repaint
// is left for later instead of lost.
void UColumnView::redrawNow() {
    invalidateAll();
    if (isDrawingSuspended() || !isVisible()) return;
    if (UWindow* window = getWindow()) window->update(true);
}

// Any message from the list causes a redraw and ends here, while the followed view is heard for
// its size message alone. The rest goes to the base class, including messages without a sender.
void UColumnView::update(CmObject* sender, int32 message) {
    if (sender && sender == columns) {
        redrawNow();
        return;
    }
    if (sender && sender == followed && message == kFollowedSizeChanged) {
        followWidth();
        return;
    }
    UView::update(sender, message);
}

// A followed view 400 wide gives a header of 430 while fewer than two columns are visible, else
// 400. The left edge stays, and an equal width returns early to avoid a needless frame change.
void UColumnView::followWidth() {
    auto* view = static_cast<UView*>(followed);
    int32 width = view->getFrame().getWidth();
    if (!columns || columns->countVisibleColumns() < 2) width += kSingleColumnExtra;
    if (width == getFrame().getWidth()) return;
    URect frame = getFrame();
    frame.right = frame.left + width;
    setFrame(frame, true);
}

bool UColumnView::draw(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (!columns || !scheme) return UView::draw(updateRect);
    UDrawPort port(this);
    const UView* scroller = findScrollView();
    // A scroll view with this style has painted the background already, so filling it here would
    // cover that.
    if (!scroller || !(static_cast<const UScrollView*>(scroller)->getStyle() & kHeaderBackgroundStyle)) {
        port.setBrush(getBackground());
        port.fillRect(updateRect);
    }
    port.setFont(font);
    URect bounds;
    getClientBounds(bounds);
    const int32 visibleCount = columns->countVisibleColumns();
    if (visibleCount == 0) {
        scheme->drawColumnHeader(port, bounds, 0);
        return UView::draw(updateRect);
    }
    // A single column ignores its own width: its cell spans the whole header and shows no sort
    // mark.
    if (visibleCount == 1) {
        scheme->drawColumnHeader(port, bounds, 0);
        scheme->drawColumnHeaderText(port, bounds, columns->getVisibleColumn(0)->title.str());
        return UView::draw(updateRect);
    }
    URect savedClip;
    port.getClipRect(savedClip);
    int32 x = bounds.left;
    for (int32 i = 0; const UColumn* column = columns->getVisibleColumn(i); ++i) {
        const URect cell(x, bounds.top, x + column->width, bounds.bottom);
        // The clip is still narrowed to the previous title, which would cut off this cell's
        // background.
        port.setClipRect(savedClip);
        scheme->drawColumnHeader(port, cell, 0);
        URect text(cell);
        // The mark takes a square as wide as the cell is high. In a cell 20 high it is inset by 5,
        // and the title starts 20 further right.
        if (columns->sorts() && column->number == columns->getSortingColumn()) {
            const int32 height = cell.getHeight();
            URect mark(cell.left, cell.top, cell.left + height, cell.bottom);
            mark.inset(height / 4);
            scheme->drawSortMarker(port, UPoint(mark.left, mark.top), columns->hasStyle(UColumnList::kDescending));
            text.left += height;
        }
        text.right -= kTitleMargin;
        // Clipping to the title's room keeps a long title out of the next cell and off the right
        // margin.
        port.setClipRect(text);
        scheme->drawColumnHeaderText(port, text, column->title.str());
        x = cell.right;
        if (x > bounds.right) break;
    }
    port.setClipRect(savedClip);
    // Columns narrower than the header leave a strip on the right, which is drawn as an empty cell
    // so that the header looks continuous.
    if (x < bounds.right) scheme->drawColumnHeader(port, URect(x, bounds.top, bounds.right, bounds.bottom), 0);
    return UView::draw(updateRect);
}

bool UColumnView::mouseMoved(const UPoint& where) {
    // While a press is tracked the targets are frozen, because mouseDown has handed them to its
    // loops.
    if ((trackFlags & 1) || !columns || !columns->hasStyle(UColumnList::kSize) || columns->getCount() <= 1)
        return false;
    // The former targets are kept to tell whether the pointer has come to a new one; the cursor is
    // not set again for each move over the same column.
    UColumn* const hadResize = resizeColumn;
    UColumn* const hadHover = hoverColumn;
    resizeColumn = hoverColumn = nullptr;
    int32 x = 0;
    for (int32 i = 0; UColumn* column = columns->getVisibleColumn(i); ++i) {
        const int32 right = x + column->width;
        // The border is tested before the title, so it wins where they overlap. A first column 100
        // wide is resized from 97 to 103, even though 100 to 103 already lies in the second one.
        if (right - kResizeSlop <= where.x && where.x <= right + kResizeSlop) {
            resizeColumn = column;
            break;
        }
        const bool draggable = columns->hasStyle(UColumnList::kMove) && column->isMovable();
        const bool sortable = columns->sorts() && column->isSortable();
        if ((draggable || sortable) && x < where.x && where.x < right) {
            hoverColumn = column;
            break;
        }
        // The pointer lies in a column that can be neither dragged nor sorted, so columns further
        // right need no test.
        if (where.x < right + kResizeSlop) break;
        x = right;
    }
    UController* controller = UController::getController();
    if (resizeColumn && resizeColumn != hadResize) {
        setCursor(UCursor::getCursor(kResizeCursor));
    } else if (hoverColumn && hoverColumn != hadHover && columns->hasStyle(UColumnList::kMove) &&
               hoverColumn->isMovable()) {
        setCursor(UCursor::getCursor(kMoveCursor));
    } else if (!resizeColumn && !hoverColumn && (hadResize || hadHover) && controller) {
        controller->resetCursor();
    }
    return true;
}

bool UColumnView::mouseEntered(const UPoint& where) {
    mouseMoved(where);
    return true;
}

bool UColumnView::mouseExited(const UPoint&) {
    // A drag may leave the header and go on, so its targets have to survive the exit.
    if (trackFlags & 1) return true;
    if (resizeColumn || hoverColumn)
        if (UController* controller = UController::getController()) controller->resetCursor();
    resizeColumn = hoverColumn = nullptr;
    return true;
}

bool UColumnView::mouseDown(const UPoint& where) {
    if (!columns) return false;
    // The tracking loops let other code run, which could drop the last outside reference; this one
    // keeps the view alive until the flag is cleared.
    addRef();
    trackFlags |= 1;
    // The target comes from the last mouse move and not from the press point. A border goes before
    // a title, and a double click on it starts no resize.
    if (UColumn* column = resizeColumn) {
        UController* controller = UController::getController();
        if (!controller || !controller->isDoubleClick()) resize(column);
    } else if (columns->hasStyle(UColumnList::kMove) || columns->sorts()) {
        moveOrSort(hoverColumn, where);
    }
    trackFlags &= ~1u;
    release();
    return true;
}

void UColumnView::resize(UColumn* column) {
    UWindow* window = getWindow();
    if (!window) return;
    UColumnList* list = columns;
    // A dependent may give the view another list during the loop, so the list in hand is held and
    // used through a local pointer.
    list->addRef();
    UPoint start;
    getMousePosition(start);
    // The mouse is measured in window coordinates, because the view itself may scroll or change
    // its width during the drag.
    localToWindow(start);
    URect visible;
    getVisibleRect(visible);
    const int32 startLeft = visible.left;
    const int32 startWidth = column->width;
    while (getMouseButtons() && UControl::trackStep()) {
        UPoint mouse;
        getMousePosition(mouse);
        localToWindow(mouse);
        mouse.y = start.y;
        UPoint local(mouse);
        windowToLocal(local);
        if (local.x < visible.left || local.x > visible.right) {
            scrollPointIntoView(local);
            getVisibleRect(visible);
        }
        // The distance scrolled counts as mouse movement. With the start at 200, the mouse at 260
        // and the visible left edge gone from 0 to 40, the column has moved by 100, so a width of
        // 80 becomes 180.
        const int32 moved = mouse.x + (visible.left - startLeft) - start.x;
        const int32 width = std::max(column->minWidth, startWidth + moved);
        if (width == column->width) continue;
        column->width = width;
        // Drawing is held back while dependents adjust to the new width and deferred changes are
        // delivered. The header and the table then appear together in one update instead of one
        // after the other.
        window->setDrawingSuspended(true);
        list->changed(1);
        if (FDependencies::instance) FDependencies::instance->deliverDeferredChanges(nullptr);
        window->setDrawingSuspended(false);
        window->update(true);
        // The new width may have changed what is visible, and the next step compares the mouse
        // with it.
        getVisibleRect(visible);
    }
    list->release();
}

bool UColumnView::waitForDrag(const UPoint& where) {
    while (getMouseButtons() && UControl::trackStep()) {
        UPoint mouse;
        getMousePosition(mouse);
        // A movement of 3 in either direction starts a drag; up to 2 is taken as the shake of a
        // click.
        if (std::abs(mouse.x - where.x) > 2 || std::abs(mouse.y - where.y) > 2) return true;
    }
    return false;
}

namespace {
// Carries borrowed pointers to the sprite's draw callback. It has to outlive the sprite, and the
// title's text must stay unchanged during the drag.
struct TitleSprite {
    UColumnView* view;
    const char* title;
};

void drawTitleSprite(UDrawPort* port, USprite* sprite) {
    auto* data = static_cast<TitleSprite*>(sprite->getUserData());
    URect cell(sprite->getFrame());
    cell.insetBy(1, 1, 0, 0);
    port->setBrush(data->view->getBackground());
    port->fillRect(cell);
    port->setFont(data->view->getFont());
    URect text(cell);
    // The same margin as in draw, so the dragged title is cut where the header cuts it.
    text.right -= kTitleMargin;
    if (UScheme* scheme = data->view->getScheme()) scheme->drawColumnHeaderText(*port, text, data->title);
    UPen frame(0);
    frame.width = 2;
    port->setPen(frame);
    port->frameRect(cell);
}
} // namespace

void UColumnView::moveOrSort(UColumn* column, const UPoint& where) {
    // The column is null when the press hit no title that can be dragged or sorted. A lone column
    // has no place to move to.
    if (!column || columns->getCount() <= 1) return;
    UColumnList* list = columns;
    list->addRef();
    const bool dragged = waitForDrag(where);
    // A press without a drag is a click. On the present sorting column it flips the direction and
    // sends both sort hints (0xC0); on another it starts ascending and sends the column hint alone
    // (0x40).
    if (!dragged && list->sorts() && column->isSortable()) {
        int32 hints = UColumnList::kSortColumnChanged;
        if (column->number == list->getSortingColumn()) {
            list->setFlags(list->getFlags() ^ UColumnList::kDescending);
            hints |= UColumnList::kSortDirectionChanged;
        } else {
            list->setSortingColumn(column->number);
            list->setFlags(list->getFlags() & ~UColumnList::kDescending);
        }
        list->notifyWithHints(hints);
    } else if (dragged && list->hasStyle(UColumnList::kMove) && column->isMovable()) {
        const int32 position = list->getPosition(column);
        int32 left = 0, right = 0;
        list->getColumnRange(position, left, right);
        URect visible;
        getVisibleRect(visible);
        TitleSprite data{this, column->title.str()};
        // The sprite is built from the column's range in the view and the press point, and it
        // reads the data above through a pointer while it exists.
        USprite sprite(this, URect(left, 0, right, getHeight()), 0, drawTitleSprite, where, &data);
        sprite.setPosition(where);
        sprite.show(nullptr, visible);
        UPoint last(where);
        int32 offset = 0;
        do {
            UPoint mouse;
            getMousePosition(mouse);
            if (mouse.x < visible.left || mouse.x > visible.right) {
                // The sprite is taken off before scrolling so that its image is not moved along
                // with the content. The mouse is then read again, because its place in the view
                // has changed.
                sprite.hide(nullptr);
                scrollPointIntoView(mouse);
                getVisibleRect(visible);
                getMousePosition(mouse);
            }
            // Steps are summed in view coordinates, so the distance scrolled is included. The
            // sprite follows horizontally and keeps the height of the press.
            offset += mouse.x - last.x;
            last = mouse;
            sprite.moveTo(nullptr, UPoint(where.x + offset, where.y));
            if (!sprite.isShown()) sprite.show(nullptr, visible);
        } while (getMouseButtons() && UControl::trackStep());
        sprite.hide(nullptr);
        if (offset != 0) {
            // The target is where the dragged column's left edge was dropped, and the loop counts
            // the columns that start at or before it. With widths 50, 60, 70, dragging the first
            // by 120 counts 3; dragging the last by -80 gives target 30 and counts 1.
            const int32 target = left + offset;
            int32 count = 0, x = 0;
            for (int32 p = 0; p < list->getCount(); ++p) {
                if (x <= target) ++count;
                const UColumn* each = list->getColumn(p);
                if (each->isVisible()) x += each->width;
            }
            int32 to = count;
            // The count includes the dragged column itself when it goes right, but moveColumn
            // counts without it: the 3 above becomes 2, the last position. The 1 of the leftward
            // drag stays.
            if (to > position) --to;
            to = std::clamp(to, 0, list->getCount() - 1);
            // A drop on the old position or across a fixed column is refused there, and the order
            // stays without a notification.
            list->moveColumn(position, to);
        }
    }
    list->release();
}
