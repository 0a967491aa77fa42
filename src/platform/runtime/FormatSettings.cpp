/*
 * Keeps the single settings object, built at the first call and handed out by reference from then
 * on.
 */
#include "platform/runtime/FormatSettings.h"

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}
