#pragma once

#include "SpellOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Spell Setup...": what the spell check skips and flags, and the main dictionary.
class SpellSetupDialog : public QDialog
{
    Q_OBJECT

public:
    SpellSetupDialog(const SpellOptions& options, const QStringList& dictionaries,
                     QWidget* parent = nullptr);
    SpellOptions options() const;

private:
    QCheckBox* m_internet;
    QCheckBox* m_capitals;
    QCheckBox* m_quoted;
    QCheckBox* m_repeated;
    QCheckBox* m_dualCaps;
    QLineEdit* m_quoteChar;
    QComboBox* m_dictionary;
};
