// http/curl_on_demand_posix.cpp
//
// The platform file of curl_on_demand.h for systems with dlopen: the
// library is loaded with RTLD_LOCAL, so its symbols never stand in for
// anyone else's, and RTLD_NOW, so a missing dependency shows at once.
// GAVREL_CURL_LIBRARY_FILE, set by CMake, names the file LoadedCurl loads.
#include <dlfcn.h>

#include <memory>

#include "http/curl_on_demand.h"

namespace gavrel {
namespace {

struct LibraryClose {
  void operator()(void* library) const { dlclose(library); }
};
using Library = std::unique_ptr<void, LibraryClose>;

// Sets slot to the function name of library; false when it has none.
template <typename Function>
bool Find(const Library& library, const char* name, Function& slot) {
  void* found = dlsym(library.get(), name);
  if (found == nullptr) return false;
  slot = reinterpret_cast<Function>(found);
  return true;
}

}  // namespace

std::optional<CurlFunctions> FindCurlFunctions(const char* file) {
  Library library(dlopen(file, RTLD_NOW | RTLD_LOCAL));
  if (library == nullptr) return std::nullopt;
  CurlFunctions f;
  const bool all = Find(library, "curl_easy_cleanup", f.easyCleanup) &&
                   Find(library, "curl_easy_getinfo", f.easyGetinfo) &&
                   Find(library, "curl_easy_init", f.easyInit) &&
                   Find(library, "curl_easy_setopt", f.easySetopt) &&
                   Find(library, "curl_easy_strerror", f.easyStrerror) &&
                   Find(library, "curl_free", f.freeMemory) &&
                   Find(library, "curl_global_init", f.globalInit) &&
                   Find(library, "curl_multi_add_handle", f.multiAddHandle) &&
                   Find(library, "curl_multi_cleanup", f.multiCleanup) &&
                   Find(library, "curl_multi_info_read", f.multiInfoRead) &&
                   Find(library, "curl_multi_init", f.multiInit) &&
                   Find(library, "curl_multi_perform", f.multiPerform) &&
                   Find(library, "curl_multi_poll", f.multiPoll) &&
                   Find(library, "curl_multi_remove_handle", f.multiRemoveHandle) &&
                   Find(library, "curl_share_cleanup", f.shareCleanup) &&
                   Find(library, "curl_share_init", f.shareInit) &&
                   Find(library, "curl_share_setopt", f.shareSetopt) &&
                   Find(library, "curl_slist_append", f.slistAppend) &&
                   Find(library, "curl_slist_free_all", f.slistFreeAll) &&
                   Find(library, "curl_url", f.url) &&
                   Find(library, "curl_url_cleanup", f.urlCleanup) &&
                   Find(library, "curl_url_get", f.urlGet) &&
                   Find(library, "curl_url_set", f.urlSet);
  if (!all) return std::nullopt;
  // Never unloaded: libcurl's handles, its resolver threads and its TLS
  // library's state may outlive any owner this module could give them.
  static_cast<void>(library.release());
  return f;
}

const CurlFunctions* LoadedCurl() {
  // The process's one copy, a platform hook: made by the first call, on
  // whichever thread makes it, and read-only from then on.
  static const std::optional<CurlFunctions> curl = FindCurlFunctions(GAVREL_CURL_LIBRARY_FILE);
  return curl ? &*curl : nullptr;
}

}  // namespace gavrel
