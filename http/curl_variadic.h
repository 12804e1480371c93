/* http/curl_variadic.h
 *
 * The bridge between libcurl's variadic functions, defined in C
 * (curl_variadic.c), and the forwarding functions of curl_forwarding.cpp
 * that pass their calls on to the libcurl loaded on demand: each takes its
 * function's arguments as a va_list, reads the one argument there by the
 * type libcurl reads it with, and returns what libcurl returns (without
 * libcurl, CURLE_FAILED_INIT or CURLSHE_INVALID). For C and C++.
 * Example: curl_easy_setopt(easy, CURLOPT_URL, url) calls
 *          gavrel_curl_easy_setopt_list(easy, CURLOPT_URL, <url>).
 * Threads: any, as libcurl allows for the handle.
 */
#ifndef GAVREL_HTTP_CURL_VARIADIC_H
#define GAVREL_HTTP_CURL_VARIADIC_H

#include <curl/curl.h>
#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

CURLcode gavrel_curl_easy_setopt_list(CURL* easy, CURLoption option, va_list args);
CURLcode gavrel_curl_easy_getinfo_list(CURL* easy, CURLINFO info, va_list args);
CURLSHcode gavrel_curl_share_setopt_list(CURLSH* share, CURLSHoption option, va_list args);

#ifdef __cplusplus
}
#endif

#endif
