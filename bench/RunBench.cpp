// Benchmark of full analysis runs as the analysis driver makes them (process start to exit): the
// generated project at 1x, 2x and 4x its size, a unit of 20,000 and one of 80,000 routines, programs of
// 20,000 and 40,000 distinct instantiations of a generic, chains of 100 and 200 classes of overloaded
// virtual methods, the same
// project compiled by Free Pascal when `fpc` is installed, and optionally a program that uses every unit
// of a folder of real code, with DelphiAST's parser (no syntax tree) and its lexer on the same files when
// `fpc` and DelphiAST's sources are there.
// Usage: see Usage() below.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ProjectGenerator.h"
#include "support/GString.h"

extern char** environ;

using namespace vordin;
namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "Usage: vordin_runbench [--units N] [--lines-per-unit M] [--seed S] [--simple] [--no-generics]\n"
                 "                       [--target T] [--repeat R] [--no-scaling] [--no-fpc] [--real-code DIR]\n"
                 "                       [--no-real-code] [--peer DIR] [--no-peer] [--driver PATH] [--baseline PATH]\n"
                 "                       [--keep]\n");
    return 2;
}

struct TProcessRun {
    int ExitCode = -1;
    double Seconds = 0;
    long PeakKb = 0;
    std::string Output;  // standard output and error
};

// Runs a program with its output into a file, timed from start to exit, with its peak memory.
TProcessRun RunProcess(const std::vector<std::string>& argv, const std::string& outputFile) {
    // A program's peak memory starts at the peak of the process that starts it (Linux): ours gives
    // its free heap back and sets its peak to what it holds now (a generated project's texts are gone).
    ::malloc_trim(0);
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    TProcessRun run;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        run.Output = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return run;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.PeakKb = usage.ru_maxrss;
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream f(outputFile, std::ios::binary);
    run.Output.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return run;
}

// The values of every tab-separated line of the output that starts with key.
std::vector<std::string> DriverValues(const std::string& output, const std::string& key) {
    std::vector<std::string> values;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + "\t") == 0) values.push_back(line.substr(key.size() + 1));
    return values;
}

// The first of those values, or empty.
std::string DriverValue(const std::string& output, const std::string& key) {
    std::vector<std::string> values = DriverValues(output, key);
    return values.empty() ? std::string() : std::move(values.front());
}

// How many uses entries of the run carry the mark the generator's manifest expects.
void CompareWithManifest(const std::string& manifestText, const std::string& output, int& matching, int& total) {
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
    std::istringstream out(output);
    while (std::getline(out, line)) {
        if (line.compare(0, 5, "USES\t") != 0) continue;
        const std::size_t last = line.rfind('\t');
        const auto it = expected.find(UpperCaseAscii(line.substr(5, last - 5)));
        if (it != expected.end() && (it->second == line.substr(last + 1) || it->second == "-")) ++matching;
    }
}

