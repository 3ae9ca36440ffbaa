/*
 * Defines the words the skin language accepts in keyword attributes and the number each stands
 * for. Nodes such as the slider pass a table to the parse functions when reading attributes and to
 * the make functions when writing them, so one entry serves both directions. The tables carry no
 * length: the empty braces are the stop mark, and new words go before them. A number has meaning
 * only with its own table, as the same bit recurs elsewhere under other words.
 */
#include "framework/ui/skin/FSkinKeywords.h"

// Left and right use the low hex digit, top and bottom the next one: "right" with "bottom" is 0x2
// | 0x20 = 0x22.
const FSkinKeyword FSkinKeywords::justify[] = {{"left", 0x1}, {"right", 0x2}, {"top", 0x10}, {"bottom", 0x20}, {}};
// The side words of justify on other bits, and with top before right: "left" with "top" is 0x300
// here but 0x11 there.
const FSkinKeyword FSkinKeywords::attach[] = {{"left", 0x100}, {"top", 0x200}, {"right", 0x400}, {"bottom", 0x800}, {}};
// Vertical is 0x2 and horizontal 0x1, each a bit of its own, unlike frameAlign, where vertical is
// 0.
const FSkinKeyword FSkinKeywords::frameStyle[] = {{"vertical", 0x2},    {"horizontal", 0x1}, {"noautosize", 0x8},
                                                  {"wordwrap", 0x10},   {"clip", 0x20},      {"clipfirst", 0x40},
                                                  {"equalsize", 0x100}, {"table", 0x400},    {}};
// The words fill each bit from 0x1 to 0x2000, though not in the order listed: "no-navigation"
// 0x100 stands after "double-click" 0x800.
const FSkinKeyword FSkinKeywords::textStyle[] = {
    {"border", 0x1},        {"no-title", 0x2},       {"title-right", 0x4},
    {"hide-inactive", 0x8}, {"led", 0x20},           {"ledmixmap", 0x40},
    {"fit-string", 0x80},   {"size-display", 0x10},  {"transparent", 0x200},
    {"showdefault", 0x400}, {"double-click", 0x800}, {"no-navigation", 0x100},
    {"nodraw", 0x2000},     {"autotooltip", 0x1000}, {}};
// Starts above the highest textStyle bit, 0x2000, so the two sets don't overlap: "border" with
// "immediate" is 0x8001.
const FSkinKeyword FSkinKeywords::editStyle[] = {{"immediate", 0x8000}, {"always-notify", 0x10000}, {}};
// 0x8000 and 0x10000 are "immediate" and "always-notify" in editStyle, so one number can't hold
// words of both tables and still tell them apart.
const FSkinKeyword FSkinKeywords::valueBoxStyle[] = {{"no-updown", 0x8000},
                                                     {"popup-slider", 0x10000},
                                                     {"popup-verti-slider", 0x20000},
                                                     {"horiz-valuebar", 0x80000},
                                                     {"bilinear", 0x100000},
                                                     {"no-slider", 0x40000},
                                                     {}};
// "transparent" has the same value as in textStyle, 0x200; the other words begin at 0x8000, above
// the text bits.
const FSkinKeyword FSkinKeywords::optionMenuStyle[] = {{"transparent", 0x200},   {"nodropdown", 0x8000},
                                                       {"commandmenu", 0x20000}, {"popdown", 0x10000},
                                                       {"menubreak", 0x80000},   {"popupselect", 0x100000},
                                                       {"rollover", 0x200000},   {"invisible", 0x400000},
                                                       {"hidefirst", 0x800000},  {}};
// No words, but the stop mark is still needed: a search ends on it at once, and standard C++ has
// no arrays without elements.
const FSkinKeyword FSkinKeywords::optionToggleStyle[] = {{}};
// Numbers from 0 to 8, not bits, so only one word can apply: "onoff" 0x1 OR-ed with "on" 0x2 would
// give 0x3, which is "button".
const FSkinKeyword FSkinKeywords::switchKind[] = {
    {"push", 0x0},        {"onoff", 0x1},  {"on", 0x2},     {"multiple", 0x7}, {"menu", 0x4},
    {"commandmenu", 0x5}, {"repeat", 0x6}, {"button", 0x3}, {"notify", 0x8},   {}};
