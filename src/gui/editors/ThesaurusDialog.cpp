/*
 * Shows a looked-up word's meanings and the synonyms of the selected meaning, and offers an
 * editable replacement. lookUp rebuilds everything for a new word. m_synonymLists keeps one
 * synonym list for each meaning row, matched by index. Picking a synonym fills the replacement
 * field, and double-clicking a synonym looks that synonym up in turn.
 */
#include "ThesaurusDialog.h"

#include "Thesaurus.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

ThesaurusDialog::ThesaurusDialog(Thesaurus* thesaurus, const QString& word, QWidget* parent)
    : QDialog(parent), m_thesaurus(thesaurus)
{
    setObjectName(QStringLiteral("dlg_Thesaurus"));
    setWindowTitle(tr("Thesaurus"));
    auto* grid = new QGridLayout(this);
    m_word = new QLineEdit(word, this);
    m_word->setObjectName(QStringLiteral("cxte_LookedUp"));
    auto* lookUpButton = new QPushButton(tr("&Look Up"), this);
    // Turning off autoDefault keeps this button from becoming the default button.
    lookUpButton->setAutoDefault(false);
    m_meanings = new QListWidget(this);
    m_meanings->setObjectName(QStringLiteral("cxlb_Meanings"));
    m_synonyms = new QListWidget(this);
    m_synonyms->setObjectName(QStringLiteral("cxlb_Synonyms"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("cxte_ReplaceWith"));
    grid->addWidget(new QLabel(tr("Looked up:"), this), 0, 0);
    grid->addWidget(m_word, 0, 1);
    grid->addWidget(lookUpButton, 0, 2);
    grid->addWidget(new QLabel(tr("Meanings:"), this), 1, 0);
    grid->addWidget(new QLabel(tr("Synonyms:"), this), 1, 1);
    grid->addWidget(m_meanings, 2, 0);
    grid->addWidget(m_synonyms, 2, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Replace with:"), this), 3, 0);
    grid->addWidget(m_replace, 3, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->addButton(tr("&Replace"), QDialogButtonBox::AcceptRole);
    grid->addWidget(buttons, 4, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lookUpButton, &QPushButton::clicked, this, [this] { lookUp(m_word->text()); });
    connect(m_meanings, &QListWidget::currentRowChanged, this, [this](int row) {
        m_synonyms->clear();
        // The bounds check covers row -1 and the "(no meanings found)" row, which has no synonym
        // list.
        if (row >= 0 && row < m_synonymLists.size())
            m_synonyms->addItems(m_synonymLists[row]);
    });
    connect(m_synonyms, &QListWidget::currentTextChanged, this,
            [this](const QString& text) { m_replace->setText(Thesaurus::Term(text)); });
    connect(m_synonyms, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { lookUp(Thesaurus::Term(item->text())); });
    resize(520, 360);
    lookUp(word);
}

void ThesaurusDialog::lookUp(const QString& word)
{
    m_word->setText(word);
    m_meanings->clear();
    m_synonymLists.clear();
    // The replacement starts as the looked-up word itself.
    m_replace->setText(word);
    for (const ThesaurusMeaning& m : m_thesaurus->lookup(word)) {
        m_meanings->addItem(m.definition);
        m_synonymLists << m.synonyms;
    }
    // Selecting row 0 fills the synonym list through the currentRowChanged connection.
    if (m_meanings->count() > 0)
        m_meanings->setCurrentRow(0);
    else
        m_meanings->addItem(tr("(no meanings found)"));
}

QString ThesaurusDialog::replacement() const
{
    return m_replace->text().trimmed();
}
