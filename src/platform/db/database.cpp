/*
 * Checks requests against the path rules, hands them to the backend, and brings the changes of
 * listened queries back to the main thread. References and queries are small values that build a
 * path or a query shape and validate it only when something is written, read or listened to. A
 * listener's event arrives in a backend callback, is queued by `PostToMain` and runs in
 * `DrainMainThreadQueue`, provided its id is still in `listening_`. Two separate mutexes guard the
 * queue and the set of ids, and neither is held while a handler runs.
 */
#include "platform/db/database.hpp"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <random>

namespace platform::db {

namespace {

// Ordered by byte value, so that keys compare as the numbers they encode.
constexpr std::string_view kKeyAlphabet = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
// `CheckPath` spells this number out in its message, so change both together.
constexpr std::size_t kMaxPathBytes = 768;

// Splits "a/b/c" into "a/b" and "c"; a path of one segment has no parent.
bool SplitChildPath(const std::string& path, std::string& node, std::string& key) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return false;
  node = path.substr(0, slash);
  key = path.substr(slash + 1);
  return true;
}

// Runs `done` on the caller's thread, before the refused call returns; an empty completion is
// allowed.
void FailNow(const WriteCompletion& done, std::string reason) {
  if (done)
    done(WriteResult{false, std::move(reason)});
}

}  // namespace

std::string CheckPath(std::string_view path) {
  if (path.empty())
    return "the path is empty";
  if (path.size() > kMaxPathBytes)
    return "the path is longer than 768 bytes";
  std::size_t segmentStart = 0;
  // Goes one step past the last character so that the end closes a segment like a slash does.
  // "a//b" fails at the second slash and "a/" at the end, both with a segment of no length.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (i == segmentStart)
        return "the path has an empty segment";
      segmentStart = i + 1;
      continue;
    }
    // As a plain char, which may be signed, bytes of 0x80 and up could be negative and be refused
    // as control characters; UTF-8 names need the cast.
    const auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7f || c == '.' || c == '#' || c == '$' || c == '[' || c == ']')
      return "the path holds a character that is not allowed";
  }
  return {};
}

KeyGenerator::KeyGenerator() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  random_.seed(seed);
}

