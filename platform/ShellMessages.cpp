#include "platform/ShellMessages.h"

namespace vordin {

namespace {

std::atomic<IShellMessages*> Receiver{nullptr};

std::string CutStatusText(std::string_view text) {
    return std::string(text.substr(0, MaxStatusTextLength));
}

}  // namespace

std::atomic<std::int32_t> ProgressCurrentLine{0};
std::atomic<std::int32_t> ProgressTotalLines{0};
std::atomic<std::int64_t> ParsedLines{0};

IShellMessages::~IShellMessages() = default;

void SetShellMessages(IShellMessages* receiver) { Receiver.store(receiver); }

IShellMessages* ShellMessages() { return Receiver.load(); }

void PostStatusText(std::string_view text1, std::string_view text2) {
    if (IShellMessages* r = Receiver.load()) r->status(CutStatusText(text1), CutStatusText(text2));
}

void PostProgress(std::int32_t current, std::int32_t add) {
    ParsedLines.fetch_add(add);
    if (IShellMessages* r = Receiver.load()) r->progress(current, add);
}

void ApplyProgress(std::int32_t current, std::int32_t add) {
    ProgressCurrentLine.store(current);
    ProgressTotalLines.fetch_add(add);
}

void TRecordingShellMessages::status(const std::string& text1, const std::string& text2) {
    std::lock_guard guard(Lock);
    Pending.push_back({true, text1, text2, 0, 0});
}

void TRecordingShellMessages::progress(std::int32_t current, std::int32_t add) {
    std::lock_guard guard(Lock);
    Pending.push_back({false, {}, {}, current, add});
}

std::size_t TRecordingShellMessages::Deliver() {
    std::vector<TShellMessage> batch;
    {
        std::lock_guard guard(Lock);
        batch.swap(Pending);
    }
    for (auto& m : batch) {
        if (!m.IsStatus) ApplyProgress(m.Current, m.Add);
        Received.push_back(std::move(m));
    }
    return batch.size();
}

}  // namespace vordin
