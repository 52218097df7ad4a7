#pragma once

namespace qls::fw::gtk {

class GtkApp;

// Registers the asset scheme (the embedded web build) and the command scheme
// (the bridge's transport) on the application's web context.
void register_uri_schemes(GtkApp& app);

}  // namespace qls::fw::gtk
