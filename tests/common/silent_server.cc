/*
 * Accepts loopback connections on its own thread and keeps each socket open without reading it, so
 * the peer goes on waiting.
 */
#include "silent_server.h"

#include "test_support.h"

namespace qln_test {

SilentServer::SilentServer() {
  listener_ = ListenOnLoopback(8, &port_);
  thread_ = std::thread([this] {
    SOCKET client;
    while ((client = accept(listener_, nullptr, nullptr)) != INVALID_SOCKET) {
      std::lock_guard<std::mutex> lock(mutex_);
      clients_.push_back(client);
    }
  });
}

SilentServer::~SilentServer() {
  // Closing the listener ends the blocked accept, so the join returns; after it clients_ needs no
  // lock.
  closesocket(listener_);
  thread_.join();
  for (SOCKET client : clients_)
    closesocket(client);
  WSACleanup();
}

std::string SilentServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/never";
}

size_t SilentServer::connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return clients_.size();
}

}  // namespace qln_test
