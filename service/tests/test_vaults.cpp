// Vaults over real HTTP: every upload keeps the replaced blob as a version with the envelope that
// opens it, pruning at max_versions, metadata updates and deletion of everything a vault owns.
#include <gtest/gtest.h>

#include "service_process.h"

namespace {

// Every test drives one signed-in account against its own service and checks the result through
// the API, and in places by counting the object files in the service's data_dir. A save sends an
// envelope and a blob, and the versions list, newest first, must then show each blob with the
// envelope that belongs to it. The members are initialized in declaration order, and that order is
// required: registering needs the service, and the client needs the account's token.
struct Fixture {
  ServiceProcess service;
  Account alice = register_account(service, "alice");
  Api api{service, alice.access_token};
};

// The rest is appended unchanged, so it brings its own leading slash and may include a query; left
// out, the path names the vault record itself.
std::string path(const std::string &vault, const std::string &rest = "") {
  return "/api/mindmaps/" + vault + rest;
}

}  // namespace

TEST(Vaults, EachUploadIsAVersionPairedWithItsEnvelope) {
  Fixture f;
  Json first_envelope = envelope();
  // A copy, so that first_envelope stays free of the title and can serve as the expected envelope
  // of the first version.
  Json create = first_envelope;
  create["title_encrypted"] = random_b64(40);
  Reply created = f.api.post("/api/mindmaps", create);
  ASSERT_EQ(created.status, 201);
  std::string vault = created.json()["id"];
  EXPECT_EQ(f.api.get(path(vault, "/blob")).status, 404);  // nothing uploaded yet
  Json before = f.api.get(path(vault)).json();
  EXPECT_TRUE(before["minio_version_id"].is_null());
  EXPECT_EQ(before["wrapped_dek"], first_envelope["wrapped_dek"]);
  EXPECT_EQ(before["vault_sharing_mode"], "private");
  EXPECT_EQ(before["vault_encryption_mode"], "standard");
  EXPECT_EQ(before["max_versions"], 50);

  // No record write precedes this upload, so the first blob is paired with the envelope given at
  // creation.
  ASSERT_EQ(f.api.send("POST", path(vault, "/upload"), "blob-1", "application/octet-stream").status, 200);
  // The two vectors run in parallel: index n holds the envelope and the blob of version n + 1. The
  // comparisons below depend on both growing together.
  std::vector<Json> envelopes = {first_envelope};
  std::vector<std::string> blobs = {"blob-1"};
  for (int i = 2; i <= 3; ++i) {
    envelopes.push_back(envelope());
    blobs.push_back("blob-" + std::to_string(i));
    save_vault(f.api, vault, blobs.back(), envelopes.back());
  }

  Json detail = f.api.get(path(vault)).json();
  EXPECT_EQ(detail["total_version_count"], 3);
  EXPECT_EQ(detail["wrapped_dek"], envelopes[2]["wrapped_dek"]);
  Json versions = f.api.get(path(vault, "/versions")).json();
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[0]["version_id"], detail["minio_version_id"]);
  for (size_t i = 0; i < 3; ++i) {
    const Json &version = versions[i];
    // The list runs against upload order. For i = 0 the index is 2, so the entry must have version
    // number 3, be the latest and return "blob-3"; for i = 2 it is 0, which leads to version 1 and
    // "blob-1".
    size_t upload = 2 - i;  // newest first
    EXPECT_EQ(version["version_number"], upload + 1);
    EXPECT_EQ(version["is_latest"], i == 0);
    EXPECT_EQ(version["eph_pq_ciphertext"], envelopes[upload]["eph_pq_ciphertext"]);
    EXPECT_EQ(version["wrapped_dek"], envelopes[upload]["wrapped_dek"]);
    EXPECT_EQ(version["size_bytes"], blobs[upload].size());
    // Fetching by version id proves that older bytes can still be read, not merely that their
    // metadata is listed.
    Reply bytes = f.api.get(path(vault, "/blob?version_id=" + version["version_id"].get<std::string>()));
    EXPECT_EQ(bytes.body, blobs[upload]);
  }
  EXPECT_EQ(f.api.get(path(vault, "/blob")).body, "blob-3");

  // A record write whose upload never comes leaves the current blob's envelope in place.
  Json orphan = envelope();
  orphan["title_encrypted"] = random_b64(40);
  ASSERT_EQ(f.api.put(path(vault), orphan).status, 200);
  // The record still reports the envelope of "blob-3". Showing the new one already would leave a
  // reader with a key that does not open the current blob.
  EXPECT_EQ(f.api.get(path(vault)).json()["wrapped_dek"], envelopes[2]["wrapped_dek"]);
  // The next upload pairs the waiting envelope with its blob; one without a record write before
  // it keeps the envelope that opened the blob it replaces.
  ASSERT_EQ(f.api.send("POST", path(vault, "/upload"), "blob-4", "application/octet-stream").status, 200);
  EXPECT_EQ(f.api.get(path(vault)).json()["wrapped_dek"], orphan["wrapped_dek"]);
  ASSERT_EQ(f.api.send("POST", path(vault, "/upload"), "blob-5", "application/octet-stream").status, 200);
  EXPECT_EQ(f.api.get(path(vault)).json()["wrapped_dek"], orphan["wrapped_dek"]);
  // Entry 1 is "blob-4", now replaced by "blob-5". Both carry the same envelope, since no record
  // write came between the two uploads.
  EXPECT_EQ(f.api.get(path(vault, "/versions")).json()[1]["wrapped_dek"], orphan["wrapped_dek"]);
}

