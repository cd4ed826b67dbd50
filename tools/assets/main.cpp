// kelpar-assets: makes the game's data files.
//
//   kelpar-assets --assets DIR --out DIR   the six data files into the out folder
//   kelpar-assets --sheet FILE.png         a contact sheet of all artwork
//   kelpar-assets --canvas DIR             the two pictures as raw attribute
//                                          bytes (title.raw, game.raw; 640 x 350)
//   kelpar-assets --preview DIR            the two pictures as PNGs, 2x at 4:3, and
//                                          the title as start-up shows it and a
//                                          made-up moment of play
//   kelpar-assets --icon SIZE:FILE.png     the program's icon, SIZE pixels square
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data_files.h"
#include "pictures.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: kelpar-assets [--assets DIR] [--out DIR] [--sheet FILE.png]\n"
                 "                     [--canvas DIR] [--preview DIR] [--icon SIZE:FILE.png]\n");
}

bool writeRaw(const std::string& path, const assets::Canvas& c) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(c.pixels.data()), std::streamsize(c.pixels.size()));
    if (!file) std::fprintf(stderr, "kelpar-assets: cannot write %s\n", path.c_str());
    return bool(file);
}

// The two pictures, drawn; false (after saying why) when they cannot be.
bool drawBoth(assets::Canvas& title, assets::Canvas& game) {
    std::string error;
    if (assets::drawTitleScreen(title, error) && assets::drawGameScreen(game, error)) return true;
    std::fprintf(stderr, "kelpar-assets: %s\n", error.c_str());
    return false;
}

// The title as start-up shows it: the corner blanked and the yellow panel
// over it, with PRESENTS in the game's font, shadow first, where start-up
// draws it.
bool writeTitleAsShown(const std::string& path, assets::Canvas title, std::string& error) {
    std::vector<uint8_t> font;
    if (!assets::makeFont(font, error)) return false;
    assets::fillRect(title, 0, 0, 157, 270, 0);
    assets::fillRect(title, 183, 28, 435, 296, 14);
    assets::drawFontFileText(title, font, 219, 138, "PRESENTS", 0, 2);
    assets::drawFontFileText(title, font, 218, 137, "PRESENTS", 4, 2);
    return assets::writePicturePng(path, title, 2, error);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assetsDir = ".", outDir, sheet, canvasDir, previewDir, icon;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        std::string value = argv[++i];
        if (arg == "--assets") assetsDir = value;
        else if (arg == "--out") outDir = value;
        else if (arg == "--sheet") sheet = value;
        else if (arg == "--canvas") canvasDir = value;
        else if (arg == "--preview") previewDir = value;
        else if (arg == "--icon") icon = value;
        else {
            usage();
            return 2;
        }
    }
    if (outDir.empty() && sheet.empty() && canvasDir.empty() && previewDir.empty() &&
        icon.empty()) {
        usage();
        return 2;
    }
    if (!outDir.empty()) {
        if (!assets::writePictures(outDir) || !assets::writeFont(outDir) ||
            !assets::writeTexts(assetsDir, outDir))
            return 1;
    }
    if (!icon.empty()) {
        const size_t colon = icon.find(':');
        const int size = colon == std::string::npos ? 0 : std::atoi(icon.substr(0, colon).c_str());
        std::string error;
        if (size < 16 || size > 1024) {
            usage();
            return 2;
        }
        if (!assets::writeIconPng(icon.substr(colon + 1), size, error)) {
            std::fprintf(stderr, "kelpar-assets: %s\n", error.c_str());
            return 1;
        }
    }
    if (!sheet.empty()) {
        std::string error;
        if (!assets::writeContactSheet(sheet, error)) {
            std::fprintf(stderr, "kelpar-assets: %s\n", error.c_str());
            return 1;
        }
    }
    if (!canvasDir.empty() || !previewDir.empty()) {
        assets::Canvas title, game;
        if (!drawBoth(title, game)) return 1;
        if (!canvasDir.empty() &&
            (!writeRaw(canvasDir + "/title.raw", title) || !writeRaw(canvasDir + "/game.raw", game)))
            return 1;
        std::string error;
        if (!previewDir.empty() &&
            (!assets::writePicturePng(previewDir + "/title.png", title, 2, error) ||
             !assets::writePicturePng(previewDir + "/game.png", game, 2, error) ||
             !writeTitleAsShown(previewDir + "/title-shown.png", title, error) ||
             !assets::writePlayMock(previewDir + "/play-mock.png", error))) {
            std::fprintf(stderr, "kelpar-assets: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
