// The Options screen; see options_screen.h.
#include "frontend/options_screen.h"

#include <algorithm>
#include <optional>

#include <sys/stat.h>

#include "frontend/file_replace.h"
#include "frontend/language.h"
#include "frontend/player_name.h"
#include "gameplay/game.h"
#include "records/ranking.h"
#include "surface/data_file.h"
#include "surface/layout.h"
#include "surface/paths.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

constexpr Colour kPlain = 0, kSelected = 255, kEditing = 16711680, kMessage = 255;
constexpr double kRowTop = 1200, kRowStep = 600, kNameLeft = 600, kValueLeft = 3120, kValueWidth = 5895;
constexpr int kBackspace = 8;
// More than any player keeps below the name in NAME.txt.
constexpr size_t kMaxNameFileBytes = 1 << 20;

const char* const kCaptions[] = {"音乐音量", "全屏", "窗口大小", "玩家名称", "手柄", "排名服务器"};
const char kHint[] = "↑↓选择  ←→调整  Z修改名称  X返回";
const char kEditHint[] = "输入名称后按Enter保存，Esc取消";

std::string volumeText(int v) {
    std::string bar;
    for (int i = 1; i <= kMaxMusicVolume; ++i) bar += i <= v ? "■" : "□";
    return bar + "  " + std::to_string(v);
}

std::string sizeText(WindowSize s) {
    switch (s) {
        case WindowSize::Double: return "2×";
        case WindowSize::Triple: return "3×";
        case WindowSize::Fit: return tr("适应屏幕");
        default: return "1×";
    }
}

// The name's value shrinks rather than wrap onto a line its box cuts off: 32
// Chinese characters are three times what the entry font fits in the row. A
// full-width character at p points is 20 p twips wide, a Latin one half that,
// and the bold stroke adds up to two pixels to a line.
const double kNameSizes[] = {15.75, 12, 10.5, 9};

Font nameFont(const std::string& text, double width) {
    const size_t columns = displayColumns(text);
    double size = kNameSizes[0];
    for (double s : kNameSizes) {
        size = s;
        if (double(columns) * s * 10 + 30 <= width) break;
    }
    Font f = layout::parseFont("SimSun 15.75 b");
    f.size = size;
    return f;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\xE3\x80\x80") == std::string::npos; }

}  // namespace

OptionsScreen::OptionsScreen(Game& game, WindowControl& window, std::string settingsPath)
    : game_(game), window_(window), settingsPath_(std::move(settingsPath)) {
    const Font entryFont = layout::parseFont("SimSun 15.75 b");
    PictureBox& panel = game_.form.optionbox;
    for (int i = 0; i < kEntries; ++i) {
        const double top = kRowTop + kRowStep * i;
        names_[i].Move(kNameLeft, top, 2400, 495);
        names_[i].Caption = kCaptions[i];
        values_[i].Move(kValueLeft, top, kValueWidth, 495);
        for (Label* l : {&names_[i], &values_[i]}) {
            l->font = entryFont;
            l->ForeColor = i < kSelectable ? kPlain : syscolor::GrayText;
            panel.add(l, true);
        }
    }
    message_.Move(kNameLeft, kRowTop + kRowStep * kEntries + 240, 8200, 495);
    message_.font = layout::parseFont("SimSun 12 b");
    message_.ForeColor = kMessage;
    hint_.Move(kNameLeft, 6840, 8200, 375);
    hint_.font = layout::parseFont("SimSun 10.5 b");
    hint_.ForeColor = kPlain;
    panel.add(&message_, true);
    panel.add(&hint_, true);
    buildMore();
    refresh();
}

OptionsScreen::~OptionsScreen() {
    auto& kids = game_.form.optionbox.children;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [this](Control* c) { return ownsLabel(c); }),
               kids.end());
}

