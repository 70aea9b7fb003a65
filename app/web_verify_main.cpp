// The replay verifier built by the browser's compiler, run under Node: the
// very core the page runs, so tests can check that a replay verifies alike
// in both builds without a browser.
#include <cstdio>

#include "app/options.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: node verify.js FILE.vrp\n");
        return 2;
    }
    return vorla::runVerifyReplay(argv[1]);
}
