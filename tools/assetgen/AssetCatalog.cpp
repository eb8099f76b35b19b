/*
 * Turns a table of name patterns and the game's own level naming into flat lists of asset file
 * names. Menu names come from the pattern table, each entry expanded in table order; level names
 * are taken from LevelNames and follow them, level by level. The same level names also make up the
 * text list with one line per level. Nothing is sorted or checked for duplicates, so the order of
 * the table is the order of the result. The only state is the table, built on first use and
 * constant afterwards.
 */
#include "tools/assetgen/AssetCatalog.h"

namespace assetgen {
namespace {

using Pattern = AssetCatalog::Pattern;
using Expansion = AssetCatalog::Expansion;

// The pattern keeps only the pointer, so the name must outlive the table, as string literals and
// the catalog's constants do.
Pattern single(const char* name) {
    return {name, Expansion::Single};
}

// Appends the names of one pattern to out and leaves what is already there. Both ends of an
// indexed range count: "level_screen_star_%d.png" over 0..1 gives the names with 0 and 1, and a
// range whose last is below its first gives none.
void expand(const Pattern& p, std::vector<std::string>& out) {
    switch (p.expansion) {
        case Expansion::Single:
            // A single name is copied without going through format, so a % in it would stay as it
            // is.
            out.emplace_back(p.format);
            break;
        case Expansion::Indexed:
            for (int i = p.first; i <= p.last; ++i) {
                out.push_back(AssetCatalog::format(p.format, {i}));
            }
            break;
    }
}

}  // namespace

// The table is a local static: it is built once, at the first call, and the returned reference
// stays good for later calls. A new menu asset needs only an entry here to reach every list that
// includes the menu names.
const std::vector<Pattern>& AssetCatalog::menuPatterns() {
    static const std::vector<Pattern> kPatterns = {
        // Full-screen backgrounds and covers.
        single("lbox.jpg"),
        single("mainBG.jpg"),
        single("levelBg.jpg"),
        single("hint3BG.jpg"),
        // Titles, banners and prompt boxes with their words.
        single("mainText.png"),
        single("bunchText.png"),
        single("levelText.png"),
        single("exitText.png"),
        single("levelcompletedtex.png"),
        single("popup_gameover.png"),
        single("GAME-COMPLETED.png"),
        single("start_READY.png"),
        single("start_EXX.png"),
        single("paused_paused.png"),
        {"bunch%d.png", Expansion::Indexed, 1, kChapterCount},
        // Buttons.
        single("mainplay.png"),
        single("mainplay1.png"),
        single("mainplay_d.png"),
        single("soundon.png"),
        single("soundoff.png"),
        single("btn_policy.png"),
        single("rate.png"),
        single("share.png"),
        single("pop-up_yes.png"),
        single("pop-up_no.png"),
        single("back.png"),
        single("homePlay.png"),
        single("resume.png"),
        single("replay.png"),
        single("menuBtn.png"),
        single("next.png"),
        single("paused-button.png"),
        single("hint1.png"),
        single("hint2.png"),
        single("hint3.png"),
        single("hint33.png"),
        single("rate_now.png"),
        single("rate_later.png"),
        // Boxes, frames and badges.
        single("bunchBox.png"),
        single("levelBox.png"),
        single("level_screen_box.png"),
        single("level_screen_score-box.png"),
        single("popup_high-score.png"),
        single("paused_box.png"),
        single("rate-bg.png"),
        single("box.png"),
        single("displayBox.png"),
        single("penal_time.png"),
        single("layoutSize.png"),
        single("diff_Fream.png"),
        single("diffLine.png"),
        single("lock.png"),
        {"level_screen_star_%d.png", Expansion::Indexed, 0, 1},
        {"level_screen_popup_img_%d.png", Expansion::Indexed, 0, 1},
        single("timeProBarBack.png"),
        {"timeProBar%d.png", Expansion::Indexed, 0, 3},
        single("clue_result_box.png"),
        single("diffShow.png"),
        // Particle emitters and the textures they name.
        single("lightParti.plist"),
        single("balstParticle.plist"),
        single("StarRoundParticle.plist"),
        single("StarBack.plist"),
        single("exx_particale_.plist"),
        single(kLightTexture),
        single(kBurstTexture),
        single(kSparkleTexture),
        single(kConfettiTexture),
        // Fonts.
        single("Roboto-Medium.ttf"),
        single("arial.ttf"),
        single("montrocsemital.ttf"),
        // Effects and music.
        single("click.mp3"),
        single("object_clik.mp3"),
        single("rong.mp3"),
        single("hint1.mp3"),
        single("hint2.mp3"),
        single("hint3.mp3"),
        single("timelow.mp3"),
        single("game_over.mp3"),
        single("levelcompleted.mp3"),
        single("star.mp3"),
        single("screens.mp3"),
        single("hiddenPlaybg.mp3"),
    };
    return kPatterns;
}

std::vector<std::string> AssetCatalog::menuAssetNames() {
    std::vector<std::string> names;
    for (const Pattern& p : menuPatterns()) {
        expand(p, names);
    }
    return names;
}

// The names come from the code the game itself uses, so a change of the naming there reaches this
// catalog without an edit here.
std::vector<std::string> AssetCatalog::levelAssetNames(int level) {
    return game::LevelNames::levelFiles(level);
}

// Both levels are included; when firstLevel is above lastLevel only the menu names come back.
std::vector<std::string> AssetCatalog::allAssetNames(int firstLevel, int lastLevel) {
    std::vector<std::string> names = menuAssetNames();
    for (int level = firstLevel; level <= lastLevel; ++level) {
        // The list is kept in a local because begin and end must come from the same vector; two
        // calls would give iterators of two different ones.
        const std::vector<std::string> more = levelAssetNames(level);
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

// Each name brings its own leading blank, so a line has none at its end, and each line closes with
// a newline, the last one too. Blanks part the fields, so a name must not contain one.
std::string AssetCatalog::levelList(int firstLevel, int lastLevel) {
    std::string text;
    for (int level = firstLevel; level <= lastLevel; ++level) {
        text += std::to_string(level);
        for (const std::string& name : levelAssetNames(level)) {
            text += " " + name;
        }
        text += "\n";
    }
    return text;
}

// Copies the pattern and puts the next value in place of each %d or %i: "bunch%d.png" with {3}
// becomes "bunch3.png". Surplus values are ignored, and placeholders left over once the values run
// out are copied as they stand. Other printf forms, such as %02d or %%, are not interpreted.
std::string AssetCatalog::format(const char* format, const std::vector<int>& values) {
    std::string out;
    size_t next = 0;
    for (const char* c = format; *c; ++c) {
        // Looking at c[1] stays inside the string, since after a final % it is the terminating
        // zero.
        if (c[0] == '%' && (c[1] == 'd' || c[1] == 'i') && next < values.size()) {
            out += std::to_string(values[next++]);
            // Steps over the letter; the loop's own increment then moves past the placeholder.
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

}  // namespace assetgen
