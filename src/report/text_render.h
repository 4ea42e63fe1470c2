// The plain-text form of a report (for tests, e-mail and terminals): the heading and page
// header once, each section with its key-value blocks aligned, tables as padded columns
// under their heading rows, a chart as its one-line summary, signature lines, and the
// generation line at the end. UTF-8, lines end in a line feed.
#pragma once

#include "report/report_model.h"

#include <string>

namespace vidi::report {

std::string RenderText(const CReport& report);

} // namespace vidi::report
