// The contents of the front end's screen panels, front to back, in twips
// relative to their panel.
#include "surface/layout.h"

namespace vorla::layout {

namespace sc = syscolor;

// Fields are in Row order: name, index, left, top, width, height, caption, fore, font, flags,
// fill. Omitted trailing fields keep their defaults. Colours read as 0x00BBGGRR: 16777215 is
// 0xFFFFFF, white. With Opaque, Label17's fill ButtonText resolves to a black background.
std::vector<Row> splashRows() {
    return {
        {"Label17", -1, 3000, 2760, 2895, 1815,
         "本游戏为独立制作的免费作品，仅供娱乐与交流。游戏中的人物、羊群与一切事件纯属虚构，"
         "如有雷同，实属巧合。请合理安排游戏时间，劫羊虽好，可不要贪玩哦。",
         16777215, "SimSun 12 b", Opaque, sc::ButtonText},
        {"传统加载", -1, 6840, 6960, 2175, 615, "羊群集结中", 16777215, "SimSun 15 b i"},
    };
}

// Opaque with no fill given makes scorelabel's BackColor ButtonFace, which resolves to 0xF0F0F0.
std::vector<Row> recordRows() {
    return {
        {"Label15", -1, 3480, 360, 3615, 615, "劫羊账本", 33023, "SimSun 21.75 b i"},
        {"scorelabel", -1, 240, 960, 8655, 6375, "", 33023, "SimSun 12 b", Opaque},
    };
}

// Rows run from index 4 down to 0, so manual_menu(4) is frontmost. Each item sits 480 twips below
// the previous one, from 1080 for index 0 to 3000 for index 4. Label7(1) repeats Label7(0)'s
// caption 30 twips up and left and lies in front of it.
std::vector<Row> manualRows() {
    return {
        {"manual_menu", 4, 120, 3000, 1575, 615, "关于", 0, "SimSun 15.75 b"},
        {"manual_menu", 3, 120, 2520, 1575, 615, "操作技巧", 0, "SimSun 15.75 b"},
        {"manual_menu", 2, 120, 2040, 1575, 615, "游戏机制", 0, "SimSun 15.75 b"},
        {"manual_menu", 1, 120, 1560, 1575, 615, "操作方法", sc::WindowText, "SimSun 15.75 b"},
        {"manual_menu", 0, 120, 1080, 1575, 615, "故事背景", 16711680, "SimSun 15.75 b"},
        {"manual_body", -1, 2280, 1080, 6495, 5775, "body", kDefault, "SimSun 15 b"},
        {"Label7", 1, 90, 210, 2775, 735, "Manual", sc::Highlight, "SimSun 36 b i"},
        {"Label7", 0, 120, 240, 2775, 735, "Manual", 16711680, "SimSun 36 b i"},
    };
}

// Only Label14, Label11 and Label10 are Opaque. kDefault labels take ButtonText on a ButtonFace
// background.
std::vector<Row> gameoverRows() {
    return {
        {"uploadtip", -1, 3600, 4440, 3375, 735, "Tinsk记账中...", 255, "SimSun 12 b"},
        {"Label14", -1, 3120, 3960, 2655, 375, "按ESC键返回！", kDefault, "SimSun 18 b i", Opaque},
        {"showsheep_final", -1, 4800, 3600, 855, 375, "0", kDefault, "SimSun 10.5 b"},
        {"Label11", -1, 3720, 3600, 1095, 375, "劫获羊只:", kDefault, "SimSun 10.5 b", Opaque},
        {"showscore", -1, 4800, 3240, 855, 375, "0", kDefault, "SimSun 10.5 b"},
        {"Label10", -1, 3720, 3240, 855, 375, "score:", kDefault, "SimSun 12 b", Opaque},
        {"Label9", -1, 2760, 2280, 3495, 1335, "满身疮痍!", sc::Highlight, "SimSun 36 b i"},
    };
}

// Label7(2) lies in front of Label7(3), which is 30 twips lower-right and slightly larger.
std::vector<Row> optionRows() {
    return {
        {"Label7", 2, 0, 0, 2775, 735, "Option", 192, "SimSun 36 b i"},
        {"Label7", 3, 30, 30, 2805, 810, "Option", 255, "SimSun 36 b i"},
    };
}

// The loop runs from Lunatic (3) down to Easy (0). For each level it adds text, then name, then
// shape, so each shape lies behind its own labels, and Label5 comes last, behind all. Rows are
// 1680 twips apart: for Hard (i=2) the shape top is 840+3360=4200, the name 4320 and the text
// 4920. Only Easy's shape border is 255 (0x0000FF, red); the others are black. Shapes get no
// flags, so they are bordered, unfilled rectangles.
std::vector<Row> rankRows() {
    static const char* const kNames[4] = {"Easy", "Normal", "Hard", "Lunatic"};
    static const Colour kColours[4] = {49152, sc::Highlight, 33023, 255};
    static const double kNameWidth[4] = {1455, 1455, 1455, 1695};
    static const char* const kText[4] = {"连羊都能通关", "适合STG新手", "适合STG熟练玩家",
                                         "适合想用显卡做早餐的玩家"};
    static const double kTextWidth[4] = {1815, 1815, 2175, 3615};
    std::vector<Row> rows;
    for (int i = 3; i >= 0; --i) {
        double row = 1680.0 * i;
        rows.push_back({"rank_text", i, 2160, 1560 + row, kTextWidth[i], 495, kText[i], kDefault,
                        "display 14.25 b i"});
        rows.push_back({"Rank_showdiff", i, 2160, 960 + row, kNameWidth[i], 495, kNames[i], kColours[i],
                        "SimSun 21.75 b i"});
        rows.push_back({"rank_shapes", i, 1920, 840 + row, 5055, 1335, "", i == 0 ? 255u : 0u});
    }
    rows.push_back({"Label5", -1, 360, 120, 2640, 435, "Rank Select", 255, "SimSun 21.75 b"});
    return rows;
}

// Frame1 comes first, so it is frontmost in characterbox. characterpic's Stretch keeps it at
// 1245×2460 twips whatever picture it is given.
std::vector<Row> characterRows() {
    return {
        {"Frame1", -1, 360, 720, 5055, 6495, "角色特性"},
        {"charactertitle", -1, 5880, 840, 2055, 375, "Corvalen", 4210752, "display 12 b i"},
        {"characterpic", -1, 6480, 2400, 1245, 2460, "", kDefault, "", Stretch},
        {"charactername", -1, 5760, 1200, 3735, 735, "Tavi", 255, "display 24 b i"},
        {"Label13", -1, 480, 120, 3840, 435, "Character Select", 16711680, "SimSun 21.75 b"},
    };
}

std::vector<Row> frameRows() {
    return {
        {"characterdetail", -1, 120, 360, 4695, 3735, "", kDefault, "display 15 b i"},
    };
}

// Index 1 is listed last, so it lies behind index 0 where they overlap: index 0 ends at
// 4440+255=4695, past index 1's top of 4680. Index 2 likewise lies in front of index 1, which ends
// at 5055.
std::vector<Row> mainMenuRows() {
    return {
        {"Label12", -1, 360, 240, 4815, 975, "Vorla", 16711680, "display 42 b i"},
        {"main_menu", 5, 6960, 5640, 975, 255, "Exit", kDefault, "SimSun 12 b"},
        {"main_menu", 4, 6960, 5400, 1095, 375, "Record", kDefault, "SimSun 12 b"},
        {"main_menu", 3, 6960, 5160, 975, 255, "Option", kDefault, "SimSun 12 b"},
        {"main_menu", 2, 6960, 4920, 1095, 375, "Manual", kDefault, "SimSun 12 b"},
        {"main_menu", 0, 6960, 4440, 975, 255, "Start", 255, "SimSun 12 b"},
        {"main_menu", 1, 6960, 4680, 1815, 375, "Extra Start", sc::GrayText, "SimSun 12 b"},
    };
}

}  // namespace vorla::layout
