// The game-over flow: keep the result, then put the game, the menus and the
// music back to how a new game expects them.
#include <string>
#include "frontend/language.h"

#include "gameplay/game.h"

namespace vorla {

void Game::gameover() {
    // A game that is only being watched or verified keeps nothing.
    if (!hooks || hooks->gameEnding(*this)) {
        // The ledger line (and the replay) are written and closed before the
        // network is touched, so the game is kept whatever happens to the request.
        const std::string line = recordLine();
        const std::string time = platform.Now();
        if (!keepRecord(line))
            platform.MsgBox(trf("无法写入本地账本 {}，本局成绩没有记入劫羊账本。请检查游戏目录是否可写。", {ledgerPath()}));
        if (hooks) hooks->gameKept(*this, line, time);
        if (submitRanking(time) && hooks) hooks->rankingAccepted(*this);
    } else {
        form.uploadtip.Caption.clear();
    }

    form.Enemypoint.Visible = false;
    form.pause.Visible = false;
    bombTicks = 0;
    enemyStunned = false;
    bombRequested = false;
    form.bomb.Visible = false;
    form.ploonbomb.Visible = false;  // a game may end in the middle of a burst
    menuIndex = 0;
    bombGauge = 1;
    // Difficulty select back on Easy.
    for (int i = 1; i <= 3; ++i) form.rank_shapes[i].BorderColor = 0;
    form.rank_shapes[0].BorderColor = 255;
    resetCharacterSelection();
    media.send("stop ploon");
    media.send("play cover repeat");
    form.Timer1.Enabled = false;
    for (int i = 1; i <= bulletCount; ++i) bulletShapes[i]->Visible = false;
    for (int i = 1; i <= 64; ++i)
        if (shotShapes[i]) shotShapes[i]->Visible = false;
    for (Image& s : form.sheeps) s.Visible = false;
    for (Image& s : form.star) s.Visible = false;
    for (Image& g : form.grass) g.Visible = false;
}

}  // namespace vorla
