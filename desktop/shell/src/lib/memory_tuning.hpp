#pragma once

namespace qls::shell {

// Keeps large freed blocks in the process for reuse instead of handing them back to the
// system: listing a large vault index builds tens of megabytes of text per call, and fresh
// pages from the system cost more than the listing itself.
void keep_large_freed_blocks();

}  // namespace qls::shell
