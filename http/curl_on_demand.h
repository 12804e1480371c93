// http/curl_on_demand.h
//
// libcurl loaded when the program first calls it, for a program that should
// not pay at start-up for loading libcurl and the thirty libraries that come
// with it (the window). Such a program links gavrel_curl_on_demand in the
// place of libcurl (CMake: gavrel_load_curl_on_demand): it defines each
// libcurl function the request engine calls, with libcurl's own signature,
// and passes each call on to the real function, found in libcurl's shared
// library when any of them is first called. Other programs link libcurl
// itself and never use this module.
//
// When the library cannot be loaded (it is missing, or lacks one of the
// functions), every one of those functions returns libcurl's own failure
// value (CURLE_FAILED_INIT, nullptr, CURLM_INTERNAL_ERROR, CURLSHE_INVALID,
// CURLUE_OUT_OF_MEMORY) and frees nothing, so curl_global_init fails and
// WebVisit ends with EngineFailure::kPlatform; nothing crashes.
//
// A libcurl function the program calls without a member here fails the
// program's link: libcurl is not on its link line. A new call is added as a
// member of CurlFunctions, found in FindCurlFunctions and passed on in
// curl_forwarding.cpp.
//
// Example:
//   std::optional<CurlFunctions> curl = FindCurlFunctions("libcurl.so.4");
//   CURL* easy = curl ? curl->easyInit() : nullptr;
//
// Threads: both functions may be called on any thread, at the same time.
#pragma once

#include <curl/curl.h>

#include <optional>

namespace gavrel {

// The libcurl functions the request engine calls, as found in the library.
struct CurlFunctions {
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_free) freeMemory = nullptr;
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_cleanup) multiCleanup = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_poll) multiPoll = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_share_cleanup) shareCleanup = nullptr;
  decltype(&curl_share_init) shareInit = nullptr;
  decltype(&curl_share_setopt) shareSetopt = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) urlCleanup = nullptr;
  decltype(&curl_url_get) urlGet = nullptr;
  decltype(&curl_url_set) urlSet = nullptr;
};

// Loads the shared library file (a name as the system's loader takes it,
// "libcurl.so.4", or a path) and finds every function of CurlFunctions in
// it. std::nullopt when the file cannot be loaded or lacks one of them; the
// library is then let go again. Once found, the library stays loaded for the
// rest of the process: handles made by it may live until the process ends.
[[nodiscard]] std::optional<CurlFunctions> FindCurlFunctions(const char* file);

// libcurl's functions for this program, from the library file it was built
// to load, found on the first call (from any thread; the others wait for it)
// and kept for the process. nullptr when they cannot be found; the first
// call's answer stands for the rest of the process.
[[nodiscard]] const CurlFunctions* LoadedCurl();

}  // namespace gavrel
