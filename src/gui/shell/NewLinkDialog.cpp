/*
 * Turns a typed address and an optional title into a link item. addressOf reads the text the way a
 * browser's address bar does. fieldsChanged checks it again on every edit of the address, to
 * enable OK and show or clear the problem line. On OK, itemValues sends the encoded address and
 * the tidied title through DropConversion, the same path a dropped link takes. The item is handed
 * out through linkChosen only after the dialog has accepted.
 */
#include "NewLinkDialog.h"

#include "DropConversion.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {
// What a typed address stands for: "example.org/a" is a web address, as in a browser's
// address bar; an address without a host of a scheme that needs one is nothing.
QUrl addressOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // fromUserInput adds a scheme when none is typed, so "example.org/a" becomes an http address
    // with host example.org; text it cannot read gives an invalid URL, which is refused next.
    const QUrl url = QUrl::fromUserInput(trimmed);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("ftp")) &&
        url.host().isEmpty())
        return {};
    return url;
}
} // namespace

NewLinkDialog::NewLinkDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewLinkDialog"));
    setWindowTitle(tr("New Link"));
    setWindowModality(Qt::WindowModal);
    auto* form = new QFormLayout(this);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("edt_LinkAddress"));
    m_address->setPlaceholderText(QStringLiteral("https://"));
    m_address->setMinimumWidth(360);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("edt_LinkTitle"));
    m_title->setPlaceholderText(tr("Taken from the address when left empty"));
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lbl_LinkProblem"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(tr("&Address:"), m_address);
    form->addRow(tr("&Title:"), m_title);
    form->addRow(m_problem);
    form->addRow(m_buttons);

    connect(m_address, &QLineEdit::textChanged, this, &NewLinkDialog::fieldsChanged);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        const NewItemValues item = itemValues();
        // OK is already disabled for such an address, but the item is checked again here and the
        // dialog stays open when it comes back as None.
        if (item.ItemType == ItemKind::None)
            return;
        // accept() runs before the signal, so the dialog has already been hidden and has its
        // result set when linkChosen's receivers run.
        accept();
        Q_EMIT linkChosen(item);
    });
    // Sets the starting state: with the address empty, OK is disabled and no problem text shows.
    fieldsChanged();
}

NewItemValues NewLinkDialog::itemValues() const
{
    const QUrl url = addressOf(m_address->text());
    if (url.isEmpty())
        return {};
    DropInputs inputs;
    // FullyEncoded gives the percent-encoded form, so spaces or non-ASCII characters in the
    // address reach the conversion encoded.
    inputs.Link.URL = url.toString(QUrl::FullyEncoded);
    // simplified() trims the title and turns each run of whitespace into one space; an empty title
    // is passed on as it is.
    inputs.Link.Title = m_title->text().simplified();
    return DropConversion::ConvertDrop(inputs);
}

void NewLinkDialog::fieldsChanged()
{
    const bool empty = m_address->text().trimmed().isEmpty();
    const bool valid = !addressOf(m_address->text()).isEmpty();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
    // An empty field is not an error: the problem line speaks only when there is text that gives
    // no address.
    m_problem->setText(empty || valid ? QString() : tr("This is not an address."));
}
