/*
 * Opens a temporary locale object from the environment and reports whether its character codeset
 * is UTF-8.
 */
#include "terminal/host_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace toz {
namespace {

bool CodesetIsUtf8() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    return false;  // the C locale, as setlocale would leave it
  }
  const char* codeset = nl_langinfo_l(CODESET, locale);
  const bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  // Freed only after the comparisons, since codeset may point into the locale's own data.
  freelocale(locale);
  return utf8;
}

}  // namespace

HostLocale ReadHostLocale() {
  return {CodesetIsUtf8()};
}

}  // namespace toz
