// Export decoration for everything libcef.dll implements.
#ifndef CEF_INCLUDE_INTERNAL_CEF_EXPORT_H_
#define CEF_INCLUDE_INTERNAL_CEF_EXPORT_H_

#if defined(BUILDING_CEF_SHARED)
#define CEF_EXPORT __declspec(dllexport)
#else
#define CEF_EXPORT __declspec(dllimport)
#endif

#define CEF_CALLBACK __stdcall

#ifdef __cplusplus
extern "C" {
#endif

// Stand-in only: every reference-counted object reports its birth (+1) and
// death (-1) so that tests can count the live ones of the process.
CEF_EXPORT void cef_probe_live_object_delta(int delta);
// Stand-in only: the wrapper's browser-side routers report each query they
// start (+1) or stop (-1) holding.
CEF_EXPORT void cef_probe_pending_query_delta(int delta);

#ifdef __cplusplus
}
#endif

#endif  // CEF_INCLUDE_INTERNAL_CEF_EXPORT_H_
