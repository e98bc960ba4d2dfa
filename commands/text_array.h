// A one-dimensional array value of new texts, owned by the caller.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

int32_t* NewTextArray(const std::vector<std::string>& texts);
