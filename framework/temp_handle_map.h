// Handle -> object maps of the GDI objects, device contexts and menus.
// Permanent entries are objects that own or took over a handle (Attach and
// the Create functions); they are shared by all threads, since such objects
// are often made on one thread and used on another. Temporary entries are
// objects made by FromHandle for handles that have none; they belong to the
// thread that asked and live until its next idle clean-up (DeleteTemp), so
// callers must not keep them. Release clears the object's handle (so that
// nothing is deleted with it) and deletes the object.
#pragma once
#include <mutex>
#include <unordered_map>

template <class Handle, class Object, void (*Release)(Object*)>
class CTempHandleMap {
public:
  static Object* LookupPermanent(Handle handle) {
    Permanent& p = GetPermanent();
    std::lock_guard<std::mutex> guard(p.lock);
    auto it = p.objects.find(handle);
    return it == p.objects.end() ? nullptr : it->second;
  }
  static void SetPermanent(Handle handle, Object* object) {
    Permanent& p = GetPermanent();
    std::lock_guard<std::mutex> guard(p.lock);
    p.objects[handle] = object;
  }
  // Removes the entry only while it still names object.
  static void RemovePermanent(Handle handle, const Object* object) {
    Permanent& p = GetPermanent();
    std::lock_guard<std::mutex> guard(p.lock);
    auto it = p.objects.find(handle);
    if (it != p.objects.end() && it->second == object) p.objects.erase(it);
  }
  static Object* LookupTemporary(Handle handle) {
    auto& temporary = GetTemporary().objects;
    auto it = temporary.find(handle);
    return it == temporary.end() ? nullptr : it->second;
  }
  // Permanent object, else this thread's temporary one, else a new temporary
  // made by make; null for a null handle.
  template <typename Make>
  static Object* FromHandle(Handle handle, Make make) {
    if (!handle) return nullptr;
    if (Object* object = LookupPermanent(handle)) return object;
    if (Object* object = LookupTemporary(handle)) return object;
    Object* object = make(handle);
    GetTemporary().objects[handle] = object;
    return object;
  }
  static void DeleteTemp() { GetTemporary().Clear(); }
  static int GetTemporaryCount() { return static_cast<int>(GetTemporary().objects.size()); }

private:
  struct Permanent {
    std::mutex lock;
    std::unordered_map<Handle, Object*> objects;
  };
  struct Temporary {
    std::unordered_map<Handle, Object*> objects;
    ~Temporary() { Clear(); }
    void Clear() {
      auto taken = std::move(objects);
      objects.clear();
      for (auto& entry : taken) Release(entry.second);
    }
  };
  static Permanent& GetPermanent() {
    static Permanent* permanent = new Permanent;  // never destroyed: objects may outlive static destruction
    return *permanent;
  }
  static Temporary& GetTemporary() {
    thread_local Temporary temporary;
    return temporary;
  }
};