void OptionsScreen::apply(const Settings& s) {
    settings_ = s;
    useRankingHost(s.rankingHost);
    sendVolume();
    window_.setWindowSize(s.windowSize);
    if (s.fullscreen) window_.setFullscreen(true);
    setEnglishText(s.english);
    applyLanguage(game_);
    if (onChange) onChange(settings_);
    refresh();
}

void OptionsScreen::open() {
    if (editing_) stopEditing();
    selected_ = 0;
    choosing_ = false;
    showPage(0);
    say("");
    refresh();
}

bool OptionsScreen::keyDown(int Keycode, int /*shift*/) {
    if (editing_) {
        // Every key belongs to the name being typed; the letters arrive as text.
        if (Keycode == vk::Return) {
            saveName();
        } else if (Keycode == vk::Escape) {
            stopEditing();
            say("");
        } else if (Keycode == kBackspace && composing_.empty() && !typed_.empty()) {
            size_t at = typed_.size() - 1;
            while (at > 0 && (static_cast<unsigned char>(typed_[at]) & 0xC0) == 0x80) --at;
            typed_.erase(at);
            say("");
        }
        refresh();
        return true;
    }
    if (page_ == 1) return moreKeyDown(Keycode);
    switch (Keycode) {
        case vk::Up:
            if (selected_ > 0) {
                --selected_;
                game_.effect(Effect::MenuMove);
            }
            break;
        case vk::Down:
            if (selected_ < kSelectable - 1) {
                ++selected_;
            } else {
                showPage(1);  // the rest of the options are on the next page
            }
            game_.effect(Effect::MenuMove);
            break;
        case vk::Left: change(-1); break;
        case vk::Right: change(1); break;
        case vk::Z:
            if (selected_ == Fullscreen) change(1);
            if (selected_ == Name) startEditing();
            break;
        default: return false;
    }
    refresh();
    return true;
}

void OptionsScreen::change(int step) {
    switch (selected_) {
        case Volume: {
            const int v = settings_.musicVolume + step;
            if (v < 0 || v > kMaxMusicVolume) return;
            settings_.musicVolume = v;
            sendVolume();
            break;
        }
        case Fullscreen:
            settings_.fullscreen = !settings_.fullscreen;
            window_.setFullscreen(settings_.fullscreen);
            break;
        case Size: {
            const int s = int(settings_.windowSize) + step;
            if (s < int(WindowSize::Single) || s > int(WindowSize::Fit)) return;
            settings_.windowSize = WindowSize(s);
            window_.setWindowSize(settings_.windowSize);
            break;
        }
        default: return;
    }
    changed();
}

void OptionsScreen::sendVolume() {
    // Both pieces, so the next one to start sounds at the same level.
    const std::string level = std::to_string(settings_.musicVolume * 1000 / kMaxMusicVolume);
    game_.media.send("setaudio cover volume to " + level);
    game_.media.send("setaudio ploon volume to " + level);
}

void OptionsScreen::changed() {
    std::string why;
    if (saveSettings(settingsPath_, settings_, &why))
        say("");
    else
        say(trf("设置只在本次有效，无法保存到settings.ini：{}", {why}));
    if (onChange) onChange(settings_);
}

void OptionsScreen::fullscreenChanged(bool on) {
    if (on == settings_.fullscreen) return;
    settings_.fullscreen = on;
    changed();
    refresh();
}

void OptionsScreen::setPadName(const std::string& name) {
    padName_ = name;
    refresh();
}

void OptionsScreen::startEditing() {
    editing_ = true;
    typed_ = game_.playerName;
    composing_.clear();
    say("");
    const Label& at = values_[Name];
    window_.startTextInput(game_.form.optionbox.Left + at.Left, game_.form.optionbox.Top + at.Top, at.Width, at.Height);
}

void OptionsScreen::stopEditing() {
    editing_ = false;
    typed_.clear();
    composing_.clear();
    window_.stopTextInput();
}

