// kelpar-shotscale IN.png OUT.png
//
// Scales a 640 x 350 shot of the headless runner to 1280 x 960, the 4:3
// picture F12 saves on the desktop, with the desktop's own scaling (each
// pixel a page pixel, or a blend of two where a page pixel's edge falls
// inside it).  The pictures of the README and the AppStream metadata are
// made with it.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/png_writer.h"
#include "platform/screen.h"
#include "host/sdl/sdl_sharp_scale.h"

namespace {

constexpr int OutWidth = 1280, OutHeight = 960;

bool readShot(const char* path, std::vector<uint8_t>& rgb, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        error = image.message;
        return false;
    }
    if (int(image.width) != platform::ScreenWidth || int(image.height) != platform::ScreenHeight) {
        error = "not a 640 x 350 shot (" + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ")";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelpar-shotscale IN.png OUT.png\n");
        return 2;
    }
    std::vector<uint8_t> page;
    std::string error;
    if (!readShot(argv[1], page, error)) {
        std::fprintf(stderr, "kelpar-shotscale: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    platform::sdl::SharpScale scale;
    scale.fit(OutWidth, OutHeight);
    std::vector<uint32_t> pixels(size_t(OutWidth) * OutHeight);
    scale.draw(page, pixels.data(), OutWidth * 4);
    std::vector<uint8_t> out(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        out[i * 3] = uint8_t(pixels[i] >> 16);
        out[i * 3 + 1] = uint8_t(pixels[i] >> 8);
        out[i * 3 + 2] = uint8_t(pixels[i]);
    }
    if (!platform::writePng(argv[2], OutWidth, OutHeight, out, error)) {
        std::fprintf(stderr, "kelpar-shotscale: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
