// Starting the engine inside the host's process.
#ifndef QLN_LIBRARY_ENGINE_STARTUP_H_
#define QLN_LIBRARY_ENGINE_STARTUP_H_

#include <string>

#include "include/cef_app.h"
#include "qln_cef.h"

namespace qln {

// Fills a fresh `settings` from the record, the host's "enable-chrome-runtime"
// switch and the library's directory (the sub-process lies there).
void FillEngineSettings(const qln_cef_init_params& params,
                        bool chrome_runtime,
                        const std::string& module_directory,
                        CefSettings& settings);

// Starts the engine synchronously; reports nothing.
void StartEngine(const qln_cef_init_params& params);

}  // namespace qln

#endif  // QLN_LIBRARY_ENGINE_STARTUP_H_
