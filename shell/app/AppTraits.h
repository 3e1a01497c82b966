#pragma once
// What the toolkit makes on its own behalf when the program has not made it: a log target when
// none is active, the settings store when none exists.

#include <wx/apptrait.h>

namespace brevlan {

class AppTraits : public wxGUIAppTraits {
public:
  // Standard error, never message boxes: the toolkit makes a log target of its own only around the
  // program's end, after the program's logger is gone, where a box would hold the end until
  // someone answers it.
  wxLog* CreateLogTarget() override;
  // The program's own store, so that a late write still goes to the settings file.
  wxConfigBase* CreateConfig() override;
};

}  // namespace brevlan
