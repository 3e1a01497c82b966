#pragma once
// A small X client with one unmapped top-level window, as a receiver of broadcasts would have.

#include <array>
#include <chrono>
#include <optional>
#include <string>

typedef struct _XDisplay Display;

namespace systest {

struct ReceivedMessage {
  unsigned long type;
  int format;
  std::array<long, 5> words;
};

class MessageReceiver {
public:
  explicit MessageReceiver(const std::string& display);
  ~MessageReceiver();
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;

  // The display's atom of `name`, 0 when nobody made it yet.
  unsigned long atom(const std::string& name);

  // The next ClientMessage sent to the window, or none before the deadline.
  std::optional<ReceivedMessage> nextMessage(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
  Display* display_;
  unsigned long window_ = 0;
};

}  // namespace systest
