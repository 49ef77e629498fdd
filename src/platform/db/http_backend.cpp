#include "platform/db/http_backend.hpp"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/db_log.hpp"
#include "platform/db/embedded_backend.hpp"
#include "platform/db/listener_table.hpp"
#include "platform/db/work_queue.hpp"

namespace platform::db {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// The design document scripts/leaderboard/install.js puts on the server.
constexpr const char* kDesignDocument = "_design/carrom";
// After a failed long poll the feed is asked again after this, doubling up to a minute.
constexpr auto kFirstFeedBackoff = std::chrono::seconds(1);
constexpr auto kLongestFeedBackoff = std::chrono::seconds(60);
// The most changes one answer of the feed carries (more are asked for at once).
constexpr int kChangesPerPoll = 200;

bool IsDatabaseName(std::string_view name) {
  if (name.empty() || name.size() > 238 || name[0] < 'a' || name[0] > 'z')
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '(' || c == ')' ||
           c == '+' || c == '-';
  });
}

// Letters, digits and "_": what a view's name is made of.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 64)
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size())
      return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0)
      return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Every byte but the unreserved ones as %XX: a document id's "/" too.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
        b == '.' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// A text from the server as a log line may hold it: printable ASCII, at most 200 characters.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 200))
    out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return out;
}

struct Answer {
  long status = 0;
  std::string body;
  std::string error;  // a transfer that did not complete
  bool timedOut = false;
  [[nodiscard]] bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// What went wrong with an answer, for completions and the log: the transfer's failure, or the
// status with the server's reason.
std::string Describe(const Answer& answer) {
  if (!answer.error.empty())
    return answer.error;
  std::string text = "the server answered " + std::to_string(answer.status);
  const Json body = Json::parse(answer.body, nullptr, false);
  if (body.is_object()) {
    if (auto reason = body.find("reason"); reason != body.end() && reason->is_string())
      return text + ": " + Printable(reason->get<std::string>());
    if (auto error = body.find("error"); error != body.end() && error->is_string())
      return text + ": " + Printable(error->get<std::string>());
  }
  return text;
}

// A write's answer: {"ok": true, ...}.
bool WriteConfirmed(const Json& answer) {
  return answer.is_object() && answer.contains("ok") && answer["ok"] == true;
}

struct Login {
  std::string user;
  std::string password;
};

// One libcurl handle, performed through a multi handle of its own so that another thread can stop
// a transfer that waits (the end of the game) without waiting for its timeout.
class Transfer {
 public:
  explicit Transfer(std::size_t maxAnswerBytes)
      : easy_(curl_easy_init()), multi_(curl_multi_init()), maxAnswerBytes_(maxAnswerBytes) {}
  ~Transfer() {
    curl_multi_cleanup(multi_);
    curl_easy_cleanup(easy_);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  Answer Perform(const char* method, const std::string& url, const std::optional<std::string>& body,
                 const Login& login, std::chrono::milliseconds timeout) {
    Answer answer;
    if (easy_ == nullptr || multi_ == nullptr) {
      answer.error = "libcurl could not be started";
      return answer;
    }
    if (stopped_) {
      answer.error = "the game is ending";
      return answer;
    }
    curl_easy_reset(easy_);
    received_.clear();
    tooLong_ = false;
    char reason[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min<std::int64_t>(timeout.count(), 5000)));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::Receive);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    if (std::string_view(method) == "GET")
      curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    else
      curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method);
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    if (body) {
      headers = curl_slist_append(headers, "Content-Type: application/json");
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body->c_str());
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
    if (!login.user.empty()) {
      curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(easy_, CURLOPT_USERNAME, login.user.c_str());
      curl_easy_setopt(easy_, CURLOPT_PASSWORD, login.password.c_str());
    }

    CURLcode code = CURLE_OK;
    curl_multi_add_handle(multi_, easy_);
    for (int running = 1; running > 0;) {
      if (curl_multi_perform(multi_, &running) != CURLM_OK) {
        code = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0)
        break;
      if (stopped_) {
        code = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy_)
        code = message->data.result;
    curl_multi_remove_handle(multi_, easy_);
    curl_slist_free_all(headers);

    if (code != CURLE_OK) {
      if (tooLong_)
        answer.error = "the answer is longer than " + std::to_string(maxAnswerBytes_) + " bytes";
      else if (code == CURLE_ABORTED_BY_CALLBACK)
        answer.error = "the game is ending";
      else
        answer.error = Printable(reason[0] != '\0' ? reason : curl_easy_strerror(code));
      answer.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      return answer;
    }
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.body = std::move(received_);
    return answer;
  }

