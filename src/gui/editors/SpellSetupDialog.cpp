/*
 * Edits a set of spell-check options: the constructor copies the given SpellOptions into
 * checkboxes, a quote-prefix field and a dictionary list, and options() reads those widgets back
 * into a new SpellOptions.
 */
#include "SpellSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

SpellSetupDialog::SpellSetupDialog(const SpellOptions& o, const QStringList& dictionaries,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_SpellSetup"));
    setWindowTitle(tr("Spell Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* options = new QGroupBox(tr("Options"), this);
    auto* ol = new QVBoxLayout(options);
    m_internet = new QCheckBox(tr("Ignore internet and e-mail addresses"), options);
    m_capitals = new QCheckBox(tr("Ignore words in capitals"), options);
    m_quoted = new QCheckBox(tr("Ignore quoted lines"), options);
    m_repeated = new QCheckBox(tr("Report repeated words"), options);
    m_dualCaps = new QCheckBox(tr("Report words with two leading capitals"), options);
    m_internet->setObjectName(QStringLiteral("cxcb_SkipInternet"));
    m_capitals->setObjectName(QStringLiteral("cxcb_SkipCapitals"));
    m_quoted->setObjectName(QStringLiteral("cxcb_SkipQuoted"));
    m_repeated->setObjectName(QStringLiteral("cxcb_FlagRepeated"));
    m_dualCaps->setObjectName(QStringLiteral("cxcb_FlagDualCaps"));
    for (QCheckBox* c : {m_internet, m_capitals, m_quoted, m_repeated, m_dualCaps})
        ol->addWidget(c);
    layout->addWidget(options);
    auto* form = new QFormLayout;
    // The quote prefix takes at most four characters.
    m_quoteChar = new QLineEdit(o.quoteChar, this);
    m_quoteChar->setMaxLength(4);
    m_dictionary = new QComboBox(this);
    m_dictionary->setObjectName(QStringLiteral("cxcb_MainDictionary"));
    m_dictionary->addItems(dictionaries);
    // A saved dictionary that is missing from the offered list is added, so setCurrentText can
    // still select it and options() returns it unchanged.
    if (m_dictionary->findText(o.mainDictionary) < 0)
        m_dictionary->addItem(o.mainDictionary);
    m_dictionary->setCurrentText(o.mainDictionary);
    form->addRow(tr("Quoted lines start with:"), m_quoteChar);
    form->addRow(tr("Main dictionary:"), m_dictionary);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The checkbox states are taken from the given options last, after the layout is built.
    m_internet->setChecked(o.skipInternet);
    m_capitals->setChecked(o.skipCapitals);
    m_quoted->setChecked(o.skipQuoted);
    m_repeated->setChecked(o.flagRepeated);
    m_dualCaps->setChecked(o.flagDualCaps);
}

SpellOptions SpellSetupDialog::options() const
{
    SpellOptions o;
    o.skipInternet = m_internet->isChecked();
    o.skipCapitals = m_capitals->isChecked();
    o.skipQuoted = m_quoted->isChecked();
    o.flagRepeated = m_repeated->isChecked();
    o.flagDualCaps = m_dualCaps->isChecked();
    // A blank or all-space prefix falls back to ">"; otherwise the trimmed text is kept, so " # "
    // becomes "#".
    o.quoteChar = m_quoteChar->text().trimmed().isEmpty() ? QStringLiteral(">")
                                                          : m_quoteChar->text().trimmed();
    o.mainDictionary = m_dictionary->currentText();
    return o;
}