TEST(Vaults, PruningKeepsTheNewestMaxVersions) {
  Fixture f;
  std::string vault = create_vault(f.api);
  ASSERT_EQ(f.api.put(path(vault, "/meta"), {{"max_versions", 3}}).status, 200);
  // Five saves with a limit of three leave versions 5, 4 and 3; numbers are not reassigned when
  // older versions go.
  for (int i = 1; i <= 5; ++i) save_vault(f.api, vault, "v" + std::to_string(i), envelope());
  Json versions = f.api.get(path(vault, "/versions")).json();
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[0]["version_number"], 5);
  EXPECT_EQ(versions[2]["version_number"], 3);
  // This total counts uploads ever made, so it stays at 5 while the list holds only three entries.
  EXPECT_EQ(f.api.get(path(vault)).json()["total_version_count"], 5);
  // Pruning has to remove the stored files too, not just the entries in the list.
  EXPECT_EQ(count_object_files(f.service.data_dir), 3u);

  // Lowering the limit prunes at once, without waiting for the next upload, and the version that
  // survives is the current one.
  ASSERT_EQ(f.api.put(path(vault, "/meta"), {{"max_versions", 1}}).status, 200);
  versions = f.api.get(path(vault, "/versions")).json();
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0]["is_latest"], true);
  EXPECT_EQ(f.api.get(path(vault, "/blob")).body, "v5");
  EXPECT_EQ(count_object_files(f.service.data_dir), 1u);
}

TEST(Vaults, DeletingVersionsAndVaults) {
  Fixture f;
  std::string vault = create_vault(f.api);
  save_vault(f.api, vault, "old", envelope());
  save_vault(f.api, vault, "new", envelope());
  Json versions = f.api.get(path(vault, "/versions")).json();
  std::string latest = versions[0]["version_id"], older = versions[1]["version_id"];
  // The current version cannot be deleted by itself and answers 409, which keeps a vault with
  // uploads from losing the blob its record points to.
  EXPECT_EQ(f.api.del(path(vault, "/versions/" + latest)).status, 409);
  EXPECT_EQ(f.api.del(path(vault, "/versions/unknown")).status, 404);
  EXPECT_EQ(f.api.del(path(vault, "/versions/" + older)).status, 204);
  EXPECT_EQ(f.api.get(path(vault, "/blob?version_id=" + older)).status, 404);
  EXPECT_EQ(f.api.get(path(vault, "/versions")).json().size(), 1u);

  // Deleting the vault removes its blobs, versions and files.
  Reply init = f.api.post(path(vault, "/attachments/init"),
                          {{"name", "a.bin"}, {"content_type", "application/octet-stream"},
                           {"size", 4}, {"encrypted", true}, {"encryption_meta", Json::object()}});
  // The file is uploaded but the attachment is never completed, so the deletion below also has to
  // clean up after an unfinished one.
  ASSERT_EQ(put_presigned(init.json()["upload_url"], "file").status, 200);
  // Confirms that there is something to remove: at least the remaining blob and the attachment
  // file. Otherwise the later count of zero would prove little.
  ASSERT_GE(count_object_files(f.service.data_dir), 2u);
  ASSERT_EQ(f.api.del(path(vault)).status, 204);
  EXPECT_EQ(f.api.get(path(vault)).status, 404);
  EXPECT_EQ(f.api.get(path(vault, "/versions")).status, 404);
  EXPECT_EQ(count_object_files(f.service.data_dir), 0u);
  EXPECT_EQ(f.api.get("/api/mindmaps").json().size(), 0u);
}

