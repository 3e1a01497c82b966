#pragma once
// The browser control the web windows use, and the per-program values that configure it.

#include <wx/string.h>

// The browser control's major version: the registry stand-in's "svcVersion", else its "Version";
// without a version there, the web engine really present (a WebKit web view counts as 11), 0 when
// there is none.
int getIeMajorVersion();

// The decimal number before the first "." of a version text; -1 when there is none.
int parseMajorVersion(const wxString& text);

// Writes the browser-control values for this executable: emulation of `major`, no navigation sounds
// and, above version 8, no GPU rendering, which also switches the web views' hardware acceleration
// off for this run.
void applyIeFeatureControls(int major);

// Writes a numeric value under a key of the registry stand-in, creating the key when it is missing.
void writeRegistryDword(const wxString& keyPath, const wxString& valueName, long value);

// True when this executable's stored GPU-rendering value is 0: web views draw without hardware
// acceleration.
bool isGpuRenderingOff();
