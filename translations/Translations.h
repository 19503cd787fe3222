#pragma once

class QCoreApplication;

// The translations built into the programs (translations/marlet_<lang>.ts) and Qt's own.
namespace Translations {

// Installs Marlet's and Qt's messages for the system's language (QLocale::system(), which
// follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG). A language without a translation keeps the
// English texts. Call once, after the application object exists and before any window does.
void install(QCoreApplication& app);

} // namespace Translations
