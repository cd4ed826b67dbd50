/* The floor of a waiting program: it only sleeps, STEP_MS milliseconds at a
 * time (argument 1, default 4), until it is ended.  bench/cpu_idle.sh runs it
 * beside the game, once with 4 ms steps (a loop paced like the game's passes)
 * and once with 1000 ms steps (nearly nothing). */
#define _POSIX_C_SOURCE 200809L
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv) {
    const long ms = argc > 1 ? atol(argv[1]) : 4;
    const struct timespec step = {ms / 1000, (ms % 1000) * 1000000L};
    for (;;) nanosleep(&step, NULL);
}
