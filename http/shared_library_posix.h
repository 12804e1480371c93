// http/shared_library_posix.h
//
// A shared library opened by name when the program runs, and the functions
// found in it, for the modules that load a library when it is first needed
// (http/curl_on_demand_posix.cpp, lookups/xlsx_on_demand_posix.cpp). For
// systems with dlopen. The library is opened with RTLD_LOCAL, so its
// symbols never stand in for anyone else's, and RTLD_NOW, so a missing
// dependency shows at once. Any thread.
// Example:
//   SharedLibrary library = OpenSharedLibrary("libcurl.so.4");
//   if (library && FindFunction(library, "curl_easy_init", f.easyInit)) ...
//   static_cast<void>(library.release());  // kept for the rest of the process
#pragma once

#include <dlfcn.h>

#include <memory>

namespace gavrel {

struct SharedLibraryClose {
  void operator()(void* library) const { dlclose(library); }
};
// Closed when it goes, unless released (then loaded for good).
using SharedLibrary = std::unique_ptr<void, SharedLibraryClose>;

// The library file (a name as the system's loader takes it, or a path);
// empty when it cannot be loaded.
inline SharedLibrary OpenSharedLibrary(const char* file) {
  return SharedLibrary(dlopen(file, RTLD_NOW | RTLD_LOCAL));
}

// Sets slot to the library's function name; false (slot untouched) when it
// has none.
template <typename Function>
bool FindFunction(const SharedLibrary& library, const char* name, Function& slot) {
  void* found = dlsym(library.get(), name);
  if (found == nullptr) return false;
  slot = reinterpret_cast<Function>(found);
  return true;
}

}  // namespace gavrel
