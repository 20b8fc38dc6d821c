// The channel over a named pipe in overlapped mode, so that the reader
// thread's pending read never blocks a write from another thread.
#include <atomic>
#include <cstdio>

#include "libcef/common/ipc.h"
#include "libcef/common/log.h"
#include "libcef/common/task_loop.h"

namespace cef_engine {

namespace {

constexpr DWORD kPipeBuffer = 64 * 1024;
// 64 MiB, or 67,108,864 bytes. The reader checks the length prefix against it before allocating
// the body; a uint32 could otherwise ask for almost 4 GiB.
constexpr uint32_t kMaxMessage = 64 * 1024 * 1024;
constexpr DWORD kConnectTimeoutMs = 10000;

// Waits for an overlapped operation; false when it failed or was cancelled.
bool Complete(HANDLE pipe, OVERLAPPED* overlapped, BOOL started, DWORD* done) {
  // ERROR_IO_PENDING is the normal case for overlapped calls: the operation is under way, and the
  // next call blocks until it ends. Each operation brings its own event because a read and a write
  // can be pending on the same handle at once.
  if (!started && GetLastError() != ERROR_IO_PENDING)
    return false;
  return GetOverlappedResult(pipe, overlapped, done, TRUE) != FALSE;
}

}  // namespace

// State that can outlive the Channel, since tasks posted to the loop hold a reference to it.
// `lock` guards `connected` and `pending`; where write_lock_ is needed as well, it is taken first.
struct Channel::Shared {
  std::atomic<bool> open{true};
  std::mutex lock;
  bool connected = false;
  std::string pending;  // Bytes sent before the peer connected.
};

Channel::Channel(HANDLE pipe, bool server)
    : pipe_(pipe),
      server_(server),
      shared_(std::make_shared<Shared>()),
      reader_exited_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  // A client's handle exists only once it is connected. A server holds messages back until
  // WaitForClient has seen the peer.
  shared_->connected = !server;
}

Channel::~Channel() {
  Close();
  // Only after Close, which has joined the reader that sets this event.
  CloseHandle(reader_exited_);
}

// FILE_FLAG_FIRST_PIPE_INSTANCE makes the call fail when a pipe of this name already exists, and
// the limit of one instance allows a single peer.
std::unique_ptr<Channel> Channel::CreateServer(const std::wstring& pipe_name) {
  HANDLE pipe = CreateNamedPipeW(
      pipe_name.c_str(),
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, kPipeBuffer,
      kPipeBuffer, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    EngineLog(LOGSEVERITY_ERROR, "cannot create channel pipe, error " +
                                     std::to_string(GetLastError()));
    return nullptr;
  }
  return std::unique_ptr<Channel>(new Channel(pipe, true));
}

