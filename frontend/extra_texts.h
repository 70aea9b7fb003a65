// Every text shown by what was added around the designed screens: the replay
// study controls, the world rank on the game-over screen and the record
// screen's online page. Kept in one table so that a translation finds them
// all in one place; none of them is written to a file or sent anywhere.
#pragma once

namespace vorla::texts {

// Watching a replay: the label over the play field.
inline constexpr char kReplay[] = "REPLAY";
inline constexpr char kReplayPaused[] = "暂停";
// ¼× ½× 1× 2× 4×, slowest first.
inline constexpr const char* kReplaySpeeds[] = {"¼×", "½×", "1×", "2×", "4×"};
inline constexpr char kReplayHint[] = "空格 暂停  ←→ 速度  ↑↓ 后退/前进10秒  Z 快进  Esc 结束";

// The game-over screen, once the ranking server has told the game's place:
// the two "{}" are the place and the total.
inline constexpr char kWorldRank[] = "世界排名 第 {} 名 / 共 {} 名";

// The record screen's second page.
inline constexpr char kOnlineTitle[] = "在线排名";
inline constexpr char kOnlineLoading[] = "正在读取在线排名……";
inline constexpr char kOnlineFailed[] = "无法读取在线排名";
inline constexpr char kOnlineEmpty[] = "这个难度还没有成绩";
inline constexpr char kOnlineHeader[] = "名次 玩家                   分数     羊  角色    回放";
inline constexpr char kOnlineHint[] = "←→ 换页/难度  ↑↓ 选择  Z 观看回放  X 返回";
inline constexpr char kOnlineDownloading[] = "正在下载回放……";
inline constexpr char kOnlineChecking[] = "正在校验回放……";
inline constexpr char kOnlineNoReplay[] = "这一局没有经过验证的回放";
inline constexpr char kOnlineDownloadFailed[] = "回放下载失败";
inline constexpr char kOnlineReplayRejected[] = "回放未通过校验，不能观看";

}  // namespace vorla::texts
