// The Options screen: music volume, fullscreen, window size and the player's
// name, which change at once and are kept in settings.ini (the name in
// NAME.txt), and two read-only lines, the gamepad and the ranking server.
// Down past the name turns to a second page (options_more.cpp): the effects'
// volume, the running score, the language and the keys of play.
// Its labels sit on the optionbox panel under the heading; Game hands it the
// keys while the panel is shown, and X or Esc still go back through Game.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "frontend/settings.h"
#include "surface/controls.h"
#include "surface/window_control.h"

namespace vorla {

class Game;

class OptionsScreen {
public:
    enum Entry { Volume, Fullscreen, Size, Name, Gamepad, RankingServer, kEntries };
    static constexpr int kSelectable = Name + 1;  // the last two are read-only
    // The second page; one key entry per play key, in PlayKey order.
    enum More { EffectVolume, ShowScore, Language, FirstKey, DefaultKeys = FirstKey + kPlayKeyCount, kMore };

    // settingsPath: where changes are written.
    OptionsScreen(Game& game, WindowControl& window, std::string settingsPath);
    ~OptionsScreen();
    OptionsScreen(const OptionsScreen&) = delete;
    OptionsScreen& operator=(const OptionsScreen&) = delete;

    // Takes the settings read at start-up and puts them into effect (music
    // volume, fullscreen, window size, ranking server) without writing them.
    void apply(const Settings& s);

    // The panel is being shown: fresh labels, the first entry selected.
    void open();
    // A key pressed while the panel is shown. False for the keys it leaves to
    // Game (X and Esc, which go back to the main menu).
    bool keyDown(int Keycode, int shift);
    // Text typed while the name is being edited, and the input method's
    // composition in progress.
    void textInput(const std::string& utf8);
    void textEditing(const std::string& utf8);

    // The connected pad's name; empty when there is none.
    void setPadName(const std::string& name);
    // The window went in or out of fullscreen by its own key (F11).
    void fullscreenChanged(bool on);

    // Told of the settings by apply and after every change, so the parts
    // they steer (effects, keys, the score panel) follow them.
    std::function<void(const Settings&)> onChange;
    // A key let go while the panel is shown.
    void keyUp(int Keycode);

    const Settings& settings() const { return settings_; }
    int page() const { return page_; }
    int moreSelected() const { return moreSelected_; }
    bool choosingKey() const { return choosing_; }
    const Label& moreCaption(int e) const { return moreNames_[e]; }
    const Label& moreValue(int e) const { return moreValues_[e]; }
    int selected() const { return selected_; }
    bool editing() const { return editing_; }
    const Label& caption(Entry e) const { return names_[e]; }
    const Label& value(Entry e) const { return values_[e]; }
    const Label& message() const { return message_; }
    // One line of the values, for the state trace.
    std::string summary() const;

private:
    void change(int step);
    void changed();  // writes settings.ini and refreshes
    void sendVolume();
    void startEditing();
    void stopEditing();
    void saveName();
    void refresh();
    void say(const std::string& text) { message_.Caption = text; }
    // The second page (options_more.cpp).
    void buildMore();
    void showPage(int page);
    bool moreKeyDown(int Keycode);
    void changeMore(int step);
    void chooseKey(int Keycode);
    void refreshMore();
    bool ownsLabel(const Control* c) const;

    Game& game_;
    WindowControl& window_;
    std::string settingsPath_;
    Settings settings_;
    std::string padName_;
    int selected_ = 0;
    bool editing_ = false;
    std::string typed_, composing_;

    std::array<Label, kEntries> names_, values_;
    Label message_, hint_;
    int page_ = 0;
    int moreSelected_ = 0;
    bool choosing_ = false;
    int waitRelease_ = 0;  // the key that began choosing, until it is let go
    std::array<Label, kMore> moreNames_, moreValues_;
    Label pageLabel_;
};

}  // namespace vorla
