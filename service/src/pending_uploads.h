#pragma once
// The presigned upload round shared by vault files, share files and publication files: an init
// call that records a pending object and answers where to PUT its bytes, then a completion call
// that checks the stored bytes against what it claims before the record becomes available.
#include <optional>
#include <string>

#include "context.h"
#include "json_fields.h"

// What a completion call sends: the uploaded version ("" for the newest) and its checksum.
struct UploadCompletion {
  std::string version_id, checksum;
};
UploadCompletion read_upload_completion(const ApiRequest &req);

// A size the page declares before uploading; 413 with `too_large_message` beyond the limit.
int64_t read_declared_size(const JsonFields &fields, const char *key, const ServiceContext &ctx,
                           const char *too_large_message);

// {upload_url, upload_headers} for the bytes of `object_key`; init answers add their own id.
Json upload_answer(const ServiceContext &ctx, const std::string &object_key);

// A file sent along with a share or a publication.
struct PendingFile {
  std::string name, content_type;
  int64_t size = 0;
  std::optional<std::string> node_id, source_attachment_id;
};
PendingFile read_pending_file(const JsonFields &fields, const ServiceContext &ctx);

// A table of pending files and the column naming what each belongs to.
struct PendingFileTable {
  const char *table;
  const char *owner_column;
};
inline constexpr PendingFileTable kShareFiles{"share_files", "share_id"};
inline constexpr PendingFileTable kPublicationFiles{"publication_files", "publication_id"};

// Marks the file `file_id` of `owner_id` available once its bytes check out; 404 when there is
// no such file.
void complete_pending_file(Transaction &tx, const PendingFileTable &files, const std::string &file_id,
                           const std::string &owner_id, const UploadCompletion &completion);
// The answer to a completed pending file.
Json completed_file_answer(const std::string &file_id);
