// The end of a game as a whole: the ledger line kept before the ranking is
// sent, the status the player sees, and what is put back for the next game.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gameplay/game_hooks.h"
#include "records/ledger.h"
#include "records/ranking.h"
#include "unit/gameplay/fixture.h"

namespace vorla::test {
namespace {

// A ranking request that notes what the ledger held when it was opened.
class LedgerWatchingRequest : public RecordingRequest {
public:
    std::string ledgerPath;
    std::vector<std::string> ledgerAtOpen;
    int pollsLeft = 0;  // -1: never completes
    void Open(const std::string& method, const std::string& url, bool async) override {
        RecordingRequest::Open(method, url, async);
        ledgerAtOpen.push_back(readFile(ledgerPath));
    }
    int ReadyState() override {
        if (pollsLeft < 0) return 1;
        return pollsLeft-- > 0 ? 1 : 4;
    }
};

struct GameOverTest : GameTest {
    LedgerWatchingRequest* request = nullptr;

    GameOverTest() {
        auto r = std::make_unique<LedgerWatchingRequest>();
        request = r.get();
        request->ledgerPath = dataDir.path() + "/Score.dat";
        game.webRequest = std::move(r);
        game.playerName = "Alice";
        game.taviCharacter.setColor(255);
        game.peloraCharacter.setColor(65535);
        game.taviCharacter.title = "Corvalen";
        game.peloraCharacter.title = "Fennrick";
        platform.onDoEvents = [this] { platform.clock += 0.5; };
    }

    std::string ledger() { return readFile(dataDir.path() + "/Score.dat"); }

