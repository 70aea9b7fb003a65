// Start-up and shutdown: verify the data, read the player's name, prepare the
// pictures, the roster and the pools, start the title music. No screen is shown
// here; the splash timer takes over.
#include <optional>
#include "frontend/language.h"
#include <string>

#include "frontend/manual.h"
#include "frontend/player_name.h"
#include "gameplay/game.h"
#include "records/integrity.h"
#include "records/md5.h"
#include "records/web_request.h"
#include "surface/data_file.h"
#include "surface/design_pictures.h"
#include "surface/paths.h"
#include "surface/picture.h"
#include "surface/text_encoding.h"

namespace vorla {

namespace {

const char kDefaultNameMessage[] =
    "现在的玩家名称为默认的gelvi,请使用记事本修改name.txt中的游戏名,支持中文,名称将用于在线排名,"
    "否则将无法启动游戏";

const char kNameTooLongMessage[] = "NAME.txt 中的名称太长。名称最多 32 个字符（一个汉字算一个），请修改后再启动游戏。";

}  // namespace

void Game::failStartup(const std::string& message) {
    platform.MsgBox(message);
    platform.End(kStartupFailureStatus);
    throw ProgramEnd{kStartupFailureStatus};  // End never returns; this keeps the promise visible
}

std::string Game::readPlayerName() {
    const std::string path = resolvePath(platform.AppPath(), "/NAME.txt");
    // Only the first line matters, and a name of 32 characters is at most 128
    // UTF-8 bytes: the head of the file is plenty.
    constexpr size_t kHead = 4096;
    const std::optional<std::string> text = readDataFileHead(path, kHead);
    if (!text) failStartup(trf("找不到玩家名称文件 NAME.txt（{}）。请在游戏目录中新建它，第一行写上你的名字。", {path}));
    // The first line ends at CR LF, LF or a lone CR, whichever editor wrote it;
    // nothing else is trimmed.
    const size_t end = text->find_first_of("\r\n");
    if (end == std::string::npos && text->size() == kHead) failStartup(tr(kNameTooLongMessage));
    std::optional<std::string> name = decodePlayerText(text->substr(0, end));
    if (!name) failStartup(tr("NAME.txt 的第一行不是有效的 GBK 或 UTF-8 文本，请用记事本重新保存。"));
    if (name->empty()) failStartup(tr("NAME.txt 的第一行是空的，请在第一行写上你的名字。名称将用于在线排名。"));
    // The name goes into the ledger, the record screen and the ranking, which
    // takes 1 to 32 characters; a control character would garble all three.
    if (hasControlCharacter(*name))
        failStartup(tr("NAME.txt 的第一行含有控制字符（如制表符或空字符），请只用文字、数字、空格和符号。"));
    if (nameCharacters(*name) > kMaxPlayerNameLength) failStartup(tr(kNameTooLongMessage));
    // The ranking refuses these too: better to say so now than after a game.
    if (!isReadableName(*name))
        failStartup(tr("NAME.txt 的第一行没有看得见的字，或以看不见的字符开头，或含有改变文字方向的控制符，请换一个名字。"));
    return *name;
}

PictureRef Game::loadGamePicture(const std::string& relative) {
    try {
        return LoadPicture(resolvePath(platform.AppPath(), relative));
    } catch (const PictureError& e) {
        failStartup(trf("无法读取游戏图片：{}", {e.what()}));
    }
}

void Game::Form_Load(bool watching) {
    const std::string dir = platform.AppPath();
    md5Engine = std::make_unique<md5>();
    checkResources(*md5Engine, platform, dir, fileCheckLines);

    try {
        loadDesignPictures(form, dir);
    } catch (const PictureError& e) {
        failStartup(trf("无法读取游戏图片：{}", {e.what()}));
    }

    webRequest = webRequestFactory ? webRequestFactory() : nullptr;
    if (!webRequest) failStartup(tr("无法创建网络请求组件，在线排名不可用，游戏无法启动。"));

    // Someone sent a replay can watch it before choosing a name of their own.
    if (!watching) {
        playerName = readPlayerName();
        if (playerName == kDefaultPlayerName) failStartup(tr(kDefaultNameMessage));
    }

    for (Image& s : form.bigstar) s.Visible = false;
    form.rankbox.Picture = form.Mainbox.Picture;
    form.Manualbox.Picture = form.Mainbox.Picture;
    form.optionbox.Picture = form.Mainbox.Picture;

    media.send("open " + dir + "\\BGM\\main.mid alias cover");
    media.send("open " + dir + "\\BGM\\ploon.mid alias ploon");
    media.send("play cover");

    for (Image& s : form.sheeps) s.Visible = false;
    menuSlideDirection = "Left";
    form.Height = 7800;
    form.Width = 9100;

    manualPages = manualPageTexts();
    form.manual_body.Caption = manualPages[0];

    const char* const kTavi[] = {"tavil", "tavi", "tavir"};
    const char* const kPelora[] = {"peloral", "pelora", "pelorar"};
    for (int i = 0; i < 3; ++i) taviFrames[i + 1] = loadGamePicture(std::string("\\picture\\") + kTavi[i] + ".bmp");
    for (int i = 0; i < 3; ++i)
        peloraFrames[i + 1] = loadGamePicture(std::string("\\picture\\") + kPelora[i] + ".bmp");
    sheepPictures[1] = loadGamePicture("\\picture\\sheepl.bmp");
    sheepPictures[2] = loadGamePicture("\\picture\\sheepr.bmp");
    enemyPictures[1] = loadGamePicture("\\picture\\gelvi.bmp");
    enemyPictures[2] = loadGamePicture("\\picture\\gelvi_in_shock.bmp");
    bigstarPictures[1] = loadGamePicture("\\picture\\bigstar_yellow.bmp");
    bigstarPictures[2] = loadGamePicture("\\picture\\bigstar_red.bmp");
    bigstarPictures[3] = loadGamePicture("\\picture\\bigstar_green.bmp");

    taviCharacter.detail = taviDetail();
    peloraCharacter.detail = peloraDetail();
    peloraCharacter.setColor(65535);
    taviCharacter.setColor(255);
    taviCharacter.title = "Corvalen";
    peloraCharacter.title = "Fennrick";
    characterSelection = 1;

    platform.Randomize();
    buildPools();

    taviCharacter.name = "Tavi";
    peloraCharacter.name = "Pelora";
}

void Game::Form_Unload() {
    media.send("close cover");
    media.send("close ploon");
}

}  // namespace vorla
