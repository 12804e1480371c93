// A program that loads libcurl on demand and calls a libcurl function with
// no forwarding function (curl_version). Its link must fail, naming the
// function: libcurl is not on its link line to stand in silently. Built by
// its test only, never run.
#include <curl/curl.h>

#include <cstdio>

int main() { return std::puts(curl_version()) < 0 ? 1 : 0; }
