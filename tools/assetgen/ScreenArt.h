#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/MenuArtGenerator.h"

namespace assetgen {

// Art of the splash, main menu, chapter and level selection screens and the level popup.
// Sizes (points) and the layout they serve on the 1024 x 768 design area:
//   lbox/mainBG/levelBg.jpg 1024x768   full screen
//   mainText 640x200        title, comes to rest centred at y 528, above the play button
//   bunchText 520x110       title, rests centred at y 603
//   levelText 520x120       title with a plate for the "%d To %d" label at y 80 of the image
//   exitText 560x340        prompt box; yes/no (140x60) sit at y 150 of it, 40 or 30 in from
//                           the centre, the question above them
//   mainplay 240x96         play at (512, 260); rate/share 88x88 beside it at the sound row
//   soundon/soundoff 88x88  at (512, 78); btn_policy 80x80 at (962, 600)
//   back 80x80              chapter screen (58, 432), level screen (58, 560), popup close
//   layoutSize 512x384      page of the chapter list: two pages across the 1024-wide list
//   bunchBox 440x330        centred on its page; a 340x210 window for the chapter thumbnail
//   bunch1..15 190x50       caption at (325, 240) of the box
//   mainplay1/_d 150x56     play buttons of the chapter box and of the popup
//   lock 100x120            shown at scale 0.8 on chapters, 0.5 on levels
//   levelBox 176x200        grid of 2 x 5: centres x 121.4 + 193.6 c, rows y 360 and 120; a
//                           126x150 window for the level thumbnail; the "Level n" tab on top
//   level_screen_box 540x420   popup box and completion panel
//   level_screen_popup_img 200x90   star plates: 3 stars (popup) or 5 (panel) of 36x36
//   level_screen_score-box 150x60   score label 15 below its centre, inside the dark well
class ScreenArt {
  public:
    static std::vector<ArtPiece> pieces();
    // A 150x60 frame with its caption on top and a dark well for a white number: the score
    // boxes of the level popup and the completion panel, and the panel's best-score frame.
    static void drawScoreFrame(Canvas& c, const std::string& caption, Rgb face, Rgb lip);
};

}  // namespace assetgen
