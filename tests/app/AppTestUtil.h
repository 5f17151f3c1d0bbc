// Helpers of the project-run tests: a fixture project on disk (main file, units in several folders, an
// IDE option file, a registry file with the library path), a recording shell and file reads.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/ZManager.h"
#include "common/TempFolder.h"
#include "platform/ShellMessages.h"
#include "support/BUtils.h"
#include "support/GString.h"
#include "support/GThread.h"

namespace vordin::test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string GoldenPath(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

// Every occurrence of from replaced by to.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

inline bool HaveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

// xmllint's verdict on a file: empty when it has no complaint, else its messages.
inline std::string XmllintErrors(const std::string& file, bool html) {
    const std::string out = file + ".xmllint";
    const std::string cmd = std::string("xmllint ") + (html ? "--html " : "") + "--noout '" + file + "' >'" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::string text = ReadText(out);
    std::filesystem::remove(out);
    if (rc != 0 && text.empty()) text = "xmllint exit code " + std::to_string(rc);
    return text;
}

// Collects the worker's reports; a status text can be made to act (a stop, an error) on the worker.
class TTestShell : public TRecordingShellMessages {
public:
    // Called on the worker with the status text; may raise.
    std::function<void(const std::string& text)> OnText;
    // The threads that announced the Status and the Uses report.
    std::vector<std::thread::id> StatusThreads, UsesThreads;

    void status(const std::string& text1, const std::string& text2) override {
        {
            std::lock_guard guard(FLock);
            if (text1 == "Building Status Report") StatusThreads.push_back(std::this_thread::get_id());
            if (text1 == "Building Uses Report") UsesThreads.push_back(std::this_thread::get_id());
        }
        TRecordingShellMessages::status(text1, text2);
        if (OnText) OnText(text1);
    }
    int Count(const std::string& text) {
        int n = 0;
        for (const auto& m : Received)
            if (m.IsStatus && m.Text1 == text) ++n;
        return n;
    }

private:
    std::mutex FLock;
};

// The registry of a Delphi 7 installation whose library path names the vendor folder.
inline std::string RegistryText(const std::string& root) {
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0]\r\n"
           "\"RootDir\"=\"" + root + "/delphi7\"\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Library]\r\n"
           "\"Search Path\"=\"$(DELPHI)\\\\Lib;" + root + "/vendor\"\r\n";
}

inline std::string Unit(const std::string& name, const std::string& uses = {}) {
    return "unit " + name + ";\r\n\r\ninterface\r\n\r\n" + (uses.empty() ? "" : "uses " + uses + ";\r\n\r\n") +
           "procedure " + name + "Proc;\r\n\r\nimplementation\r\n\r\nprocedure " + name +
           "Proc;\r\nbegin\r\nend;\r\n\r\nend.\r\n";
}

// A project of target Delphi 7: proj/Demo.vdp, its main file proj/src/Main.dpr with the option file
// Main.dof beside it, and units in lib/common, lib/extra (project search folders), lib/dof (the option
// file's search path) and vendor (the IDE's library path).
struct TProjectFixture {
    TTempFolder Dir;
    TScopedEnv Registry{"VORDIN_REGISTRY", Dir.Write("user.reg", RegistryText(Dir.Path()))};
    TZebAppOptionsHandler App{TSettingsFolders{}, TScreenSize{1024, 768}};
    TTestShell Shell;
    std::string Vdp;
    std::string Out;
    // OnStatus and OnRunError of the handlers made by Open.
    std::vector<std::string> WindowTexts;
    std::vector<std::string> Errors;

    explicit TProjectFixture(const std::string& modules = {}) {
        Out = Dir / "out";
        Dir.Write("proj/src/Main.dpr",
                  "program Main;\r\n\r\nuses\r\n  UCommon, UExtra, UDof, UVendor;\r\n\r\n"
                  "var\r\n  Counter: Integer; // ZEBOFF\r\n\r\nbegin\r\n  UCommonProc;\r\nend.\r\n");
        Dir.Write("proj/src/Main.dof",
                  "[Directories]\r\nSearchPath=..\\..\\lib\\dof\r\nConditionals=FROMDOF\r\n[Compiler]\r\nA=1\r\n");
        Dir.Write("lib/common/UCommon.pas", Unit("UCommon"));
        Dir.Write("lib/extra/UExtra.pas", Unit("UExtra", "UCommon"));
        Dir.Write("lib/dof/UDof.pas", Unit("UDof"));
        Dir.Write("vendor/UVendor.pas", Unit("UVendor"));
        Vdp = Dir.Write("proj/Demo.vdp",
                        "[General]\r\nReportDir=" + Out + "\r\nUseSubFolders=1\r\nMultipleReportFiles=1\r\n"
                        "ReportFormat=0\r\nReportTimeStamp=1\r\nKeepBackup=0\r\nShowReportTime=0\r\n"
                        "ProjSettingsMode=1\r\n"
                        "\r\n[Project]\r\nPath=src\\Main.dpr\r\nSearchDirs=..\\..\\lib\\common;..\\..\\lib\\extra\r\n"
                        "ExcludedSearchDirs=..\\old<+>\r\nExcludedFiles=Windows.pas\r\n"
                        "AppendDelphiBrowsingPath=0\r\nAppendDelphiLibPath=1\r\n\r\n"
                        "[Parser]\r\nCompiler=7\r\nDefines=FIXTURE\r\nUnitAliases=WinTypes=Windows\r\n" +
                        (modules.empty() ? std::string() : "\r\n[Modules]\r\n" + modules));
        App.SetDefaults(true);
        StopRequested = false;
        SetShellMessages(&Shell);
    }
    ~TProjectFixture() {
        SetShellMessages(nullptr);
        StopRequested = false;
    }
    TProjectFixture(const TProjectFixture&) = delete;
    TProjectFixture& operator=(const TProjectFixture&) = delete;

    // A handler with fixed clocks whose waits serve the recording shell.
    template <class THandler = TProjectHandler>
    std::unique_ptr<THandler> Open(const std::string& file) {
        auto h = std::make_unique<THandler>(
            file, &App, [this](const std::string& a, const std::string& b) { WindowTexts.push_back(a + b); },
            TShellProgressEvent{}, true);
        h->OnRunError = [this](const std::string& text) { Errors.push_back(text); };
        h->Pump = [this] {
            Shell.Deliver();
            return false;
        };
        h->Clock = [] { return 1.0; };
        h->DateTimeText = [] { return std::string("2026-01-02 03:04:05"); };
        h->CodeHandler->Clock = [] { return 1.0; };
        return h;
    }

    std::string ReportFile(const std::string& name) const { return Out + "/Demo/" + name; }

    // A report's text with the fixture's folder and the program version made fixed.
    std::string Normalized(const std::string& path) const {
        std::string text = ReadText(path);
        text = Replaced(text, Dir.Path(), "<ROOT>");
        text = Replaced(text, UpperCaseAscii(Dir.Path()), "<ROOT>");
        return Replaced(text, GetExeVersion(), "<VERSION>");
    }
};

}  // namespace vordin::test
