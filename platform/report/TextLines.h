#pragma once
// How the plain outputs read a laid-out page: its text in printed lines.
#include "platform/report/Document.h"

#include <vector>

namespace rpt {

// The non-blank text items of a page in printed lines, top to bottom: a line is a run of items
// whose vertical centres lie within 1.5 mm of the first one's. Items keep their top-to-bottom
// order within a line (callers that want reading order sort by left edge).
std::vector<std::vector<const Item *>> textLines(const Page &page);

} // namespace rpt
