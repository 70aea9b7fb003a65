// What a game inherits from the games played before it in the same run, and
// that decides how it plays: recorded at the start of every replay, put back
// into the game that plays it, and checked against what real games can leave.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorla {

class Game;

// One of Tavi's shot shapes (1..64). The game-over flow hides them all, but a
// shape keeps its kind and speeds for its next volley: a homing shape that
// vanished on the stunned enemy is fired slow with its sideways drift. The
// tick that ends a game runs on after the game-over flow, so its volley may
// still be flying when the next game starts.
struct CarriedShot {
    bool homing = false;  // white circle, else red rectangle
    double xspeed = 0, yspeed = 0;
    bool flying = false;
    double left = 0, top = 0;
    bool operator==(const CarriedShot& o) const {
        return homing == o.homing && xspeed == o.xspeed && yspeed == o.yspeed && flying == o.flying &&
               left == o.left && top == o.top;
    }
};

// One of Pelora's stars (1..20) or grass shots (1..30) fired by that last
// volley; each flies straight up at its kind's speed.
struct CarriedFlyer {
    bool flying = false;
    double left = 0, top = 0;
    bool operator==(const CarriedFlyer& o) const { return flying == o.flying && left == o.left && top == o.top; }
};

// A sheep (0..31) that entered in that same last tick, walking at its speed.
struct CarriedSheep {
    bool flying = false;
    double left = 0, top = 0, speed = 0;
    bool operator==(const CarriedSheep& o) const {
        return flying == o.flying && left == o.left && top == o.top && speed == o.speed;
    }
};

// One of Pelora's big stars (1..19). Its speeds are drawn at its first launch
// and kept for the whole run; stars still flying when a game ends fly on.
struct CarriedStar {
    bool flying = false;
    double left = 0, top = 0;
    double speedX = 0, speedY = 0;
    bool operator==(const CarriedStar& o) const {
        return flying == o.flying && left == o.left && top == o.top && speedX == o.speedX && speedY == o.speedY;
    }
};

inline constexpr long long kNoShotInterval = 99999999;  // the shot key is up
inline constexpr int kCarriedShots = 64;
inline constexpr int kCarriedStars = 19;
inline constexpr int kCarriedPeloraStars = 20, kCarriedGrass = 30, kCarriedSheep = 32;

// Defaults are what a freshly started program holds before its first game,
// which is also what every game of a version-1 replay started from.
struct CarriedState {
    enum ShotMode : std::uint8_t { NoMode = 0, Quick = 1, Slow = 2 };
    int shotMode = NoMode;
    long long shotInterval = kNoShotInterval;
    long long shotTicks = 0;
    bool fireReady = false;
    long long animTicks = 0;
    std::array<CarriedShot, kCarriedShots> shots{};  // shots[i - 1] is shape i
    std::array<CarriedStar, kCarriedStars> stars{};  // stars[i - 1] is big star i
    std::array<CarriedFlyer, kCarriedPeloraStars> peloraStars{};  // peloraStars[i - 1] is star i
    std::array<CarriedFlyer, kCarriedGrass> grass{};              // grass[i - 1] is grass i
    std::array<CarriedSheep, kCarriedSheep> sheep{};              // sheep[i] is sheep i
    bool operator==(const CarriedState& o) const {
        return shotMode == o.shotMode && shotInterval == o.shotInterval && shotTicks == o.shotTicks &&
               fireReady == o.fireReady && animTicks == o.animTicks && shots == o.shots && stars == o.stars &&
               peloraStars == o.peloraStars && grass == o.grass && sheep == o.sheep;
    }
};

// Reads what the game would hand on to its next game (between games).
CarriedState captureCarried(const Game& game);
// Puts it into the game about to start (from gamestart's first hook).
void applyCarried(Game& game, const CarriedState& carried);

}  // namespace vorla
