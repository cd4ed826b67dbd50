// The picture files (KELPAR.OV1, KELPAR.OV2): 16-colour planar pictures,
// run-length encoded in the ZSoft PCX layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace resources {

// The results of decodePicture besides the DOS error codes.
constexpr int PictureDecoded = 0;
constexpr int NotAPicture = -2;       // the first byte is not 10
// The data ended before the page was full, down to its bottom row: the file
// was cut short, or its header gives nothing to draw (below).  What was
// decoded stays on the page.
constexpr int PictureCutShort = -3;
// The file is longer than any picture of 640 x 350 can be, even coded
// byte by byte (LongestPicture); it is not read.
constexpr int PictureTooLong = -4;
constexpr int64_t LongestPicture = 1 << 20;

// Decodes the picture onto the drawing page with its top-left pixel at
// (x, y).  result: 0 decoded to the bottom of the page, -2 the first byte is
// not 10, -3 the data ended first, otherwise the DOS error code of the
// failed open (2 file not found, 3 path not found, 4 too many open files,
// 5 access denied).
//
// Only pixels that fall on the 640 x 350 drawing page are written: plane
// lines longer than the page is wide lose their right end, rows below the
// page bottom are dropped.  A plane count outside 1..4 or a line length of 0
// draws nothing (result -3); a count of 1..3 writes only those planes and
// leaves the bits of the others as they were.
void decodePicture(const std::string& fileName, int x, int y, int& result);

// The same for a picture file already in memory (the whole file, header
// included); result is 0, -2 or -3.
void decodePictureBytes(const uint8_t* data, size_t size, int x, int y, int& result);

}  // namespace resources
