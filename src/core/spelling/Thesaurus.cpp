/*
 * Finds a MyThes index and data file pair for a locale and answers word lookups from it. The
 * constructor either opens the thesaurus or leaves m_thes empty with an error text, and in that
 * case lookup() returns nothing. Term() cleans a chosen synonym for insertion.
 */
#include "Thesaurus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mythes.hxx>

Thesaurus::Thesaurus(const QString& appFolder, const QString& locale)
{
    const QStringList dirs{appFolder, QStringLiteral("/usr/share/mythes"),
                           QStringLiteral("/usr/share/myspell/dicts")};
    // Folders are tried in list order and an empty appFolder is skipped. Within a folder, index
    // files come in name order, and the first one with a .dat of the same complete base name is
    // opened, e.g. th_en_US_v2.idx with th_en_US_v2.dat.
    for (const QString& dir : dirs) {
        if (dir.isEmpty())
            continue;
        const QStringList idx = QDir(dir).entryList(
            {QStringLiteral("th_") + locale + QStringLiteral("*.idx")}, QDir::Files, QDir::Name);
        for (const QString& i : idx) {
            const QString dat =
                QDir(dir).filePath(QFileInfo(i).completeBaseName() + QStringLiteral(".dat"));
            if (!QFileInfo::exists(dat))
                continue;
            m_thes = std::make_unique<MyThes>(QFile::encodeName(QDir(dir).filePath(i)).constData(),
                                              QFile::encodeName(dat).constData());
            return;
        }
    }
    m_error = QStringLiteral("Thesaurus for %1 not found.").arg(locale);
}

Thesaurus::~Thesaurus() = default;

QList<ThesaurusMeaning> Thesaurus::lookup(const QString& word) const
{
    QList<ThesaurusMeaning> out;
    if (!m_thes || word.trimmed().isEmpty())
        return out;
    // The key is trimmed and lowercased, so "Happy " and "happy" give the same meanings.
    const QByteArray key = word.trimmed().toLower().toUtf8();
    mentry* entries = nullptr;
    const int count = m_thes->Lookup(key.constData(), int(key.size()), &entries);
    for (int m = 0; m < count; ++m) {
        ThesaurusMeaning meaning;
        meaning.definition = QString::fromUtf8(entries[m].defn);
        for (int s = 0; s < entries[m].count; ++s) {
            const QString syn = QString::fromUtf8(entries[m].psyns[s]);
            // The first synonym of an entry repeats its definition.
            if (!syn.isEmpty() && !(s == 0 && syn == meaning.definition))
                meaning.synonyms << syn;
        }
        out << meaning;
    }
    // The entries are freed through MyThes, with the same count Lookup returned.
    if (entries)
        m_thes->CleanUpAfterLookup(&entries, count);
    return out;
}

QString Thesaurus::Term(const QString& synonym)
{
    QString t = synonym.trimmed();
    // Strips trailing parenthesised notes one at a time: "big (large) (informal)" becomes "big
    // (large)" and then "big". A '(' at index 0, or no '(' at all, stops the loop.
    while (t.endsWith(QLatin1Char(')'))) {
        const qsizetype open = t.lastIndexOf(QLatin1Char('('));
        if (open <= 0)
            break;
        t = t.left(open).trimmed();
    }
    return t;
}
