#include "platform/PlatHelpTags.h"

namespace plat {

namespace {

struct TagState {
    HelpTagContent content;
    bool shown = false;
    int count = 0;
};

TagState& state() {
    static TagState tags;
    return tags;
}

} // namespace

void displayHelpTag(const HelpTagContent& content) {
    state().content = content;
    state().shown = true;
    state().count++;
}

void hideHelpTag() {
    state().shown = false;
}

bool isHelpTagShown() {
    return state().shown;
}

const HelpTagContent& currentHelpTag() {
    return state().content;
}

int countHelpTagsShown() {
    return state().count;
}

} // namespace plat
