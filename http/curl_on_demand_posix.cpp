// http/curl_on_demand_posix.cpp
//
// The platform file of curl_on_demand.h for systems with dlopen (the
// library opened as shared_library_posix.h says).
// GAVREL_CURL_LIBRARY_FILE, set by CMake, names the file LoadedCurl loads.
#include "http/curl_on_demand.h"
#include "http/shared_library_posix.h"

namespace gavrel {

std::optional<CurlFunctions> FindCurlFunctions(const char* file) {
  SharedLibrary library = OpenSharedLibrary(file);
  if (library == nullptr) return std::nullopt;
  CurlFunctions f;
  const bool all = FindFunction(library, "curl_easy_cleanup", f.easyCleanup) &&
                   FindFunction(library, "curl_easy_getinfo", f.easyGetinfo) &&
                   FindFunction(library, "curl_easy_init", f.easyInit) &&
                   FindFunction(library, "curl_easy_setopt", f.easySetopt) &&
                   FindFunction(library, "curl_easy_strerror", f.easyStrerror) &&
                   FindFunction(library, "curl_free", f.freeMemory) &&
                   FindFunction(library, "curl_global_init", f.globalInit) &&
                   FindFunction(library, "curl_multi_add_handle", f.multiAddHandle) &&
                   FindFunction(library, "curl_multi_cleanup", f.multiCleanup) &&
                   FindFunction(library, "curl_multi_info_read", f.multiInfoRead) &&
                   FindFunction(library, "curl_multi_init", f.multiInit) &&
                   FindFunction(library, "curl_multi_perform", f.multiPerform) &&
                   FindFunction(library, "curl_multi_poll", f.multiPoll) &&
                   FindFunction(library, "curl_multi_remove_handle", f.multiRemoveHandle) &&
                   FindFunction(library, "curl_share_cleanup", f.shareCleanup) &&
                   FindFunction(library, "curl_share_init", f.shareInit) &&
                   FindFunction(library, "curl_share_setopt", f.shareSetopt) &&
                   FindFunction(library, "curl_slist_append", f.slistAppend) &&
                   FindFunction(library, "curl_slist_free_all", f.slistFreeAll) &&
                   FindFunction(library, "curl_url", f.url) &&
                   FindFunction(library, "curl_url_cleanup", f.urlCleanup) &&
                   FindFunction(library, "curl_url_get", f.urlGet) &&
                   FindFunction(library, "curl_url_set", f.urlSet);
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
