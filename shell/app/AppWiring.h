#pragma once
// The one place where start-up learns the pieces it runs: the log window, the tray icon, the main
// window and the updater, and where the parts below them learn the update check and the bridge
// commands.

// Fills every entry of appHooks() with the piece that serves it, in the order start-up and exit
// run them. Called first thing at start-up (and by tests that stand in for it).
void wireAppHooks();
