// Fuzz target: a whole analysis run of a main file and the unit it uses, through loading, parsing and
// the uses marks. Byte 0 picks the target and the defines; the other bytes up to the first byte 0 are
// the main file P.dpr, the rest is the unit U.pas, both written into one folder that is the run's only
// search folder. A run must end, clean or with its message, never with a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "PManager.h"
#include "POptions.h"
#include "platform/VordinError.h"
#include "support/GHash.h"
#include "tests/common/TempFolder.h"

using namespace vordin;

namespace {

constexpr TTargetVersion Targets[8] = {0, 4, 7, 12, 15, 18, 21, 23};
// Larger inputs are not run: the time of one run stays far below the fuzzer's timeout.
constexpr std::size_t MaxInput = 8192;

struct TFolder {
    test::TTempFolder Folder;
    std::string Main = Folder / "P.dpr";
    std::string Unit = Folder / "U.pas";
};

const TFolder& Files() {
    static const TFolder files;
    return files;
}

// A run ends with the system's own message; an exception of the standard library, an index outside a
// list or an error without text is a fault.
[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    std::abort();
}

void WriteFile(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > MaxInput) return 0;
    const std::uint8_t flags = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = input.find('\0');
    const TFolder& files = Files();
    WriteFile(files.Main, input.substr(0, split));
    WriteFile(files.Unit, split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

    TParserOptions options;
    InitParserOptions(options);
    DefaultParserOptions(options, true);
    options.Path = files.Main;
    options.Compiler = static_cast<std::int32_t>(Targets[flags & 7]);
    options.SearchDirs = files.Folder.Path();
    options.Defines = flags & 8 ? "DEBUG;FUZZ" : "";
    options.AppendDelphiBrowsingPath = false;
    options.AppendDelphiLibPath = false;
    TCodeHandler handler("", options, false, "ZEBOFF", nullptr, nullptr, nullptr, nullptr);
    handler.ParseModules = [parse = handler.ParseModules](TSourceModule& main) {
        try {
            parse(main);
        } catch (const EListError& e) {
            Fault(e.what());
        } catch (const EStContainerError& e) {
            Fault(e.what());
        } catch (const EVordinError& e) {
            if (*e.what() == 0) Fault("an error without text");
            throw;
        } catch (const std::exception& e) {
            Fault(e.what());
        }
    };
    handler.Run();
    handler.FreeParsers();
    handler.Cleanup();
    DoneParserOptions(options);
    return 0;
}
