#pragma once

// A realtime JSON database: nodes addressed by path, each holding children under keys, each child a
// JSON value. References name a node or a child; a new child key is generated on the device, unique
// across devices and ordered by the time it was made. Writes of a string or of raw JSON report their
// completion asynchronously; a query of a node's children ordered by a member is read once or
// listened to for every change of its value.
//
// Threads: the backend does its work on a worker thread of its own. Write, read and count
// completions run there (they must only hand values over, never touch the scene or the UI). Value
// changes of a listened query are delivered on the main thread, through the one queue that the
// database drains in its `Input` hook (docs/frame.md): a handler runs between two frames' input and
// never after its subscription was removed.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.hpp"

namespace platform::db {

/// One child of a snapshot: its key and its value as raw JSON text.
struct Child {
  std::string key;
  std::string rawJson;
};

/// The children of a node as a query returned them, always in ascending order of the query's member
/// (equal values in ascending order of key; children without the member first).
struct Snapshot {
  std::vector<Child> children;
  [[nodiscard]] std::size_t ChildrenCount() const { return children.size(); }
};

/// A state of a query: an error (non-empty) or a snapshot.
struct ValueEvent {
  std::string error;
  std::optional<Snapshot> snapshot;
  [[nodiscard]] bool Ok() const { return error.empty() && snapshot.has_value(); }
};

/// How a write went: `ok`, or the reason it failed.
struct WriteResult {
  bool ok = false;
  std::string error;
  /// The server did not know the user the write was made as, or its password (HTTP 401).
  bool unknownUser = false;
};

/// How a count went: the count, or nullopt with a reason (`error`), or nullopt with no reason when
/// the child asked about does not exist.
struct CountResult {
  std::optional<std::int64_t> count;
  std::string error;
};

using WriteCompletion = std::function<void(const WriteResult&)>;
using ValueHandler = std::function<void(const ValueEvent&)>;
using CountCompletion = std::function<void(const CountResult&)>;

/// What a query asks of a node's children.
struct QueryShape {
  std::string node;     ///< the node's path ("LeaderBoard")
  std::string orderBy;  ///< the member the children are ordered by; empty orders by key
  /// With `limit`: the highest `limit` children (true) or the lowest (false). The snapshot is
  /// ascending either way.
  bool fromHighest = false;
  int limit = 0;  ///< 0: every child
};

using ListenId = std::uint64_t;

/// Where the data lives. Every call returns at once; the work is done on the backend's worker
/// thread, and so are the completions and the handlers (the `Database` in front moves value changes
/// to the main thread). A backend may fail any operation; it then reports an error and keeps what was
/// stored before.
class Backend {
 public:
  virtual ~Backend() = default;
  /// Replaces the value of child `key` of `node` with `rawJson` (valid JSON), or removes the child
  /// when `rawJson` is nullopt.
  virtual void Write(std::string node, std::string key, std::optional<std::string> rawJson,
                     WriteCompletion done) = 0;
  /// Reads the query once.
  virtual void Read(QueryShape query, ValueHandler done) = 0;
  /// Counts the children that the query's order puts above child `key` (a higher value of the
  /// member, or an equal value and a higher key): the child's position from the highest, minus one.
  virtual void CountAbove(QueryShape query, std::string key, CountCompletion done) = 0;
  /// Calls `onChange` with the query's state now and after every change of it, until `Unlisten`.
  /// Changes close together may be reported once, with the latest state.
  virtual void Listen(ListenId id, QueryShape query, ValueHandler onChange) = 0;
  /// Stops the listener; once this returns, `onChange` is not called again.
  virtual void Unlisten(ListenId id) = 0;
  /// Waits until every operation asked for so far has completed (tests, the end of the game).
  virtual void Flush() = 0;
  /// Makes `user` a user of the database with `password`, in the order of the writes: on a shared
  /// server, the records under a key are written by the user of that name alone. A backend without
  /// users (the embedded one) completes at once with success.
  virtual void SignUp(std::string /*user*/, std::string /*password*/, WriteCompletion done) {
    if (done)
      done(WriteResult{true, {}});
  }
  /// The writes asked for after this one are made as `user`. A backend without users ignores it.
  virtual void SignIn(std::string /*user*/, std::string /*password*/) {}
};

/// The game's path rules: non-empty segments separated by "/", without ".", "#", "$", "[", "]"
/// or control characters, at most 768 bytes. Empty when fine, else what is wrong.
[[nodiscard]] std::string CheckPath(std::string_view path);

/// A generator of child keys: 20 characters, the first 8 the time in milliseconds and the other 12
/// random, from an alphabet whose byte order is its value order, so that keys sort as they were made.
/// Keys made in the same millisecond by one generator still sort in order (the random part is
/// incremented); two devices making keys in the same millisecond differ by 72 random bits.
class KeyGenerator {
 public:
  KeyGenerator();
  [[nodiscard]] std::string Next(std::int64_t nowMs);
  [[nodiscard]] std::string Next();