std::unique_ptr<Channel> Channel::Connect(const std::wstring& pipe_name) {
  ULONGLONG deadline = GetTickCount64() + kConnectTimeoutMs;
  for (;;) {
    HANDLE pipe =
        CreateFileW(pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (pipe != INVALID_HANDLE_VALUE)
      return std::unique_ptr<Channel>(new Channel(pipe, false));
    DWORD error = GetLastError();
    // The server made the pipe before starting us: when it is missing, the
    // browser process has gone or closed it already.
    if (GetTickCount64() >= deadline || error != ERROR_PIPE_BUSY) {
      EngineLog(LOGSEVERITY_ERROR,
                "cannot connect to channel, error " + std::to_string(error));
      return nullptr;
    }
    // Waits up to 100 ms for the busy pipe to come free, then tries to open it again until the
    // deadline.
    WaitNamedPipeW(pipe_name.c_str(), 100);
  }
}

// The process id keeps names apart between processes, and the atomic counter keeps them apart
// between threads and calls. The first name for kind "x" in process 4120 ends in "4120-1-x".
std::wstring Channel::UniquePipeName(const std::string& kind) {
  static std::atomic<int> counter{0};
  wchar_t name[128];
  std::swprintf(name, 128, L"\\\\.\\pipe\\qln-engine-%lu-%d-%hs",
                GetCurrentProcessId(), ++counter, kind.c_str());
  return name;
}

void Channel::Start(TaskLoop* loop,
                    std::function<void(IpcMessage)> on_message,
                    std::function<void()> on_closed) {
  reader_ = std::thread(&Channel::ReadLoop, this, loop, std::move(on_message),
                        std::move(on_closed));
}

bool Channel::Send(const IpcMessage& message) {
  if (!shared_->open)
    return false;
  std::string body = SerializeIpcMessage(message);
  std::string bytes;
  uint32_t size = static_cast<uint32_t>(body.size());
  bytes.append(reinterpret_cast<const char*>(&size), sizeof(size));
  bytes.append(body);
  // Held from the connected test through the write, so that two messages never mix their bytes and
  // none overtakes those still in `pending`. A 12-byte body goes out as 16 bytes.
  std::lock_guard<std::mutex> write_lock(write_lock_);
  {
    std::lock_guard<std::mutex> lock(shared_->lock);
    if (!shared_->connected) {
      shared_->pending.append(bytes);
      return true;
    }
  }
  return WriteAll(bytes);
}

void Channel::Close() {
  // Cleared first, so that the reader starts no further read and tasks already posted deliver
  // nothing.
  shared_->open = false;
  if (reader_.joinable()) {
    // A read may start just after a cancel; cancel until the reader is out.
    do {
      CancelIoEx(pipe_, nullptr);
    } while (WaitForSingleObject(reader_exited_, 50) == WAIT_TIMEOUT);
    reader_.join();
  }
  // Waits for a Send that is still writing before the handle goes. The invalid value afterwards
  // makes a second Close harmless.
  std::lock_guard<std::mutex> write_lock(write_lock_);
  if (pipe_ != INVALID_HANDLE_VALUE) {
    if (server_)
      DisconnectNamedPipe(pipe_);
    CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
  }
}

bool Channel::is_open() const {
  return shared_->open;
}

bool Channel::WaitForClient() {
  OVERLAPPED overlapped = {};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BOOL started = ConnectNamedPipe(pipe_, &overlapped);
  DWORD done = 0;
  // The client may connect between the pipe's creation and this call; ConnectNamedPipe then
  // reports ERROR_PIPE_CONNECTED, which is success.
  bool connected = GetLastError() == ERROR_PIPE_CONNECTED ||
                   Complete(pipe_, &overlapped, started, &done);
  CloseHandle(overlapped.hEvent);
  if (!connected || !shared_->open)
    return false;
  std::string pending;
  {
    // Same lock order as Send. The kept bytes are written before the locks are released, so they
    // precede any message sent from now on.
    std::lock_guard<std::mutex> write_lock(write_lock_);
    std::lock_guard<std::mutex> lock(shared_->lock);
    shared_->connected = true;
    pending.swap(shared_->pending);
    if (!pending.empty())
      return WriteAll(pending);
  }
  return true;
}

// A byte-mode pipe may hand over less than was asked for, say 1 and then 3 bytes of a length
// prefix, so it reads on until `size` is used up. False when the peer goes or Close intervenes
// first.
bool Channel::ReadExact(void* buffer, DWORD size) {
  char* out = static_cast<char*>(buffer);
  while (size > 0 && shared_->open) {
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD done = 0;
    BOOL started = ReadFile(pipe_, out, size, &done, &overlapped);
    bool ok = Complete(pipe_, &overlapped, started, &done);
    CloseHandle(overlapped.hEvent);
    if (!ok || done == 0)
      return false;
    out += done;
    size -= done;
  }
  return size == 0;
}

// The caller holds write_lock_; the loop may need several writes for one message.
bool Channel::WriteAll(const std::string& bytes) {
  size_t offset = 0;
  while (offset < bytes.size()) {
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD done = 0;
    BOOL started = WriteFile(pipe_, bytes.data() + offset,
                             static_cast<DWORD>(bytes.size() - offset), &done,
                             &overlapped);
    bool ok = Complete(pipe_, &overlapped, started, &done);
    CloseHandle(overlapped.hEvent);
    if (!ok)
      return false;
    offset += done;
  }
  return true;
}

void Channel::ReadLoop(TaskLoop* loop,
                       std::function<void(IpcMessage)> on_message,
                       std::function<void()> on_closed) {
  ReadMessages(loop, std::move(on_message), std::move(on_closed));
  // Set on every way out of ReadMessages; Close keeps cancelling until it sees this.
  SetEvent(reader_exited_);
}

void Channel::ReadMessages(TaskLoop* loop,
                           std::function<void(IpcMessage)> on_message,
                           std::function<void()> on_closed) {
  std::shared_ptr<Shared> shared = shared_;
  auto handler =
      std::make_shared<std::function<void(IpcMessage)>>(std::move(on_message));
  if (!server_ || WaitForClient()) {
    for (;;) {
      uint32_t size = 0;
      if (!ReadExact(&size, sizeof(size)) || size > kMaxMessage)
        break;
      std::string body(size, '\0');
      // An empty body skips the read but then fails to parse, as it lacks even the name's length.
      if (size && !ReadExact(&body[0], size))
        break;
      IpcMessage message;
      if (!ParseIpcMessage(body, &message)) {
        EngineLog(LOGSEVERITY_ERROR, "malformed channel message");
        // A malformed message ends the channel instead of being skipped.
        break;
      }
      // std::function needs a copyable callable, so the message travels behind a shared pointer
      // and is moved out when the task runs.
      auto shared_message = std::make_shared<IpcMessage>(std::move(message));
      loop->Post([shared, handler, shared_message] {
        // Tested again on the loop, because Close may have come after the post.
        if (shared->open)
          (*handler)(std::move(*shared_message));
      });
    }
  }
  if (!shared->open)
    return;
  loop->Post([shared, on_closed] {
    // The exchange lets on_closed run at most once, and not at all if Close got there first.
    if (shared->open.exchange(false) && on_closed)
      on_closed();
  });
}

}  // namespace cef_engine
