// The music never clips: each shipped piece, rendered by FluidSynth with the
// shipped soundfont at the synthesiser gain the game sets at its loudest
// volume, stays inside 16-bit full scale, and a piece held below SDL_mixer's
// full volume for that is still within 1 dB of full scale. Lower volumes only
// scale the same gain down.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sound/sdl/mixer_backend.h"
#include "support/fakes.h"

namespace {

// SDL_mixer 2.6 gives FluidSynth a gain of 1.2 at its full music volume (128)
// and scales it linearly below.
double synthGain(int mixerVolume) { return 1.2 * mixerVolume / 128.0; }

struct Peak {
    long clipped = 0;
    int peak = 0;
    long samples = 0;
};

Peak measure(const std::string& raw) {
    Peak p;
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> buf(1 << 16);
    while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0) {
        const auto n = size_t(in.gcount()) / 2;
        const auto* s = reinterpret_cast<const std::int16_t*>(buf.data());
        for (size_t i = 0; i < n; ++i) {
            const int v = s[i];
            if (v >= 32767 || v <= -32768) ++p.clipped;
            p.peak = std::max(p.peak, v < 0 ? -v : v);
        }
        p.samples += long(n);
    }
    return p;
}

TEST(MusicHeadroom, NoPieceClipsAtTheLoudestVolumeAndACappedOneStaysLoud) {
    const std::string font = vorla::findSoundFont();
    struct stat st;
    ASSERT_FALSE(font.empty()) << "no General MIDI soundfont (timgm6mb-soundfont)";
    ASSERT_EQ(::system("command -v fluidsynth >/dev/null 2>&1"), 0) << "fluidsynth is not installed";
    vorla::test::TempDir dir;
    for (const char* piece : {"main.mid", "ploon.mid"}) {
        SCOPED_TRACE(piece);
        const std::string midi = std::string(VORLA_SOURCE_DIR) + "/data/BGM/" + piece;
        ASSERT_EQ(::stat(midi.c_str(), &st), 0);
        const int loudest = vorla::loudestMixerVolume(midi);
        EXPECT_EQ(vorla::mixerVolume(loudest, 1000), loudest);
        const std::string raw = dir.path() + "/" + piece + ".raw";
        char gain[32];
        std::snprintf(gain, sizeof gain, "%.6f", synthGain(loudest));
        // The game's device: 44.1 kHz, 16-bit; reverb and chorus as SDL_mixer leaves them.
        const std::string cmd = std::string("fluidsynth -ni -q -r 44100 -O s16 -T raw -g ") + gain + " -F '" + raw +
                                "' '" + font + "' '" + midi + "' >/dev/null 2>&1";
        ASSERT_EQ(::system(cmd.c_str()), 0) << cmd;
        const Peak p = measure(raw);
        ASSERT_GT(p.samples, 44100L * 2 * 60) << "the piece rendered shorter than a minute";
        EXPECT_EQ(p.clipped, 0) << "clipped samples at gain " << gain << ", peak " << p.peak;
        if (loudest < 128) EXPECT_GT(p.peak, 29205) << "held back more than 1 dB below full scale at volume " << loudest;
        ::unlink(raw.c_str());
    }
}

}  // namespace
