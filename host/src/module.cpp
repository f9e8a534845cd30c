// Opens a module file, by path or from the program's own folder, and finds
// its entry point.
#include <stdexcept>

#include "host.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace host {

// Returns the folder with its trailing separator, so a bare name can be appended to it directly.
// If the path cannot be read, self stays empty, no slash is found, and the result is an empty
// string.
std::string programDirectory() {
  std::string self;
#if defined(_WIN32)
  char buf[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  self.assign(buf, n);
  const std::size_t slash = self.find_last_of("\\/");
#else
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating NUL, so the length it returns sets the end of the text.
  if (n > 0) self.assign(buf, static_cast<std::size_t>(n));
  const std::size_t slash = self.find_last_of('/');
#endif
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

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
  // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a later call; RTLD_LOCAL
  // keeps this module's symbols from resolving those of modules loaded afterwards.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error("cannot load module " + path + ": " + dlerror());
  auto entry = reinterpret_cast<MexEntry>(dlsym(handle, "mexFunction"));
  if (!entry) {
    // No Module owns the handle yet, so it has to be closed before the throw.
    dlclose(handle);
    throw std::runtime_error("module " + path + " has no mexFunction");
  }
  return Module(handle, entry);
#endif
}

Module Module::besideProgram(const std::string &name) { return open(programDirectory() + name); }

// The source is left with a null handle, which its destructor skips, so the library is released
// once.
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
