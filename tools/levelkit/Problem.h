#pragma once

#include <string>
#include <vector>

#include "tools/levelkit/Box.h"

namespace levelkit {

// One thing a player would meet that is wrong with a stage, named so that a script or a test
// can pick it out: the name is one of kProblemNames.
struct Problem {
    std::string name;
    std::string file;    // the file at fault
    std::string target;  // "object 3", "difference 7" (1-based, as the images are numbered)
    double number = 0;   // the measure that failed, in the unit `what` names
    std::string what;    // the sentence a person reads
};

// Every problem the checks report.
inline const std::vector<std::string> kProblemNames{
    "missing-file",       // a picture, atlas, thumbnail or data file is not there or not readable
    "wrong-size",         // a picture, thumbnail or atlas frame is not the size the screen shows
    "missing-frame",      // the atlas lacks an object's picture frame or list icon
    "bad-data",           // the data file holds something the stage cannot use
    "target-count",       // not as many objects or differences as the stage expects
    "outside-picture",    // a target lies (partly) off its picture or half
    "moved-by-stage",     // the stage moves the target away from the point the data gives
    "under-hud",          // the HUD hides part of a target at some frame shape
    "misses-drawing",     // an object's hit area is not where the picture draws it
    "overlapping-areas",  // two objects' or two differences' hit areas overlap
    "same-look",          // two objects of one picture look the same
    "no-visible-change",  // a difference's halves do not differ (enough) inside its area
    "stray-change",       // the halves differ outside every area
    "too-small",          // a target is smaller than a fingertip on the smallest phone
    "stale-thumbnail",    // the thumbnail shows another picture than its level's
};

// One hit area as the report draws it.
struct DrawnArea {
    std::string label;  // "3", or "3'" for a difference's copy in the other half
    Box box;            // in the picture's points
    bool faulty = false;
};

// What one stage's check found, with what the report draws on its picture.
struct StageResult {
    int level = 0;
    int stage = 0;            // 1 hidden objects, 2 differences
    std::string picturePath;  // the picture on which the areas are drawn; empty when missing
    std::vector<Problem> problems;
    std::vector<DrawnArea> areas;
    std::vector<Box> strayChanges;  // differences between the halves outside every area
    std::vector<Box> drawings;      // where the picture draws an object its hit area misses
};

}  // namespace levelkit
