// A library loaded by name (dll_loader.h), through dlopen.

#include "app/core/dll_loader.h"

#include <dlfcn.h>

namespace quvel::app {

// An empty name would give the program itself: it loads nothing.
CDllLoader::CDllLoader(const std::string& fileName)
    : module_(fileName.empty() ? nullptr : ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

CDllLoader::~CDllLoader() {
  if (module_ != nullptr) ::dlclose(module_);
}

void* CDllLoader::GetProcAddress(const std::string& name) const {
  if (module_ == nullptr) return nullptr;
  return ::dlsym(module_, name.c_str());
}

}  // namespace quvel::app
