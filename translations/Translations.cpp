#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// rcc's initialiser for the embedded .qm files; it lives in this static library, so it is
// called by name, or the linker would drop it.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(marlet_translations);
}

namespace Translations {

void install(QCoreApplication& app)
{
    initTranslationResources();
    const QLocale locale = QLocale::system();
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    auto* own = new QTranslator(&app);
    if (own->load(locale, QStringLiteral("marlet"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
}

} // namespace Translations
