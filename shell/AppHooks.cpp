/*
 * Returns the one AppHooks table, made on first call and shared by every file that fills or reads
 * it.
 */
#include "AppHooks.h"

AppHooks& appHooks()
{
  static AppHooks hooks;
  return hooks;
}
