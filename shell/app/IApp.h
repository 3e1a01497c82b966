#pragma once
// The desktop shell's application object: identity, start-up checks, the order of start-up and exit.

#include <wx/app.h>
#include <wx/snglinst.h>

#include <memory>

namespace brevlan {

class IApp : public wxApp {
public:
  IApp();
  ~IApp() override;

  // Checks the surroundings (one instance per user, browser control, local folder, installation
  // files), refusing with a message box, then starts the program's pieces in order.
  bool OnInit() override;
  // Shuts the pieces down in order; the media server is left alone.
  int OnExit() override;

protected:
  wxAppTraits* CreateTraits() override;

private:
  // Claims this user's one instance in the data folder; false after refusing the start (an
  // untrusted folder, a check that cannot be made, another instance).
  bool claimInstance();

  // Created unnamed with the object; named by the first check; its end releases this instance's claim.
  std::unique_ptr<wxSingleInstanceChecker> instanceChecker;
};

}  // namespace brevlan
