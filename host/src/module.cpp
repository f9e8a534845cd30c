// Opens a module file by path and finds its entry point.
#include <stdexcept>

#include "host.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

Module Module::open(const std::string &path) {
#if defined(_WIN32)
  HMODULE handle = LoadLibraryA(path.c_str());
  if (!handle) throw std::runtime_error("cannot load module " + path);
  auto entry = reinterpret_cast<MexEntry>(reinterpret_cast<void *>(GetProcAddress(handle, "mexFunction")));
  if (!entry) {
    FreeLibrary(handle);
    throw std::runtime_error("module " + path + " has no mexFunction");
  }
  return Module(reinterpret_cast<void *>(handle), entry);
#else
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error("cannot load module " + path + ": " + dlerror());
  auto entry = reinterpret_cast<MexEntry>(dlsym(handle, "mexFunction"));
  if (!entry) {
    dlclose(handle);
    throw std::runtime_error("module " + path + " has no mexFunction");
  }
  return Module(handle, entry);
#endif
}

Module::Module(Module &&other) noexcept : handle_(other.handle_), entry_(other.entry_) {
  other.handle_ = nullptr;
  other.entry_ = nullptr;
}

Module &Module::operator=(Module &&other) noexcept {
  if (this != &other) {
    this->~Module();
    handle_ = other.handle_;
    entry_ = other.entry_;
    other.handle_ = nullptr;
    other.entry_ = nullptr;
  }
  return *this;
}

Module::~Module() {
  if (!handle_) return;
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
  handle_ = nullptr;
}

}  // namespace host