  // Any thread: stops the transfer under way and fails every later one at once.
  void Stop() {
    stopped_ = true;
    if (multi_ != nullptr)
      curl_multi_wakeup(multi_);
  }

 private:
  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    if (transfer->received_.size() + bytes > transfer->maxAnswerBytes_) {
      transfer->tooLong_ = true;
      return 0;  // fails the transfer
    }
    transfer->received_.append(data, bytes);
    return bytes;
  }

  CURL* easy_;
  CURLM* multi_;
  std::size_t maxAnswerBytes_;
  std::string received_;
  bool tooLong_ = false;
  std::atomic<bool> stopped_{false};
};

// libcurl's process-wide set-up, once, before the first handle.
void InitCurlOnce() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

class HttpBackend : public Backend {
 public:
  HttpBackend(ServerAddress address, HttpOptions options)
      : address_(std::move(address)),
        options_(std::move(options)),
        requests_(options_.maxAnswerBytes),
        counting_(options_.maxAnswerBytes),
        feed_(options_.maxAnswerBytes) {
    if (address_.user.empty()) {
      address_.user = options_.user;
      address_.password = options_.password;
    }
    databaseUrl_ = address_.origin + "/" + address_.database;
    worker_ = std::thread([this] { Run(); });
    counter_ = std::thread([this] { Count(); });
    watcher_ = std::thread([this] { Watch(); });
  }

  ~HttpBackend() override {
    {
      std::unique_lock lock(mutex_);
      stopping_ = true;
      wake_.notify_all();
      feedWake_.notify_all();
      countWake_.notify_all();
      // The writes still asked for get a moment to reach the server; then the transfers stop.
      idle_.wait_for(lock, options_.endGrace,
                     [&] { return tasks_.Done() >= tasks_.Posted() && counts_.Done() >= counts_.Posted(); });
    }
    feed_.Stop();
    requests_.Stop();
    counting_.Stop();
    watcher_.join();
    worker_.join();
    counter_.join();
  }

  HttpBackend(const HttpBackend&) = delete;
  HttpBackend& operator=(const HttpBackend&) = delete;

  void Write(std::string node, std::string key, std::optional<std::string> rawJson,
             WriteCompletion done) override {
    Post([this, node = std::move(node), key = std::move(key), rawJson = std::move(rawJson),
          done = std::move(done)] {
      WriteResult result = DoWrite(node, key, rawJson);
      if (!result.ok)
        DbLog().warn("db: the write of {}/{} to {} failed: {}", node, key, address_.redacted, result.error);
      else
        MarkNodeChanged(node);
      if (done)
        done(result);
    });
  }

  void Read(QueryShape query, ValueHandler done) override {
    Post([this, query = std::move(query), done = std::move(done)] { done(DoRead(query)); });
  }

  // Counts have a thread of their own: a count that takes long (a server that reduces the rows of
  // the range one by one) holds up no write and no listener. It starts once the requests asked for
  // before it are done, so that it counts what they wrote.
  void CountAbove(QueryShape query, std::string key, CountCompletion done) override {
    std::lock_guard lock(mutex_);
    const std::uint64_t after = tasks_.Posted();
    counts_.Push([this, after, query = std::move(query), key = std::move(key), done = std::move(done)] {
      {
        std::unique_lock wait(mutex_);
        idle_.wait(wait, [&] { return tasks_.Done() >= after || stopping_; });
      }
      done(DoCountAbove(query, key));
    });
    countWake_.notify_all();
  }

  void Listen(ListenId id, QueryShape query, ValueHandler onChange) override {
    std::lock_guard lock(mutex_);
    listeners_.Add(id, std::move(query), std::move(onChange));
    wake_.notify_all();
    feedWake_.notify_all();
  }

  void Unlisten(ListenId id) override {
    std::unique_lock lock(mutex_);
    listeners_.Remove(id, lock, idle_);
  }

  void Flush() override {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = tasks_.Posted();
    wake_.notify_all();
    const std::uint64_t countTarget = counts_.Posted();
    idle_.wait(lock, [&] {
      return stopping_ || (tasks_.Done() >= target && counts_.Done() >= countTarget && listeners_.Quiet());
    });
  }

