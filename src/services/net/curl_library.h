#pragma once
// libcurl's functions that the HTTP client calls, taken from the library on the first request
// instead of linked in: with its TLS, compression and name-lookup libraries it is some thirty
// shared libraries that the program's start does not need.
#include <curl/curl.h>

#include <string>

struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* handle);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
};

// The library, loaded and initialised once; null when it cannot be loaded, with the reason in
// `error`.
const CurlLibrary* curl_library(std::string* error);
