// The HelperTable: the 14 runtime entry points copied into every program
// image's helper section.
#pragma once
#include <cstdint>

constexpr int kHelperTableEntries = 14;
constexpr int kHelperTableBytes = 4 * kHelperTableEntries;

extern "C" const uint32_t HelperTable[kHelperTableEntries];
