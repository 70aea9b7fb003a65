// Names of the effect files; see effects.h.
#include "sound/effects.h"

namespace vorla {

// Each name is the stem that MixerEffects joins with "SE/" and ".wav" to find the effect's file,
// so changing one here changes which file is looked for.
const char* effectFileName(Effect e) {
    switch (e) {
        case Effect::Shot: return "shot";
        case Effect::Graze: return "graze";
        case Effect::Hit: return "hit";
        case Effect::Death: return "death";
        case Effect::SpellCard: return "spellcard";
        case Effect::SheepCaught: return "sheep";
        case Effect::ExtraLife: return "extralife";
        case Effect::MenuMove: return "move";
        case Effect::Confirm: return "confirm";
        // kCount and any value cast from an int outside the listed effects land here and get no
        // name.
        default: return "";
    }
}

}  // namespace vorla
