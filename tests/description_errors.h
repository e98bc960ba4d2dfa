// Descriptions kobuild must refuse: each names the line of its fault and
// says what is wrong in a message holding the expected words.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "description.h"

namespace kotest {
struct RefusedDescription {
  std::string text;  // the fault is on its last line
  const char* message;
};

// `path` is where the description is read from: files it names lie beside it.
inline void ExpectRefused(const std::vector<RefusedDescription>& cases, const std::string& path = "bad.kod") {
  for (const RefusedDescription& c : cases) {
    try {
      kobuild::ParseDescription(c.text, path);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const kobuild::DescriptionError& e) {
      EXPECT_EQ(e.line(), std::count(c.text.begin(), c.text.end(), '\n')) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
}  // namespace kotest
