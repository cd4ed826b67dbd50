// libFuzzer target: the picture decoder on arbitrary files.
//
// Whatever the bytes, decoding at the top left, at an odd position and near
// the bottom right corner must stay on the drawing page (page 0): page 1 and
// the rest of video memory keep the marker they were given (compared whole
// after every decode).  A file that does
// not start with the ZSoft marker is refused with -2 and draws nothing; a
// picture gives 0 when it reached the page bottom, -3 when its data ended first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/screen.h"
#include "resources/picture.h"

namespace {

constexpr size_t PageZeroPixels = size_t(platform::ScreenWidth) * platform::ScreenHeight;

void require(bool condition) {
    if (!condition) std::abort();
}

// Video memory outside page 0 as the marker left it.
bool outsideUnchanged(const std::vector<uint8_t>& marker) {
    const std::vector<uint8_t>& vram = platform::screen().vram;
    return std::memcmp(vram.data() + PageZeroPixels, marker.data() + PageZeroPixels,
                       vram.size() - PageZeroPixels) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::resetMachine();
    platform::setGraphicsMode();
    std::vector<uint8_t>& vram = platform::screen().vram;
    static const std::vector<uint8_t> marker = [] {
        std::vector<uint8_t> m(platform::VideoPixels, 0);
        for (size_t i = PageZeroPixels; i < m.size(); ++i) m[i] = uint8_t((i * 5 + i / 640) & 15);
        return m;
    }();
    vram = marker;   // page 0 black, the rest marked

    const bool isPicture = size > 0 && data[0] == 10;
    static const int positions[][2] = {{0, 0}, {5, 3}, {633, 340}};
    for (const auto& at : positions) {
        int result = 99;
        resources::decodePictureBytes(data, size, at[0], at[1], result);
        require(isPicture ? result == resources::PictureDecoded ||
                                result == resources::PictureCutShort
                          : result == resources::NotAPicture);
        require(outsideUnchanged(marker));
    }
    if (!isPicture) require(std::memcmp(vram.data(), marker.data(), PageZeroPixels) == 0);
    return 0;
}
