/* Loaded into the real game with LD_PRELOAD by the real-window tests: after
 * each frame the game presents, writes the number presented so far to the
 * file FRAME_COUNT_OUT, so a test can wait until the game has drawn (and so
 * read its input) a number of times since an event it sent. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

void SDL_RenderPresent(void* renderer)
{
    static void (*real)(void*);
    static long frames;
    static int fd = -2;
    if (!real)
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (fd == -2) {
        const char* path = getenv("FRAME_COUNT_OUT");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (fd < 0)
        return;
    /* Fixed width, written in place: a reader never sees a shorter number. */
    char line[24];
    const int n = snprintf(line, sizeof line, "%20ld\n", ++frames);
    if (pwrite(fd, line, (size_t)n, 0) != n) {
        close(fd);
        fd = -1;
    }
}
