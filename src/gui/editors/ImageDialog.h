#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The editing control's picture dialog: a picture from the web or from disk (shown from its
// local address until the post is published), its alternate text, size, alignment and border.
class ImageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ImageDialog(QWidget* parent = nullptr);

    // A picture file from disk: its address, its own size, its name as the alternate text.
    void setPictureFile(const QString& path);

    QString source() const;
    QString alternateText() const;
    QString alignment() const;
    // -1: no border attribute.
    int border() const;
    // 0: the picture's own size.
    int pictureWidth() const;
    int pictureHeight() const;
    QLineEdit* sourceEdit() const { return m_source; }
    QLineEdit* altEdit() const { return m_alt; }

private:
    void browse();
    void sourceChanged();

    QLineEdit* m_source;
    QLineEdit* m_alt;
    QComboBox* m_align;
    QSpinBox* m_border;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QCheckBox* m_keepRatio;
    QLabel* m_preview;
    QSize m_natural;
    QString m_shownSource;
    bool m_sizing = false;
};
