// The Options screen's second page: the sound effects' volume, the running
// score in the side panel, the language of the game's texts and the keys of
// play. Down past the name on the first page comes here, Up from its first
// entry goes back. Z on a key entry takes the next key pressed: Esc cancels,
// and a key another entry already uses is refused.
#include "frontend/language.h"
#include "frontend/options_screen.h"
#include "gameplay/game.h"
#include "surface/layout.h"

namespace vorla {

namespace {

constexpr Colour kPlain = 0, kSelected = 255, kChoosing = 16711680;
constexpr double kRowTop = 1080, kRowStep = 450, kNameLeft = 600, kValueLeft = 3120, kValueWidth = 5895;
constexpr double kFirstPageMessageTop = 1200 + 600 * OptionsScreen::kEntries + 240;
constexpr double kMorePageMessageTop = kRowTop + kRowStep * OptionsScreen::kMore + 30;

const char* const kMoreCaptions[OptionsScreen::kMore] = {"音效音量", "显示得分", "语言", "射击", "符卡", "低速",
                                                         "暂停",     "左",       "右",   "上",   "下",   "恢复默认按键"};
const char kMoreHint[] = "↑↓选择  ←→调整  Z修改按键  X返回";

std::string volumeBar(int v) {
    std::string bar;
    for (int i = 1; i <= kMaxEffectVolume; ++i) bar += i <= v ? "■" : "□";
    return bar + "  " + std::to_string(v);
}

// How a key is shown: the arrows as arrows, the rest by name.
std::string keyLabel(int code) {
    switch (code) {
        case vk::Left: return "←";
        case vk::Right: return "→";
        case vk::Up: return "↑";
        case vk::Down: return "↓";
        default: return keyName(code);
    }
}

}  // namespace

void OptionsScreen::buildMore() {
    const Font font = layout::parseFont("SimSun 12 b");
    PictureBox& panel = game_.form.optionbox;
    for (int i = 0; i < kMore; ++i) {
        const double top = kRowTop + kRowStep * i;
        moreNames_[i].Move(kNameLeft, top, 2400, 420);
        moreValues_[i].Move(kValueLeft, top, kValueWidth, 420);
        for (Label* l : {&moreNames_[i], &moreValues_[i]}) {
            l->font = font;
            l->Visible = false;
            panel.add(l, true);
        }
    }
    pageLabel_.Move(7800, 480, 1000, 375);
    pageLabel_.font = layout::parseFont("SimSun 12 b");
    pageLabel_.ForeColor = kPlain;
    panel.add(&pageLabel_, true);
}

bool OptionsScreen::ownsLabel(const Control* c) const {
    for (int i = 0; i < kEntries; ++i)
        if (c == &names_[i] || c == &values_[i]) return true;
    for (int i = 0; i < kMore; ++i)
        if (c == &moreNames_[i] || c == &moreValues_[i]) return true;
    return c == &message_ || c == &hint_ || c == &pageLabel_;
}

void OptionsScreen::showPage(int page) {
    page_ = page;
    moreSelected_ = 0;
    choosing_ = false;
    for (int i = 0; i < kEntries; ++i) names_[i].Visible = values_[i].Visible = page == 0;
    for (int i = 0; i < kMore; ++i) moreNames_[i].Visible = moreValues_[i].Visible = page == 1;
    message_.Top = page == 0 ? kFirstPageMessageTop : kMorePageMessageTop;
    say("");
}

bool OptionsScreen::moreKeyDown(int Keycode) {
    if (choosing_) {
        chooseKey(Keycode);
        refresh();
        return true;
    }
    switch (Keycode) {
        case vk::Up:
            if (moreSelected_ > 0) {
                --moreSelected_;
            } else {
                showPage(0);
                selected_ = kSelectable - 1;
            }
            game_.effect(Effect::MenuMove);
            break;
        case vk::Down:
            if (moreSelected_ < kMore - 1) {
                ++moreSelected_;
                game_.effect(Effect::MenuMove);
            }
            break;
        case vk::Left: changeMore(-1); break;
        case vk::Right: changeMore(1); break;
        case vk::Z:
            if (moreSelected_ >= FirstKey && moreSelected_ < DefaultKeys) {
                choosing_ = true;
                waitRelease_ = Keycode;
                say(tr("请按下新的按键，Esc取消"));
                game_.effect(Effect::Confirm);
            } else if (moreSelected_ == DefaultKeys) {
                settings_.keys = KeyBindings::defaults();
                changed();
                say(tr("按键已恢复默认"));
                game_.effect(Effect::Confirm);
            } else if (moreSelected_ != EffectVolume) {
                changeMore(1);
            }
            break;
        default: return false;
    }
    refresh();
    return true;
}

void OptionsScreen::keyUp(int Keycode) {
    if (Keycode == waitRelease_) waitRelease_ = 0;
}

void OptionsScreen::chooseKey(int Keycode) {
    // The Z that began choosing repeats while it is held: that is not a choice.
    if (Keycode == waitRelease_) return;
    if (Keycode == vk::Escape) {
        choosing_ = false;
        say("");
        return;
    }
    if (!bindableKey(Keycode)) return say(tr("这个键不能用于游戏"));
    const PlayKey mine = PlayKey(moreSelected_ - FirstKey);
    const PlayKey other = settings_.keys.playKeyFor(Keycode);
    if (other != PlayKey::kCount && other != mine)
        return say(trf("{}已用于“{}”，请换一个", {keyLabel(Keycode), tr(kMoreCaptions[FirstKey + int(other)])}));
    choosing_ = false;
    settings_.keys.codes[size_t(mine)] = Keycode;
    changed();
    game_.effect(Effect::Confirm);
}

void OptionsScreen::changeMore(int step) {
    switch (moreSelected_) {
        case EffectVolume: {
            const int v = settings_.effectVolume + step;
            if (v < 0 || v > kMaxEffectVolume) return;
            settings_.effectVolume = v;
            break;
        }
        case ShowScore: settings_.showScore = !settings_.showScore; break;
        case Language:
            settings_.english = !settings_.english;
            setEnglishText(settings_.english);
            applyLanguage(game_);
            break;
        default: return;
    }
    changed();
    // After the change, so the new volume is the one heard.
    game_.effect(Effect::MenuMove);
}

void OptionsScreen::refreshMore() {
    for (int i = 0; i < kMore; ++i) moreNames_[i].Caption = tr(kMoreCaptions[i]);
    moreValues_[EffectVolume].Caption = volumeBar(settings_.effectVolume);
    moreValues_[ShowScore].Caption = tr(settings_.showScore ? "开" : "关");
    // Each language by its own name, so a player who cannot read the other finds the way back.
    moreValues_[Language].Caption = settings_.english ? "English" : "中文";
    for (int k = 0; k < kPlayKeyCount; ++k) moreValues_[FirstKey + k].Caption = keyLabel(settings_.keys.codes[size_t(k)]);
    moreValues_[DefaultKeys].Caption.clear();
    for (int i = 0; i < kMore; ++i) {
        const Colour c = page_ == 1 && i == moreSelected_ ? kSelected : kPlain;
        moreNames_[i].ForeColor = c;
        moreValues_[i].ForeColor = c;
    }
    if (choosing_) {
        moreValues_[moreSelected_].Caption = "…";
        moreValues_[moreSelected_].ForeColor = kChoosing;
    }
    pageLabel_.Caption = page_ == 0 ? "1/2 ↓" : "2/2 ↑";
    // The pause's tip names the key that quits: the spell card's, wherever it is.
    const int spell = settings_.keys.code(PlayKey::Spell);
    game_.form.quittip.Caption = spell == vk::X ? tr("按下X键以退出") : trf("按下{}键以退出", {keyName(spell)});
    if (page_ == 1) hint_.Caption = tr(kMoreHint);
}

}  // namespace vorla
