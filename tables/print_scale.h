// The scale a table prints at, in percent, shared by the pagination, the
// print job and the preview: the settings' scale, with "fit the paper width"
// (-1) and "shrink only when wider" (-2) resolved against the width the
// page offers and the table's total width. No window header: arithmetic.
#pragma once
#include <cstdint>

class CPrintSettings;

// A table without width cannot be fitted and prints at 100. A table so
// much wider than the page that the fit comes out below 1 percent prints at
// the smallest legal scale, 20, instead of a scale of 0 that nothing can
// divide by.
int ResolvePrintScale(const CPrintSettings& settings, int32_t contentWidth, int64_t tableWidth);

// The height available for rows on a page at that scale, in table units.
int32_t ScaledPageHeight(int32_t contentHeight, int scale);
