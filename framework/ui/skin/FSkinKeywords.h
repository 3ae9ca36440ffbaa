/*
 * Declares the keyword tables as constant arrays shared by the code that reads and writes skin
 * attributes. Their sizes are left open, so code that includes this can't apply sizeof or a
 * range-based for to them and has to walk a table up to its null word. A new table needs a
 * declaration here and a definition with that ending.
 */
#pragma once

#include "framework/ui/skin/FTagNode.h"

// The vocabulary of the keyword-valued attributes of the skin language, one table per attribute
// (flags: any number of words OR-ed; choices: the first word of the table found). Every table ends
// with a null word.
struct FSkinKeywords {
    static const FSkinKeyword justify[];
    static const FSkinKeyword attach[];
    static const FSkinKeyword frameStyle[];
    static const FSkinKeyword textStyle[];
    static const FSkinKeyword editStyle[];
    static const FSkinKeyword valueBoxStyle[];
    static const FSkinKeyword optionMenuStyle[];
    static const FSkinKeyword optionToggleStyle[];
    // A choice of one number counted from 0; the words that can be combined are in switchStyle.
    static const FSkinKeyword switchKind[];
    static const FSkinKeyword switchStyle[];
    static const FSkinKeyword checkBoxKind[];
    static const FSkinKeyword checkBoxStyle[];
    static const FSkinKeyword radioGroupAlign[];
    static const FSkinKeyword radioGroupStyle[];
    static const FSkinKeyword scrollBarStyle[];
    // Forms one number with sliderOptions, since FSliderNode looks up the same text in both.
    static const FSkinKeyword sliderStyle[];
    static const FSkinKeyword sliderOptions[];
    static const FSkinKeyword knobStyle[];
    // The order of the entries matters here, because a choice takes the first word that matches.
    static const FSkinKeyword knobMode[];
    static const FSkinKeyword upDownStyle[];
    static const FSkinKeyword progressStyle[];
    static const FSkinKeyword bitmapScaleStyle[];
    static const FSkinKeyword imageStyle[];
    // One word stands for several window bits at once, some of which windowFlags also names
    // singly.
    static const FSkinKeyword windowPreset[];
    static const FSkinKeyword windowFlags[];
    static const FSkinKeyword buttons[];
    static const FSkinKeyword alignStyle[];
    static const FSkinKeyword alternativeStyle[];
    static const FSkinKeyword expandStyle[];
    static const FSkinKeyword multiPaneStyle[];
    // Holds negative numbers as well, so a result below zero is a valid style.
    static const FSkinKeyword decorStyle[];
    static const FSkinKeyword labelStyle[];
    static const FSkinKeyword listStyle[];
    static const FSkinKeyword listOptions[];
    static const FSkinKeyword columnsStyle[];
    static const FSkinKeyword columnKind[];
    static const FSkinKeyword columnOptions[];
    static const FSkinKeyword textEditorStyle[];
    static const FSkinKeyword separatorStyle[];
    static const FSkinKeyword hoverPadStyle[];
    static const FSkinKeyword extensibleSide[];
    static const FSkinKeyword extensibleOptions[];
    static const FSkinKeyword customGroupStyle[];
    static const FSkinKeyword customItemStyle[];
    static const FSkinKeyword customSettingsStyle[];
    static const FSkinKeyword frameAlign[];
    static const FSkinKeyword dynamicBitmapStyle[];
    static const FSkinKeyword presetFlags[];
    static const FSkinKeyword animationMode[];
    static const FSkinKeyword fontStyle[];
    static const FSkinKeyword bitmapFontDirection[];
    static const FSkinKeyword forStyle[];
};
