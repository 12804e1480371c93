/* http/curl_variadic.c
 *
 * libcurl's variadic functions for a program that loads libcurl on demand
 * (curl_on_demand.h), with libcurl's own signatures. In C, as libcurl's own
 * are: va_start after an enum parameter is well defined there. Each hands its
 * arguments on to its forwarding function (curl_variadic.h).
 */
/* Otherwise curl.h makes these names macros that check argument types. */
#define CURL_DISABLE_TYPECHECK
#include "http/curl_variadic.h"

CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) {
  va_list args;
  va_start(args, option);
  const CURLcode result = gavrel_curl_easy_setopt_list(easy, option, args);
  va_end(args);
  return result;
}

CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) {
  va_list args;
  va_start(args, info);
  const CURLcode result = gavrel_curl_easy_getinfo_list(easy, info, args);
  va_end(args);
  return result;
}

CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
  va_list args;
  va_start(args, option);
  const CURLSHcode result = gavrel_curl_share_setopt_list(share, option, args);
  va_end(args);
  return result;
}
