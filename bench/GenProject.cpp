// Writes a large generated Delphi project, with --routines a program that uses a unit of that many
// small routines, with --instantiations one that uses that many distinct instantiations of a generic, or
// with --chain a chain of that many classes of overloaded virtual methods over --chain-units units
// (default half the classes), --overloads a class (default 20).
// Usage: vordin_genproject OUTDIR [--units N] [--lines-per-unit M] [--seed S] [--simple] [--no-generics] [--check]
//                              [--routines R] [--instantiations I] [--chain D [--chain-units U] [--overloads K]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/ProjectGenerator.h"

using namespace vordin;

namespace {

int Usage() {
    std::fprintf(stderr, "Usage: vordin_genproject OUTDIR [--units N] [--lines-per-unit M] [--seed S] [--simple] [--no-generics] [--check]\n"
                         "                        [--routines R] [--instantiations I]\n"
                         "                        [--chain D [--chain-units U] [--overloads K]]\n");
    return 2;
}

bool ParseNumber(const char* text, long long min, long long& value) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < min) return false;
    value = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    TGeneratorOptions options;
    bool check = false;
    long long routines = 0, instantiations = 0, chain = 0, chainUnits = 0, overloads = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long v = 0;
        if (arg == "--check") {
            check = true;
        } else if (arg == "--simple") {
            options.Realistic = false;
        } else if (arg == "--no-generics") {
            options.Generics = false;
        } else if ((arg == "--units" || arg == "--lines-per-unit" || arg == "--seed" || arg == "--routines" ||
                    arg == "--instantiations" || arg == "--chain" || arg == "--chain-units" || arg == "--overloads") &&
                   i + 1 < argc) {
            if (!ParseNumber(argv[++i], arg == "--seed" ? 0 : 1, v) || (arg != "--seed" && v > 1000000)) {
                std::fprintf(stderr, "Invalid value for %s: %s\n", arg.c_str(), argv[i]);
                return 2;
            }
            if (arg == "--units") options.Units = static_cast<int>(v);
            else if (arg == "--routines") routines = v;
            else if (arg == "--instantiations") instantiations = v;
            else if (arg == "--chain") chain = v;
            else if (arg == "--chain-units") chainUnits = v;
            else if (arg == "--overloads") overloads = v;
            else if (arg == "--lines-per-unit") options.LinesPerUnit = static_cast<int>(v);
            else options.Seed = static_cast<std::uint64_t>(v);
        } else if (!arg.empty() && arg[0] != '-' && outDir.empty()) {
            outDir = arg;
        } else {
            return Usage();
        }
    }
    // The check knows the project only.
    const int kinds = (routines > 0) + (instantiations > 0) + (chain > 0);
    if (outDir.empty() || (check && kinds > 0) || kinds > 1) return Usage();
    if (chainUnits > chain) {
        std::fprintf(stderr, "--chain-units needs a chain of at least as many classes\n");
        return 2;
    }
    try {
        const auto t0 = std::chrono::steady_clock::now();
        const TGeneratedProject project =
            routines > 0         ? GenerateRoutineUnit(outDir, static_cast<int>(routines))
            : instantiations > 0 ? GenerateInstantiations(outDir, static_cast<int>(instantiations))
            : chain > 0 ? GenerateClassChain(outDir, static_cast<int>(chain),
                                             static_cast<int>(chainUnits > 0 ? chainUnits : (chain + 1) / 2),
                                             static_cast<int>(overloads))
                                 : GenerateProject(outDir, options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("Main file: %s\n", project.MainFile.c_str());
        std::printf("Search folders:");
        for (const auto& f : project.SearchFolders) std::printf(" %s", f.c_str());
        std::printf("\nModules: %zu (program and units), files: %zu, lines: %lld, bytes: %lld, %.2f s\n",
                    project.Modules.size(), project.Files.size(), project.Lines, project.Bytes, seconds);
        std::printf("Constructs:");
        for (const auto& [name, count] : project.Constructs) std::printf(" %s %lld;", name.c_str(), count);
        std::printf("\n");
        if (check) {
            const auto problems = CheckProject(project);
            for (const auto& p : problems) std::printf("Problem: %s\n", p.c_str());
            std::printf("Check: %s\n", problems.empty() ? "ok" : "failed");
            if (!problems.empty()) return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
    return 0;
}
