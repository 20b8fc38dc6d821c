#include "silent_server.h"

namespace qln_test {

SilentServer::SilentServer() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(listener_, 8);
  int length = sizeof(address);
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    SOCKET client;
    while ((client = accept(listener_, nullptr, nullptr)) != INVALID_SOCKET) {
      std::lock_guard<std::mutex> lock(mutex_);
      clients_.push_back(client);
    }
  });
}

SilentServer::~SilentServer() {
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
