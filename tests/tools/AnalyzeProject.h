// The project mode of the analysis driver: one run of a project file (".vdp") through the project
// handler, with the reports written where the project says.
#pragma once

#include <ostream>
#include <string>

namespace vordin {

// Prints the driver's lines (tools::ResultText: USES per uses entry of a clean parse, ERROR when the
// run failed, LINES, SECONDS for the whole run), then "REPORT\t<path>" per report file that holds what
// the run's last save of it wrote (a file whose final write failed is not named).
// Returns 0 after a clean run, 1 after a failed one (memory that ran out anywhere too) and 2 when the
// project cannot be run at all (its file is missing, the set-up or a report file failed).
int RunProjectMode(const std::string& vdp, std::ostream& out);

}  // namespace vordin
