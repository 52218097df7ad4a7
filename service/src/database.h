#pragma once
// SQLite (WAL) with a pool of connections, cached prepared statements and serialised write
// transactions. Every commit is synced (synchronous=FULL), so an acknowledged write survives a
// crash of the process or the machine.
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Query {
 public:
  Query(sqlite3 *db, sqlite3_stmt *stmt) : db_(db), stmt_(stmt) {}
  Query(Query &&other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Query(const Query &) = delete;
  Query &operator=(const Query &) = delete;
  ~Query();

  void bind(int index, std::string_view value);
  void bind(int index, const std::string &value) { bind(index, std::string_view(value)); }
  void bind(int index, const char *value) { bind(index, std::string_view(value)); }
  void bind(int index, int64_t value);
  void bind(int index, int value) { bind(index, int64_t(value)); }
  void bind(int index, bool value) { bind(index, int64_t(value ? 1 : 0)); }
  void bind(int index, std::nullopt_t);
  template <class T>
  void bind(int index, const std::optional<T> &value) {
    if (value) bind(index, *value);
    else bind(index, std::nullopt);
  }

  // Steps once; true while a row is available.
  bool next();
  // Runs to completion, ignoring rows.
  void run();

  bool is_null(int column) const;
  std::string text(int column) const;
  // Valid until the next step or the end of the query.
  std::string_view view(int column) const;
  std::optional<std::string> optional_text(int column) const;
  int64_t integer(int column) const;

 private:
  sqlite3 *db_;
  sqlite3_stmt *stmt_;
};

class Connection {
 public:
  explicit Connection(const std::string &path);
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  template <class... Args>
  Query query(std::string_view sql, const Args &...args) {
    Query q(db_, statement(sql));
    int index = 1;
    (q.bind(index++, args), ...);
    return q;
  }
  template <class... Args>
  void run(std::string_view sql, const Args &...args) {
    query(sql, args...).run();
  }
  // Convenience for single-row lookups; nullopt when there is no row.
  template <class... Args>
  std::optional<int64_t> scalar(std::string_view sql, const Args &...args) {
    Query q = query(sql, args...);
    if (!q.next() || q.is_null(0)) return std::nullopt;
    return q.integer(0);
  }
  int64_t changes() const { return sqlite3_changes64(db_); }
  void exec(const std::string &sql);
  sqlite3 *handle() const { return db_; }

 private:
  sqlite3_stmt *statement(std::string_view sql);
  sqlite3 *db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt *> cache_;
};

// A write transaction; actions queued with after_commit run only once the commit is durable
// (used to remove object files whose records are gone).
class Transaction {
 public:
  explicit Transaction(Connection &connection) : connection(connection) {}
  Connection &connection;
  void after_commit(std::function<void()> action) { after_commit_.push_back(std::move(action)); }
  template <class... Args>
  Query query(std::string_view sql, const Args &...args) {
    return connection.query(sql, args...);
  }
  template <class... Args>
  void run(std::string_view sql, const Args &...args) {
    connection.run(sql, args...);
  }
  template <class... Args>
  std::optional<int64_t> scalar(std::string_view sql, const Args &...args) {
    return connection.scalar(sql, args...);
  }
  int64_t changes() const { return connection.changes(); }

 private:
  friend class Database;
  std::vector<std::function<void()>> after_commit_;
};

class Database {
 public:
  explicit Database(std::string path);

  // Runs statements (each its own snapshot) on a pooled connection.
  template <class F>
  auto read(F &&f) {
    Lease lease(*this);
    return f(*lease.connection);
  }

  // Runs f inside BEGIN IMMEDIATE … COMMIT; an exception rolls back and propagates.
  template <class F>
  auto write(F &&f) {
    std::lock_guard lock(write_mutex_);
    Lease lease(*this);
    Transaction tx(*lease.connection);
    lease.connection->exec("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<decltype(f(tx))>) {
        f(tx);
        lease.connection->exec("COMMIT");
        ++generation_;
        run_after_commit(tx);
      } else {
        auto result = f(tx);
        lease.connection->exec("COMMIT");
        ++generation_;
        run_after_commit(tx);
        return result;
      }
    } catch (...) {
      sqlite3_exec(lease.connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Raised after every committed write: an answer computed after reading generation g is
  // current for as long as generation() still equals g.
  uint64_t generation() const { return generation_.load(); }

  // Creates tables of a route family (CREATE … IF NOT EXISTS statements).
  void add_schema(const std::string &sql);
  const std::string &path() const { return path_; }

 private:
  struct Lease {
    explicit Lease(Database &db);
    ~Lease();
    Database &db;
    std::unique_ptr<Connection> connection;
  };
  static void run_after_commit(Transaction &tx);

  std::string path_;
  std::mutex pool_mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex write_mutex_;
  std::atomic<uint64_t> generation_{0};
};
