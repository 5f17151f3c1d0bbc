// Times loading the System declarations of one target into a fresh run context.
// Usage: vordin_predefbench [target] [loads]   (default: target 23, the largest table; 200 loads)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "PObjPool.h"
#include "PPasElem.h"
#include "PPreDef.h"

using namespace vordin;

int main(int argc, char** argv) {
    const int target = argc > 1 ? std::atoi(argv[1]) : 23;
    const int loads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    double best = 1e9, total = 0;
    int elements = 0;
    for (int i = 0; i < loads; ++i) {
        ResetPools();
        TParseContext context;
        CreateParseContext(context);
        const auto t0 = std::chrono::steady_clock::now();
        LoadPredefined(context, target);
        const auto t1 = std::chrono::steady_clock::now();
        elements = 0;
        for (int s = 0; s < ContextTableCount; ++s) elements += context.Table(s)->Count();
        FreeParseContext(context);
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    std::printf("target %d: %d elements per load, best %.1f us, mean %.1f us over %d loads\n", target, elements,
                best * 1e6, total / loads * 1e6, loads);
    return 0;
}
