// The game's one window, Form1, with every control of its design as a typed
// member. The designed geometry, captions, colours and fonts come from the
// layout tables (layout_*.cpp); the constructor builds the whole window.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "surface/controls.h"

namespace vorla {

class Form1 : public Container {
public:
    Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    std::string Caption;
    double Width = 0, Height = 0;  // outer size in twips, set by start-up
    double ScaleWidth = 0, ScaleHeight = 0;  // designed client area in twips

    // --- timers -----------------------------------------------------------
    Timer Timer1, Timer2, Timer3, Timer4;

    // --- panels (front to back as designed) ---------------------------------
    PictureBox Splashbox, recordbox, Manualbox, gameoverbox;
    PictureBox bulletGuard;  // "挡弹幕用的": the strip below the field; never moved
    PictureBox Panelbox, optionbox, rankbox, characterbox, Mainbox;

    // --- Splashbox ----------------------------------------------------------
    Label Label17;       // disclaimer
    Label loadingLabel;  // "传统加载": gains a dot per splash tick

    // --- recordbox ----------------------------------------------------------
    Label Label15, scorelabel;

    // --- Manualbox and optionbox --------------------------------------------
    std::array<Label, 5> manual_menu;
    Label manual_body;
    std::array<Label, 4> Label7;  // 0, 1 in Manualbox; 2, 3 in optionbox

    // --- gameoverbox --------------------------------------------------------
    Label uploadtip, Label14, showsheep_final, Label11, showscore, Label10, Label9;

    // --- rankbox ------------------------------------------------------------
    std::array<Label, 4> rank_text;
    std::array<Label, 4> Rank_showdiff;
    std::array<Shape, 4> rank_shapes;
    Label Label5;

    // --- characterbox -------------------------------------------------------
    Frame Frame1;
    Label characterdetail;  // inside Frame1
    Label charactertitle;
    Image characterpic;
    Label charactername, Label13;

    // --- Mainbox ------------------------------------------------------------
    Label Label12;
    std::array<Label, 6> main_menu;

    // --- Panelbox (side panel during play) ----------------------------------
    Label story, sheep, Rob, Ekk, Ulm;  // the title, one letter each
    Label showgraze, Label8, showsheep, Label6;
    Shape nowbombbar, bombbar;
    Label Label4, showdifficult, Label3;
    std::array<Image, 5> i_life;
    std::array<Image, 5> i_bomb;
    Label Label2;

    // --- the play field, placed directly on the window -----------------------
    Label Label16, quittip, Enemypoint, pause;
    Image ploon;
    Label showenemyname;
    Shape totalhpbox, nowhpbox;
    Label Label1, showfps;
    Shape player;
    Image playercover;
    std::array<Image, 32> sheeps;
    Shape bomb, gamebox, ploonbomb;
    std::array<Image, 21> star;
    std::array<Image, 31> grass;
    std::array<Image, 21> bigstar;

    // Controls.Add("vb.Shape", name): a new hidden shape in front of every
    // other form-level control. The form keeps it for the whole run.
    Shape& addShape(const std::string& name);

    // Named lookup, for tests and tools (not for the game's hot paths).
    Control* find(const std::string& name, int index = -1);
    PictureBox* panel(const std::string& name);
    // Every control the window holds, designed or added since, in no
    // particular order; for tests and tools.
    std::vector<Control*> controls() const;

    // The nine screen panels, in the order showactivity hides them.
    std::array<PictureBox*, 9> screens();

private:
    void registerControl(Control& c, const std::string& name, int index = -1);
    template <size_t N, class T>
    void registerArray(std::array<T, N>& arr, const std::string& name) {
        for (size_t i = 0; i < N; ++i) registerControl(arr[i], name, int(i));
    }
    void applyLayout();

    std::map<std::pair<std::string, int>, Control*> byName_;
    std::deque<std::unique_ptr<Shape>> runtimeShapes_;
};

}  // namespace vorla
