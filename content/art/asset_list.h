/*
 * Holds the names of the pictures, sounds and fonts as compile-time tables, and spells out the
 * payline picture names at run time. A reader loops over a table and joins each entry to that
 * table's own folder, so entries never repeat the folder. Pictures carry a size because they are
 * drawn to measure; sounds and fonts are names alone. Payline pictures stay out of the picture
 * table because their names follow from a row count and they share one size, kLineWidth by
 * kLineHeight. Everything is constant, so there is no setup and no order of calls.
 */
#pragma once
// The one list of the app's own resources: every picture (path below assets/, size in points;
// each also exists as "@2x" at twice the pixel size) and every sound below assets/sfx/.
// The builder draws exactly these (plus the payline pictures of paylineNames()), and the tests
// check the built folder against this list.
#include <array>
#include <string>
#include <vector>

namespace content::art {

// A plain aggregate, filled by position as path, width, height. Both sizes have the same type, so
// swapping them in an entry still compiles and turns a 111 x 51 button into a 51 x 111 one;
// reordering the fields would do that to the whole table. Sizes are points, not pixels: an entry
// of 111 x 51 means 222 x 102 pixels for its "@2x" picture.
struct PictureEntry {
    // Points at a string literal, which lives as long as the program, so entries can be copied
    // freely and nothing is freed. Compare paths as text (std::string or std::string_view), since
    // == on two of these pointers compares addresses. The path includes subfolders and the
    // extension, because some backgrounds are .jpg while other pictures are .png. Its letter case
    // counts on case-sensitive file systems: "spinbutton.png" but "doubleButton.png".
    const char* path;
    double width;   // points
    double height;  // points
};

// The length is deduced, so a new entry needs no count changed elsewhere. Use the full path as the
// key: "wrong-grayed.png" stands both at the top and below gambleAssets/oneOutOfFour/, and these
// are two entries. Don't derive one size from a related name either: the two spinbutton pictures
// match at 111 x 51, but slot-dot.png is 28 x 28 and slot-dot-over.png 14 x 14, and the "-568h"
// forms of buycredits are 93 wide instead of 63.
inline constexpr PictureEntry kPictures[] = {
    // start-up and loading
    {"loading_bg.png", 568, 320},
    {"loading_bg_vegas.png", 568, 320},
    {"activity_white.png", 300, 25},
    // slot scene controls
    {"spinbutton.png", 111, 51}, {"spinbutton-over.png", 111, 51},
    {"stopbutton.png", 111, 51}, {"stopbutton-over.png", 111, 51},
    {"autoplaybutton.png", 111, 51}, {"autoplaybutton-over.png", 111, 51},
    {"doubleButton.png", 77, 30}, {"doubleButton-over.png", 77, 30},
    {"tripleButton.png", 77, 30}, {"tripleButton-over.png", 77, 30},
    {"credits.png", 83, 33}, {"totalbet.png", 83, 33}, {"totalwin.png", 71, 33},
    {"decreasebet.png", 32, 32}, {"decreasebet-over.png", 32, 32},
    {"increasebet.png", 32, 32}, {"increasebet-over.png", 32, 32},
    {"mapButton.png", 58, 27}, {"mapButton-over.png", 58, 27},
    {"volumebutton-on.png", 31, 31}, {"volumebutton-on-over.png", 31, 31},
    {"volumebutton-off.png", 31, 31}, {"volumebutton-off-over.png", 31, 31},
    {"highscorebutton.png", 31, 31}, {"highscorebutton-over.png", 31, 31},
    {"infobutton.png", 31, 31}, {"infobutton-over.png", 31, 31},
    {"info_panel.png", 456, 304},
    {"info_tab.png", 104, 24}, {"info_tab-over.png", 104, 24},
    {"rubysbg.png", 130, 48},
    {"ruby.png", 64, 64},
    {"line.png", 568, 5},
    {"reel_shade.png", 403, 231},
    {"wrong-colored.png", 77, 77}, {"wrong-grayed.png", 77, 77},
    {"nocoins.png", 329, 197},
    {"invisimg.png", 277, 58}, {"inviteHighlight.png", 277, 58},
    // lobby
    {"slot-dot.png", 28, 28}, {"slot-dot-over.png", 14, 14},
    {"youarehere_arrow.png", 16, 21},
    {"bonusbar.png", 135, 66}, {"bonusbar_collect.png", 135, 66}, {"bonusbar_shine.png", 234, 234},
    {"buycredits.png", 63, 28}, {"buycredits-over.png", 63, 28},
    {"buycredits-568h.png", 93, 28}, {"buycredits-over-568h.png", 93, 28},
    {"invitefriends1.png", 66, 40}, {"invitefriends1-over.png", 66, 40},
    {"invitefriends2.png", 66, 40}, {"invitefriends2-over.png", 66, 40},
    {"invitemenu.png", 329, 197},
    {"tovibutton.png", 31, 31}, {"tovibutton-over.png", 31, 31},
    {"facebook-optin.png", 31, 31}, {"facebook-optin-over.png", 31, 31},
    {"facebook-optout.png", 31, 31}, {"facebook-optout-over.png", 31, 31},
    {"tutorial_bonus.png", 568, 320},
    {"bg-downloadingslot.png", 426, 96},
    {"las_vegas_logo.png", 136, 29}, {"las_vegas_logo-back.png", 190, 30},
    // celebrations
    {"dollar.png", 64, 64},
    {"bigWin.png", 221, 232}, {"epicWin.png", 245, 235}, {"fiveInARow.png", 211, 113},
    {"broken_glass.png", 568, 320}, {"win_amount_plate.png", 200, 46},
    {"scatterImage.png", 355, 266},
    {"bonus_animation/bg.png", 568, 320}, {"bonus_animation/image.png", 271, 119},
    {"bonus_animation/rain.png", 45, 80},
    {"levelup.png", 421, 295}, {"levelup-shine.png", 76, 77},
    {"levelup-share.png", 99, 36}, {"levelup-share-over.png", 99, 36},
    {"levelup-continue.png", 99, 36}, {"levelup-continue-over.png", 99, 36},
    {"levelup-nextslot.png", 109, 35}, {"levelup-nextslot-over.png", 109, 35},
    {"+500.png", 52, 16}, {"+1000.png", 52, 16}, {"+2000.png", 52, 16},
    {"bonus_finished_back.png", 395, 191}, {"bonus_finished_over.png", 395, 191},
    {"bonus_finished_shine.png", 641, 641}, {"bonus_finished_mask.png", 792, 384},
    {"scatter_finished_back.png", 395, 191}, {"scatter_finished_over.png", 395, 191},
    {"scatter_finished_shine.png", 641, 641}, {"scatter_finished_mask.png", 792, 384},
    // alerts: the panel's ends and its middle band (stretched), buttons for rows of 1, 2 and 3
    {"alert_top.png", 300, 24}, {"alert_middle.png", 300, 4}, {"alert_bottom.png", 300, 24},
    {"alert_button1.png", 256, 34}, {"alert_button1-over.png", 256, 34},
    {"alert_button2.png", 120, 34}, {"alert_button2-over.png", 120, 34},
    {"alert_button3.png", 76, 34}, {"alert_button3-over.png", 76, 34},
    // store
    {"bg-buycredits.png", 380, 303}, {"cross-close.png", 40, 40},
    {"smalldollar.png", 8, 15}, {"iaparrow.png", 22, 16}, {"checkmark.png", 30, 30},
    {"buycreditsbtn.png", 161, 37}, {"buycreditsbtn-over.png", 161, 37},
    // gamble
    {"gambleAssets/oneOutOfFour/bg.jpg", 568, 320},
    {"gambleAssets/oneOutOfFour/header-double.png", 162, 31},
    {"gambleAssets/oneOutOfFour/header-triple.png", 185, 32},
    {"gambleAssets/oneOutOfFour/pickText-double.png", 143, 47},
    {"gambleAssets/oneOutOfFour/pickText-triple.png", 143, 47},
    {"gambleAssets/oneOutOfFour/wrong-grayed.png", 77, 77},
    {"gambleAssets/oneOutOfFour/wrong-colored.png", 77, 77},
    {"gambleAssets/oneOutOfFour/button-double.png", 75, 29},
    {"gambleAssets/oneOutOfFour/button-double-over.png", 75, 29},
    {"gambleAssets/oneOutOfFour/button-triple.png", 75, 29},
    {"gambleAssets/oneOutOfFour/button-triple-over.png", 75, 29},
    {"gambleAssets/oneOutOfFour/button-takewin.png", 55, 48},
    {"gambleAssets/oneOutOfFour/button-takewin-over.png", 55, 48},
    {"gambleAssets/oneOutOfFour/amount-plate.png", 112, 44},
    // the colour-and-suit gamble
    {"gambleAssets/cards/card-front.png", 110, 152}, {"gambleAssets/cards/card-back.png", 110, 152},
    {"gambleAssets/cards/suit-hearts.png", 48, 48}, {"gambleAssets/cards/suit-diamonds.png", 48, 48},
    {"gambleAssets/cards/suit-clubs.png", 48, 48}, {"gambleAssets/cards/suit-spades.png", 48, 48},
    {"gambleAssets/cards/button-red.png", 116, 46}, {"gambleAssets/cards/button-red-over.png", 116, 46},
    {"gambleAssets/cards/button-black.png", 116, 46}, {"gambleAssets/cards/button-black-over.png", 116, 46},
    {"gambleAssets/cards/button-hearts.png", 80, 56}, {"gambleAssets/cards/button-hearts-over.png", 80, 56},
    {"gambleAssets/cards/button-clubs.png", 80, 56}, {"gambleAssets/cards/button-clubs-over.png", 80, 56},
    {"gambleAssets/cards/button-spades.png", 80, 56}, {"gambleAssets/cards/button-spades-over.png", 80, 56},
    // settings panel
    {"settingsbutton.png", 31, 31}, {"settingsbutton-over.png", 31, 31},
    {"settings_panel.png", 320, 220}, {"settings_title.png", 150, 34},
    {"settings_focus.png", 288, 30},
    {"settings_track.png", 112, 12}, {"settings_fill.png", 112, 12}, {"settings_knob.png", 22, 22},
    {"settings_switch-on.png", 50, 22}, {"settings_switch-off.png", 50, 22},
    {"settings_choice.png", 112, 22},
    // round history and play-time reminder
    {"historybutton.png", 31, 31}, {"historybutton-over.png", 31, 31},
    {"history_panel.png", 456, 304}, {"history_row.png", 408, 54}, {"history_window.png", 84, 48},
    {"reminder_panel.png", 320, 200}, {"reminder_hourglass.png", 40, 48}, {"reminder_focus.png", 132, 42},
    {"reminder_keep.png", 124, 34}, {"reminder_keep-over.png", 124, 34},
    {"reminder_break.png", 124, 34}, {"reminder_break-over.png", 124, 34},
    // autoplay menu
    {"autoplay_arrow.png", 24, 18}, {"autoplay_arrow-over.png", 24, 18}, {"autoplay_badge.png", 32, 16},
    {"autoplay_title.png", 150, 34},
    {"autoplay_chip.png", 27, 20}, {"autoplay_chip-on.png", 27, 20},
    {"autoplay_chip-wide.png", 56, 20}, {"autoplay_chip-wide-on.png", 56, 20},
    {"autoplay_less.png", 22, 22}, {"autoplay_less-over.png", 22, 22},
    {"autoplay_more.png", 22, 22}, {"autoplay_more-over.png", 22, 22},
    {"autoplay_start.png", 120, 30}, {"autoplay_start-over.png", 120, 30},
    // bonus games
    {"bonus/highlow/bg.jpg", 568, 320}, {"bonus/highlow/arrow.png", 17, 18},
    {"bonus/highlow/stars-colored.png", 136, 24},
    {"bonus/highlow/lowerbutton.png", 98, 98}, {"bonus/highlow/lowerbutton-over.png", 98, 98},
    {"bonus/highlow/higherbutton.png", 98, 98}, {"bonus/highlow/higherbutton-over.png", 98, 98},
    {"bonus/pariswheel/bg.jpg", 568, 320}, {"bonus/pariswheel/wheel.png", 314, 314},
    {"bonus/pariswheel/center.png", 96, 96}, {"bonus/pariswheel/arrow.png", 15, 18},
    {"bonus/pariswheel/bust.png", 41, 128}, {"bonus/pariswheel/jackpot.png", 41, 128},
    {"bonus/pariswheel/glow.png", 40, 40},
    {"bonus/pariswheel/spin-button.png", 90, 90}, {"bonus/pariswheel/spin-button-over.png", 90, 90},
    {"bonus/pariswheel/stop-button.png", 90, 90}, {"bonus/pariswheel/stop-button-over.png", 90, 90},
    {"bonus/pickone/bg.jpg", 568, 320},
    {"bonus/pickone/ship1-unselected.png", 232, 235}, {"bonus/pickone/ship1-selected.png", 232, 235},
    {"bonus/pickone/ship2-unselected.png", 226, 235}, {"bonus/pickone/ship2-selected.png", 226, 235},
    {"bonus/pickone/ship3-unselected.png", 228, 237}, {"bonus/pickone/ship3-selected.png", 228, 237},
    {"bonus/valuexmultiplier/bg.jpg", 568, 320},
    {"bonus/lasvegas/bg.jpg", 568, 320}, {"bonus/lasvegas/ball.png", 57, 56},
    {"bonus/lasvegas/shadow.png", 10, 320},
};

// Sounds below assets/sfx/.
inline constexpr const char* kSounds[] = {
    "bubbly.wav", "button.wav", "coins_increase.wav", "dot.wav", "lose.wav", "reel_stop.wav",
    "scatter_wild_bonus2.wav", "swosh.wav", "tick.wav",
    "ascending_reel1.mp3", "autoplay.mp3", "broken_glass.mp3", "deep_hit.mp3", "drumroll_start.mp3",
    "drumroll.mp3", "earthquake.mp3", "fiveOfAKind.mp3", "flash.mp3", "hit.mp3", "hitfx.mp3",
    "level_unlock.mp3", "level_up.mp3", "rubies_collect.mp3", "scatter_wild_bonus1.mp3", "specwin1.mp3",
    "specwin2.mp3", "steam.mp3", "tension1.mp3", "ting.mp3", "win.mp3",
    "voices/bigWin.mp3", "voices/brilliant.mp3", "voices/congratulations.mp3", "voices/fiveOfAKind.mp3",
    "voices/great.mp3", "voices/nice.mp3", "voices/ohYes.mp3", "voices/reallyGood.mp3",
    "voices/thisIsCrazy.mp3", "voices/wellDone.mp3", "voices/wow.mp3",
    "music/bonus1.mp3", "music/scatter1.mp3",
    "wins/win2.mp3",
};

// Fonts below assets/fonts/.
inline constexpr const char* kFonts[] = {"CenturyGothic-Bold.ttf", "abeatbyOrvo.ttf", "DejaVuSans-Bold.ttf"};

// Payline pictures: "lines/" + five row digits + ".png" for every combination of rows 1..maxRow,
// 402.5 x 231 points (drawn as 403 x 231).
inline constexpr double kLineWidth = 403, kLineHeight = 231;
// Counts from 0 to maxRow^5 - 1 and writes each number as five digits in base maxRow, shifted so
// that digits start at 1. The names therefore come out distinct and in ascending order: for maxRow
// 3 there are 243, from "lines/11111.png" to "lines/33333.png". maxRow must stay at 9 or below,
// because each row takes a single character and a tenth row would give ":" after "9". Zero or a
// negative value yields an empty list.
[[nodiscard]] inline std::vector<std::string> paylineNames(int maxRow) {
    std::vector<std::string> names;
    int total = 1;
    // Integer multiplication keeps the count exact, where a floating-point power would need
    // rounding. It grows fast: 3 rows give 243 names, 4 give 1024 and 9 give 59049.
    for (int i = 0; i < 5; ++i) total *= maxRow;
    for (int n = 0; n < total; ++n) {
        // The ones only set the length; the loop below overwrites all five places, leading ones
        // included, so small numbers keep their full width.
        std::string digits(5, '1');
        // Fills from the right, lowest digit first. For maxRow 3 and n = 5, 5 % 3 = 2 puts "3" in
        // the last place and leaves v = 1; 1 % 3 = 1 puts "2" before it and leaves 0; the other
        // three places become "1", giving "11123". The index is a signed int because i >= 0 must
        // turn false after place 0, which an unsigned index would never do; hence the cast when
        // indexing.
        for (int i = 4, v = n; i >= 0; --i, v /= maxRow) digits[static_cast<std::size_t>(i)] = static_cast<char>('1' + v % maxRow);
        names.push_back("lines/" + digits + ".png");
    }
    // The list is built anew on each call, so a caller that needs it repeatedly should keep the
    // result.
    return names;
}

}  // namespace content::art
