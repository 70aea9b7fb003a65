// The game's texts in two languages: the table is whole, every Chinese text
// in the game's code has its English form, switching changes what is shown
// and puts every designed caption back, and never what is written or sent.
#include "frontend/language.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "frontend/manual.h"
#include "support/replay_rig.h"

namespace vorla::test {
namespace {

// Whether UTF-8 text holds a CJK character or full-width punctuation.
bool hasChinese(const std::string& s) {
    // Every three-byte window is tried, not only character starts: continuation bytes lie in
    // 0x80..0xBF, so none can pass for the lead bytes tested below. A string under three bytes is
    // never reported as Chinese.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const unsigned char a = s[i], b = s[i + 1];
        if (a == 0xE3 && b >= 0x80 && b <= 0x80) return true;       // U+3000..U+303F punctuation
        if (a >= 0xE4 && a <= 0xE9) return true;                     // U+4E00..U+9FFF
        if (a == 0xEF && (b == 0xBC || b == 0xBD)) return true;      // U+FF00..U+FF7F full width
    }
    return false;
}

// Counts "{}" marks without overlap: each search resumes two bytes past the last find, so "{}{}"
// gives 2 and "{{}}" gives 1.
size_t holes(const std::string& s) {
    size_t n = 0;
    for (size_t at = s.find("{}"); at != std::string::npos; at = s.find("{}", at + 2)) ++n;
    return n;
}

// Each row's key must appear once and really hold Chinese. Its English form must be non-empty,
// free of Chinese, and carry as many marks as the key, so trf fills the same values in either
// language.
TEST(LanguageTest, EveryEntryHasAnEnglishFormWithTheSameHoles) {
    std::set<std::string> seen;
    for (const Translation& t : translations()) {
        SCOPED_TRACE(t.chinese);
        EXPECT_TRUE(seen.insert(t.chinese).second) << "twice in the table";
        EXPECT_TRUE(hasChinese(t.chinese));
        EXPECT_FALSE(std::string(t.english).empty());
        EXPECT_FALSE(hasChinese(t.english)) << t.english;
        EXPECT_EQ(holes(t.chinese), holes(t.english));
    }
}

// The string literals of a C++ source, adjacent ones joined as the compiler
// joins them; comments are skipped.
std::vector<std::string> literals(const std::string& src) {
    std::vector<std::string> out;
    std::string current;
    bool open = false;  // a literal (or a run of adjacent ones) is being collected
    size_t i = 0;
    // Ends a run of literals. The joined text is kept only if a literal was opened, so other
    // tokens never add empty strings. Whitespace never calls this, so "a" "b" stays one run and
    // yields "ab".
    auto flush = [&] {
        if (open) out.push_back(current);
        current.clear();
        open = false;
    };
    while (i < src.size()) {
        const char c = src[i];
        // A line comment jumps to its newline, which then counts as whitespace, so a comment
        // between two literals does not split them. With no newline left the scan ends.
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        // A block comment is skipped whole, again without ending the current run. If it is never
        // closed, the rest of the file is dropped.
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
            continue;
        }
        // Skipping a character literal keeps a quote such as '"' from opening a string. A
        // backslash skips the next character, so '\'' ends where it should.
        if (c == '\'') {  // a character literal: skip it whole
            flush();
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
            continue;
        }
        // Only \n, \r and \t are turned into control characters. Any other escaped character is
        // kept as itself without its backslash, e.g. \" gives a plain quote.
        if (c == '"') {
            open = true;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) {
                    ++i;
                    const char e = src[i];
                    current += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                } else {
                    current += src[i];
                }
            }
            // Steps past the closing quote but leaves open set, so a literal that follows after
            // only whitespace or comments is appended to the same text.
            ++i;
            continue;
        }
        // Any other visible character, such as a comma or bracket, ends the run: f("a", "b")
        // yields two strings.
        if (!std::isspace(static_cast<unsigned char>(c))) flush();
        ++i;
    }
    // Keeps a literal that runs to the end of the source.
    flush();
    return out;
}

