#pragma once

#include <QGroupBox>
#include <QMap>
#include <QString>
#include <QStringList>

class QGridLayout;

// The pictures of a post that need a word from the user before it goes out: each picture
// without alternative text asks for one (an empty text is allowed when chosen on purpose), and
// where the blog takes no uploads each local picture asks for its address on the web or to be
// left out. Answers are kept per picture address, so each is asked once.
class PictureTextsBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit PictureTextsBox(QWidget* parent = nullptr);

    // Whether the blog takes uploaded pictures.
    void setUploads(bool canUpload);
    // Shows a row for each picture of `html` that needs an answer; answers given before stay.
    void setPictures(const QString& html);
    // The file names of the pictures still waiting for an answer.
    QStringList unanswered() const;
    // `html` with the answers: alt attributes added, addresses replaced, left-out pictures
    // removed. Every other character stays as written.
    QString applyTo(const QString& html) const;
    // The alternative text given for a picture address, empty when none.
    QString altTextOf(const QString& src) const;

private:
    struct Answer
    {
        QString alt;
        bool noAlt = false;
        QString address;
        bool leaveOut = false;
    };
    struct Row
    {
        QString src;
        bool needsAlt = false;
        bool needsAddress = false;
    };
    bool answered(const Row& row) const;
    void rebuild();

    bool m_canUpload = true;
    QList<Row> m_rows;
    QMap<QString, Answer> m_answers;
    QGridLayout* m_grid = nullptr;
};
