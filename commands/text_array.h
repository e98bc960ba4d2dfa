// The array value of a list of texts, as the commands that answer one build
// it: one dimension, the count, then the texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A new array on the runtime heap that takes over the texts (blocks of the
// runtime heap or null); it belongs to the caller.
int32_t* NewTextArray(const std::vector<char*>& texts);

// The same with a new runtime text made of each of the texts.
int32_t* NewTextArray(const std::vector<std::string>& texts);