// Walks the tree depth first, collecting .cpp and .h paths into files. A folder that cannot be
// opened is passed over without error.
void sourcesUnder(const std::string& dir, std::vector<std::string>& files) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        if (e->d_type == DT_DIR) sourcesUnder(path, files);
        else if (name.size() > 4 && (name.substr(name.size() - 4) == ".cpp" || name.substr(name.size() - 2) == ".h"))
            files.push_back(path);
    }
    ::closedir(d);
}

// Every literal with Chinese in the listed folders must be a table key, apart from the asIs texts.
TEST(LanguageTest, EveryChineseTextTheGameCanShowIsInTheTable) {
    // Not shown, or shown the same in both languages.
    const std::set<std::string> asIs = {
        "挡弹幕用的", "传统加载",  // the designed names of two controls
        "中文",                    // the language's own name on the Options screen
    };
    std::set<std::string> keys;
    for (const Translation& t : translations()) keys.insert(t.chinese);
    std::vector<std::string> files;
    for (const char* folder : {"app", "frontend", "gameplay", "input", "records", "replay", "sound", "surface"})
        sourcesUnder(std::string(VORLA_SOURCE_DIR) + "/" + folder, files);
    // Guards against an empty scan: with a wrong source directory no file would be read and every
    // check below would pass vacuously.
    ASSERT_GT(files.size(), 50u);
    int checked = 0;
    for (const std::string& path : files) {
        // The table's own literals are the keys and their English forms, so that file is left out.
        if (path.find("language_table.cpp") != std::string::npos) continue;
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        for (const std::string& text : literals(ss.str())) {
            if (!hasChinese(text) || asIs.count(text)) continue;
            ++checked;
            EXPECT_TRUE(keys.count(text)) << path << ": no English form for \"" << text << "\"";
        }
    }
    // Same guard on the literals themselves: fewer than this many Chinese texts means the scan
    // found too little to prove anything.
    EXPECT_GT(checked, 60);
}

// In Chinese, trf only fills the marks in order. In English it first swaps in the key's English
// form, then fills. tr returns text that has no table row unchanged.
TEST(LanguageTest, TextsWithValuesTakeThemInOrder) {
    setEnglishText(false);
    EXPECT_EQ(trf("无法保存NAME.txt：{}", {"磁盘已满"}), "无法保存NAME.txt：磁盘已满");
    setEnglishText(true);
    EXPECT_EQ(trf("无法保存NAME.txt：{}", {"x"}), "Cannot save NAME.txt: x");
    EXPECT_EQ(trf("{}已用于“{}”，请换一个", {"J", "Shoot"}), "J is already used for \"Shoot\"; choose another");
    EXPECT_EQ(trf("无法写入（{}）", {}), "cannot write ({})");  // a missing value leaves the mark
    EXPECT_EQ(tr("不在表里的文字"), "不在表里的文字");
    setEnglishText(false);
}

// Every caption of a window, by control.
std::map<const Control*, std::string> captions(Form1& form) {
    // Collects with an explicit stack from the form down. Labels and frames give their captions,
    // keyed by control pointer so snapshots can be compared one by one. Any child that is itself a
    // Container is searched too.
    std::map<const Control*, std::string> all;
    std::vector<Container*> todo = {&form};
    while (!todo.empty()) {
        Container* c = todo.back();
        todo.pop_back();
        for (Control* k : c->children) {
            if (auto* l = dynamic_cast<Label*>(k)) all[k] = l->Caption;
            if (auto* f = dynamic_cast<Frame*>(k)) all[k] = f->Caption;
            if (auto* inner = dynamic_cast<Container*>(k)) todo.push_back(inner);
        }
    }
    return all;
}

// The language setting is global. This restores Chinese when the test ends, even after a failing
// ASSERT returns early, so later tests do not start in English.
struct EnglishOff {
    ~EnglishOff() { setEnglishText(false); }
};