 private:
  std::mutex mutex_;
  std::int64_t lastMs_ = -1;
  std::uint8_t last_[12] = {};
  std::mt19937_64 random_;
};

class Database;
class Query;

/// A node or a child, named by its path from the root. Cheap to copy.
class Reference {
 public:
  Reference(Database& database, std::string path) : database_(&database), path_(std::move(path)) {}
  [[nodiscard]] const std::string& Path() const { return path_; }
  /// The last segment of the path.
  [[nodiscard]] std::string Key() const;
  [[nodiscard]] Reference Child(std::string_view name) const;
  /// A child under a newly generated key.
  [[nodiscard]] Reference Push() const;
  /// Writes a JSON string with this text.
  void SetValue(std::string_view text, WriteCompletion done = {}) const;
  /// Writes raw JSON; text that is not JSON completes with a failure at once.
  void SetRawJsonValue(std::string rawJson, WriteCompletion done = {}) const;
  void RemoveValue(WriteCompletion done = {}) const;
  [[nodiscard]] Query OrderByChild(std::string member) const;

 private:
  Database* database_;
  std::string path_;
};

/// An ordered query of a node's children.
class Query {
 public:
  Query(Database& database, QueryShape shape) : database_(&database), shape_(std::move(shape)) {}
  /// Only the `count` children with the highest values.
  [[nodiscard]] Query LimitToLast(int count) const;
  [[nodiscard]] const QueryShape& Spec() const { return shape_; }
  /// Reads once; `done` runs on the worker thread.
  void GetValueAsync(ValueHandler done) const;
  /// Counts the children above `key` in this order; `done` runs on the worker thread.
  void CountAbove(std::string key, CountCompletion done) const;
  /// Listens to value changes; `onChange` runs on the main thread. Returns the id for Unlisten.
  ListenId Listen(ValueHandler onChange) const;

 private:
  Database* database_;
  QueryShape shape_;
};

/// The game's database: a backend, the key generator, and the queue of what must happen on the main
/// thread. A subsystem of the engine (its `Input` hook drains the queue) and a service.
class Database : public Subsystem {
 public:
  explicit Database(std::unique_ptr<Backend> backend);
  ~Database() override;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  [[nodiscard]] Reference GetReference(std::string path = {});
  [[nodiscard]] std::string NewChildKey() { return keys_.Next(); }
  /// A new random password: 24 characters of the key alphabet (144 bits from `std::random_device`).
  [[nodiscard]] static std::string NewPassword();
  /// Signs `user` up on the backend (`Backend::SignUp`); `done` runs on the worker thread.
  void SignUp(std::string user, std::string password, WriteCompletion done = {}) {
    backend_->SignUp(std::move(user), std::move(password), std::move(done));
  }
  /// Makes the writes asked for from now on as `user` (`Backend::SignIn`).
  void SignIn(std::string user, std::string password) {
    backend_->SignIn(std::move(user), std::move(password));
  }

  /// Runs `work` on the main thread at the next drain. Safe from any thread.
  void PostToMain(std::function<void()> work);
  /// Runs what was posted, in the order it was posted; work posted meanwhile waits for the next
  /// drain. Returns how many ran. Main thread only.
  std::size_t DrainMainThreadQueue();
  void Input(Engine& engine) override;

  /// Stops a listener: no change is delivered to it after this call (main thread).
  void Unlisten(ListenId id);
  /// Waits for the backend's pending operations (tests, the end of the game).
  void Flush() { backend_->Flush(); }
  [[nodiscard]] Backend& GetBackend() { return *backend_; }

 private:
  friend class Query;
  ListenId Listen(QueryShape shape, ValueHandler onChange);

  std::unique_ptr<Backend> backend_;
  KeyGenerator keys_;
  std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
  std::mutex listenMutex_;
  std::set<ListenId> listening_;
  ListenId nextListen_ = 1;
};

}  // namespace platform::db
