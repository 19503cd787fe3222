/*
 * Finds the img tags in a post's HTML that need the user's answer, shows input rows for them, and
 * writes the answers back into the HTML. setPictures() scans the HTML into rows. rebuild()
 * recreates the widgets, whose edits write straight into m_answers keyed by the decoded src.
 * applyTo() rescans the same HTML and turns the answers into edits applied in one pass. Answers
 * outlive the rows, so a picture asked about before shows its earlier answer after a rescan.
 */
#include "PictureTextsBox.h"

#include "HtmlScan.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

#include <algorithm>

namespace {

// The file a picture address names on this computer, empty for an address on the web.
QString localFileOf(const QString& src)
{
    if (src.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(src).toLocalFile();
    // "/media/x.png" of a post opened from the blog is the blog's own address, not a file.
    if (const QFileInfo file(src);
        file.isAbsolute() && !src.startsWith(QLatin1String("//")) && file.isFile())
        return src;
    // Everything else counts as a web picture: http addresses, relative paths, //host paths and
    // absolute paths with no file behind them.
    return QString();
}

QString nameOf(const QString& src)
{
    const QString local = localFileOf(src);
    // For a web address only the URL path is used, so a query does not reach the name: path
    // /img/a.png with a query gives a.png.
    const QString name = QFileInfo(local.isEmpty() ? QUrl(src).path() : local).fileName();
    // Falls back to the whole src when no file name can be taken, such as for a path ending in a
    // slash.
    return name.isEmpty() ? src : name;
}

} // namespace

PictureTextsBox::PictureTextsBox(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("grp_PictureTexts"));
    setTitle(tr("Pictures"));
    m_grid = new QGridLayout(this);
    hide();
}

void PictureTextsBox::setUploads(bool canUpload)
{
    m_canUpload = canUpload;
}

void PictureTextsBox::setPictures(const QString& html)
{
    QList<Row> rows;
    HtmlScan::forEachTag(html, [&](const HtmlScan::Tag& tag) {
        if (tag.Name != QLatin1String("img") || tag.EndTag)
            return true;
        const QString src = HtmlScan::decodedValue(tag.value(QStringLiteral("src"))).trimmed();
        if (src.isEmpty())
            return true;
        // An address is asked for only when the blog takes no uploads and the picture is a local
        // file.
        Row row{src, !tag.has(QStringLiteral("alt")), !m_canUpload && !localFileOf(src).isEmpty()};
        if (!row.needsAlt && !row.needsAddress)
            return true;
        // Repeated src values merge into one row whose needs are the union of each tag's needs, so
        // a picture is asked about once.
        for (Row& seen : rows) {
            if (seen.src == src) {
                seen.needsAlt = seen.needsAlt || row.needsAlt;
                seen.needsAddress = seen.needsAddress || row.needsAddress;
                return true;
            }
        }
        rows.append(row);
        return true;
    });
    // Only m_rows is replaced; m_answers keeps every earlier answer, and rebuild() shows them
    // again.
    m_rows = rows;
    rebuild();
}

bool PictureTextsBox::answered(const Row& row) const
{
    const Answer a = m_answers.value(row.src);
    // A left-out picture needs nothing more, not even alt text. Otherwise an address must be given
    // before alt text is checked.
    if (row.needsAddress) {
        if (a.leaveOut)
            return true;
        if (a.address.trimmed().isEmpty())
            return false;
    }
    return !row.needsAlt || a.noAlt || !a.alt.trimmed().isEmpty();
}

QStringList PictureTextsBox::unanswered() const
{
    QStringList names;
    for (const Row& row : m_rows)
        if (!answered(row))
            names.append(nameOf(row.src));
    return names;
}

QString PictureTextsBox::altTextOf(const QString& src) const
{
    const auto it = m_answers.constFind(src);
    return it == m_answers.cend() || it->noAlt ? QString() : it->alt.trimmed();
}

