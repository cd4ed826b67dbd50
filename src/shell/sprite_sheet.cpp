/*
 * Copies each screen rectangle listed in spriteRects into the sheet member it names.
 */
#include "shell/sprite_sheet.h"

namespace shell {

SpriteSheet sprites;

void cutSpriteSheet() {
    for (const SpriteRect& r : spriteRects)
        platform::captureBlock(r.x1, r.y1, r.x2, r.y2, sprites.*r.block);
}

}  // namespace shell
