// Images kobuild builds from a description, searched for the bytes a unit's
// own record saves: the statement wrote each key into its field.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "description.h"
#include "unit_archive_bytes.h"

namespace kotest {
// The image of the description; the files it names are read beside `path`.
inline kobuild::Bytes DescribedImage(const std::string& text, const std::string& path = "units.kod") {
  return kobuild::ParseDescription(text, path).build().bytes;
}

inline testing::AssertionResult HoldsRecord(const kobuild::Bytes& image, CUnitProps& props) {
  std::vector<uint8_t> record = SaveRecord(props);
  if (std::search(image.begin(), image.end(), record.begin(), record.end()) != image.end())
    return testing::AssertionSuccess();
  std::string hex;
  for (uint8_t b : record) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X ", b);
    hex += two;
  }
  return testing::AssertionFailure() << "the image holds no record " << hex;
}
}  // namespace kotest
