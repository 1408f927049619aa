#pragma once
// The request script: decodes "command=payload" bodies and answers the game's commands.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace server {

class AppInfoCache;
class TokenStore;

struct ScriptAnswer {
  int status = 200;
  std::string body;                           // the answer, or a one-line reason
  std::shared_ptr<const std::string> shared;  // served instead of body when set (no copy)
  std::string contentType = "text/plain; charset=utf-8";
  std::string command;                        // for the log; empty when unreadable
};

class ScriptHandler {
 public:
  // nowSeconds is the one clock every answer reads (the system clock in the server).
  ScriptHandler(const AppInfoCache& appInfo, TokenStore& tokens,
                std::function<std::int64_t()> nowSeconds);

  [[nodiscard]] ScriptAnswer handle(std::string_view body) const;

  // Whether handle(body) may write to the token store (and so wait on SQLite): true for
  // the commands that store something. Cheap: it reads only the command name.
  [[nodiscard]] static bool touchesStorage(std::string_view body);

 private:
  const AppInfoCache& appInfo_;
  TokenStore& tokens_;
  std::function<std::int64_t()> nowSeconds_;
};

// App-info records up to this size are copied into the answer rather than shared.
inline constexpr std::size_t kCopyBytes = 64 * 1024;

// Longest push token accepted; real ones are a few hundred characters.
inline constexpr std::size_t kMaxPushTokenLength = 4096;

}  // namespace server
