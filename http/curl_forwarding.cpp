// http/curl_forwarding.cpp
//
// The libcurl functions of a program that loads libcurl on demand
// (curl_on_demand.h): each has libcurl's own signature, as curl/curl.h
// declares it, and passes its call on to the real function of LoadedCurl().
// Without libcurl each returns libcurl's own failure value. A function
// handed nullptr where libcurl frees or cleans up returns at once, as
// libcurl does, without loading anything: owners of handles that were never
// made must not pull libcurl in when they go away.
//
// The functions take libcurl's C linkage and hidden visibility (CMake sets
// it for the library), so the program's own calls come here while libcurl's
// calls inside itself never do.
//
// The variadic functions are defined in C (curl_variadic.c: C++ does not
// let va_start take an enum parameter such as CURLoption) and come here with
// their arguments as a va_list: each reads its one argument by the type
// libcurl reads it with, known from the option's number, and passes it on
// as that type.
#include <cstdarg>

#include "http/curl_on_demand.h"
#include "http/curl_variadic.h"

namespace {

using gavrel::CurlFunctions;
using gavrel::LoadedCurl;

// The type libcurl reads a function-pointer option as; every such option
// is passed on through it unchanged.
using AnyFunction = void (*)();

CURLcode PassSetopt(const CurlFunctions& curl, CURL* easy, CURLoption option, va_list args) {
  if (option < CURLOPTTYPE_OBJECTPOINT)
    return curl.easySetopt(easy, option, va_arg(args, long));
  if (option < CURLOPTTYPE_FUNCTIONPOINT)  // strings, lists, callback data
    return curl.easySetopt(easy, option, va_arg(args, void*));
  if (option < CURLOPTTYPE_OFF_T) return curl.easySetopt(easy, option, va_arg(args, AnyFunction));
  if (option < CURLOPTTYPE_BLOB) return curl.easySetopt(easy, option, va_arg(args, curl_off_t));
  if (option < CURLOPTTYPE_BLOB + 10000)
    return curl.easySetopt(easy, option, va_arg(args, curl_blob*));
  return CURLE_UNKNOWN_OPTION;
}

CURLcode PassGetinfo(const CurlFunctions& curl, CURL* easy, CURLINFO info, va_list args) {
  switch (info & CURLINFO_TYPEMASK) {
    case CURLINFO_STRING:
      return curl.easyGetinfo(easy, info, va_arg(args, char**));
    case CURLINFO_LONG:
      return curl.easyGetinfo(easy, info, va_arg(args, long*));
    case CURLINFO_DOUBLE:
      return curl.easyGetinfo(easy, info, va_arg(args, double*));
    case CURLINFO_SLIST:  // also CURLINFO_PTR: a pointer to a pointer
      return curl.easyGetinfo(easy, info, va_arg(args, void**));
    case CURLINFO_SOCKET:
      return curl.easyGetinfo(easy, info, va_arg(args, curl_socket_t*));
    case CURLINFO_OFF_T:
      return curl.easyGetinfo(easy, info, va_arg(args, curl_off_t*));
    default:
      return CURLE_UNKNOWN_OPTION;
  }
}

CURLSHcode PassShareSetopt(const CurlFunctions& curl, CURLSH* share, CURLSHoption option,
                           va_list args) {
  switch (option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE:  // a curl_lock_data, passed as an int
      return curl.shareSetopt(share, option, va_arg(args, int));
    case CURLSHOPT_LOCKFUNC:
      return curl.shareSetopt(share, option, va_arg(args, curl_lock_function));
    case CURLSHOPT_UNLOCKFUNC:
      return curl.shareSetopt(share, option, va_arg(args, curl_unlock_function));
    case CURLSHOPT_USERDATA:
      return curl.shareSetopt(share, option, va_arg(args, void*));
    default:
      return CURLSHE_BAD_OPTION;
  }
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->globalInit(flags) : CURLE_FAILED_INIT;
}

void curl_free(void* p) {
  if (p == nullptr) return;
  if (const CurlFunctions* curl = LoadedCurl()) curl->freeMemory(p);
}

CURL* curl_easy_init() {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* easy) {
  if (easy == nullptr) return;
  if (const CurlFunctions* curl = LoadedCurl()) curl->easyCleanup(easy);
}

CURLcode gavrel_curl_easy_setopt_list(CURL* easy, CURLoption option, va_list args) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? PassSetopt(*curl, easy, option, args) : CURLE_FAILED_INIT;
}

CURLcode gavrel_curl_easy_getinfo_list(CURL* easy, CURLINFO info, va_list args) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? PassGetinfo(*curl, easy, info, args) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->easyStrerror(code) : "libcurl could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* line) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->slistAppend(list, line) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (list == nullptr) return;
  if (const CurlFunctions* curl = LoadedCurl()) curl->slistFreeAll(list);
}

CURLM* curl_multi_init() {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->multiInit() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  if (multi == nullptr) return CURLM_BAD_HANDLE;
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->multiCleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->multiAddHandle(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->multiRemoveHandle(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->multiPerform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount,
                          int timeoutMs, int* ready) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->multiPoll(multi, extra, extraCount, timeoutMs, ready)
                         : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
  const CurlFunctions* curl = LoadedCurl();
  if (curl != nullptr) return curl->multiInfoRead(multi, queued);
  if (queued != nullptr) *queued = 0;
  return nullptr;
}

CURLSH* curl_share_init() {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->shareInit() : nullptr;
}

CURLSHcode gavrel_curl_share_setopt_list(CURLSH* share, CURLSHoption option, va_list args) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? PassShareSetopt(*curl, share, option, args) : CURLSHE_INVALID;
}

CURLSHcode curl_share_cleanup(CURLSH* share) {
  if (share == nullptr) return CURLSHE_INVALID;
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->shareCleanup(share) : CURLSHE_INVALID;
}

CURLU* curl_url() {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->url() : nullptr;
}

void curl_url_cleanup(CURLU* url) {
  if (url == nullptr) return;
  if (const CurlFunctions* curl = LoadedCurl()) curl->urlCleanup(url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** value, unsigned int flags) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->urlGet(url, part, value, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* value, unsigned int flags) {
  const CurlFunctions* curl = LoadedCurl();
  return curl != nullptr ? curl->urlSet(url, part, value, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"
