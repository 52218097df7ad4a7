/*
 * Builds the script that connects a page to the shell, and the URL patterns of the application's
 * pages. Everything is wrapped in one function, so plugin scripts can use `bridge` while `token`
 * stays out of the page's global scope. `invoke` posts a command with fetch, then returns the
 * parsed response, or throws it when the status is not ok.
 */
#include "bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "gtk_app.hpp"

namespace qls::fw::gtk {

std::string bridge_script(const std::string& token, const std::map<std::string, std::string>& page_settings,
                          const std::vector<std::unique_ptr<Plugin>>& plugins) {
  const auto settings = nlohmann::json(page_settings).dump(-1, ' ', true);
  // The token goes between single quotes unescaped, so it must hold no quote or backslash;
  // random_token's hex digits satisfy that. In `invoke` the token header is set after the caller's
  // extra headers, whose names were lowered, so an extra header of the same name is overwritten.
  std::string script = R"JS((() => {
'use strict';
const token = ')JS" + token + R"JS(';
const settings = Object.freeze()JS" + settings + R"JS();
const endpoint = 'quorrelstead-ipc://localhost/';
// Taken before any page script runs, so a page cannot swap them underneath.
const nativeFetch = window.fetch.bind(window);
const stringify = JSON.stringify;
const parse = JSON.parse;
const asText = (value) => { try { return String(value); } catch { return 'unknown error'; } };

function invoke(command, payload, options) {
  const headers = {};
  const extra = options && options.headers;
  if (extra) for (const name of Object.keys(extra)) headers[name.toLowerCase()] = asText(extra[name]);
  let body;
  if (payload instanceof Uint8Array || payload instanceof ArrayBuffer) {
    headers['content-type'] = 'application/octet-stream';
    body = payload;
  } else {
    headers['content-type'] = 'application/json';
    body = stringify(payload === undefined ? {} : payload);
  }
  headers[')JS" + std::string(bridge_token_header) + R"JS('] = token;
  return nativeFetch(endpoint + encodeURIComponent(asText(command)), { method: 'POST', headers, body }).then(
    (response) => response.text().then((text) => {
      let value = null;
      if (text !== '') {
        try { value = parse(text); } catch { value = text; }
      }
      if (response.ok) return value;
      throw typeof value === 'string' ? value : asText(text || response.status);
    }),
    (error) => { throw 'the shell could not be reached: ' + asText(error && error.message ? error.message : error); });
}

const bridge = Object.freeze({ invoke, settings });
Object.defineProperty(window, '__QUORRELSTEAD_IPC__', { value: bridge, enumerable: false, configurable: false, writable: false });
)JS";
  // Added before the function is closed, to share its scope. A syntax error in one plugin's script
  // would stop the whole script, bridge included.
  for (const auto& plugin : plugins) script += plugin->page_script();
  script += "})();\n";
  return script;
}

std::vector<std::string> app_page_patterns(const GtkApp& app) {
  std::vector<std::string> patterns{app.asset_origin() + "/*"};
#ifdef QLS_DEV_SERVER
  if (app.context().dev_url) patterns.push_back(app.context().dev_url->origin() + "/*");
#endif
  return patterns;
}

}  // namespace qls::fw::gtk