QString PictureTextsBox::applyTo(const QString& html) const
{
    QList<HtmlScan::Edit> edits;
    HtmlScan::forEachTag(html, [&](const HtmlScan::Tag& tag) {
        if (tag.Name != QLatin1String("img") || tag.EndTag)
            return true;
        const QString src = HtmlScan::decodedValue(tag.value(QStringLiteral("src"))).trimmed();
        const auto it = m_answers.constFind(src);
        if (it == m_answers.cend())
            return true;
        // The same test as in setPictures(), so address and leave-out answers apply only where
        // they were asked for.
        if (!m_canUpload && !localFileOf(src).isEmpty()) {
            if (it->leaveOut) {
                // An empty replacement over the tag's span removes the img tag itself, and the alt
                // step below is skipped for it.
                edits.append({tag.Start, tag.End, QString()});
                return true;
            }
            const QString address = it->address.trimmed();
            // Only the src attribute's own span is replaced; an empty address leaves the tag as
            // written.
            if (const HtmlScan::Attribute* a = tag.attribute(QStringLiteral("src"));
                a && !address.isEmpty())
                edits.append(
                    {a->Start, a->End, HtmlScan::attributeText(QStringLiteral("src"), address)});
        }
        // A tag that already has alt is never touched. A chosen No text writes an empty alt; an
        // empty, unchosen text adds nothing. The insert goes right after the tag name.
        if (!tag.has(QStringLiteral("alt")) && (it->noAlt || !it->alt.trimmed().isEmpty()))
            edits.append({tag.NameEnd, tag.NameEnd,
                          QLatin1Char(' ') +
                              HtmlScan::attributeText(QStringLiteral("alt"),
                                                      it->noAlt ? QString() : it->alt.trimmed())});
        return true;
    });
    return HtmlScan::applyEdits(html, edits);
}

void PictureTextsBox::rebuild()
{
    // Every widget of the previous rows is deleted before the grid is filled again.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int line = 0;
    if (!m_canUpload &&
        std::any_of(m_rows.cbegin(), m_rows.cend(), [](const Row& r) { return r.needsAddress; })) {
        auto* note = new QLabel(tr("This blog takes no uploaded pictures. Give the address of "
                                   "each picture on the web, or leave it out of the post."),
                                this);
        note->setObjectName(QStringLiteral("lbl_NoUploads"));
        note->setWordWrap(true);
        m_grid->addWidget(note, line++, 0, 1, 4);
    }
    for (const Row& row : std::as_const(m_rows)) {
        const QString src = row.src;
        // operator[] creates an empty answer for a new picture, so the handlers below always have
        // one to update.
        Answer& answer = m_answers[src];
        auto* name = new QLabel(nameOf(src), this);
        name->setToolTip(src);
        m_grid->addWidget(name, line, 0);
        if (row.needsAlt) {
            auto* alt = new QLineEdit(answer.alt, this);
            alt->setObjectName(QStringLiteral("cxte_AltText"));
            alt->setProperty("src", src);
            alt->setPlaceholderText(tr("what the picture shows"));
            auto* none = new QCheckBox(tr("No text"), this);
            none->setObjectName(QStringLiteral("cxcb_NoAltText"));
            none->setProperty("src", src);
            none->setToolTip(tr("For a picture that only decorates: readers of the text miss "
                                "nothing without it."));
            none->setChecked(answer.noAlt);
            alt->setEnabled(!answer.noAlt);
            // Each edit writes into m_answers at once, so unanswered() and applyTo() see typed
            // text with no further step.
            connect(alt, &QLineEdit::textChanged, this,
                    [this, src](const QString& text) { m_answers[src].alt = text; });
            connect(none, &QCheckBox::toggled, this, [this, src, alt](bool on) {
                m_answers[src].noAlt = on;
                alt->setEnabled(!on);
            });
            m_grid->addWidget(alt, line, 1);
            m_grid->addWidget(none, line, 2);
        }
        if (row.needsAddress) {
            ++line;
            auto* address = new QLineEdit(answer.address, this);
            address->setObjectName(QStringLiteral("cxte_PictureAddress"));
            address->setProperty("src", src);
            address->setPlaceholderText(tr("https://... where the picture is on the web"));
            auto* leaveOut = new QCheckBox(tr("Leave out"), this);
            leaveOut->setObjectName(QStringLiteral("cxcb_LeaveOut"));
            leaveOut->setProperty("src", src);
            leaveOut->setChecked(answer.leaveOut);
            address->setEnabled(!answer.leaveOut);
            connect(address, &QLineEdit::textChanged, this,
                    [this, src](const QString& text) { m_answers[src].address = text; });
            connect(leaveOut, &QCheckBox::toggled, this, [this, src, address](bool on) {
                m_answers[src].leaveOut = on;
                address->setEnabled(!on);
            });
            m_grid->addWidget(address, line, 1);
            m_grid->addWidget(leaveOut, line, 2);
        }
        ++line;
    }
    // With no picture needing an answer, the box stays hidden.
    setVisible(!m_rows.isEmpty());
}
