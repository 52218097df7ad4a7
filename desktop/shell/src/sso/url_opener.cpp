/*
 * Starts the desktop's default handler for an address through GIO and reports whether that
 * succeeded.
 */
#include "url_opener.h"

#include <gio/gio.h>

namespace qls::sso {

bool SystemUrlOpener::open(const std::string& url) {
  GError* error = nullptr;
  const gboolean launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return launched == TRUE;
}

}  // namespace qls::sso
