/*
 * Filters log records so that only warnings and more severe levels reach the toolkit's GUI log
 * target, and installs that filter as the active target.
 */
#include "GuiLogger.h"

namespace brevlan::log {

GuiLogger::~GuiLogger() = default;

bool isShownToUser(const wxLogLevel level)
{
  // In wxWidgets a lower level number is more severe, so this admits fatal errors, errors and
  // warnings.
  return level <= wxLOG_Warning;
}

void GuiLogger::DoLogRecord(const wxLogLevel level, const wxString& message,
                            const wxLogRecordInfo& info)
{
  if (isShownToUser(level))
    wxLogGui::DoLogRecord(level, message, info);
}

}  // namespace brevlan::log

namespace brevlan {

void installGuiLogger()
{
  wxLog::SetActiveTarget(new log::GuiLogger());
}

}  // namespace brevlan
