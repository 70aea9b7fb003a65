// The one main() of the benchmark executable; every bench/*.cpp registers its own.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
