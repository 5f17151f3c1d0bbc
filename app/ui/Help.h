// Help: context numbers open pages of the HTML manual in help/ beside the executable.
#pragma once

#include <QString>
#include <vector>

namespace vordin {

// The context numbers the windows use; each has the page "topic<N>.html". Context 1 is the contents
// page "index.html".
inline constexpr int HelpContents = 1;
inline constexpr int HelpListEditor = 53;
const std::vector<int>& HelpContextsWithPages();

// The manual's folder: help/ beside the executable unless set otherwise (tests).
QString HelpFolder();
void SetHelpFolder(const QString& folder);

// The page of a context; the contents page for a context without a page.
QString HelpPagePath(int context);

}  // namespace vordin
