/*
 * Holds the steps shared by the upload rounds. On init, the declared size is checked against the
 * configured limit and the answer carries a presigned PUT address. On completion, the stored
 * object is verified against the row's declared size and the checksum sent, and only then is the
 * row marked available.
 */
#include "pending_uploads.h"

#include "objects.h"
#include "vault_access.h"

UploadCompletion read_upload_completion(const ApiRequest &req) {
  Json body = req.json();
  JsonFields fields(body, {"version_id", "checksum_sha256"});
  std::string version_id = fields.optional_string("version_id", 256).value_or("");
  return {version_id, fields.sha256_hex("checksum_sha256")};
}

int64_t read_declared_size(const JsonFields &fields, const char *key, const ServiceContext &ctx,
                           const char *too_large_message) {
  int64_t size = fields.integer(key, 0, INT64_MAX);
  // The lower bound of 0 above keeps the cast to unsigned from turning a negative size into a huge
  // one. A size equal to the limit passes.
  if (uint64_t(size) > ctx.settings.max_object_bytes) throw too_large(too_large_message);
  return size;
}

Json upload_answer(const ServiceContext &ctx, const std::string &object_key) {
  return {{"upload_url", ctx.presigner.url(ctx.public_origin, "PUT", object_key)},
          {"upload_headers", Json::object()}};
}

PendingFile read_pending_file(const JsonFields &fields, const ServiceContext &ctx) {
  PendingFile file;
  file.name = fields.string("name", 1024);
  file.content_type = fields.string("content_type", 255);
  file.size = read_declared_size(fields, "size", ctx, "The file is too large");
  file.node_id = fields.optional_string("node_id", 256);
  file.source_attachment_id = fields.optional_string("source_attachment_id", 256);
  return file;
}

void complete_pending_file(Transaction &tx, const PendingFileTable &files, const std::string &file_id,
                           const std::string &owner_id, const UploadCompletion &completion) {
  std::string object_key;
  int64_t declared = 0;
  {
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must come from constants such as kShareFiles. An id that belongs to another owner gives the
    // same 404 as an unknown one.
    Query q = tx.query(std::string("SELECT object_key, declared_size FROM ") + files.table +
                           " WHERE id = ? AND " + files.owner_column + " = ?",
                       file_id, owner_id);
    if (!q.next()) throw not_found(kAttachmentNotFound);
    object_key = q.text(0);
    declared = q.integer(1);
  }
  ObjectVersion stored =
      verify_upload(tx.connection, object_key, completion.version_id, completion.checksum, declared);
  // Records the version and size that verify_upload returned, since the version the page sent may
  // be empty.
  tx.run(std::string("UPDATE ") + files.table +
             " SET status = 'available', version_id = ?, size_bytes = ? WHERE id = ?",
         stored.version_id, stored.size, file_id);
}

Json completed_file_answer(const std::string &file_id) {
  return {{"attachment_id", file_id}, {"status", "available"}};
}
