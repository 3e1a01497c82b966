/*
 * Hands out the one dialogs object in use: the toolkit's, built on first call, unless a
 * replacement is set.
 */
#include "dialogs/Dialogs.h"

#include "dialogs/ToolkitDialogs.h"

namespace brevlan {
namespace {

Dialogs* replacement = nullptr;

}  // namespace

Dialogs& dialogs()
{
  static ToolkitDialogs toolkit;
  return replacement != nullptr ? *replacement : toolkit;
}

void replaceDialogs(Dialogs* const dialogs)
{
  replacement = dialogs;
}

}  // namespace brevlan
