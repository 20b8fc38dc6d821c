// Messages between the browser process and its sub-processes, over a named
// pipe: each message is a uint32 little-endian byte count and the body.
#ifndef CEF_LIBCEF_COMMON_IPC_H_
#define CEF_LIBCEF_COMMON_IPC_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace cef_engine {

class TaskLoop;

using IpcValue = std::
    variant<std::monostate, bool, int, double, std::string /*UTF-8*/, int64_t>;

struct IpcMessage {
  std::string name;
  std::vector<IpcValue> args;
};

// The body of a message (without the length prefix), and back.
std::string SerializeIpcMessage(const IpcMessage& message);
bool ParseIpcMessage(const std::string& body, IpcMessage* message);

class Channel {
 public:
  ~Channel();  // Close()
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Browser side: a pipe the sub-process will connect to. Null on failure.
  static std::unique_ptr<Channel> CreateServer(const std::wstring& pipe_name);
  // Sub-process side; waits a bounded time for the pipe. Null on failure.
  static std::unique_ptr<Channel> Connect(const std::wstring& pipe_name);
  // A pipe name of this process no other channel has.
  static std::wstring UniquePipeName(const std::string& kind);

  // Starts the reader thread. Each message, and the end of the channel (the
  // peer closed it or went), is posted to `loop`; nothing is delivered after
  // Close().
  void Start(TaskLoop* loop,
             std::function<void(IpcMessage)> on_message,
             std::function<void()> on_closed);
  // Any thread. Messages sent before the peer connected are kept for it.
  bool Send(const IpcMessage& message);
  // Any thread but the reader's; joins the reader thread.
  void Close();
  bool is_open() const;

 private:
  struct Shared;
  Channel(HANDLE pipe, bool server);
  void ReadLoop(TaskLoop* loop,
                std::function<void(IpcMessage)> on_message,
                std::function<void()> on_closed);
  void ReadMessages(TaskLoop* loop,
                    std::function<void(IpcMessage)> on_message,
                    std::function<void()> on_closed);
  bool WaitForClient();
  bool ReadExact(void* buffer, DWORD size);
  bool WriteAll(const std::string& bytes);

  HANDLE pipe_;
  const bool server_;
  std::shared_ptr<Shared> shared_;
  std::mutex write_lock_;
  HANDLE reader_exited_;
  std::thread reader_;
};

}  // namespace cef_engine

#endif  // CEF_LIBCEF_COMMON_IPC_H_
