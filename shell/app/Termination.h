#pragma once
// Termination requests (SIGTERM when the session ends or the system shuts down, SIGINT from a
// terminal, SIGHUP when its terminal closes or some desktops log out) end the program through its
// normal exit steps, whatever it is doing at the time.

// Takes over SIGTERM, SIGINT and SIGHUP; called first thing in the program, so that no request finds the
// default action of killing it. A request is carried out once the program's event loop runs: open
// modal boxes are closed as cancelled, then the main window is closed without the choice of refusing,
// or the program quits.
void installTerminationHandlers();
