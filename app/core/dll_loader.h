#pragma once
// CDllLoader: a library loaded by name for the loader's life, with its
// symbols looked up by name.

#include <string>

namespace quvel::app {

class CDllLoader {
 public:
  // Loads the library `fileName` (a path, or a name the dynamic loader
  // searches for); IsLoaded() says whether that worked.
  explicit CDllLoader(const std::string& fileName);
  // Unloads the library when it was loaded.
  virtual ~CDllLoader();
  CDllLoader(const CDllLoader&) = delete;
  CDllLoader& operator=(const CDllLoader&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  // The address of the symbol `name`; null when it is missing or the
  // library did not load (then the loader is not asked).
  void* GetProcAddress(const std::string& name) const;

 private:
  void* module_ = nullptr;
};

}  // namespace quvel::app
