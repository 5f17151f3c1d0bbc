// Benchmark of a full analysis run: generates the large project into a temporary folder, runs the
// analysis in process and prints the lines parsed per second and the peak memory.
// Usage: vordin_runbench [--units N] [--lines-per-unit M] [--seed S] [--keep]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "bench/ProjectGenerator.h"
#include "support/GAsmCode.h"
#include "support/GString.h"
#include "tests/tools/AnalyzeRun.h"

using namespace vordin;

namespace {

int Usage() {
    std::fprintf(stderr, "Usage: vordin_runbench [--units N] [--lines-per-unit M] [--seed S] [--keep]\n");
    return 2;
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// How many uses entries of the run carry the mark the generator's manifest expects.
void CompareWithManifest(const std::string& manifestText, const tools::TAnalyzeResult& result, int& matching,
                         int& total) {
    std::map<std::string, std::string> expected;  // "module<TAB>clause<TAB>entry" upper case -> mark
    std::istringstream in(manifestText);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t last = line.rfind('\t');
        if (last == std::string::npos) continue;
        expected[UpperCaseAscii(line.substr(0, last))] = line.substr(last + 1);
    }
    matching = 0;
    total = static_cast<int>(expected.size());
    for (const std::string& uses : result.UsesLines) {
        const std::size_t last = uses.rfind('\t');
        const auto it = expected.find(UpperCaseAscii(uses.substr(5, last - 5)));
        if (it != expected.end() && (it->second == uses.substr(last + 1) || it->second == "-")) ++matching;
    }
}

}  // namespace

int main(int argc, char** argv) {
    TGeneratorOptions options;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep") {
            keep = true;
        } else if ((arg == "--units" || arg == "--lines-per-unit" || arg == "--seed") && i + 1 < argc) {
            char* end = nullptr;
            const long long v = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || v < (arg == "--seed" ? 0 : 1) || v > 1000000) return Usage();
            if (arg == "--units") options.Units = static_cast<int>(v);
            else if (arg == "--lines-per-unit") options.LinesPerUnit = static_cast<int>(v);
            else options.Seed = static_cast<std::uint64_t>(v);
        } else {
            return Usage();
        }
    }
    std::string dir = (std::filesystem::temp_directory_path() / "vordin-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        std::fprintf(stderr, "Cannot make a temporary folder\n");
        return 1;
    }
    int exitCode = 0;
    try {
        const TGeneratedProject project = GenerateProject(dir, options);
        tools::TAnalyzeArgs args;
        args.MainFile = project.MainFile;
        for (const std::string& folder : project.SearchFolders) args.SearchDirs += folder + ";";
        const long memoryBefore = PeakMemoryKb();
        const tools::TAnalyzeResult result = tools::Analyze(args);
        int matching = 0, total = 0;
        CompareWithManifest(ManifestText(project, options), result, matching, total);

        std::printf("Project: %zu modules, %lld lines, %lld bytes in %s\n", project.Modules.size(), project.Lines,
                    project.Bytes, dir.c_str());
        if (!result.Error.empty()) {
            std::printf("Run failed: %s\n", result.Error.c_str());
            exitCode = 1;
        }
        std::printf("Lines parsed: %lld in %.3f s\n", result.Lines, result.Seconds);
        if (result.Seconds > 0) std::printf("Speed: %.0f lines/s\n", static_cast<double>(result.Lines) / result.Seconds);
        std::printf("Peak memory: %ld KB (%ld KB before the run)\n", PeakMemoryKb(), memoryBefore);
        std::printf("Uses entries with the manifest's mark: %d of %d\n", matching, total);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        exitCode = 1;
    }
    if (keep) {
        std::printf("Kept: %s\n", dir.c_str());
    } else {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return exitCode;
}
