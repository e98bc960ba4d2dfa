// What the runtime asks of a tab unit: the page it shows now. The units
// layer registers the routine at start-up; without it no tab has a page, and
// a unit made visible on a tab is shown whatever its page.
#pragma once
#include <cstdint>

// The current page of the tab whose window object is given, or -1 when the
// object is no live tab unit.
using TabCurrentPageFn = int (*)(uint32_t tabObject);
void RegisterTabCurrentPage(TabCurrentPageFn routine);
int TabCurrentPage(uint32_t tabObject);