  void SignUp(std::string user, std::string password, WriteCompletion done) override {
    Post([this, user = std::move(user), password = std::move(password), done = std::move(done)] {
      WriteResult result = DoSignUp(user, password);
      if (!result.ok)
        DbLog().warn("db: the sign-up of the user {} on {} failed: {}", user, address_.redacted,
                     result.error);
      if (done)
        done(result);
    });
  }

  void SignIn(std::string user, std::string password) override {
    Post([this, user = std::move(user), password = std::move(password)] {
      std::lock_guard lock(loginMutex_);
      player_ = Login{user, password};
    });
  }

 private:
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    tasks_.Push(std::move(work));
    wake_.notify_all();
  }

  void MarkNodeChanged(const std::string& node) {
    std::lock_guard lock(mutex_);
    listeners_.MarkNode(node);
    wake_.notify_all();
  }

  // Who a request is made as: the signed-in player, else the user of the URL or the environment.
  Login RequestLogin() {
    std::lock_guard lock(loginMutex_);
    if (!player_.user.empty())
      return player_;
    return Login{address_.user, address_.password};
  }

  std::string DocumentUrl(const std::string& id) const { return databaseUrl_ + "/" + PercentEncode(id); }

  Answer Request(const char* method, const std::string& url, const std::optional<std::string>& body = {}) {
    return requests_.Perform(method, url, body, RequestLogin(), options_.requestTimeout);
  }

  Answer CountRequest(const std::string& url) {
    return counting_.Perform("GET", url, std::nullopt, RequestLogin(), options_.requestTimeout);
  }

  // The revision the server holds of a document: empty when there is none, nullopt on a failure.
  std::optional<std::string> CurrentRevision(const std::string& id, std::string& error) {
    const Answer answer = Request("GET", DocumentUrl(id));
    if (answer.status == 404 && answer.error.empty())
      return std::string();
    const Json doc = answer.Ok() ? Json::parse(answer.body, nullptr, false) : Json();
    if (!doc.is_object() || !doc.contains("_rev") || !doc["_rev"].is_string()) {
      error = answer.Ok() ? "the server's answer is not a document" : Describe(answer);
      return std::nullopt;
    }
    return doc["_rev"].get<std::string>();
  }

  WriteResult DoWrite(const std::string& node, const std::string& key,
                      const std::optional<std::string>& rawJson) {
    if (node.front() == '_')
      return {false, "a node's name starts with \"_\" on this server only for its own documents"};
    const std::string id = node + "/" + key;
    std::string error;
    if (!rawJson) {
      std::optional<std::string> revision = CurrentRevision(id, error);
      if (!revision)
        return {false, error};
      if (revision->empty())
        return {true, {}};  // nothing there
      const Answer answer = Request("DELETE", DocumentUrl(id) + "?rev=" + PercentEncode(*revision));
      revisions_.erase(id);
      if (!answer.Ok())
        return {false, Describe(answer)};
      if (!WriteConfirmed(Json::parse(answer.body, nullptr, false)))
        return {false, "the server's answer does not confirm the removal"};
      return {true, {}};
    }
    Json doc = Json::object();
    doc["value"] = Json::parse(*rawJson, nullptr, false);
    if (auto known = revisions_.find(id); known != revisions_.end())
      doc["_rev"] = known->second;
    Answer answer = Request("PUT", DocumentUrl(id), doc.dump());
    if (answer.error.empty() && answer.status == 409) {
      // The server holds another revision than this client knew (another device, or none known):
      // written once more over the current one. The design document still checks the new value.
      std::optional<std::string> revision = CurrentRevision(id, error);
      if (!revision)
        return {false, error};
      if (revision->empty())
        doc.erase("_rev");
      else
        doc["_rev"] = *revision;
      answer = Request("PUT", DocumentUrl(id), doc.dump());
    }
    if (!answer.Ok()) {
      revisions_.erase(id);
      return {false, Describe(answer), answer.error.empty() && answer.status == 401};
    }
    const Json written = Json::parse(answer.body, nullptr, false);
    if (!WriteConfirmed(written)) {
      revisions_.erase(id);
      return {false, "the server's answer does not confirm the write"};
    }
    if (written.contains("rev") && written["rev"].is_string())
      revisions_[id] = written["rev"].get<std::string>();
    return {true, {}};
  }

  WriteResult DoSignUp(const std::string& user, const std::string& password) {
    Json doc = {{"name", user}, {"password", password}, {"roles", Json::array()}, {"type", "user"}};
    const std::string id = "org.couchdb.user:" + user;
    const Answer answer =
        requests_.Perform("PUT", address_.origin + "/_users/" + PercentEncode(id), doc.dump(),
                          Login{address_.user, address_.password}, options_.requestTimeout);
    if (answer.Ok())
      return WriteConfirmed(Json::parse(answer.body, nullptr, false))
                 ? WriteResult{true, {}}
                 : WriteResult{false, "the server's answer does not confirm the sign-up"};
    if (answer.error.empty() && answer.status == 409)
      return {false, "the user " + user + " exists already"};
    return {false, Describe(answer)};
  }

  // The view that orders `node` by `member`, or an error.
  std::optional<std::string> ViewUrl(const QueryShape& query, std::string& error) const {
    if (!IsPlainName(query.node) || !IsPlainName(query.orderBy)) {
      error = "cannot order \"" + query.node + "\" by \"" + query.orderBy +
              "\": the server's views are named by plain nodes and members";
      return std::nullopt;
    }
    return databaseUrl_ + "/" + kDesignDocument + "/_view/" + query.node + "_by_" + query.orderBy;
  }

  // A snapshot from rows with their documents; `descending` rows are turned to ascending.
  static ValueEvent SnapshotFrom(const Answer& answer, const std::string& node, bool descending) {
    ValueEvent event;
    if (!answer.Ok()) {
      event.error = Describe(answer);
      if (answer.error.empty() && answer.status == 404)
        event.error += " (is the leaderboard's design document installed? docs/leaderboard.md)";
      return event;
    }
    const Json body = Json::parse(answer.body, nullptr, false);
    if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) {
      event.error = "the server's answer is not a list of rows";
      return event;
    }
    Snapshot snapshot;
    const std::string prefix = node + "/";
    for (const Json& row : body["rows"]) {
      if (!row.is_object() || !row.contains("id") || !row["id"].is_string())
        continue;
      const std::string id = row["id"].get<std::string>();
      if (id.compare(0, prefix.size(), prefix) != 0 || id.find('/', prefix.size()) != std::string::npos)
        continue;
      auto doc = row.find("doc");
      if (doc == row.end() || !doc->is_object() || !doc->contains("value"))
        continue;
      snapshot.children.push_back(Child{
          id.substr(prefix.size()), (*doc)["value"].dump(-1, ' ', false, Json::error_handler_t::replace)});
    }
    if (descending)
      std::reverse(snapshot.children.begin(), snapshot.children.end());
    event.snapshot = std::move(snapshot);
    return event;
  }

  ValueEvent DoRead(const QueryShape& query) {
    const bool fromHighest = query.fromHighest && query.limit > 0;
    std::string url;
    if (query.orderBy.empty()) {
      // Ordered by key: the documents whose ids start with "node/".
      const std::string first = Json(query.node + "/").dump();
      const std::string last = Json(query.node + "/\xef\xbf\xb0").dump();
      url =
          databaseUrl_ + "/_all_docs?include_docs=true&" +
          (fromHighest ? "descending=true&startkey=" + PercentEncode(last) + "&endkey=" + PercentEncode(first)
                       : "startkey=" + PercentEncode(first) + "&endkey=" + PercentEncode(last));
    } else {
      ValueEvent event;
      std::optional<std::string> view = ViewUrl(query, event.error);
      if (!view)
        return event;
      url = *view + "?reduce=false&include_docs=true" + (fromHighest ? "&descending=true" : "");
    }
    if (query.limit > 0)
      url += "&limit=" + std::to_string(query.limit);
    return SnapshotFrom(Request("GET", url), query.node, fromHighest);
  }

  CountResult DoCountAbove(const QueryShape& query, const std::string& key) {
    CountResult result;
    std::optional<std::string> view = ViewUrl(query, result.error);
    if (!view)
      return result;
    const Answer mine = CountRequest(DocumentUrl(query.node + "/" + key));
    if (mine.error.empty() && mine.status == 404)
      return result;  // no such child
    const Json doc = mine.Ok() ? Json::parse(mine.body, nullptr, false) : Json();
    if (!doc.is_object() || !doc.contains("value")) {
      result.error = mine.Ok() ? "the server's answer is not a document" : Describe(mine);
      return result;
    }
    const Json& value = doc["value"];
    Json member = nullptr;
    if (value.is_object() && value.contains(query.orderBy))
      member = value[query.orderBy];
    // Above [value, key] in the view's order: from [value, key, null] up (a longer array with the
    // same start sorts after it).
    const std::string start = Json::array({member, key, nullptr}).dump();
    const Answer counted = CountRequest(*view + "?reduce=true&startkey=" + PercentEncode(start));
    const Json body = counted.Ok() ? Json::parse(counted.body, nullptr, false) : Json();
    if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) {
      result.error = counted.Ok() ? "the server's answer is not a count" : Describe(counted);
      return result;
    }
    if (body["rows"].empty()) {
      result.count = 0;
      return result;
    }
    const Json& row = body["rows"][0];
    if (!row.is_object() || !row.contains("value") || !row["value"].is_number_integer()) {
      result.error = "the server's answer is not a count";
      return result;
    }
    result.count = row["value"].get<std::int64_t>();
    return result;
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      // The next read that falls due changes as listeners are marked: it is looked at on every wake.
      while (!stopping_ && tasks_.Empty() && !listeners_.AnyDue(Clock::now()))
        wake_.wait_until(lock, listeners_.NextDue(Clock::now() + std::chrono::hours(1)));
      tasks_.RunAll(lock, idle_);
      if (stopping_)
        return;
      listeners_.Tell(
          lock, idle_, [this](const QueryShape& query) { return DoRead(query); }, options_.rereadInterval,
          [this] { return !stopping_ && tasks_.Empty(); });
    }
  }

  void Count() {
    std::unique_lock lock(mutex_);
    while (true) {
      countWake_.wait(lock, [&] { return stopping_ || !counts_.Empty(); });
      if (counts_.Empty())
        return;  // stopping, and every count asked for was answered
      counts_.RunAll(lock, idle_);
    }
  }

  // The changes feed, by long poll, while anyone listens: each change marks the listeners of its
  // node for a new read.
  void Watch() {
    std::string since;
    bool failing = false;
    auto backoff = std::chrono::milliseconds(kFirstFeedBackoff);
    std::unique_lock lock(mutex_);
    while (true) {
      feedWake_.wait(lock, [&] { return stopping_ || !listeners_.Empty(); });
      if (stopping_)
        return;
      lock.unlock();
      Answer answer;
      if (since.empty()) {
        answer = feed_.Perform("GET", databaseUrl_, std::nullopt, RequestLogin(), options_.requestTimeout);
      } else {
        const auto serverWait = std::max<std::int64_t>(options_.changesTimeout.count() - 1000, 100);
        answer =
            feed_.Perform("GET",
                          databaseUrl_ + "/_changes?feed=longpoll&limit=" + std::to_string(kChangesPerPoll) +
                              "&timeout=" + std::to_string(serverWait) + "&since=" + PercentEncode(since),
                          std::nullopt, RequestLogin(), options_.changesTimeout);
      }
      std::vector<std::string> changedIds;
      bool ok = false;
      if (answer.Ok()) {
        const Json body = Json::parse(answer.body, nullptr, false);
        const char* seqMember = since.empty() ? "update_seq" : "last_seq";
        if (body.is_object() && body.contains(seqMember)) {
          const Json& seq = body[seqMember];
          since = seq.is_string() ? seq.get<std::string>() : seq.dump();
          ok = true;
          if (body.contains("results") && body["results"].is_array()) {
            for (const Json& change : body["results"])
              if (change.is_object() && change.contains("id") && change["id"].is_string())
                changedIds.push_back(change["id"].get<std::string>());
          }
        }
      }
      lock.lock();
      if (stopping_)
        return;
      if (!ok && answer.timedOut && !since.empty())
        continue;  // a quiet feed: asked again
      if (!ok) {
        if (!failing)
          DbLog().warn("db: the changes feed of {} failed: {}; asked again later", address_.redacted,
                       answer.Ok() ? std::string("the answer is not a feed") : Describe(answer));
        failing = true;
        feedWake_.wait_for(lock, backoff, [&] { return stopping_; });
        backoff = std::min<std::chrono::milliseconds>(backoff * 2, kLongestFeedBackoff);
        continue;
      }
      backoff = kFirstFeedBackoff;
      listeners_.Mark([&](const QueryShape& query) {
        const std::string prefix = query.node + "/";
        return failing || std::any_of(changedIds.begin(), changedIds.end(), [&](const std::string& doc) {
                 return doc.compare(0, prefix.size(), prefix) == 0 &&
                        doc.find('/', prefix.size()) == std::string::npos;
               });
      });
      failing = false;
      wake_.notify_all();
    }
  }

  ServerAddress address_;
  HttpOptions options_;
  std::string databaseUrl_;
  Transfer requests_;                             // the worker's
  Transfer counting_;                             // the counter's
  Transfer feed_;                                 // the watcher's
  std::map<std::string, std::string> revisions_;  // the worker's: the last revision written of each id

  std::mutex loginMutex_;
  Login player_;

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_;
  std::condition_variable feedWake_;
  std::condition_variable idle_;
  WorkQueue tasks_;
  ListenerTable listeners_;
  WorkQueue counts_;
  std::condition_variable countWake_;
  bool stopping_ = false;
  std::thread worker_;
  std::thread counter_;
  std::thread watcher_;
};

}  // namespace

