// FNV-1a over the raw bytes of the game's deciding state.
#include "replay/state_digest.h"

#include <cstring>

#include "gameplay/game.h"
#include "replay/random.h"

namespace vorla {

namespace {

// Holds the 32-bit FNV-1a hash: the offset basis is the starting value, and each byte is XORed in
// and then multiplied by the FNV prime, wrapping modulo 2^32.
class Fnv {
public:
    std::uint32_t h = 2166136261u;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 16777619u;
    }
    // Hashes the object's raw bytes, so the digest depends on each value's type width: an int adds
    // 4 bytes, a double 8.
    template <class T>
    void add(T v) {
        bytes(&v, sizeof v);
    }
    void rect(const Control& c) {
        add(c.Left);
        add(c.Top);
        add(c.Width);
        add(c.Height);
    }
    // A hidden control adds only its flag, so its old position never changes the digest.
    void object(const Control& c) {
        add(c.Visible);
        if (c.Visible) rect(c);
    }
};

}  // namespace

// Values are hashed in this fixed order, and any reordering or new field gives different digests
// for the same state.
std::uint32_t stateDigest(const Game& g, const GameRandom& random) {
    Fnv f;
    f.add(random.state());
    for (int v : {g.lives, g.bombs, g.grazeCount, g.sheepCount, g.enemiesDefeated, g.bombGauge, g.grazePerBomb,
                  g.enemyHP, g.enemyMaxHP, g.invincibleTicks, g.hitWindow, g.moveLeft, g.moveRight, g.moveUp,
                  g.moveDown, g.fireTicks, g.burstTicks, g.bombTicks, g.bulletCount})
        f.add(v);
    for (bool b : {g.hitPending, g.fireReady, g.bursting, g.enemyStunned, g.bombRequested, g.pauseRequested})
        f.add(b);
    f.add(g.speedFactor);
    // Eight bytes whatever the width of long (four in WebAssembly), as the
    // 64-bit desktop has always hashed them: a replay verifies on both.
    f.add(std::int64_t(g.shotInterval));
    f.add(std::int64_t(g.shotTicks));
    f.add(g.enemyMoveTicks);
    f.add(g.enemySpeedX);
    f.add(g.enemySpeedY);
    f.add(g.sheepChance);
    // Only the string's bytes are added, with no length.
    f.bytes(g.shotMode.data(), g.shotMode.size());
    const Form1& form = g.form;
    f.rect(form.player);
    f.rect(form.playercover);
    f.rect(form.ploon);
    f.object(form.bomb);
    // Bullets are hashed only up to bulletCount, and never past 1024.
    for (int i = 1; i <= g.bulletCount && i <= 1024; ++i) {
        const Shape& s = *g.bulletShapes[i];
        f.object(s);
        f.add(s.Tag);
        f.add(g.bulletMotions[i].xspeed);
        f.add(g.bulletMotions[i].yspeed);
    }
    for (int i = 1; i <= 64; ++i) {
        f.object(*g.shotShapes[i]);
        // The fill colour carries the shape's kind: homing or straight.
        f.add(g.shotShapes[i]->FillColor);
    }
    for (const Image& s : form.star) f.object(s);
    for (const Image& s : form.grass) f.object(s);
    for (const Image& s : form.sheeps) f.object(s);
    for (const Image& s : form.bigstar) f.object(s);
    return f.h;
}

}  // namespace vorla
