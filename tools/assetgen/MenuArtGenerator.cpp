/*
 * Collects the art of the screens and stages and turns each piece into one job that draws it on a
 * canvas and saves it.
 */
#include "tools/assetgen/MenuArtGenerator.h"

#include "tools/assetgen/FlatPainter.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/ScreenArt.h"
#include "tools/assetgen/StageArt.h"

namespace assetgen {

std::vector<ArtPiece> MenuArtGenerator::pieces() {
    std::vector<ArtPiece> all = ScreenArt::pieces();
    std::vector<ArtPiece> stage = StageArt::pieces();
    all.insert(all.end(), stage.begin(), stage.end());
    return all;
}

bool MenuArtGenerator::render(const ArtPiece& piece, const std::string& outDir, uint32_t seed) {
    Canvas canvas(piece.width, piece.height);
    // Seeding by name keeps a piece's random draws independent of its place in the list.
    Rng rng(seed, piece.name);
    piece.draw(canvas, rng);
    const std::string path = outDir + "/" + piece.name;
    // The length test comes first so that the subtraction cannot wrap below zero.
    const bool jpeg = piece.name.size() > 4 && piece.name.substr(piece.name.size() - 4) == ".jpg";
    return jpeg ? canvas.saveJpeg(path, 90) : canvas.savePng(path);
}

void addMenuJobs(JobList& jobs, const GeneratorOptions& options) {
    FlatPainter::warmUpFonts();
    for (ArtPiece& piece : MenuArtGenerator::pieces()) {
        // Copied out first, because the capture below moves the piece into the job.
        const std::string name = piece.name;
        jobs.push_back({name, [piece = std::move(piece), options] {
                            return MenuArtGenerator::render(piece, options.outDir, options.seed);
                        }});
    }
}

}  // namespace assetgen
