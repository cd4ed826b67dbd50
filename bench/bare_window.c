/* The floor of the start to the title: a program that opens an SDL window of
 * the game's size and presents one frame with SDL's software renderer (the
 * one the game takes where there is no graphics card).  It writes the moment
 * the present returned (CLOCK_REALTIME, in nanoseconds) to the file named by
 * BARE_WINDOW_STAMP, shows the frame a second and ends.  Built and run by
 * bench/title_time.sh, whose watcher times it by the screen as it times the
 * game's title. */
#define _POSIX_C_SOURCE 200809L
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    /* The window's own surface, not a GL texture standing in for it: the
     * software renderer as the game makes it. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window *window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 960, 0);
    SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 170, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char *path = getenv("BARE_WINDOW_STAMP");
    FILE *out = path ? fopen(path, "w") : NULL;
    if (out) {
        fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fclose(out);
    }
    /* Held a moment, so that bench/title_time.sh's watcher sees it. */
    SDL_Delay(1000);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
