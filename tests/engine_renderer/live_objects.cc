#include "live_objects.h"

#include <atomic>

#include "include/internal/cef_export.h"

namespace {
std::atomic<int> live_objects{0};
}  // namespace

extern "C" CEF_EXPORT void cef_probe_live_object_delta(int delta) {
  live_objects += delta;
}

// The routers' pending-query reports are not looked at here.
extern "C" CEF_EXPORT void cef_probe_pending_query_delta(int) {}

int LiveObjects() {
  return live_objects;
}