TEST(LanguageTest, EnglishChangesWhatIsShownAndChinesePutsEveryCaptionBack) {
    EnglishOff off;
    TempDir dir;
    RecordingRig rig(dir.path());
    // As start-up leaves them.
    rig.game.manualPages = manualPageTexts();
    rig.form.manual_body.Caption = rig.game.manualPages[0];
    rig.game.taviCharacter.detail = taviDetail();
    // Snapshot of the designed captions, taken before any switch, for the round trip at the end.
    const auto designed = captions(rig.form);
    const auto chinesePages = rig.game.manualPages;

    setEnglishText(true);
    applyLanguage(rig.game);
    EXPECT_EQ(rig.form.Label9.Caption, "Beaten!");
    EXPECT_EQ(rig.form.manual_menu[1].Caption, "Controls");
    EXPECT_EQ(rig.form.rank_text[0].Caption, "Sheep-easy");
    EXPECT_EQ(rig.form.Frame1.Caption, "Traits");
    EXPECT_EQ(rig.form.Caption, "Vorla Preview");
    // 13 is the length of "Vorla preview", the start of the fifth manual page.
    EXPECT_EQ(rig.game.manualPages[4].substr(0, 13), "Vorla preview");
    EXPECT_EQ(rig.form.manual_body.Caption, rig.game.manualPages[0]);
    EXPECT_NE(rig.game.taviCharacter.detail.find("Shot speed"), std::string::npos);
    for (const auto& [control, text] : captions(rig.form)) EXPECT_FALSE(hasChinese(text)) << control->name << ": " << text;
    // The English texts are no keys themselves: a second pass changes nothing.
    applyLanguage(rig.game);

    // Back in Chinese, every caption must equal its snapshot and the pages their originals, with
    // the English pass in between.
    setEnglishText(false);
    applyLanguage(rig.game);
    for (const auto& [control, text] : captions(rig.form)) EXPECT_EQ(text, designed.at(control)) << control->name;
    EXPECT_EQ(rig.game.manualPages, chinesePages);
}

// The same seeded bot plays in a fresh rig for each language. The ledger, the replay and the sent
// URL must match byte for byte; only the upload tip may differ.
TEST(LanguageTest, WhatIsWrittenAndSentIsTheSameInEitherLanguage) {
    EnglishOff off;
    std::string ledger[2], replay[2], url[2], upload[2], records[2];
    for (int english = 0; english < 2; ++english) {
        setEnglishText(english == 1);
        TempDir dir;
        RecordingRig rig(dir.path());
        // Both runs start from the same clock value, so nothing time-based can tell them apart.
        rig.platform.clock = 0;
        applyLanguage(rig.game);
        Bot(8).play(rig, 3, 1);
        ASSERT_EQ(rig.game.activeScreen, "gameoverbox");
        ledger[english] = readFile(dir.path() + "/Score.dat");
        replay[english] = readFile(rig.replays.recorder().lastWrittenPath());
        ASSERT_EQ(rig.ranking->urls.size(), 1u);
        url[english] = rig.ranking->urls[0];
        upload[english] = rig.form.uploadtip.Caption;
        // Releasing Escape leaves the game-over box before the record screen is opened to read its
        // text.
        rig.game.Form_KeyUp(vk::Escape, 0);
        rig.game.showactivity(rig.form.recordbox);
        records[english] = rig.form.scorelabel.Caption;
    }
    EXPECT_FALSE(ledger[0].empty());
    EXPECT_EQ(ledger[1], ledger[0]);
    EXPECT_EQ(replay[1], replay[0]);
    EXPECT_EQ(url[1], url[0]);
    EXPECT_EQ(upload[0], "Tinsk已记账！");
    EXPECT_EQ(upload[1], "Tinsk has your score!");
    // The record screen's heading changes; the games under it do not, and
    // the headings keep their columns.
    const size_t cut0 = records[0].find("\r\n"), cut1 = records[1].find("\r\n");
    EXPECT_EQ(records[1].substr(cut1), records[0].substr(cut0));
    EXPECT_EQ(records[1].substr(0, cut1), "Score           Player          Heroine        Difficulty");
}

}  // namespace
}  // namespace vorla::test
