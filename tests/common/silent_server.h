// A loopback server that accepts connections and never answers, so that a
// navigation there stays pending until something replaces it.
#ifndef QLN_TESTS_COMMON_SILENT_SERVER_H_
#define QLN_TESTS_COMMON_SILENT_SERVER_H_

#include <winsock2.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qln_test {

class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string Url() const;
  size_t connections();

 private:
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<SOCKET> clients_;
  std::thread thread_;
};

}  // namespace qln_test

#endif  // QLN_TESTS_COMMON_SILENT_SERVER_H_
