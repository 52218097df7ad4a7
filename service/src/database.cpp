/*
 * Wraps SQLite connections, their cached prepared statements and a pool of idle connections. A
 * lease takes a connection from the pool, or opens one, and puts it back when it ends. The
 * statements stay with their connection for reuse, so a query only resets its statement and never
 * finalizes it. SQLite's own locking is switched off per connection, which makes it essential that
 * a connection is used by one thread at a time.
 */
#include "database.h"

#include <stdexcept>

namespace {

[[noreturn]] void fail(sqlite3 *db, const std::string &what) {
  throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

Query::~Query() {
  if (stmt_) {
    // The reset also ends a read that was not stepped to its end, and clearing the bindings keeps
    // old values out of the next use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

void Query::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be gone by the time
  // the statement runs.
  if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK)
    fail(db_, "bind");
}

void Query::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
}

void Query::bind(int index, std::nullopt_t) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
}

bool Query::next() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

void Query::run() {
  while (next()) {
  }
}

bool Query::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string Query::text(int column) const {
  // The text is fetched before its size because the fetch may convert the value, which changes the
  // byte count. NULL and empty text both come back empty; is_null() tells them apart.
  auto data = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
  if (!data) return {};
  return std::string(data, size_t(sqlite3_column_bytes(stmt_, column)));
}

// Copies nothing: the view is valid only until the query is stepped, reset or destroyed, or the
// column is converted to another type.
std::string_view Query::view(int column) const {
  auto data = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
  if (!data) return {};
  return std::string_view(data, size_t(sqlite3_column_bytes(stmt_, column)));
}

std::optional<std::string> Query::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

int64_t Query::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

Connection::Connection(const std::string &path) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and must be closed here
    // because the destructor will not run.
    std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_close(db_);
    throw std::runtime_error("open database " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 10000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  // SQLite keeps this setting per connection, and ON DELETE CASCADE has no effect without it.
  exec("PRAGMA foreign_keys=ON");
  // Pages are read through a shared mapping instead of a pread copy per connection.
  exec("PRAGMA mmap_size=268435456");
}

Connection::~Connection() {
  // Statements go first, since sqlite3_close refuses to close a connection that still has any.
  for (auto &[sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void Connection::exec(const std::string &sql) {
  char *error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw std::runtime_error("sql: " + message);
  }
}

sqlite3_stmt *Connection::statement(std::string_view sql) {
  std::string key(sql);
  // Each SQL text has one statement per connection, so two live queries with the same text would
  // share it and disturb each other's rows and bindings.
  if (auto found = cache_.find(key); found != cache_.end()) return found->second;
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v3(db_, key.c_str(), int(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                         nullptr) != SQLITE_OK)
    fail(db_, "prepare " + key);
  cache_.emplace(std::move(key), stmt);
  return stmt;
}

Database::Database(std::string path) : path_(std::move(path)) {
  Lease lease(*this);  // opens the file and switches it to WAL before anything else runs
}

void Database::add_schema(const std::string &sql) {
  std::lock_guard lock(write_mutex_);
  Lease lease(*this);
  lease.connection->exec(sql);
}

void Database::run_after_commit(Transaction &tx) {
  // The actions run in the order they were added; one that throws keeps the later ones from
  // running.
  for (auto &action : tx.after_commit_) action();
}

Database::Lease::Lease(Database &db) : db(db) {
  {
    std::lock_guard lock(db.pool_mutex_);
    if (!db.idle_.empty()) {
      connection = std::move(db.idle_.back());
      db.idle_.pop_back();
    }
  }
  // Opening happens outside the pool lock, so a slow open does not hold up other leases. Nothing
  // limits the count: the pool grows to the largest number of leases held at once.
  if (!connection) connection = std::make_unique<Connection>(db.path_);
}

// Queries on this connection must be gone by now, because the next lease may get the same cached
// statements.
Database::Lease::~Lease() {
  std::lock_guard lock(db.pool_mutex_);
  db.idle_.push_back(std::move(connection));
}
