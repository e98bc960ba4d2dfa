// A member the application object owns for a layer above the core (the open
// databases): made by that layer on first use, destroyed with the
// application object.
#pragma once

class CAppMember {
public:
  virtual ~CAppMember() = default;
};