    // Plays one game of the given heroine and difficulty until the lives run out.
    void playToTheEnd(int difficulty, int character) {
        start(difficulty, character);
        game.sheepCount = 4;
        game.lives = 0;
        ticks(1);
        ASSERT_EQ(game.activeScreen, "gameoverbox");
    }
};

TEST_F(GameOverTest, TheLineIsKeptBeforeTheRankingIsSent) {
    playToTheEnd(3, 2);
    const std::string score = form.showscore.Caption;
    md5 engine;
    const std::string line = ledgerLine(engine, score, "Alice", "Pelora", "Lunatic") + "\r\n";
    EXPECT_EQ(ledger(), line);
    ASSERT_EQ(request->ledgerAtOpen.size(), 1u);
    EXPECT_EQ(request->ledgerAtOpen[0], line);
    EXPECT_EQ(request->urls[0], "http://vorla.tinsk.net/index.php?game=vorla&mode=get&name=Alice&score=" + score +
                                    "&time=2026-12-12%2020%3A15%3A00&salt=" +
                                    engine.Md5_String_Calc(score + "quarn") +
                                    "&difficulty=Lunatic&character=Pelora&sheep=4");
    EXPECT_EQ(form.uploadtip.Caption, "Tinsk已记账！");
}

// The ledger line is written before the request goes out, so every game
// keeps it whatever becomes of its request (the texts of each outcome are
// the ranking wait's own test).
TEST_F(GameOverTest, EveryGameKeepsItsLineWhateverBecomesOfItsRequest) {
    const struct {
        const char* what;
        int polls;
        bool ok;
    } cases[] = {
        {"answered", 2, true},
        {"refused", 2, false},
        {"never answered", -1, true},
    };
    int games = 0;
    for (const auto& c : cases) {
        request->pollsLeft = c.polls;
        request->ok = c.ok;
        platform.onDoEvents = [&] { platform.clock += 0.5; };
        playToTheEnd(0, 1);
        ++games;
        std::istringstream lines(ledger());
        std::string l;
        int n = 0;
        while (std::getline(lines, l)) ++n;
        EXPECT_EQ(n, games) << c.what;
    }
}

TEST_F(GameOverTest, QuitFromThePauseKeepsThatGamesScore) {
    start(1, 1);
    game.grazeCount = 7;
    game.Form_KeyDown(vk::Escape, 0);
    ticks(1);
    ASSERT_FALSE(form.Timer1.Enabled);
    game.Form_KeyDown(vk::X, 0);
    EXPECT_EQ(game.activeScreen, "gameoverbox");
    const std::string score = std::to_string(game.finalScore());
    EXPECT_EQ(form.showscore.Caption, score);
    md5 engine;
    EXPECT_EQ(ledger(), ledgerLine(engine, score, "Alice", "Tavi", "Normal") + "\r\n");
    EXPECT_FALSE(form.pause.Visible);
    game.Form_KeyUp(vk::Escape, 0);
    EXPECT_EQ(game.activeScreen, "Mainbox");
}

TEST_F(GameOverTest, PutsTheMenusMusicAndPoolsBackForTheNextGame) {
    start(2, 2);
    ticks(50);
    game.menuIndex = 2;
    game.characterSelection = 2;
    game.bombTicks = 30;
    game.bombRequested = true;
    game.enemyStunned = true;
    game.bombGauge = 5;
    form.bomb.Visible = true;
    form.rank_shapes[0].BorderColor = 0;
    form.rank_shapes[2].BorderColor = 255;
    form.charactername.ForeColor = 65535;
    for (int i = 1; i <= game.bulletCount; ++i) bullet(i).Visible = true;
    for (int i = 1; i <= 64; ++i) game.shotShapes[i]->Visible = true;
    for (Image& s : form.sheeps) s.Visible = true;
    for (Image& s : form.star) s.Visible = true;
    for (Image& g : form.grass) g.Visible = true;
    media.commands.clear();
    game.lives = 0;
    ticks(1);

    EXPECT_FALSE(form.Timer1.Enabled);
    EXPECT_FALSE(form.Enemypoint.Visible);
    EXPECT_FALSE(form.bomb.Visible);
    EXPECT_EQ(game.bombTicks, 0);
    EXPECT_FALSE(game.bombRequested);
    EXPECT_FALSE(game.enemyStunned);
    EXPECT_EQ(game.menuIndex, 0);
    EXPECT_EQ(game.characterSelection, 1);
    EXPECT_EQ(game.bombGauge, 1);
    EXPECT_EQ(form.rank_shapes[0].BorderColor, 255u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(form.rank_shapes[i].BorderColor, 0u);
    EXPECT_EQ(game.currentCharacter, &game.taviCharacter);
    EXPECT_EQ(form.characterpic.picture(), game.taviFrames[1]);
    EXPECT_EQ(form.charactername.ForeColor, 255u);
    EXPECT_EQ(media.commands, (std::vector<std::string>{"stop ploon", "play cover repeat"}));
    for (int i = 1; i <= game.bulletCount; ++i) ASSERT_FALSE(bullet(i).Visible) << i;
    for (int i = 1; i <= 64; ++i) ASSERT_FALSE(game.shotShapes[i]->Visible) << i;
    for (const Image& s : form.sheeps) EXPECT_FALSE(s.Visible);
    for (const Image& s : form.star) EXPECT_FALSE(s.Visible);
    for (const Image& g : form.grass) EXPECT_FALSE(g.Visible);
    // The score and the labels of the game-over screen stay for the player to read.
    EXPECT_EQ(game.lives, 0);
    EXPECT_EQ(form.showsheep_final.Caption, std::to_string(game.sheepCount));
}

TEST_F(GameOverTest, TheRecordScreenListsTheGamesAndIsRebuiltEachVisit) {
    playToTheEnd(0, 1);
    const std::string first = form.showscore.Caption;
    game.Form_KeyUp(vk::Escape, 0);
    game.showactivity(form.recordbox);
    const std::string once = form.scorelabel.Caption;
    EXPECT_EQ(once.rfind(kRecordHeader, 0), 0u);
    EXPECT_NE(once.find("\r\n" + first + " "), std::string::npos) << once;
    game.Form_KeyDown(vk::X, 0);
    EXPECT_EQ(form.scorelabel.Caption, "");
    game.showactivity(form.recordbox);
    EXPECT_EQ(form.scorelabel.Caption, once);
}

TEST_F(GameOverTest, AfterAGameWithPeloraCharacterSelectOpensOnTaviInRed) {
    playToTheEnd(0, 2);
    game.Form_KeyUp(vk::Escape, 0);
    ASSERT_EQ(game.activeScreen, "Mainbox");
    game.Form_KeyDown(vk::Z, 0);  // Start
    EXPECT_EQ(game.activeScreen, "rankbox");
    EXPECT_EQ(form.rank_shapes[0].BorderColor, 255u);
    game.Form_KeyDown(vk::Z, 0);  // Easy
    EXPECT_EQ(game.activeScreen, "characterbox");
    EXPECT_EQ(form.charactername.Caption, "Tavi");
    EXPECT_EQ(form.charactername.ForeColor, 255u);
    EXPECT_EQ(form.characterpic.picture(), game.taviFrames[1]);
    game.Form_KeyDown(vk::Right, 0);
    EXPECT_EQ(form.charactername.Caption, "Pelora");
}

// The game-over screen says to press Esc while the result is still being sent:
// a release during the wait returns to the main menu as soon as the wait ends,
// whichever way the game ended; a press without its release, or none, does not.
TEST_F(GameOverTest, EscReleasedDuringTheWaitReturnsToTheMenuWhenItEnds) {
    enum class Esc { none, released, onlyPressed };
    const struct {
        const char* what;
        bool quitFromPause;
        Esc esc;
        const char* after;
    } cases[] = {
        {"lives out, Esc released", false, Esc::released, "Mainbox"},
        {"quit from the pause, Esc released", true, Esc::released, "Mainbox"},
        {"lives out, no Esc", false, Esc::none, "gameoverbox"},
        {"quit from the pause, Esc still held", true, Esc::onlyPressed, "gameoverbox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(1, 1);
        request->pollsLeft = 4;
        std::vector<std::string> screens;  // as each pass of the wait saw them
        int passes = 0;
        platform.onDoEvents = [&] {
            screens.push_back(game.activeScreen);
            if (++passes == 2 && c.esc != Esc::none) {
                game.Form_KeyDown(vk::Escape, 0);
                if (c.esc == Esc::released) game.Form_KeyUp(vk::Escape, 0);
            }
            platform.clock += 0.5;
        };
        media.commands.clear();
        if (c.quitFromPause) {
            game.Form_KeyDown(vk::Escape, 0);
            game.Form_KeyUp(vk::Escape, 0);
            ticks(1);
            game.Form_KeyDown(vk::X, 0);
        } else {
            game.lives = 0;
            ticks(1);
        }
        ASSERT_GE(screens.size(), 3u);
        for (const std::string& s : screens) EXPECT_EQ(s, "gameoverbox");
        EXPECT_EQ(game.activeScreen, c.after);
        EXPECT_EQ(form.uploadtip.Caption, "Tinsk已记账！");
        // The rest of the end ran as usual, before the menu came up.
        EXPECT_EQ(media.commands, (std::vector<std::string>{"stop ploon", "play cover repeat"}));
        EXPECT_FALSE(form.Timer1.Enabled);
        // Nothing is left over for the next game's end.
        if (game.activeScreen == "gameoverbox") game.Form_KeyUp(vk::Escape, 0);
        ASSERT_EQ(game.activeScreen, "Mainbox");
        platform.onDoEvents = [this] { platform.clock += 0.5; };
        request->pollsLeft = 1;
        start(0, 1);
        game.lives = 0;
        ticks(1);
        EXPECT_EQ(game.activeScreen, "gameoverbox");
        game.Form_KeyUp(vk::Escape, 0);
    }
}

TEST_F(GameOverTest, ALedgerSpelledInLowerCaseIsTheSameLedger) {
    std::ofstream(dataDir.path() + "/score.dat", std::ios::binary) << "";
    playToTheEnd(0, 1);
    game.Form_KeyUp(vk::Escape, 0);
    EXPECT_FALSE(std::ifstream(dataDir.path() + "/Score.dat").good());
    game.showactivity(form.recordbox);
    EXPECT_NE(form.scorelabel.Caption.find("\r\n" + form.showscore.Caption + " "), std::string::npos);
}

// Something other than a file in the ledger's place: game over says the game
// was not kept, at once, the ranking is still sent and the record screen
// shows the header alone (a named pipe used to hang both).
struct LedgerIsNoFileTest : GameOverTest {
    void check(bool pipe) {
        const std::string path = dataDir.path() + "/Score.dat";
        request->ledgerPath = dataDir.path() + "/unused";  // the fake's own read would wait on the pipe
        if (pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            std::filesystem::create_directory(path);
        playToTheEnd(0, 1);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].find("无法写入本地账本"), std::string::npos) << platform.messages[0];
        EXPECT_EQ(request->urls.size(), 1u);
        game.Form_KeyUp(vk::Escape, 0);
        game.showactivity(form.recordbox);
        EXPECT_EQ(form.scorelabel.Caption, kRecordHeader);
    }
};

TEST_F(LedgerIsNoFileTest, APipe) { check(true); }
TEST_F(LedgerIsNoFileTest, AFolder) { check(false); }

}  // namespace
}  // namespace vorla::test

namespace vorla::test {
namespace {

// Counts what the game tells its hooks at the end.
struct CountingHooks : GameHooks {
    int kept = 0, accepted = 0;
    void gameKept(Game&, const std::string&, const std::string&) override { ++kept; }
    void rankingAccepted(Game&) override { ++accepted; }
};

TEST_F(GameOverTest, TheReplayFollowsOnlyARankingThatTookTheGame) {
    const struct {
        const char* what;
        bool ok;
        int polls;
        int accepted;
    } cases[] = {{"2xx answer", true, 0, 1}, {"error answer", false, 0, 0}, {"no answer, given up", true, -1, 0}};
    for (const auto& c : cases) {
        CountingHooks hooks;
        game.hooks = &hooks;
        request->ok = c.ok;
        request->pollsLeft = c.polls;
        playToTheEnd(0, 1);
        EXPECT_EQ(hooks.kept, 1) << c.what;
        EXPECT_EQ(hooks.accepted, c.accepted) << c.what;
        // The upload changes nothing the player reads.
        EXPECT_EQ(form.uploadtip.Caption, c.accepted ? kUploadDone : kUploadFailed) << c.what;
        game.hooks = nullptr;
    }
}

}  // namespace
}  // namespace vorla::test
