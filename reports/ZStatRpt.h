// The Status report: what a run was (program, project, compiler, timing, folders, symbols, switches)
// and the error that ended it, if any.
#pragma once

#include <string>
#include <string_view>

#include "reports/ZAbsRpt.h"

namespace vordin {

class TStatusReport : public TAbsCodeReport {
public:
    explicit TStatusReport(const TReportArgs& args);

    // The program's version text as shown; tests fix it.
    std::string Version;

    void WriteBody() override;
    void GetIndexLines(TStringList& lines) override;
    // "Overview" for any section.
    std::string GetSectionTitle(int section) override;

private:
    // The label and its value as one line (text), one table row (HTML) or the element xmlName (XML).
    void AddLabelLine(std::string_view label, const std::string& value, std::string_view xmlName);
};

// The sum of the leading numbers of two time texts ("1.25", "0.50 seconds"), two decimals; a text
// without a leading number counts as 0.
std::string TotalTimeText(std::string_view parseTime, std::string_view reportTime);

}  // namespace vordin