TEST(Vaults, MetadataChangesOnlyWhatIsSentAndUpdatedAtAlwaysMoves) {
  Fixture f;
  std::string first = create_vault(f.api);
  std::string second = create_vault(f.api);
  std::string note = random_b64(50);
  std::string stamp = f.api.get(path(first)).json()["updated_at"];
  ASSERT_EQ(f.api.put(path(first, "/meta"),
                      {{"vault_color", "#12abEF"}, {"vault_note_encrypted", note},
                       {"vault_labels", {" Work ", "work", "__board__"}},
                       {"vault_encryption_mode", "re-encrypted"}})
                .status,
            200);
  Json detail = f.api.get(path(first)).json();
  EXPECT_EQ(detail["vault_color"], "#12abEF");
  EXPECT_EQ(detail["vault_note_encrypted"], note);
  // Labels are trimmed and lowercased before duplicates are dropped: " Work " becomes "work", the
  // second "work" then repeats it, and "__board__" stays as sent.
  EXPECT_EQ(detail["vault_labels"], Json({"work", "__board__"}));
  EXPECT_EQ(detail["vault_encryption_mode"], "re-encrypted");
  // The stamps are compared as strings, which relies on a format whose text order matches its time
  // order.
  EXPECT_GT(detail["updated_at"].get<std::string>(), stamp);

  // "shared"/"published" are never pinned by a card that sends them back; "" clears the note.
  ASSERT_EQ(f.api.put(path(first, "/meta"), {{"vault_sharing_mode", "published"}, {"vault_note_encrypted", ""}}).status, 200);
  detail = f.api.get(path(first)).json();
  EXPECT_EQ(detail["vault_sharing_mode"], "private");
  EXPECT_EQ(detail["vault_note_encrypted"], "");
  // The colour was not part of the second update, so it has to keep its earlier value.
  EXPECT_EQ(detail["vault_color"], "#12abEF");

  // Rapid writes still give strictly increasing stamps, and the list shows newest first.
  std::string previous = detail["updated_at"];
  // The comparison starts from the first vault's stamp, so the stamps must increase across vaults
  // as well as within one. The limits 10 to 14 merely give each write a different value.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(f.api.put(path(second, "/meta"), {{"max_versions", 10 + i}}).status, 200);
    std::string now = f.api.get(path(second)).json()["updated_at"];
    EXPECT_GT(now, previous);
    previous = now;
  }
  Json list = f.api.get("/api/mindmaps").json();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], second);
  // Envelopes are left out of the list; a client has to read the single record to get one.
  EXPECT_FALSE(list[0].contains("wrapped_dek"));

  // Each body breaks one rule: a limit of zero, a number sent as text, a colour that is not in hex
  // form, labels that are not an array, a title that is not text, and an unknown member.
  Json refused[] = {{{"max_versions", 0}}, {{"max_versions", "5"}}, {{"vault_color", "red"}},
                    {{"vault_labels", "work"}}, {{"title_encrypted", 5}}, {{"owner", "me"}}};
  for (const auto &body : refused) EXPECT_EQ(f.api.put(path(first, "/meta"), body).status, 400) << body;
  // Still the default of 50, so neither of the refused limits was stored.
  EXPECT_EQ(f.api.get(path(first)).json()["max_versions"], 50);
}

TEST(Vaults, StorageSummaryCountsVersionsAndFiles) {
  Fixture f;
  std::string vault = create_vault(f.api);
  save_vault(f.api, vault, std::string(100, 'a'), envelope());
  save_vault(f.api, vault, std::string(50, 'b'), envelope());
  std::string empty_vault = create_vault(f.api);
  std::string file(30, 'f');
  Reply init = f.api.post(path(vault, "/attachments/init"),
                          {{"name", "f"}, {"content_type", "image/png"}, {"size", 30},
                           {"encrypted", true}, {"encryption_meta", Json::object()}});
  ASSERT_EQ(put_presigned(init.json()["upload_url"], file).status, 200);
  // The attachment is completed with the hash of the very bytes uploaded before the summary is
  // read, so the totals below cover a finished file.
  ASSERT_EQ(f.api.post(path(vault, "/attachments/" + init.json()["attachment_id"].get<std::string>() + "/complete"),
                       {{"version_id", ""}, {"checksum_sha256", sha256_hex_of(file)}})
                .status,
            200);

  Reply summary = f.api.get("/api/mindmaps/my/storage");
  ASSERT_EQ(summary.status, 200);
  Json s = summary.json();
  ASSERT_EQ(s["vaults"].size(), 2u);
  // The sum is 100 + 50 + 30 = 180: the replaced version uses storage just like the current one,
  // and attachments are added on top.
  EXPECT_EQ(s["total_bytes"], 180);
  EXPECT_EQ(s["attachment_count"], 1);
  EXPECT_EQ(s["attachment_bytes"], 30);
  // Entries are matched by id because no order is assumed. The vault without uploads must still be
  // listed, with zero bytes.
  for (const auto &entry : s["vaults"]) {
    if (entry["id"] == vault) {
      EXPECT_EQ(entry["version_count"], 2);
      EXPECT_EQ(entry["total_bytes"], 180);
    } else {
      EXPECT_EQ(entry["id"], empty_vault);
      EXPECT_EQ(entry["total_bytes"], 0);
    }
  }
}
