/*
 * Holds one routine, the last registered; a zero tab answers -1 without calling it.
 */
#include "tab_page_hook.h"

namespace {
TabCurrentPageFn currentPage = nullptr;
}

void RegisterTabCurrentPage(TabCurrentPageFn routine) { currentPage = routine; }
int TabCurrentPage(uint32_t tabObject) { return currentPage && tabObject ? currentPage(tabObject) : -1; }