std::string KeyGenerator::Next() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return Next(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string KeyGenerator::Next(std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  if (nowMs <= lastMs_) {
    // Same millisecond (or a clock that went back): keep the time and count the random part up, so
    // that this generator's keys still sort in the order they were made.
    nowMs = lastMs_;
    // Adds one to a 12-digit number in base 64, last digit lowest: digits ending in 5, 63 become
    // 6, 0.
    int i = 11;
    while (i >= 0 && last_[i] == 63) {
      last_[i] = 0;
      --i;
    }
    if (i >= 0)
      ++last_[i];
  } else {
    // A new millisecond draws all 12 digits afresh. `lastMs_` starts at -1, so the first key comes
    // this way too.
    for (auto& b : last_)
      b = static_cast<std::uint8_t>(random_() % 64);
  }
  lastMs_ = nowMs;
  std::string key(20, ' ');
  std::int64_t t = nowMs;
  // Writes the time in base 64 from the right, padded with the zero digit "-": 130 is 2 * 64 + 2
  // and gives "------11". The fixed width is what makes byte order equal time order.
  for (int i = 7; i >= 0; --i) {
    key[static_cast<std::size_t>(i)] = kKeyAlphabet[static_cast<std::size_t>(t % 64)];
    t /= 64;
  }
  for (std::size_t i = 0; i < 12; ++i)
    key[8 + i] = kKeyAlphabet[last_[i]];
  return key;
}

std::string Database::NewPassword() {
  std::random_device device;
  std::string password(24, ' ');
  // Drawn from the device itself, not from the seeded generator that makes the keys.
  for (char& c : password)
    c = kKeyAlphabet[device() % 64];
  return password;
}

std::string Reference::Key() const {
  const std::size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

Reference Reference::Child(std::string_view name) const {
  // Under the root no slash is put in front, since `CheckPath` would refuse the empty first
  // segment.
  return {*database_, path_.empty() ? std::string(name) : path_ + "/" + std::string(name)};
}

// Only makes up the name; nothing is stored until a value is written to the result.
Reference Reference::Push() const {
  return Child(database_->NewChildKey());
}

void Reference::SetValue(std::string_view text, WriteCompletion done) const {
  // The dump adds the quotes and escapes. With `replace`, invalid UTF-8 becomes the replacement
  // character instead of throwing.
  SetRawJsonValue(
      nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
      std::move(done));
}

void Reference::SetRawJsonValue(std::string rawJson, WriteCompletion done) const {
  std::string node;
  std::string key;
  if (std::string problem = CheckPath(path_); !problem.empty())
    return FailNow(done, "cannot write at \"" + path_ + "\": " + problem);
  if (!SplitChildPath(path_, node, key))
    return FailNow(done, "cannot write at \"" + path_ + "\": a write names a child of a node");
  // Parses without throwing, only to test the text; `Backend::Write` requires valid JSON.
  if (!nlohmann::json::accept(rawJson))
    return FailNow(done, "cannot write at \"" + path_ + "\": the value is not JSON");
  database_->GetBackend().Write(std::move(node), std::move(key), std::move(rawJson), std::move(done));
}

void Reference::RemoveValue(WriteCompletion done) const {
  std::string node;
  std::string key;
  if (std::string problem = CheckPath(path_); !problem.empty())
    return FailNow(done, "cannot remove \"" + path_ + "\": " + problem);
  if (!SplitChildPath(path_, node, key))
    return FailNow(done, "cannot remove \"" + path_ + "\": only a child of a node can be removed");
  // No value at all means removal, which differs from writing a JSON null.
  database_->GetBackend().Write(std::move(node), std::move(key), std::nullopt, std::move(done));
}

Query Reference::OrderByChild(std::string member) const {
  QueryShape shape;
  shape.node = path_;
  shape.orderBy = std::move(member);
  return {*database_, std::move(shape)};
}

Query Query::LimitToLast(int count) const {
  QueryShape shape = shape_;
  shape.fromHighest = true;
  // A negative count becomes 0, which in a `QueryShape` stands for every child.
  shape.limit = std::max(count, 0);
  return {*database_, std::move(shape)};
}

void Query::GetValueAsync(ValueHandler done) const {
  if (std::string problem = CheckPath(shape_.node); !problem.empty()) {
    // A refused path is answered on the caller's thread before this returns. `done` is called
    // without a test, so it must hold a function.
    done(ValueEvent{"cannot read \"" + shape_.node + "\": " + problem, std::nullopt});
    return;
  }
  database_->GetBackend().Read(shape_, std::move(done));
}

void Query::CountAbove(std::string key, CountCompletion done) const {
  if (std::string problem = CheckPath(shape_.node); !problem.empty()) {
    done(CountResult{std::nullopt, "cannot read \"" + shape_.node + "\": " + problem});
    return;
  }
  database_->GetBackend().CountAbove(shape_, std::move(key), std::move(done));
}

ListenId Query::Listen(ValueHandler onChange) const {
  return database_->Listen(shape_, std::move(onChange));
}

Database::Database(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

Database::~Database() {
  std::vector<ListenId> ids;
  {
    std::lock_guard lock(listenMutex_);
    // The ids are copied out so that the lock is not held while the backend stops its listeners.
    ids.assign(listening_.begin(), listening_.end());
    listening_.clear();
  }
  for (ListenId id : ids)
    backend_->Unlisten(id);
  // Done by hand because `backend_` is declared first and would be destroyed last, after the queue
  // and mutexes that its callbacks use.
  backend_.reset();
}

Reference Database::GetReference(std::string path) {
  return {*this, std::move(path)};
}

void Database::PostToMain(std::function<void()> work) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(work));
}

std::size_t Database::DrainMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queueMutex_);
    // The swap keeps the lock short and leaves an empty queue behind. The work runs unlocked, so
    // it can call `PostToMain` without deadlock; what it posts waits for the next drain.
    batch.swap(queue_);
  }
  for (auto& work : batch)
    work();
  return batch.size();
}

void Database::Input(Engine& /*engine*/) {
  DrainMainThreadQueue();
}

ListenId Database::Listen(QueryShape shape, ValueHandler onChange) {
  ListenId id = 0;
  {
    std::lock_guard lock(listenMutex_);
    id = nextListen_++;
    // Registered before the backend is told, since an event whose id is not in the set is dropped.
    listening_.insert(id);
  }
  if (std::string problem = CheckPath(shape.node); !problem.empty()) {
    ValueEvent event{"cannot listen to \"" + shape.node + "\": " + problem, std::nullopt};
    // Even a refused path is reported through the queue, so the handler does not run before the
    // caller has its id.
    PostToMain([this, id, onChange, event] {
      // The lock lives only as long as this `if` statement, so the handler below may itself call
      // `Unlisten`.
      if (std::lock_guard lock(listenMutex_); listening_.count(id) == 0)
        return;
      onChange(event);
    });
    return id;
  }
  // Queued events share one handler, so any state it keeps carries over from one event to the
  // next.
  auto shared = std::make_shared<ValueHandler>(std::move(onChange));
  backend_->Listen(id, std::move(shape), [this, id, shared](const ValueEvent& event) {
    PostToMain([this, id, shared, event] {
      {
        // A change already queued when its listener was removed is dropped here.
        std::lock_guard lock(listenMutex_);
        if (listening_.count(id) == 0)
          return;
      }
      (*shared)(event);
    });
  });
  return id;
}

void Database::Unlisten(ListenId id) {
  {
    std::lock_guard lock(listenMutex_);
    // Erasing first makes events already queued for this id drop out at the drain; an unknown id,
    // or a second call, ends here.
    if (listening_.erase(id) == 0)
      return;
  }
  backend_->Unlisten(id);
}

}  // namespace platform::db
