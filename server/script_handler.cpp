/*
 * Decodes a "command=payload" body step by step and answers one of three commands, refusing with a
 * one-line reason at the first step that fails. handle() unescapes the command name, then takes
 * the percent escapes, the b64hash and the JSON off the payload before it acts. App info comes
 * from the cache, the time from nowSeconds_, and push tokens go to the token store.
 * touchesStorage() predicts that last case from the name alone.
 */
#include "server/script_handler.h"

#include <nlohmann/json.hpp>

#include "codec/b64hash.h"
#include "codec/base64.h"
#include "codec/form_body.h"
#include "codec/url.h"
#include "server/app_info_cache.h"
#include "server/token_store.h"

namespace server {
namespace {

ScriptAnswer refuse(int status, std::string reason, std::string command = {}) {
  ScriptAnswer answer;
  answer.status = status;
  answer.body = std::move(reason);
  answer.command = std::move(command);
  return answer;
}

}  // namespace

ScriptHandler::ScriptHandler(const AppInfoCache& appInfo, TokenStore& tokens,
                             std::function<std::int64_t()> nowSeconds)
    : appInfo_(appInfo), tokens_(tokens), nowSeconds_(std::move(nowSeconds)) {}

// Must agree with handle(): the name is unescaped the same way, and a new command that stores
// something has to be added here too. A body without "=" or with a malformed name gives false, as
// handle() refuses it before any storage is used.
bool ScriptHandler::touchesStorage(std::string_view body) {
  const auto eq = body.find('=');
  if (eq == std::string_view::npos) return false;
  const auto command = codec::urlUnescape(body.substr(0, eq), true);
  return command && *command == "addPushtoken";
}

ScriptAnswer ScriptHandler::handle(std::string_view body) const {
  const auto form = codec::splitFormBody(body);
  if (!form) return refuse(400, "body is not of the form command=payload");
  const auto command = codec::urlUnescape(form->command, true);
  if (!command) return refuse(400, "command name has a malformed percent escape");
  const std::string& name = *command;
  // Refusing unknown names here saves decoding their payload, and lets the last else below stand
  // for addPushtoken alone.
  if (name != "get_app_info" && name != "getBonusChestTime" && name != "addPushtoken")
    return refuse(400, "unknown command", name);

  // A literal "+" here is the base64 character: the game escapes its payload whole, so
  // "+" never stands for a space.
  const auto unescaped = codec::urlUnescape(form->payload, false);
  if (!unescaped) return refuse(400, "payload has a malformed percent escape", name);
  if (unescaped->empty()) return refuse(400, "payload is empty", name);
  if (!codec::isBase64Text(*unescaped)) return refuse(400, "payload is not base64", name);
  // With false as the last argument malformed JSON gives a discarded value instead of an
  // exception.
  const auto fields = nlohmann::json::parse(codec::b64unhash(*unescaped), nullptr, false);
  if (fields.is_discarded()) return refuse(400, "payload is not JSON", name);
  // An empty table may arrive as [] as well as {}.
  const bool emptyList = fields.is_array() && fields.empty();
  if (!fields.is_object() && !emptyList) return refuse(400, "payload is not a JSON object", name);

  ScriptAnswer answer;
  answer.command = name;
  if (name == "get_app_info") {
    const auto& record = appInfo_.current();
    if (!record) return refuse(503, "app info is not available", name);
    answer.contentType = "application/json";
    // Small records are copied straight into the answer; large ones are shared.
    if (record->size() <= kCopyBytes) {
      answer.body = *record;
      return answer;
    }
    // Sharing the pointer keeps the record alive until the answer is sent, even if the cache takes
    // up a newer one.
    answer.shared = record;
    answer.contentType = "application/json";
  } else if (name == "getBonusChestTime") {
    answer.body = std::to_string(nowSeconds_());
  } else {  // addPushtoken
    // An empty list has no keys to look up, so it is treated as a missing token.
    const auto token = emptyList ? fields.end() : fields.find("pushtoken");
    if (token == fields.end() || !token->is_string())
      return refuse(400, "pushtoken is missing or not a text", name);
    const auto& text = token->get_ref<const std::string&>();
    if (text.empty()) return refuse(400, "pushtoken is empty", name);
    if (text.size() > kMaxPushTokenLength) return refuse(400, "pushtoken is too long", name);
    // No database text type holds a NUL, and no real token has one.
    if (text.find('\0') != std::string::npos) return refuse(400, "pushtoken holds a NUL character", name);
    if (!tokens_.add(text, nowSeconds_())) return refuse(500, "pushtoken could not be stored", name);
    answer.body = "ok";
  }
  return answer;
}

}  // namespace server
