#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace levelkittest {

struct Colour {
    double r, g, b;
};

// One thing drawn: a shape of a kind, a colour and a size, centred on (x, y), y down.
struct Figure {
    int kind = 0;  // 0 disc, 1 square, 2 triangle, 3 star, 4 ring, 5 cross, 6 diamond, 7 house
    Colour colour{0, 0, 0};
    double size = 60;
    int x = 0;
    int y = 0;
};

// How a difference's right half differs from its left.
enum class Change { Missing, Recoloured, Moved, Resized, Added, Faint };

struct Difference {
    Figure figure;  // in half coordinates
    Change change = Change::Missing;
};

// A small level as a studio's artist hands it over, drawn here shape by shape: a background
// and ten object images with a places file for the hidden-object stage, two 512 x 768 pictures
// that differ in ten places for the difference stage. A test changes the fields to draw a
// faulty level.
struct HandMadeLevel {
    HandMadeLevel();

    std::vector<Figure> objects;          // the ten to find, where the places file puts them
    std::vector<Figure> scenery;          // drawn on the background, the same in both halves
    std::vector<Difference> differences;  // the ten changes
    int level = 1;

    // Writes background.png, object1.png … object10.png, places.json, left.png and right.png.
    void draw(const std::filesystem::path& dir) const;

    // The centre of a difference's change, as the data file should give it.
    static std::pair<int, int> centreOf(const Difference& d);
};

}  // namespace levelkittest
