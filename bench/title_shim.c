/* Loaded into the desktop game by bench/title_time.sh (LD_PRELOAD): notes
 * the moment of the first request written to the display after the game
 * has looked for its score file, which comes just before the title page is
 * shown.  It writes that moment (CLOCK_REALTIME, in nanoseconds) to the
 * file named by KELPAR_TITLE_STAMP and changes nothing else. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

static atomic_int lookedForScores;
static atomic_int stamped;

static void noteName(const char *name) {
    if (name && strstr(name, "KELPAR.SCR")) atomic_store(&lookedForScores, 1);
}

FILE *fopen(const char *name, const char *mode) {
    static FILE *(*real)(const char *, const char *);
    if (!real) real = (FILE * (*)(const char *, const char *)) dlsym(RTLD_NEXT, "fopen");
    noteName(name);
    return real(name, mode);
}

FILE *fopen64(const char *name, const char *mode) {
    static FILE *(*real)(const char *, const char *);
    if (!real) real = (FILE * (*)(const char *, const char *)) dlsym(RTLD_NEXT, "fopen64");
    noteName(name);
    return real(name, mode);
}

ssize_t writev(int fd, const struct iovec *parts, int count) {
    static ssize_t (*real)(int, const struct iovec *, int);
    if (!real) real = (ssize_t(*)(int, const struct iovec *, int)) dlsym(RTLD_NEXT, "writev");
    if (atomic_load(&lookedForScores) && !atomic_exchange(&stamped, 1)) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const char *path = getenv("KELPAR_TITLE_STAMP");
        if (path) {
            char text[32];
            const int n = snprintf(text, sizeof text, "%lld\n",
                                   (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            const int out = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                if (write(out, text, (size_t)n) != n) { /* the run shows no figure */ }
                close(out);
            }
        }
    }
    return real(fd, parts, count);
}