// The bits start at 0x100, clear of the switchKind numbers: "menu" with "rollover" is 0x404.
// "clickthrough" and "edit" both stand for 0x2000, so the number alone doesn't tell which word set
// it.
const FSkinKeyword FSkinKeywords::switchStyle[] = {
    {"immediate", 0x100}, {"rollover", 0x400}, {"nodraw", 0x800},   {"modifiedclick", 0x1000}, {"clickthrough", 0x2000},
    {"shaped", 0x4000},   {"scheme", 0x8000},  {"action", 0x10000}, {"edit", 0x2000},          {}};
const FSkinKeyword FSkinKeywords::checkBoxKind[] = {{"cross", 0x1}, {}};
// 0x1 is left to "cross" in checkBoxKind, so the two tables don't overlap.
const FSkinKeyword FSkinKeywords::checkBoxStyle[] = {{"radio", 0x2}, {"usefont", 0x4}, {"push", 0x8}, {}};
const FSkinKeyword FSkinKeywords::radioGroupAlign[] = {{"vert", 0x1}, {"horiz", 0x2}, {}};
const FSkinKeyword FSkinKeywords::radioGroupStyle[] = {{"respectValue", 0x1}, {}};
const FSkinKeyword FSkinKeywords::scrollBarStyle[] = {{"horizontal", 0x0}, {"vertical", 0x1}, {}};
const FSkinKeyword FSkinKeywords::sliderStyle[] = {{"horizontal", 0x8},
                                                   {"vertical", 0x1},
                                                   {"vertical-small", 0x2},
                                                   {"horizontal-small", 0x10},
                                                   {"vertical-small-reversed", 0x4},
                                                   {"horizontal-small-reversed", 0x20},
                                                   {}};
// Read from the same "style" attribute as sliderStyle and merged with it, so a new bit must be
// free in both tables. "verticalsmallreverse" 0x4 and "horizontalsmallreverse" 0x20 are second
// spellings of bits that sliderStyle has too, and either spelling gives the same style.
const FSkinKeyword FSkinKeywords::sliderOptions[] = {{"no-reverse", 0x40},
                                                     {"jump", 0x80},
                                                     {"touch", 0x100},
                                                     {"ramp", 0x200},
                                                     {"border", 0x400},
                                                     {"popup", 0x800},
                                                     {"volume", 0x1000},
                                                     {"mousetransparent", 0x2000},
                                                     {"verticalsmallreverse", 0x4},
                                                     {"horizontalsmallreverse", 0x20},
                                                     {"lightstriplinear", 0x8000},
                                                     {"lightstriplinearmax", 0x10000},
                                                     {"lightstripbilinear", 0x20000},
                                                     {"scale", 0x40000},
                                                     {"tiled", 0x80000},
                                                     {"segments", 0x100000},
                                                     {"showvalue", 0x200000},
                                                     {"split", 0x400000},
                                                     {"split-centered", 0x800000},
                                                     {"split-reversed", 0x1000000},
                                                     {}};
// "popup-slider" is 0x200 here but 0x10000 in valueBoxStyle, so carry over the word between
// controls, not its number.
const FSkinKeyword FSkinKeywords::knobStyle[] = {
    {"popup-slider", 0x200}, {"rotate-handle", 0x1000}, {"alphaDial", 0x400}, {"showvalue", 0x2000}, {}};
// "relativ-circular" before "circular", which counts inside it (a hyphen is no letter).
const FSkinKeyword FSkinKeywords::knobMode[] = {{"relativ-circular", 0x1}, {"circular", 0x0}, {"linear", 0x2}, {}};
// "updown" is a bit of its own and not the sum of "up" 0x4 and "down" 0x8, so a test for 0x4
// misses a style that has only "updown".
const FSkinKeyword FSkinKeywords::upDownStyle[] = {{"updown", 0x1},       {"leftright", 0x2}, {"up", 0x4},
                                                   {"down", 0x8},         {"left", 0x10},     {"right", 0x20},
                                                   {"transparent", 0x40}, {"repeat", 0x80},   {}};
const FSkinKeyword FSkinKeywords::progressStyle[] = {{"border", 0x1}, {"nodigits", 0x2}, {}};
// "horizontal" is 0 and adds nothing: with "manipulate" it gives 0x2, the same as "manipulate"
// alone.
const FSkinKeyword FSkinKeywords::bitmapScaleStyle[] = {
    {"horizontal", 0x0}, {"vertical", 0x1}, {"manipulate", 0x2}, {}};
