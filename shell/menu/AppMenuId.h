#pragma once
// Command ids of the application menu. Each is a multiple of 16 below 0xF000, so that a window
// menu that clears an id's low four bits, or reserves the ids from 0xF000 up, leaves them intact.

namespace brevlan {

enum AppMenuId {
  IdExit = 16,
  IdServerToggle = 32,
  IdShowGuiLog = 48,
  IdShowLogOnStart = 64,
  IdShowServerLog = 80,
  IdResetDialogs = 96,
  IdHideOnStart = 112,
  IdAutoStartServer = 128,
  IdCheckForUpdate = 144,
  IdNewWindow = 176,
  IdDevices = 192,
  IdPreferences = 208,
  IdInspector = 224,
  IdAbout = 240,
  IdHideAllWindows = 256,
  IdSaveLog = 272
};

}  // namespace brevlan
