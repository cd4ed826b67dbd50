/* Watches the X display for a window whose name holds NAME (argument 1)
 * to show a picture: polls a row of its pixels at four fifths of its height
 * every millisecond and, once at least half of them are not black, writes
 * that moment (CLOCK_REALTIME, in nanoseconds) to the file STAMP (argument
 * 2) and ends.  Ends with status 1 when nothing was shown within TIMEOUT_MS
 * (argument 3).  bench/title_time.sh starts it before the game and before
 * the bare window, so that both are timed by what the screen shows. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int ignoreErrors(Display *display, XErrorEvent *error) {
    (void)display;
    (void)error;
    return 0;   /* a window that went away meanwhile */
}

static long long nowNanos(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static Window findWindow(Display *display, Window parent, const char *name) {
    Window root, up, *children = NULL, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char *title = NULL;
        if (XFetchName(display, children[i], &title) && title) {
            if (strstr(title, name)) found = children[i];
            XFree(title);
        }
        if (!found) found = findWindow(display, children[i], name);
    }
    if (children) XFree(children);
    return found;
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: screen_watch NAME STAMP TIMEOUT_MS\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "screen_watch: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const long long end = nowNanos() + atoll(argv[3]) * 1000000LL;
    const struct timespec pause = {0, 1000000};
    Window window = 0;
    while (nowNanos() < end) {
        if (!window) window = findWindow(display, DefaultRootWindow(display), argv[1]);
        XWindowAttributes a;
        if (window && XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable &&
            a.width > 0 && a.height > 0) {
            XImage *row = XGetImage(display, window, 0, a.height * 4 / 5, (unsigned)a.width, 1,
                                    AllPlanes, ZPixmap);
            if (row) {
                int lit = 0;
                for (int x = 0; x < a.width; ++x)
                    if (XGetPixel(row, x, 0) & 0xFFFFFF) ++lit;
                XDestroyImage(row);
                if (lit * 2 >= a.width) {
                    const long long at = nowNanos();
                    FILE *out = fopen(argv[2], "w");
                    if (!out) return 2;
                    fprintf(out, "%lld\n", at);
                    fclose(out);
                    return 0;
                }
            }
        }
        nanosleep(&pause, NULL);
    }
    return 1;
}