std::optional<ServerAddress> ParseServerUrl(std::string_view url, std::string& error) {
  ServerAddress address;
  std::string_view rest = url;
  std::string scheme;
  if (rest.substr(0, 7) == "http://") {
    scheme = "http://";
  } else if (rest.substr(0, 8) == "https://") {
    scheme = "https://";
  } else {
    error = "it does not start with http:// or https://";
    return std::nullopt;
  }
  rest.remove_prefix(scheme.size());
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  while (!path.empty() && path.back() == '/')
    path.remove_suffix(1);
  const std::size_t at = authority.rfind('@');
  std::string redactedUser;
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    authority.remove_prefix(at + 1);
    const std::size_t colon = userInfo.find(':');
    std::optional<std::string> user = PercentDecode(userInfo.substr(0, colon));
    std::optional<std::string> password = colon == std::string_view::npos
                                              ? std::optional<std::string>(std::string())
                                              : PercentDecode(userInfo.substr(colon + 1));
    if (!user || !password || user->empty()) {
      error = "its user part is not \"user:password@\"";
      return std::nullopt;
    }
    address.user = *user;
    address.password = *password;
    redactedUser =
        std::string(userInfo.substr(0, colon)) + (colon == std::string_view::npos ? "" : ":***") + "@";
  }
  const bool hostOk = !authority.empty() && std::all_of(authority.begin(), authority.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
  });
  if (!hostOk) {
    error = "it names no host, or a host with characters a host name does not have";
    return std::nullopt;
  }
  if (!IsDatabaseName(path)) {
    error =
        "its path is not one database name (lowercase letters, digits and _$()+-, starting with a letter)";
    return std::nullopt;
  }
  address.origin = scheme + std::string(authority);
  address.database = std::string(path);
  address.redacted = scheme + redactedUser + std::string(authority) + "/" + address.database;
  return address;
}

