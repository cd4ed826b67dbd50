/*
 * Fills a sheet by walking spriteRects and capturing each rectangle into its block.
 */
#include "resources/sprite_sheet.h"

namespace resources {

void cutSpriteSheet(SpriteSheet& sheet) {
    for (const SpriteRect& r : spriteRects)
        platform::captureBlock(r.x1, r.y1, r.x2, r.y2, r.block(sheet));
}

}  // namespace resources
