// Status texts and progress from the engine's worker to the application shell.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vordin {

// Receiver of the worker's reports. Called on the worker: an implementation hands the call over
// to its own thread and returns at once.
class IShellMessages {
public:
    virtual ~IShellMessages();
    virtual void status(const std::string& text1, const std::string& text2) = 0;
    virtual void progress(std::int32_t current, std::int32_t add) = 0;
};

// Longest status text handed to a receiver, in bytes.
inline constexpr std::size_t MaxStatusTextLength = 255;

// The process-wide receiver; nullptr (the start value) drops every report. Change it only while no
// worker runs.
void SetShellMessages(IShellMessages* receiver);
IShellMessages* ShellMessages();

// The worker's two reports. Texts are cut to MaxStatusTextLength bytes.
void PostStatusText(std::string_view text1, std::string_view text2);
void PostProgress(std::int32_t current, std::int32_t add);

// The progress pane's counters, written on the receiving side (ApplyProgress).
extern std::atomic<std::int32_t> ProgressCurrentLine;
extern std::atomic<std::int32_t> ProgressTotalLines;
// What the receiving side does with one progress report.
void ApplyProgress(std::int32_t current, std::int32_t add);

// Sum of the lines added by PostProgress, counted on the posting thread whether or not a receiver
// is set; the exact line count of a run. Reset by whoever starts a run.
extern std::atomic<std::int64_t> ParsedLines;

// A receiver that queues the reports and delivers them, in order, when its owner calls Deliver.
struct TShellMessage {
    bool IsStatus = false;
    std::string Text1, Text2;
    std::int32_t Current = 0, Add = 0;
};

class TRecordingShellMessages : public IShellMessages {
public:
    void status(const std::string& text1, const std::string& text2) override;
    void progress(std::int32_t current, std::int32_t add) override;
    // Moves the queued reports to Received and applies the progress ones; returns how many.
    std::size_t Deliver();
    // Touched only by the thread that calls Deliver.
    std::vector<TShellMessage> Received;

private:
    std::mutex Lock;
    std::vector<TShellMessage> Pending;
};

}  // namespace vordin
