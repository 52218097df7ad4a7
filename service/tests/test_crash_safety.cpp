// Crash safety: the service is killed (SIGKILL) in the middle of a stream of uploads; after a
// restart every acknowledged upload is there and readable, and the database passes its check.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "service_process.h"

namespace {

// Returns the rows of SQLite's own check joined together: a sound database gives the single row
// "ok", and reported problems make the text differ. The lambda captures nothing, as a C callback
// requires, and reaches the result through the void pointer.
std::string integrity_check(const std::string &db_path) {
  sqlite3 *db = nullptr;
  sqlite3_open(db_path.c_str(), &db);
  std::string result;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void *out, int, char **values, char **) {
        *static_cast<std::string *>(out) += values[0] ? values[0] : "";
        // Zero tells SQLite to go on with the next row.
        return 0;
      },
      &result, nullptr);
  sqlite3_close(db);
  return result;
}

struct Acknowledged {
  std::string vault, version_id, bytes;
};

}  // namespace

TEST(CrashSafety, AcknowledgedUploadsSurviveSigkill) {
  // Declared outside the inner block, so that the data folder outlives the killed service and
  // serves the restarted one.
  TempDir dir;
  std::string data = dir.path() + "/data";
  std::vector<Acknowledged> acknowledged;
  std::mutex lock;
  Account alice;
  std::vector<std::string> vaults;
  {
    ServiceProcess service(options({}, true, data));
    alice = register_account(service, "alice");
    Api api(service, alice.access_token);
    for (int i = 0; i < 4; ++i) {
      vaults.push_back(create_vault(api));
      // Leaves room for many versions, so that an acknowledged upload cannot vanish through the
      // version limit and look like a loss.
      api.put("/api/mindmaps/" + vaults.back() + "/meta", {{"max_versions", 1000}});
    }
    std::atomic<bool> stop = false;
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
      writers.emplace_back([&, w] {
        Api client(service, alice.access_token);
        for (int n = 0; !stop; ++n) {
          // The size runs from 1000 to 20999 filler bytes and the prefix makes each body unique.
          // Upload 21 has 1000 + 20937 % 20000 = 1937 times 'v' as filler.
          std::string bytes = "vault " + std::to_string(w) + " upload " + std::to_string(n) +
                              std::string(size_t(1000 + 997 * n % 20000), char('a' + n % 26));
          try {
            Reply reply = client.send("POST", "/api/mindmaps/" + vaults[w] + "/upload", bytes,
                                      "application/octet-stream");
            if (reply.status != 200) continue;
            // Taken after the reply, so the lock protects the shared list without making the
            // uploads wait for each other.
            std::lock_guard guard(lock);
            acknowledged.push_back({vaults[w], reply.json()["version_id"], bytes});
          } catch (const std::exception &) {
            return;  // the service is gone
          }
        }
      });
    // Kill once a fair number of uploads were acknowledged, with more in flight.
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard guard(lock);
        // Polling ends after 2000 rounds of at least 5 ms even if too few uploads succeed; the
        // ASSERT_GE below then reports it.
        if (acknowledged.size() >= 60) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The kill has to come before stop is set, otherwise the writers could finish and nothing
    // would be in flight.
    service.kill_hard();
    stop = true;
    // After the joins no thread touches the list or the service, so the list can be read without
    // the lock.
    for (auto &writer : writers) writer.join();
  }
  ASSERT_GE(acknowledged.size(), 60u);
  // Checked before the restart, while no service has the database open.
  EXPECT_EQ(integrity_check(data + "/service.db"), "ok");

  ServiceProcess restarted(options({}, true, data));
  Api api(restarted, alice.access_token);
  // An upload whose reply was lost may exist or not; only those answered with 200 are required,
  // byte for byte.
  for (const auto &upload : acknowledged) {
    Reply reply = api.get("/api/mindmaps/" + upload.vault + "/blob?version_id=" + upload.version_id);
    ASSERT_EQ(reply.status, 200) << upload.version_id;
    EXPECT_EQ(reply.body, upload.bytes);
  }
  // Every listed version is readable too (nothing half-written survived as a record).
  for (const auto &vault : vaults)
    for (const auto &version : api.get("/api/mindmaps/" + vault + "/versions").json())
      EXPECT_EQ(api.get("/api/mindmaps/" + vault + "/blob?version_id=" + version["version_id"].get<std::string>()).status, 200);
  EXPECT_EQ(integrity_check(data + "/service.db"), "ok");
}
