// CObject: the root of the framework's classes that are handled through a
// base pointer and destroyed through it (windows, threads, collections).
#pragma once

class CObject {
public:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject() = default;
};

// A position inside a collection, handed out by GetStartPosition and the like
// and moved on by GetNext...; null ends an iteration.
struct CollectionPosition;
using POSITION = CollectionPosition*;