// The times of the runs of one program: every program is timed the same number of times, and the
// fastest and the median are printed for each.
struct TTimes {
    std::vector<double> Seconds;
    double Fastest() const { return Seconds.empty() ? 0 : *std::min_element(Seconds.begin(), Seconds.end()); }
    double Median() const {
        if (Seconds.empty()) return 0;
        std::vector<double> sorted = Seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// Runs a program repeat times; keeps the fastest run and every run's time.
TProcessRun RunRepeated(const std::vector<std::string>& argv, const std::string& outputFile, int repeat, TTimes& times) {
    TProcessRun best;
    for (int r = 0; r < repeat; ++r) {
        TProcessRun run = RunProcess(argv, outputFile);
        times.Seconds.push_back(run.Seconds);
        if (r == 0 || run.Seconds < best.Seconds) best = std::move(run);
        if (best.ExitCode != 0) break;
    }
    return best;
}

// The machine's load averages (1, 5 and 15 minutes) and its processors, as the kernel gives them.
std::string MachineLoad() {
    std::ifstream f("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    if (!(f >> a >> b >> c)) return "unknown";
    char text[96];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f on %ld processors", a, b, c, ::sysconf(_SC_NPROCESSORS_ONLN));
    return text;
}

struct TDriverRun {
    TProcessRun Process;  // the fastest of the runs
    TTimes Times;
    long long Lines = 0;
    std::string Error;
};

// One driver on one main file.
struct TDriverJob {
    std::string Driver;
    std::vector<std::string> Folders;
    std::string MainFile;
    bool ListFiles = false;  // the output names the file of every module parsed ("FILE" lines)
};

// Runs each job repeat times, taking the jobs in turn (so that a change of the machine's load falls on
// all of them); keeps each one's fastest run.
std::vector<TDriverRun> RunJobsInTurn(const std::vector<TDriverJob>& jobs, int target, const std::string& outputFile,
                                      int repeat) {
    std::vector<TDriverRun> runs(jobs.size());
    std::vector<bool> failed(jobs.size(), false);
    for (int r = 0; r < repeat; ++r)
        for (std::size_t d = 0; d < jobs.size(); ++d) {
            if (failed[d]) continue;
            std::string search;
            for (const std::string& f : jobs[d].Folders) search += f + ";";
            std::vector<std::string> argv = {jobs[d].Driver, "--target", std::to_string(target), "--search", search};
            if (jobs[d].ListFiles) argv.push_back("--list-files");
            argv.push_back(jobs[d].MainFile);
            TProcessRun run = RunProcess(argv, outputFile);
            TDriverRun& best = runs[d];
            best.Times.Seconds.push_back(run.Seconds);
            if (r == 0 || run.Seconds < best.Process.Seconds) best.Process = std::move(run);
            failed[d] = best.Process.ExitCode != 0;
        }
    for (TDriverRun& best : runs) {
        best.Lines = std::atoll(DriverValue(best.Process.Output, "LINES").c_str());
        best.Error = DriverValue(best.Process.Output, "ERROR");
        if (best.Error.empty() && best.Process.ExitCode != 0)
            best.Error =
                "exit code " + std::to_string(best.Process.ExitCode) + ": " + best.Process.Output.substr(0, 300);
    }
    return runs;
}

// Runs each driver repeat times on a main file, the drivers in turn. With listFiles the first driver's
// output names the file of every module parsed.
std::vector<TDriverRun> RunDriversInTurn(const std::vector<std::string>& drivers, int target,
                                         const std::vector<std::string>& folders, const std::string& mainFile,
                                         const std::string& outputFile, int repeat, bool listFiles = false) {
    std::vector<TDriverJob> jobs;
    for (const std::string& driver : drivers) jobs.push_back({driver, folders, mainFile, listFiles && jobs.empty()});
    return RunJobsInTurn(jobs, target, outputFile, repeat);
}

TDriverRun RunDriver(const std::string& driver, int target, const std::vector<std::string>& folders,
                     const std::string& mainFile, const std::string& outputFile, int repeat, bool listFiles = false) {
    return RunDriversInTurn({driver}, target, folders, mainFile, outputFile, repeat, listFiles).front();
}

// The runs of the driver and of a baseline driver (an earlier build) taken in turn, side by side.
void PrintBaseline(const char* what, const TDriverRun& driver, const TDriverRun& baseline) {
    const auto rate = [](const TDriverRun& run, double s) { return s > 0 ? static_cast<double>(run.Lines) / s : 0.0; };
    std::printf("  %-14s %10s %10s %12s %12s\n", what, "fastest s", "median s", "lines/s", "median l/s");
    for (const auto& [name, run] : {std::pair<const char*, const TDriverRun&>{"driver", driver},
                                    std::pair<const char*, const TDriverRun&>{"baseline", baseline}}) {
        std::printf("  %-14s %10.3f %10.3f %12.0f %12.0f\n", name, run.Times.Fastest(), run.Times.Median(),
                    rate(run, run.Times.Fastest()), rate(run, run.Times.Median()));
        if (!run.Error.empty()) std::printf("  Run failed: %s\n", run.Error.c_str());
    }
    if (driver.Times.Fastest() > 0 && driver.Times.Median() > 0)
        std::printf("Speed-up over the baseline: %.2f (fastest), %.2f (median), lines/s of the same files\n",
                    rate(driver, driver.Times.Fastest()) / std::max(rate(baseline, baseline.Times.Fastest()), 1e-9),
                    rate(driver, driver.Times.Median()) / std::max(rate(baseline, baseline.Times.Median()), 1e-9));
}

void PrintDriverRun(const char* what, const TDriverRun& run) {
    const double seconds = run.Times.Fastest(), median = run.Times.Median();
    std::printf("%s: %lld lines in %.3f s (median %.3f s), %.0f lines/s, peak memory %ld KB (%.0f bytes per line)\n",
                what, run.Lines, seconds, median, seconds > 0 ? static_cast<double>(run.Lines) / seconds : 0.0,
                run.Process.PeakKb,
                run.Lines > 0 ? static_cast<double>(run.Process.PeakKb) * 1024.0 / static_cast<double>(run.Lines)
                              : 0.0);
    if (!run.Error.empty()) std::printf("  Run failed: %s\n", run.Error.c_str());
}

// The program found on PATH, or empty.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream in(path ? path : "");
    std::string dir;
    while (std::getline(in, dir, ':')) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Compiles the generated project with Free Pascal as often as the analyzer ran; prints both side by side.
void RunFreePascal(const TGeneratedProject& project, const std::string& tempDir, const TTimes& vordin, int repeat) {
    const std::string fpc = FindOnPath("fpc");
    if (fpc.empty()) {
        std::printf("Free Pascal: skipped, fpc is not installed\n");
        return;
    }
    const fs::path root = fs::path(tempDir) / "fpc";
    const std::string mainFile = WriteFreePascalCopy(project, (root / "src").string());
    fs::create_directories(root / "units");
    std::vector<std::string> argv = {fpc, "-B", "-Mdelphi", "-v0", "-FU" + (root / "units").string(),
                                     "-FE" + (root / "units").string()};
    for (const auto& entry : fs::directory_iterator(root / "src"))
        if (entry.is_directory()) {
            argv.push_back("-Fu" + entry.path().string());
            argv.push_back("-Fi" + entry.path().string());
        }
    argv.push_back(mainFile);
    TTimes fpcTimes;
    const TProcessRun run = RunRepeated(argv, (root / "fpc-output.txt").string(), repeat, fpcTimes);
    if (run.ExitCode != 0) {
        std::printf("Free Pascal: fpc -B failed (exit code %d): %s\n", run.ExitCode, run.Output.substr(0, 600).c_str());
        return;
    }
    std::printf("Free Pascal: fpc -B -Mdelphi, peak memory %ld KB\n", run.PeakKb);
    const auto lineRate = [&project](double s) { return s > 0 ? static_cast<double>(project.Lines) / s : 0.0; };
    std::printf("  %-14s %10s %10s %12s %12s\n", "project 1x",
                "fastest s", "median s", "lines/s", "median l/s");
    std::printf("  %-14s %10.3f %10.3f %12.0f %12.0f\n", "VORDIN", vordin.Fastest(), vordin.Median(),
                lineRate(vordin.Fastest()), lineRate(vordin.Median()));
    std::printf("  %-14s %10.3f %10.3f %12.0f %12.0f\n", "fpc -B", fpcTimes.Fastest(), fpcTimes.Median(),
                lineRate(fpcTimes.Fastest()), lineRate(fpcTimes.Median()));
    if (vordin.Fastest() > 0 && vordin.Median() > 0)
        std::printf("Speed ratio VORDIN / fpc -B: %.1f (fastest), %.1f (median), %d runs each\n",
                    fpcTimes.Fastest() / vordin.Fastest(), fpcTimes.Median() / vordin.Median(), repeat);
}

// Runs DelphiAST's parser without a syntax tree, then its lexer alone, on the .pas files the real-code
// run parsed, each as often as the analyzer ran, and prints the three side by side. Our program
// (bench/peer/PeerParse.dpr) and DelphiAST's parser sources are copied into the temporary folder and
// compiled there with `fpc -Mdelphi -O2`.
void RunPeer(const std::string& peerDir, const std::string& tempDir, const TDriverRun& vordin,
             const std::vector<std::string>& folders, int repeat) {
    const std::string fpc = FindOnPath("fpc");
    const fs::path parserSources = fs::path(peerDir) / "Source" / "SimpleParser";
    if (fpc.empty()) {
        std::printf("DelphiAST: skipped, fpc is not installed\n");
        return;
    }
    if (!fs::is_regular_file(parserSources / "SimpleParser.pas")) {
        std::printf("DelphiAST: skipped, no DelphiAST sources in %s\n", peerDir.c_str());
        return;
    }
    if (!fs::is_regular_file(VORDIN_PEER_PROGRAM)) {
        std::printf("DelphiAST: skipped, %s is missing\n", VORDIN_PEER_PROGRAM);
        return;
    }
    const fs::path root = fs::path(tempDir) / "peer";
    fs::create_directories(root / "units");
    fs::copy(parserSources, root / "src", fs::copy_options::recursive);
    fs::copy_file(VORDIN_PEER_PROGRAM, root / "PeerParse.dpr");
    const std::string src = (root / "src").string(), units = (root / "units").string();
    const TProcessRun build = RunProcess({fpc, "-Mdelphi", "-O2", "-v0", "-FU" + units, "-FE" + root.string(),
                                          "-Fu" + src, "-Fi" + src, (root / "PeerParse.dpr").string()},
                                         (root / "fpc-output.txt").string());
    if (build.ExitCode != 0) {
        std::printf("DelphiAST: skipped, fpc failed (exit code %d): %s\n", build.ExitCode,
                    build.Output.substr(0, 600).c_str());
        return;
    }
    std::vector<std::string> files;
    for (const std::string& file : DriverValues(vordin.Process.Output, "FILE"))
        if (UpperCaseAscii(fs::path(file).extension().string()) == ".PAS") files.push_back(file);
    const fs::path listFile = root / "files.txt", folderFile = root / "folders.txt";
    {
        std::ofstream list(listFile, std::ios::binary | std::ios::trunc);
        for (const std::string& file : files) list << file << "\n";
        std::ofstream folderList(folderFile, std::ios::binary | std::ios::trunc);
        for (const std::string& folder : folders) folderList << folder << "\n";
    }
    const std::string program = (root / "PeerParse").string(), outputFile = (root / "peer-output.txt").string();
    TTimes parseTimes, lexTimes;
    const TProcessRun parse =
        RunRepeated({program, "parse", listFile.string(), folderFile.string()}, outputFile, repeat, parseTimes);
    const TProcessRun lex =
        RunRepeated({program, "lex", listFile.string(), folderFile.string()}, outputFile, repeat, lexTimes);
    for (const TProcessRun* run : {&parse, &lex})
        if (run->ExitCode != 0) {
            std::printf("DelphiAST: failed (exit code %d): %s\n", run->ExitCode, run->Output.substr(0, 600).c_str());
            return;
        }
    const long long peerLines = std::atoll(DriverValue(parse.Output, "LINES").c_str());
    std::printf("DelphiAST (fpc -Mdelphi -O2), the same %zu .pas files: %lld lines with %s include files read, %s "
                "not found; stopped at a syntax error: %s\n",
                files.size(), peerLines, DriverValue(parse.Output, "INCLUDES").c_str(),
                DriverValue(parse.Output, "INCLUDES_MISSED").c_str(), DriverValue(parse.Output, "ERRORS").c_str());
    std::printf("VORDIN counted %lld lines (with the main program's and the form files')\n", vordin.Lines);
    const auto lineRate = [](long long lines, double s) { return s > 0 ? static_cast<double>(lines) / s : 0.0; };
    std::printf("  %-22s %10s %10s %12s %12s\n", "real code", "fastest s", "median s", "lines/s", "median l/s");
    const auto row = [&](const char* what, const TTimes& times, long long lines) {
        std::printf("  %-22s %10.3f %10.3f %12.0f %12.0f\n", what, times.Fastest(), times.Median(),
                    lineRate(lines, times.Fastest()), lineRate(lines, times.Median()));
    };
    row("VORDIN", vordin.Times, vordin.Lines);
    row("DelphiAST parser", parseTimes, peerLines);
    row("DelphiAST lexer", lexTimes, peerLines);
    if (vordin.Times.Fastest() > 0 && vordin.Times.Median() > 0)
        std::printf("Speed ratio VORDIN / DelphiAST parser: %.2f (fastest), %.2f (median); VORDIN / DelphiAST lexer: "
                    "%.2f (fastest), %.2f (median); %d runs each, times of the same files\n",
                    parseTimes.Fastest() / vordin.Times.Fastest(), parseTimes.Median() / vordin.Times.Median(),
                    lexTimes.Fastest() / vordin.Times.Fastest(), lexTimes.Median() / vordin.Times.Median(), repeat);
}

// Analyses the generated programs of a smaller and a larger count, taken in turn, and prints both with
// their time ratio against the goal. Returns false when a run failed or a uses entry lost its mark.
bool RunScaling(const char* what, const char* noun, const int (&counts)[2], double goal,
                const std::function<TGeneratedProject(const std::string&, int)>& generate, const std::string& driver,
                int target, const std::string& tempDir, const std::string& outputFile, int repeat,
                const TGeneratorOptions& options) {
    std::vector<TGeneratedProject> projects;
    std::vector<TDriverJob> jobs;
    for (const int count : counts) {
        const fs::path folder = fs::path(tempDir) / ("scaling" + std::to_string(count));
        projects.push_back(generate(folder.string(), count));
        jobs.push_back({driver, projects.back().SearchFolders, projects.back().MainFile});
    }
    const std::vector<TDriverRun> runs = RunJobsInTurn(jobs, target, outputFile, repeat);
    bool ok = true;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        PrintDriverRun((std::string(what) + " " + std::to_string(counts[k])).c_str(), runs[k]);
        int matching = 0, total = 0;
        CompareWithManifest(ManifestText(projects[k], options), runs[k].Process.Output, matching, total);
        if (matching != total) std::printf("  Uses entries with the expected mark: %d of %d\n", matching, total);
        ok = ok && runs[k].Error.empty() && matching == total;
        fs::remove_all(projects[k].OutDir);
    }
    if (ok && runs[0].Process.Seconds > 0) {
        const double ratio = runs[1].Process.Seconds / runs[0].Process.Seconds;
        std::printf("%s time ratio %d/%d: %.2f, goal %.1f%s\n", what, counts[1], counts[0], ratio, goal,
                    ratio > goal ? (std::string(" (above it: a part of the run grows faster than the ") + noun + ")").c_str()
                                 : "");
    }
    return ok;
}

// A unit of 20,000 routines and one of 80,000 (goal: 4x the routines within 4.5x the time).
bool RunRoutineScaling(const std::string& driver, int target, const std::string& tempDir, const std::string& outputFile,
                       int repeat, const TGeneratorOptions& options) {
    if (target < 4) {
        std::printf("Routine scaling: skipped, the unit's overloaded routines need target 4 or later\n");
        return true;
    }
    return RunScaling("Routines", "routines", {20000, 80000}, 4.5, GenerateRoutineUnit, driver, target, tempDir,
                      outputFile, repeat, options);
}

// Programs of 20,000 and 40,000 distinct instantiations of a generic (goal: twice the instantiations
// within 2.5x the time).
bool RunInstantiationScaling(const std::string& driver, int target, const std::string& tempDir,
                             const std::string& outputFile, int repeat, const TGeneratorOptions& options) {
    if (target < 15) {
        std::printf("Instantiation scaling: skipped, generics need target 15 or later\n");
        return true;
    }
    return RunScaling("Instantiations", "instantiations", {20000, 40000}, 2.5, GenerateInstantiations, driver, target,
                      tempDir, outputFile, repeat, options);
}

// Chains of kChainDepth classes and of twice as many, each class with kChainOverloads overloaded virtual
// methods that every descendant overrides and calls inherited, two classes a unit (goal: twice the depth
// within 2.5x the time).
constexpr int kChainDepth = 100, kChainOverloads = 20;
bool RunChainScaling(const std::string& driver, int target, const std::string& tempDir, const std::string& outputFile,
                     int repeat, const TGeneratorOptions& options) {
    if (target < 4) {
        std::printf("Class chain scaling: skipped, overloaded methods need target 4 or later\n");
        return true;
    }
    const auto generate = [](const std::string& outDir, int depth) {
        return GenerateClassChain(outDir, depth, (depth + 1) / 2, kChainOverloads);
    };
    return RunScaling("Class chain", "depth", {kChainDepth, 2 * kChainDepth}, 2.5, generate, driver, target, tempDir,
                      outputFile, repeat, options);
}

// Writes a program that uses every unit of a folder tree; returns it and the folders to search.
std::string WriteRealCodeProgram(const fs::path& folderArg, const fs::path& outDir, std::vector<std::string>& folders) {
    // The driver takes search folders relative to the main file's folder, which is not ours.
    const fs::path folder = fs::absolute(folderArg);
    std::set<std::string> seen;
    std::vector<std::string> units;
    std::set<std::string> sourceFolders;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string ext = UpperCaseAscii(file.extension().string());
        if (ext != ".PAS" && ext != ".INC") continue;
        sourceFolders.insert(file.parent_path().string());
        if (ext == ".PAS" && seen.insert(UpperCaseAscii(file.stem().string())).second)
            units.push_back(file.stem().string());
    }
    folders.assign(sourceFolders.begin(), sourceFolders.end());
    fs::create_directories(outDir);
    const fs::path mainFile = outDir / "RealCode.dpr";
    std::ofstream f(mainFile, std::ios::binary | std::ios::trunc);
    f << "program RealCode;\r\n\r\nuses\r\n";
    for (std::size_t k = 0; k < units.size(); ++k) f << "  " << units[k] << (k + 1 < units.size() ? ",\r\n" : ";\r\n");
    f << "\r\nbegin\r\nend.\r\n";
    std::printf("Real code: %zu units in %zu folders below %s\n", units.size(), folders.size(), folder.c_str());
    return mainFile.string();
}

}  // namespace

