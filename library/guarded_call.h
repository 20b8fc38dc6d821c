// Work that nothing may escape from: the exports on the host's threads, and
// what the engine runs on its own. Whatever the work throws stops here, so a
// failure drops that one operation and the caller, the engine's browsers and
// the host's process go on.
#ifndef QLN_LIBRARY_GUARDED_CALL_H_
#define QLN_LIBRARY_GUARDED_CALL_H_

#include <utility>

namespace qln {

// Runs `work`; false when it threw.
template <typename Work>
bool RunGuarded(Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qln

#endif  // QLN_LIBRARY_GUARDED_CALL_H_