std::string RedactUrl(std::string_view text) {
  std::string out(text);
  for (std::size_t from = out.find("://"); from != std::string::npos; from = out.find("://", from)) {
    from += 3;
    const std::size_t end = std::min(out.find_first_of("/?# \t\r\n\"'", from), out.size());
    const std::size_t at = out.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < from)
      continue;
    const std::size_t colon = out.find(':', from);
    if (colon < at)
      out.replace(colon + 1, at - colon - 1, "***");
  }
  return out;
}

std::unique_ptr<Backend> OpenHttpBackend(HttpOptions options, std::string& error) {
  std::optional<ServerAddress> address = ParseServerUrl(options.url, error);
  if (!address)
    return nullptr;
  InitCurlOnce();
  return std::make_unique<HttpBackend>(std::move(*address), std::move(options));
}

ConfiguredBackend OpenConfiguredBackend(const std::filesystem::path& folder) {
  ConfiguredBackend chosen;
  const char* url = std::getenv("CARROM_DB_URL");
  if (url != nullptr && url[0] != '\0') {
    HttpOptions options;
    options.url = url;
    if (const char* user = std::getenv("CARROM_DB_USER"))
      options.user = user;
    if (const char* password = std::getenv("CARROM_DB_PASSWORD"))
      options.password = password;
    std::string error;
    chosen.backend = OpenHttpBackend(options, error);
    if (chosen.backend) {
      chosen.description = "the server " + RedactUrl(url);
      DbLog().info("db: the leaderboard is on {}", chosen.description);
      return chosen;
    }
    DbLog().error("db: CARROM_DB_URL ({}) cannot be used: {}; the leaderboard stays on this device",
                  RedactUrl(url), error);
  }
  EmbeddedOpenResult embedded = OpenEmbeddedBackend(folder);
  chosen.backend = std::move(embedded.backend);
  chosen.description = embedded.path.empty() ? std::string("memory") : "the file " + embedded.path.string();
  return chosen;
}

}  // namespace platform::db
