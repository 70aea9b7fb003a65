// The five pages of the manual, lines joined by CR LF.
#include "frontend/manual.h"

#include "frontend/language.h"
#include "frontend/text_lines.h"

namespace vorla {

// Each page is built with joinShownLines, so every source line is looked up in the translation
// table as a whole and the pages come out in the language chosen at the call; the first and third
// pages are one line each, so each is one table entry. The order matches the manual menu, which
// manualKey indexes with menuIndex.
std::array<std::string, 5> manualPageTexts() {
    return {
        // 故事背景
        joinShownLines({"北方草原上住着一位名叫Gelvi的牧羊人，她的羊群又肥又壮，羊毛软得像云，"
                   "却从不许外人靠近半步。这一年冬天格外冷，Tavi和Pelora听说Gelvi的羊毛能织出"
                   "世上最暖和的冬衣，便趁着夜色摸进了牧场，打算“借”几只羊回家。可Gelvi早有防备，"
                   "牧羊杖一挥，漫天弹幕便铺满了夜空……一场劫羊大战，就此开始！"}),
        // 操作方法
        joinShownLines({"操作方式", "游戏内", "↑↓→←：操控自机", "Z:射击", "X:释放符卡", "SHIFT", "减速移动", "",
                   "游戏外：", "↑↓切换选择", "Z：确定", "X:退出或取消"}),
        // 游戏机制
        joinShownLines({"在游戏中你需要操控自机躲避弹幕同时抢劫羊只（收集羊道具），残机为0则游戏告终。"
                   "你可以通过使用弹幕和符卡来击败Gelvi，这会使她眩晕一段时间同时出现大量羊只。"
                   "每次被弹死亡后都会增加一个符卡，符卡可以用于消除敌人弹幕以自保同时造成一定伤害。"}),
        // 操作技巧
        joinShownLines({"·Gelvi的生命和自机符卡的收集难度会随游戏进行递增", "·击败Gelvi可以刷出大量羊只并获得奖残",
                   "·在被弹的短时间内可以按下X键触发决死结界来免去一死", "·死亡后有一段无敌时间"}),
        // 关于
        joinShownLines({"Vorla 预览版", "", "程序、美术、音乐：Vorla开发组", "",
                   "字体：文鼎PL明体、文鼎PL楷体、文泉驿正黑、DejaVu Sans", "音色：TimGM6mb通用MIDI音色库", "",
                   "在线排名由Tinsk记账。", "感谢每一只被劫走的羊。"}),
    };
}

}  // namespace vorla
