// Building the window: every control is registered under its designed name,
// then the layout tables give it its place, looks and front-to-back order.
#include "surface/form1.h"

namespace vorla {

// Every control must be registered before applyLayout runs, because place() finds each layout row
// by (name, index) and throws for a name it does not know. Timers are not Controls and only get
// their names.
Form1::Form1() {
    Timer1.name = "Timer1";
    Timer2.name = "Timer2";
    Timer3.name = "Timer3";
    Timer4.name = "Timer4";

    registerControl(Splashbox, "Splashbox");
    registerControl(recordbox, "recordbox");
    registerControl(Manualbox, "Manualbox");
    registerControl(gameoverbox, "gameoverbox");
    // Registered under its designed name, not the member name. Layout rows and panel() look it up
    // by this name.
    registerControl(bulletGuard, "挡弹幕用的");
    registerControl(Panelbox, "Panelbox");
    registerControl(optionbox, "optionbox");
    registerControl(rankbox, "rankbox");
    registerControl(characterbox, "characterbox");
    registerControl(Mainbox, "Mainbox");

    registerControl(Label17, "Label17");
    registerControl(loadingLabel, "传统加载");
    registerControl(Label15, "Label15");
    registerControl(scorelabel, "scorelabel");
    // Each element is registered under the same name with its own index 0..N-1. Lookups must pass
    // the index; -1 finds nothing for an array.
    registerArray(manual_menu, "manual_menu");
    registerControl(manual_body, "manual_body");
    registerArray(Label7, "Label7");
    registerControl(uploadtip, "uploadtip");
    registerControl(Label14, "Label14");
    registerControl(showsheep_final, "showsheep_final");
    registerControl(Label11, "Label11");
    registerControl(showscore, "showscore");
    registerControl(Label10, "Label10");
    registerControl(Label9, "Label9");
    registerArray(rank_text, "rank_text");
    registerArray(Rank_showdiff, "Rank_showdiff");
    registerArray(rank_shapes, "rank_shapes");
    registerControl(Label5, "Label5");
    registerControl(Frame1, "Frame1");
    registerControl(characterdetail, "characterdetail");
    registerControl(charactertitle, "charactertitle");
    registerControl(characterpic, "characterpic");
    registerControl(charactername, "charactername");
    registerControl(Label13, "Label13");
    registerControl(Label12, "Label12");
    registerArray(main_menu, "main_menu");

    registerControl(story, "story");
    registerControl(sheep, "sheep");
    registerControl(Rob, "Rob");
    registerControl(Ekk, "Ekk");
    registerControl(Ulm, "Ulm");
    registerControl(showgraze, "showgraze");
    registerControl(Label8, "Label8");
    registerControl(showsheep, "showsheep");
    registerControl(Label6, "Label6");
    registerControl(nowbombbar, "nowbombbar");
    registerControl(bombbar, "bombbar");
    registerControl(Label4, "Label4");
    registerControl(showdifficult, "showdifficult");
    registerControl(Label3, "Label3");
    registerArray(i_life, "i_life");
    registerArray(i_bomb, "i_bomb");
    registerControl(Label2, "Label2");

    registerControl(Label16, "Label16");
    registerControl(quittip, "quittip");
    registerControl(Enemypoint, "Enemypoint");
    registerControl(pause, "pause");
    registerControl(ploon, "ploon");
    registerControl(showenemyname, "showenemyname");
    registerControl(totalhpbox, "totalhpbox");
    registerControl(nowhpbox, "nowhpbox");
    registerControl(Label1, "Label1");
    registerControl(showfps, "showfps");
    registerControl(player, "player");
    registerControl(playercover, "playercover");
    registerArray(sheeps, "sheeps");
    registerControl(bomb, "bomb");
    registerControl(gamebox, "gamebox");
    registerControl(ploonbomb, "ploonbomb");
    registerArray(star, "star");
    registerArray(grass, "grass");
    registerArray(bigstar, "bigstar");

    // Runs last, once byName_ holds every designed control.
    applyLayout();
}

// The key is (name, index). Registering an existing key silently replaces the earlier pointer, so
// the older control drops out of find() and controls(). Registering places nothing in any
// container; applyLayout or addShape does that.
void Form1::registerControl(Control& c, const std::string& name, int index) {
    c.name = name;
    c.index = index;
    byName_[{name, index}] = &c;
}

// Each shape lives in its own heap allocation owned by runtimeShapes_, so the returned reference
// and the pointer in children stay valid as more shapes are added. It is registered with index -1,
// so reusing a name only replaces the lookup entry.
Shape& Form1::addShape(const std::string& name) {
    runtimeShapes_.push_back(std::make_unique<Shape>());
    Shape& s = *runtimeShapes_.back();
    s.Visible = false;
    // A new shape starts as the toolkit's default small rectangle.
    s.Move(0, 0, 375, 375);
    registerControl(s, name);
    // front=true puts it at children[0], ahead of the panels and every other form-level control.
    add(&s, true);
    return s;
}

// Only an exact (name, index) match is found. Single controls use -1.
Control* Form1::find(const std::string& name, int index) {
    auto it = byName_.find({name, index});
    return it == byName_.end() ? nullptr : it->second;
}

// Order is the map's (name, index) order, not front-to-back order.
std::vector<Control*> Form1::controls() const {
    std::vector<Control*> all;
    for (const auto& [key, control] : byName_) all.push_back(control);
    return all;
}

// bulletGuard is not one of the nine screens, so it is checked on its own after them. Any other
// name gives nullptr.
PictureBox* Form1::panel(const std::string& name) {
    for (PictureBox* p : screens())
        if (p->name == name) return p;
    return name == bulletGuard.name ? &bulletGuard : nullptr;
}

// bulletGuard is not in this list.
std::array<PictureBox*, 9> Form1::screens() {
    return {&Mainbox, &gameoverbox, &Panelbox, &optionbox, &Manualbox,
            &rankbox, &characterbox, &Splashbox, &recordbox};
}

}  // namespace vorla