const FSkinKeyword FSkinKeywords::imageStyle[] = {{"scale", 0x1},        {"hrepeat", 0x2},      {"vrepeat", 0x4},
                                                  {"animate", 0x8},      {"custom", 0x10},      {"tiledmargin", 0x20},
                                                  {"tiledborder", 0x40}, {"keepaspect", 0x100}, {}};
// Each number is a whole set of bits. "skinstyle" 0x10008200 is "noframe" 0x10000000,
// "clientmovable" 0x8000 and "noerase" 0x200 of windowFlags. The other three share 0x92, bits that
// windowFlags has no words for; "panelstyle" is those plus "title" 0x40, which makes 0xD2.
const FSkinKeyword FSkinKeywords::windowPreset[] = {
    {"windowstyle", 0xFF}, {"panelstyle", 0xD2}, {"dialogstyle", 0x400F2}, {"skinstyle", 0x10008200}, {}};
// The presets above repeat these bits as plain numbers, so a value changed here has to be changed
// there too.
const FSkinKeyword FSkinKeywords::windowFlags[] = {{"noframe", 0x10000000},
                                                   {"noerase", 0x200},
                                                   {"nooffscreen", 0x10000},
                                                   {"title", 0x40},
                                                   {"menu", 0x20},
                                                   {"sizable", 0x1},
                                                   {"remembersize", 0x1000},
                                                   {"rememberpos", 0x2000},
                                                   {"rememberviews", 0x4000},
                                                   {"sizegrip", 0x800},
                                                   {"transparent", 0x40000000},
                                                   {"clientmovable", 0x8000},
                                                   {"minimize", 0x8},
                                                   {"maximize", 0x4},
                                                   {}};
const FSkinKeyword FSkinKeywords::buttons[] = {{"ok", 0x1}, {"cancel", 0x2}, {}};
const FSkinKeyword FSkinKeywords::alignStyle[] = {
    {"hcenter", 0x1}, {"vcenter", 0x2}, {"right", 0x4}, {"bottom", 0x8}, {"hadjust", 0x10}, {"vadjust", 0x20}, {}};
const FSkinKeyword FSkinKeywords::alternativeStyle[] = {
    {"resizeToChild", 0x1}, {"resizeParents", 0x2}, {"alwaysActive", 0x4}, {}};
const FSkinKeyword FSkinKeywords::expandStyle[] = {
    {"exchange", 0x2}, {"title", 0x1}, {"static-expand", 0x8}, {"title-expand", 0x10}, {}};
const FSkinKeyword FSkinKeywords::multiPaneStyle[] = {{"tabsTop", 0x1},
                                                      {"tabsBottom", 0x2},
                                                      {"hideTabs", 0x4},
                                                      {"hideFrame", 0x8},
                                                      {"skipResize", 0x10},
                                                      {"respectValue", 0x20},
                                                      {}};
// Plain numbers, some negative, so only one word can apply. As bits they would collide: -1 for
// "solidrect" has all 32 bits set, and 14 for "toptab-inactive" contains the 2 of "dialogframe".
const FSkinKeyword FSkinKeywords::decorStyle[] = {
    {"workarea", 0},   {"dialogframe", 2},    {"groupframe", 3}, {"solidrect", -1},       {"framerect", -2},
    {"invisible", -3}, {"mousedowntrue", -4}, {"separator", 17}, {"toptab-inactive", 14}, {}};
const FSkinKeyword FSkinKeywords::labelStyle[] = {{"autowidth", 0x1}, {}};
const FSkinKeyword FSkinKeywords::listStyle[] = {{"hscroll", 0x1},
                                                 {"vscroll", 0x2},
                                                 {"title", 0x8},
                                                 {"border", 0x10},
                                                 {"transparent", 0x80},
                                                 {"noscreencopy", 0x400},
                                                 {}};
// Begins above the highest listStyle bit, 0x400, so both sets fit in one int32: "title" with
// "select" is 0x40008. "extLastCol" takes the sign bit; 0x80000000 doesn't fit a positive int32,
// and a braced initializer rejects that narrowing without the cast. A value with this bit is
// negative, so test it with & and != 0, not with > 0.
const FSkinKeyword FSkinKeywords::listOptions[] = {{"vlines", 0x10000},
                                                   {"hlines", 0x20000},
                                                   {"select", 0x40000},
                                                   {"exclusive", 0x80000},
                                                   {"selectAlways", 0x100000},
                                                   {"close", 0x2000000},
                                                   {"extLastCol", int32(0x80000000u)},
                                                   {}};