int main(int argc, char** argv) {
    TGeneratorOptions options;
    bool keep = false, scaling = true, freePascal = true;
    int target = 21, repeat = 3;
    std::string driver = VORDIN_ANALYZE_DRIVER, realCode = VORDIN_REAL_CODE, peer = VORDIN_PEER, baseline;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep") {
            keep = true;
        } else if (arg == "--simple") {
            options.Realistic = false;
        } else if (arg == "--no-generics") {
            options.Generics = false;
        } else if (arg == "--no-scaling") {
            scaling = false;
        } else if (arg == "--no-fpc") {
            freePascal = false;
        } else if (arg == "--no-real-code") {
            realCode.clear();
        } else if (arg == "--no-peer") {
            peer.clear();
        } else if ((arg == "--driver" || arg == "--real-code" || arg == "--peer" || arg == "--baseline") &&
                   i + 1 < argc) {
            (arg == "--driver" ? driver : arg == "--peer" ? peer : arg == "--baseline" ? baseline : realCode) =
                argv[++i];
        } else if ((arg == "--units" || arg == "--lines-per-unit" || arg == "--seed" || arg == "--target" ||
                    arg == "--repeat") &&
                   i + 1 < argc) {
            char* end = nullptr;
            const long long v = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || v < (arg == "--seed" || arg == "--target" ? 0 : 1) || v > 1000000) return Usage();
            if (arg == "--units") options.Units = static_cast<int>(v);
            else if (arg == "--lines-per-unit") options.LinesPerUnit = static_cast<int>(v);
            else if (arg == "--seed") options.Seed = static_cast<std::uint64_t>(v);
            else if (arg == "--target") target = static_cast<int>(v);
            else repeat = static_cast<int>(v);
        } else {
            return Usage();
        }
    }
    if (target < 15) options.Generics = false;
    std::string dir = (fs::temp_directory_path() / "vordin-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        std::fprintf(stderr, "Cannot make a temporary folder\n");
        return 1;
    }
    int exitCode = 0;
    try {
        std::printf("Driver: %s, target %d, fastest and median of %d runs\n", driver.c_str(), target, repeat);
        std::printf("Machine load at start: %s\n", MachineLoad().c_str());
        const std::string outputFile = (fs::path(dir) / "driver-output.txt").string();
        const TGeneratedProject project = GenerateProject((fs::path(dir) / "x1").string(), options);
        std::printf("Project (%s): %zu modules, %lld lines, %lld bytes\n", options.Realistic ? "realistic" : "simple",
                    project.Modules.size(), project.Lines, project.Bytes);
        std::printf("Constructs:");
        for (const auto& [name, count] : project.Constructs)
            if (count > 0) std::printf(" %s %lld;", name.c_str(), count);
        std::printf("\n");
        std::vector<std::string> drivers{driver};
        if (!baseline.empty()) drivers.push_back(baseline);
        const std::vector<TDriverRun> runs =
            RunDriversInTurn(drivers, target, project.SearchFolders, project.MainFile, outputFile, repeat);
        const TDriverRun& run = runs.front();
        PrintDriverRun("Full run 1x", run);
        if (!run.Error.empty()) exitCode = 1;
        int matching = 0, total = 0;
        CompareWithManifest(ManifestText(project, options), run.Process.Output, matching, total);
        std::printf("Uses entries with the manifest's mark: %d of %d\n", matching, total);
        if (matching != total) exitCode = 1;
        if (!baseline.empty()) {
            std::printf("Baseline: %s, run in turn with the driver\n", baseline.c_str());
            PrintBaseline("project 1x", run, runs.back());
        }

        if (scaling) {
            double seconds[3] = {run.Process.Seconds, 0, 0};
            for (int k = 1; k <= 2; ++k) {
                TGeneratorOptions bigger = options;
                bigger.Units = options.Units << k;
                const std::string name = "x" + std::to_string(1 << k);
                const TGeneratedProject big = GenerateProject((fs::path(dir) / name).string(), bigger);
                const TDriverRun bigRun = RunDriver(driver, target, big.SearchFolders, big.MainFile, outputFile, repeat);
                PrintDriverRun(("Full run " + name).c_str(), bigRun);
                seconds[k] = bigRun.Process.Seconds;
                fs::remove_all(fs::path(dir) / name);
            }
            if (seconds[0] > 0) {
                const double r2 = seconds[1] / seconds[0], r4 = seconds[2] / seconds[0];
                std::printf("Time ratio 2x/1x: %.2f, 4x/1x: %.2f%s\n", r2, r4,
                            r2 > 2.3 ? " (above 2.3: a part of the run grows faster than the project)" : "");
            }
            if (!RunRoutineScaling(driver, target, dir, outputFile, repeat, options)) exitCode = 1;
            if (!RunInstantiationScaling(driver, target, dir, outputFile, repeat, options)) exitCode = 1;
            if (!RunChainScaling(driver, target, dir, outputFile, repeat, options)) exitCode = 1;
        }
        if (freePascal) RunFreePascal(project, dir, run.Times, repeat);
        // The default folder of real code is left out when it is not there.
        if (!realCode.empty() && (realCode != VORDIN_REAL_CODE || fs::is_directory(realCode))) {
            std::vector<std::string> folders;
            const std::string mainFile = WriteRealCodeProgram(realCode, fs::path(dir) / "real", folders);
            const std::vector<TDriverRun> realRuns =
                RunDriversInTurn(drivers, 21, folders, mainFile, outputFile, repeat, !peer.empty());
            const TDriverRun& realRun = realRuns.front();
            PrintDriverRun("Real code run", realRun);
            if (!baseline.empty()) PrintBaseline("real code", realRun, realRuns.back());
            if (!peer.empty() && !realRun.Error.empty())
                std::printf("DelphiAST: skipped, the real-code run failed\n");
            else if (!peer.empty())
                RunPeer(peer, dir, realRun, folders, repeat);
        }
        std::printf("Machine load at end: %s\n", MachineLoad().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        exitCode = 1;
    }
    if (keep) {
        std::printf("Kept: %s\n", dir.c_str());
    } else {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return exitCode;
}
