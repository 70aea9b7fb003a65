/* Counts the frames a program presents, for the window benchmark: loaded with
 * LD_PRELOAD, it wraps SDL_RenderPresent (the game's one way to show a frame)
 * and keeps the count in the first 8 bytes of the file VORLA_PRESENT_COUNT names, mapped
 * shared, so the benchmark reads it at any moment without a system call on
 * the game's side. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter;

__attribute__((constructor)) static void open_counter(void) {
    const char* path = getenv("VORLA_PRESENT_COUNT");
    if (!path) return;
    int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof(uint64_t)) == 0) {
        void* p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) counter = p;
    }
    close(fd);
}

static void count(void) {
    if (counter) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    count();
    real(renderer);
}
