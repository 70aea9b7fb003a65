// The window as designed: its panels, the side panel shown during play and the
// play-field controls placed directly on the window. Geometry in twips.
#include "surface/layout.h"

namespace vorla::layout {

namespace sc = syscolor;

// Every panel row has index -1, so none belongs to a control array; fields a row leaves out take
// whatever Row gives them when not set.
std::vector<Row> panelRows() {
    return {
        {"Splashbox", -1, 10680, 4920, 9255, 7575, "", kDefault, "", None, sc::ButtonText},
        {"recordbox", -1, 11880, 2400, 9255, 7575},
        {"Manualbox", -1, 11040, 1920, 9015, 7575, "", 16711680},
        {"gameoverbox", -1, 9120, 3840, 8775, 7335},
        // A thin strip below the field that covers bullets leaving at the bottom.
        {"挡弹幕用的", -1, 120, 7440, 6135, 135},
        {"Panelbox", -1, 6240, 120, 2655, 7215},
        {"optionbox", -1, 7080, 2040, 9015, 7575},
        {"rankbox", -1, 6240, 3000, 9015, 7575},
        {"characterbox", -1, 3240, 1920, 9015, 7575, "", kDefault, "", Hidden},
        {"Mainbox", -1, 8760, 2280, 9255, 7575},
    };
}

// The title letters and counters come first, then the life and bomb icon arrays, and the Bomb:
// label last.
std::vector<Row> sidePanelRows() {
    std::vector<Row> rows = {
        // The game's title, one letter per label at staggered places.
        {"story", -1, 1320, 5160, 1095, 975, "a", sc::Highlight, "display 42 b i"},
        {"sheep", -1, 120, 4800, 1095, 975, "l", sc::Highlight, "display 42 b i"},
        {"Rob", -1, 600, 3840, 975, 975, "r", 255, "KaiTi 48 b"},
        {"Ekk", -1, 1320, 3000, 975, 975, "o", sc::Highlight, "display 42 b i"},
        {"Ulm", -1, 240, 2520, 975, 975, "V", sc::Highlight, "display 42 b i"},
        {"showgraze", -1, 840, 1200, 855, 255, "0", 16711680, "SimSun 12 b"},
        {"Label8", -1, 120, 1200, 855, 375, "Graze:", 16711680, "SimSun 10.5 b"},
        {"showsheep", -1, 2040, 1200, 855, 255, "0", kDefault, "SimSun 12 b"},
        {"Label6", -1, 1320, 1200, 855, 375, "Sheep:", kDefault, "SimSun 10.5 b"},
        {"nowbombbar", -1, 840, 1560, 15, 255, "", kDefault, "", Filled, 49152},
        {"bombbar", -1, 840, 1560, 1455, 255},
        {"Label4", -1, 0, 1560, 855, 255, "Nextbomb:"},
        {"showdifficult", -1, 0, 2040, 1575, 375, "Label4", kDefault, "SimSun 18 b i"},
        {"Label3", -1, 0, 720, 855, 495, "Player:", 255, "SimSun 10.5 b"},
    };
    // Five life icons in one row, 360 twips apart at top 600: index 0 sits at left 840 and index 4
    // at 840 + 4 × 360 = 2280. They are pushed from index 4 down, so the highest member comes
    // first.
    for (int i = 4; i >= 0; --i) rows.push_back({"i_life", i, 840.0 + 360 * i, 600, 375, 405});
    // The bomb icons use the same columns one row higher, at top 120, and are also pushed from
    // index 4 down.
    for (int i = 4; i >= 0; --i) rows.push_back({"i_bomb", i, 840.0 + 360 * i, 120, 405, 405});
    rows.push_back({"Label2", -1, 240, 240, 735, 495, "Bomb:", 49152, "SimSun 10.5 b"});
    return rows;
}

// Single controls come first, then the sheep array, then more single controls mixed with the star,
// grass and bigstar arrays, in exactly this sequence.
std::vector<Row> formRows() {
    std::vector<Row> rows = {
        {"Label16", -1, 7080, 3720, 855, 975, "V", sc::Highlight, "display 42 b i"},
        {"quittip", -1, 240, 6960, 1455, 255, "按下X键以退出", kDefault, "SimSun 10.5", Hidden},
        {"Enemypoint", -1, 2280, 7080, 975, 255, "| ENEMY |", 255, "SimSun 9 b"},
        {"pause", -1, 240, 6600, 1455, 615, "PAUSE!", sc::Highlight, "SimSun 21.75 b", Hidden},
        {"ploon", -1, 2520, 720, 765, 990},
        {"showenemyname", -1, 120, 240, 735, 255, "Gelvi", kDefault, "SimSun 9 i"},
        {"totalhpbox", -1, 720, 240, 5295, 135},
        {"nowhpbox", -1, 720, 240, 5295, 135, "", kDefault, "", Filled | NoBorder, 12640511},
        {"Label1", -1, 4680, 6720, 1095, 495, "FPS:", kDefault, "SimSun 12"},
        {"showfps", -1, 5160, 6720, 1095, 495, "Label1", kDefault, "SimSun 12 b", Centre},
        {"player", -1, 2800, 5640, 130, 130, "", sc::ButtonText, "", Circle | Filled | Hidden, 16777215},
        {"playercover", -1, 2640, 5280, 405, 780, "", kDefault, "", Stretch},
    };
    // The sheep wait in a pen to the right of the visible window.
    for (int i = 31; i >= 0; --i) {
        // Six of the 32 sheep (indices 2, 7, 19, 25, 26 and 28) start hidden; the rest start with
        // no flags.
        bool hidden = i == 2 || i == 7 || i == 19 || i == 25 || i == 26 || i == 28;
        // Eight sheep per row, 600 twips apart, with rows 480 apart. Index 0 lands at (9600, 600).
        // Index 31 is column 7 of row 3, so it lands at (9600 + 4200, 600 + 1440) = (13800, 2040).
        rows.push_back({"sheeps", i, 9600.0 + 600 * (i % 8), 600.0 + 480 * (i / 8), 480, 330, "",
                        kDefault, "", hidden ? Hidden : None});
    }
    rows.push_back({"bomb", -1, 360, 2400, 255, 255, "", 255, "", Circle | Hidden, 255});
    rows.push_back({"gamebox", -1, 120, 135, 6255, 7200});
    rows.push_back({"ploonbomb", -1, 240, 3000, 255, 255, "", sc::WindowBackground, "", Circle | Hidden});
    // Template member 0 comes first, then the others from the highest index down.
    rows.push_back({"star", 0, 5040, 600, 525, 525, "", kDefault, "", Hidden});
    // Members 1 to 20 take member 0's size but start hidden at (0, 0); only member 0 has a
    // designed place.
    for (int i = 20; i >= 1; --i) rows.push_back({"star", i, 0, 0, 525, 525, "", kDefault, "", Hidden});
    rows.push_back({"grass", 0, 720, 3600, 225, 405, "", kDefault, "", Hidden | Stretch});
    // Grass follows the star pattern: member 0 at (720, 3600), then 30 down to 1 at the origin,
    // all hidden and stretched.
    for (int i = 30; i >= 1; --i)
        rows.push_back({"grass", i, 0, 0, 225, 405, "", kDefault, "", Hidden | Stretch});
    rows.push_back({"bigstar", 0, 960, 600, 720, 720});
    // The big stars are pushed in two runs, 10 down to 1 and then 20 down to 11. The list
    // therefore reads 0, 10, 9, …, 1, 20, 19, …, 11 rather than one descending run.
    for (int i = 10; i >= 1; --i) rows.push_back({"bigstar", i, 0, 0, 720, 720});
    for (int i = 20; i >= 11; --i) rows.push_back({"bigstar", i, 0, 0, 720, 720});
    return rows;
}

}  // namespace vorla::layout