const FSkinKeyword FSkinKeywords::columnsStyle[] = {{"move", 0x1}, {"size", 0x2},      {"translate", 0x4},
                                                    {"sort", 0x8}, {"hideable", 0x10}, {}};
const FSkinKeyword FSkinKeywords::columnKind[] = {{"text", 0x1},      {"counter", 0x2}, {"checkbox", 0x4},
                                                  {"checkmark", 0x8}, {"bitmap", 0x10}, {}};
// Starts above columnKind, which ends at 0x10: "checkbox" with "edit" is 0x10004.
const FSkinKeyword FSkinKeywords::columnOptions[] = {{"edit", 0x10000}, {"doubleclick", 0x20000}, {}};
const FSkinKeyword FSkinKeywords::textEditorStyle[] = {
    {"border", 0x1}, {"wordwrap", 0x2}, {"sync-on-detach", 0x4}, {"sync-on-focus", 0x8}, {}};
const FSkinKeyword FSkinKeywords::separatorStyle[] = {{"horizontal", 0x0}, {"vertical", 0x1},   {"tl-max", 0x2},
                                                      {"br-max", 0x4},     {"keep-tl", 0x8},    {"keep-br", 0x10},
                                                      {"attach-tl", 0x20}, {"update", 0x40},    {"simple", 0x100},
                                                      {"multiple", 0x80},  {"no-touch", 0x400}, {}};
const FSkinKeyword FSkinKeywords::hoverPadStyle[] = {{"hesitate", 0x1}, {"modified", 0x2}, {}};
const FSkinKeyword FSkinKeywords::extensibleSide[] = {
    {"left", 0x20}, {"right", 0x40}, {"top", 0x8}, {"bottom", 0x10}, {}};
// Shares one byte with extensibleSide: options take 0x1, 0x2, 0x4 and 0x80, sides 0x8 to 0x40, so
// "left" with "resize" is 0x24. The byte is full, and a further word needs 0x100 or more to keep
// the tables apart.
const FSkinKeyword FSkinKeywords::extensibleOptions[] = {
    {"separator", 0x1}, {"inv", 0x2}, {"resize", 0x4}, {"full-sep", 0x80}, {}};
const FSkinKeyword FSkinKeywords::customGroupStyle[] = {{"vertical", 0x1}, {}};
const FSkinKeyword FSkinKeywords::customItemStyle[] = {{"fixed", 0x1},    {"hidden", 0x2},    {"variant", 0x8},
                                                       {"sizable", 0x10}, {"floating", 0x20}, {}};
const FSkinKeyword FSkinKeywords::customSettingsStyle[] = {
    {"grouping", 0x1},  {"reorder", 0x2},   {"sizewindow", 0x4}, {"extended", 0x8},     {"nomenu", 0x10},
    {"vertical", 0x20}, {"commands", 0x80}, {"default", 0x100},  {"separators", 0x200}, {}};
// The reverse of scrollBarStyle, where horizontal is 0 and vertical 1.
const FSkinKeyword FSkinKeywords::frameAlign[] = {{"vertical", 0x0}, {"horizontal", 0x1}, {}};
const FSkinKeyword FSkinKeywords::dynamicBitmapStyle[] = {{"hrepeat", 0x1}, {"vrepeat", 0x2}, {}};
const FSkinKeyword FSkinKeywords::presetFlags[] = {{"temporary", 0x1}, {}};
// "once" is 0 and so only means that "repeat" is absent. The remaining words use the next hex
// digit: "repeat" with "backward" is 0x21.
const FSkinKeyword FSkinKeywords::animationMode[] = {{"once", 0x0},      {"repeat", 0x1},     {"forward", 0x10},
                                                     {"backward", 0x20}, {"interrupt", 0x40}, {}};
const FSkinKeyword FSkinKeywords::fontStyle[] = {
    {"bold", 0x1},    {"italic", 0x2},  {"underline", 0x4}, {"condense", 0x10},
    {"extend", 0x20}, {"shadow", 0x40}, {"outline", 0x80},  {}};
const FSkinKeyword FSkinKeywords::bitmapFontDirection[] = {
    {"left-right", 0x1}, {"right-left", 0x2}, {"top-bottom", 0x4}, {"bottom-top", 0x8}, {}};
const FSkinKeyword FSkinKeywords::forStyle[] = {{"failskip", 0x1}, {"failspace", 0x2}, {}};
