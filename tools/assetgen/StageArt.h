#pragma once

#include <vector>

#include "tools/assetgen/MenuArtGenerator.h"

namespace assetgen {

// Art of the two stages: the HUD, the ready and clear banners, the pause overlay, the
// completion panel and the rate prompt. Sizes (points) and what they fit:
//   diff_Fream 1024x768     opaque bands 0..90 and 678..768 (top-down) and 6-point sides;
//                           a transparent window over the picture in between
//   diffLine 8x768          the divider at x 512 behind the frame
//   hint1/2/3, hint33 70x70 hidden-object hints at x 43.3, 122.7, 202.8 (y 53.8); the list
//                           slots then start at x 296.3 and end at 764.3 + 52 = 816.3
//   box 104x72              list slot, 117 apart; the list icons are 80x60
//   paused-button 60x60     at W - 160 (hidden) or 162 (difference)
//   penal_time 72x46        clock backdrop; its body ends 6 points short of the right edge,
//                           clear of the found counter at W - 27, and is centred 3 points below
//                           the image centre
//   displayBox 30x30        hint counter badge, shown at scale 0.8
//   timeProBarBack 592x44   at (512, 50) between the pause button and the clock
//   timeProBar0..3 20x26    twenty segments 27.5 apart from x 35: the last ends at 567.5
//   clue_result_box 64x64   hit area of a difference
//   diffShow 80x80          found mark, shown at scale 0.6
//   start_READY 520x170, start_EXX 560x180   banners at the centre
//   paused_box 360x470      behind the pause column at y 593, 490, 400, 315, 235
//   paused_paused 300x84, levelcompletedtex/popup_gameover/GAME-COMPLETED 440x96   titles
//   homePlay/resume/replay/menuBtn/next 140x60   the panel row is 155 apart
//   popup_high-score 150x60 best-score frame, label 15 below its centre, inside the dark well
//   rate-bg 1024x768        transparent but for the card; rate_now/rate_later 160x64 at
//                           x 422 and 602, y 166
class StageArt {
  public:
    static std::vector<ArtPiece> pieces();
};

}  // namespace assetgen
