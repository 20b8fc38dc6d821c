#include "include/cef_api_hash.h"

extern "C" const char* cef_api_hash(int entry) {
  // Built in; a second build with another hash lets tests see a mismatch.
  return entry == 0 ? QLN_ENGINE_API_HASH : nullptr;
}