void OptionsScreen::textInput(const std::string& utf8) {
    if (!editing_) return;
    composing_.clear();
    // A name is one line of printable text: control characters never get in.
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        const std::string ch = utf8.substr(i, n);
        i += n;
        if (!isValidUtf8(ch) || hasControlCharacter(ch)) continue;
        if (nameCharacters(typed_) >= kMaxPlayerNameLength) {
            say(trf("名称最多{}个字", {std::to_string(kMaxPlayerNameLength)}));
            break;
        }
        typed_ += ch;
    }
    refresh();
}

void OptionsScreen::textEditing(const std::string& utf8) {
    if (!editing_) return;
    composing_ = utf8;
    refresh();
}

void OptionsScreen::saveName() {
    const std::string name = typed_;
    if (name.empty() || blank(name)) return say(tr("名称不能为空"));
    if (name == kDefaultPlayerName) return say(tr("不能使用默认名称gelvi，请换一个"));
    if (!isReadableName(name)) return say(tr("名称需有看得见的字，且不能以看不见的字符开头或含方向控制符"));
    std::optional<std::string> gbk = utf8ToGbk(name);
    if (!gbk) return say(tr("名称里有无法保存的字符，请换一个"));
    // Start-up reads NAME.txt as UTF-8 when it is valid UTF-8: a GBK name whose
    // bytes happen to be valid UTF-8 too would come back as another name, so
    // that rare one is written as UTF-8 with a byte-order mark instead.
    std::string line = *gbk;
    if (decodePlayerText(line) != name) line = "\xEF\xBB\xBF" + name;

    // Only the first line is the name; whatever the player keeps below it stays.
    const std::string path = resolvePath(game_.platform.AppPath(), "/NAME.txt");
    // Only a regular file is read (a pipe would hang the game) and kept below
    // the name; what cannot be read is not replaced, so nothing of it is lost.
    struct stat st;
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    const std::optional<std::string> old = readDataFile(path, kMaxNameFileBytes);
    if (exists && !old) return say(tr("无法保存NAME.txt：它不是可读的普通文件"));
    const std::string text = old.value_or("");
    std::string rest;
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) rest = text.substr(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);

    std::string why;
    if (!replaceFile(path, line + "\r\n" + rest, &why)) return say(trf("无法保存NAME.txt：{}", {why}));
    game_.playerName = name;
    stopEditing();
    say(tr("名称已保存，下一局起使用"));
}

void OptionsScreen::refresh() {
    values_[Volume].Caption = volumeText(settings_.musicVolume);
    for (int i = 0; i < kEntries; ++i) names_[i].Caption = tr(kCaptions[i]);
    values_[Fullscreen].Caption = tr(settings_.fullscreen ? "开" : "关");
    values_[Size].Caption = sizeText(settings_.windowSize);
    values_[Name].Caption = editing_ ? typed_ + composing_ + "_" : game_.playerName;
    values_[Name].font = nameFont(values_[Name].Caption, values_[Name].Width);
    values_[Gamepad].Caption = padName_.empty() ? tr("未连接") : padName_;
    values_[RankingServer].Caption = rankingHost();
    for (int i = 0; i < kSelectable; ++i) {
        const Colour c = i == selected_ ? kSelected : kPlain;
        names_[i].ForeColor = c;
        values_[i].ForeColor = c;
    }
    if (editing_) values_[Name].ForeColor = kEditing;
    hint_.Caption = tr(editing_ ? kEditHint : kHint);
    refreshMore();
}

std::string OptionsScreen::summary() const {
    static const char* const kSizes[] = {"", "1", "2", "3", "fit"};
    return "volume " + std::to_string(settings_.musicVolume) + ", fullscreen " + (settings_.fullscreen ? "on" : "off") +
           ", window " + kSizes[int(settings_.windowSize)] + ", pad " + (padName_.empty() ? "none" : padName_) +
           ", name " + game_.playerName;
}

}  // namespace vorla
