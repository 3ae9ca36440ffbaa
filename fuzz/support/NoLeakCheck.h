#pragma once

// For the targets whose damaged data can make counted objects hold each other (back-references
// into their own records, objects made of records that refer to one another): no reader of
// counted objects can free those, so leaks are not checked there. Memory errors are. Included
// once, by the target's own source.
extern "C" int __lsan_is_turned_off() {
    return 1;
}
