/*
 * Builds the picture dialog, with a form for source, alternate text, size, alignment and border on
 * the left and a 160-pixel preview on the right. A source reaches sourceChanged either when the
 * address edit finishes or through browse and setPictureFile. For a local file it reads the
 * natural size, shows a scaled preview and resets both size boxes to 0. While "Keep proportions"
 * is ticked, changing one size box sets the other from the natural size. m_sizing stops the two
 * boxes from feeding into each other and keeps the reset from recalculating. The getters read the
 * widgets directly.
 */
#include "ImageDialog.h"

#include "Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

ImageDialog::ImageDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg_EditImage"));
    setWindowTitle(tr("Picture"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("cxte_ImageSource"));
    m_source->setPlaceholderText(tr("http://... or a picture file"));
    auto* browse = new QPushButton(tr("From File..."), this);
    browse->setObjectName(QStringLiteral("cxbtn_ImageBrowse"));
    // Not auto-default, so Enter keeps going to the dialog's default button instead of opening the
    // file chooser when this button has focus.
    browse->setAutoDefault(false);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_source, 1);
    sourceRow->addWidget(browse);
    m_alt = new QLineEdit(this);
    m_alt->setObjectName(QStringLiteral("cxte_ImageAlt"));
    m_alt->setPlaceholderText(tr("What the picture shows, for readers who cannot see it"));
    m_align = new QComboBox(this);
    m_align->setObjectName(QStringLiteral("cxcb_ImageAlign"));
    m_align->addItems({QStringLiteral("(default)"), QStringLiteral("left"), QStringLiteral("right"),
                       QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom")});
    m_border = new QSpinBox(this);
    // -1 is the lowest value and is shown as "(none)" by the special value text; border() passes
    // it on unchanged.
    m_border->setRange(-1, 99);
    m_border->setSpecialValueText(tr("(none)"));
    m_border->setValue(-1);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("cxse_ImageWidth"));
    m_height = new QSpinBox(this);
    m_height->setObjectName(QStringLiteral("cxse_ImageHeight"));
    for (QSpinBox* box : {m_width, m_height}) {
        // 0 is shown as "(own)", the value pictureWidth and pictureHeight use for the picture's
        // own size.
        box->setRange(0, 10000);
        box->setSpecialValueText(tr("(own)"));
        box->setSuffix(QStringLiteral(" px"));
    }
    m_keepRatio = new QCheckBox(tr("Keep proportions"), this);
    m_keepRatio->setObjectName(QStringLiteral("cxcb_ImageKeepRatio"));
    m_keepRatio->setChecked(true);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("\u00D7"), this));
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(m_keepRatio);
    sizeRow->addStretch(1);
    form->addRow(tr("Picture source:"), sourceRow);
    form->addRow(tr("Alternate text:"), m_alt);
    form->addRow(tr("Size:"), sizeRow);
    form->addRow(tr("Alignment:"), m_align);
    form->addRow(tr("Border:"), m_border);
    left->addLayout(form);
    left->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    left->addWidget(buttons);
    layout->addLayout(left, 1);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("lbl_ImagePreview"));
    m_preview->setFixedSize(160, 160);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_preview, 0, Qt::AlignTop);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &ImageDialog::browse);
    connect(m_source, &QLineEdit::editingFinished, this, &ImageDialog::sourceChanged);
    connect(m_width, &QSpinBox::valueChanged, this, [this](int w) {
        // Skips when the change came from the other box or from sourceChanged (m_sizing), when
        // proportions are free, or when no natural size is known (remote or unreadable source).
        // The last check also keeps the division below from dividing by zero.
        if (m_sizing || !m_keepRatio->isChecked() || m_natural.isEmpty())
            return;
        m_sizing = true;
        // Integer scaling with a floor of 1 px. For a 400×300 picture, width 200 gives 200*300/400
        // = 150, and width 1 gives 0, which qMax lifts to 1. Width 0 puts the height back to
        // "(own)".
        m_height->setValue(w <= 0 ? 0 : qMax(1, w * m_natural.height() / m_natural.width()));
        m_sizing = false;
    });
    connect(m_height, &QSpinBox::valueChanged, this, [this](int h) {
        if (m_sizing || !m_keepRatio->isChecked() || m_natural.isEmpty())
            return;
        m_sizing = true;
        // Height 150 on a 400×300 picture gives 150*400/300 = 200.
        m_width->setValue(h <= 0 ? 0 : qMax(1, h * m_natural.width() / m_natural.height()));
        m_sizing = false;
    });
    resize(620, sizeHint().height());
}

void ImageDialog::browse()
{
    Messages::AskOpenFileName(
        this, tr("Picture"), QString(),
        QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.svg);;All files (*)"),
        [self = QPointer<ImageDialog>(this)](const QString& file) {
            if (self && !file.isEmpty())
                self->setPictureFile(file);
        });
}

void ImageDialog::setPictureFile(const QString& path)
{
    // Stored as a file URL of the absolute path so that sourceChanged's QUrl sees it as a local
    // file.
    m_source->setText(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
    // Typed alternate text is kept. Otherwise the file name without its last suffix is used:
    // "/pics/cat.photo.png" gives "cat.photo".
    if (m_alt->text().isEmpty())
        m_alt->setText(QFileInfo(path).completeBaseName());
    sourceChanged();
}

void ImageDialog::sourceChanged()
{
    // A local picture shows at once, and its own size is known.
    if (source() == m_shownSource)
        return;
    // Remembered so that editingFinished firing again on unchanged text does not reset sizes the
    // user has set.
    m_shownSource = source();
    const QUrl url(source());
    // Cleared first so a remote or unreadable source keeps no size or preview from the previous
    // one.
    m_natural = {};
    m_preview->clear();
    if (!url.isLocalFile())
        return;
    QImageReader reader(url.toLocalFile());
    reader.setAutoTransform(true);
    // Read from the reader before decoding. An unknown size leaves m_natural empty, which turns
    // off the proportion link.
    m_natural = reader.size();
    const QImage image = reader.read();
    if (!image.isNull())
        m_preview->setPixmap(QPixmap::fromImage(image.scaled(
            m_preview->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Guarded so resetting both boxes does not run the proportion handlers.
    m_sizing = true;
    m_width->setValue(0);
    m_height->setValue(0);
    m_sizing = false;
}

QString ImageDialog::source() const
{
    // Trimmed, so blanks around the address do not count as a new source in sourceChanged's
    // comparison.
    return m_source->text().trimmed();
}
QString ImageDialog::alternateText() const
{
    return m_alt->text();
}
QString ImageDialog::alignment() const
{
    // Index 0 is "(default)", for which a null string is returned instead of the caption.
    return m_align->currentIndex() == 0 ? QString() : m_align->currentText();
}
int ImageDialog::border() const
{
    return m_border->value();
}
int ImageDialog::pictureWidth() const
{
    return m_width->value();
}
int ImageDialog::pictureHeight() const
{
    return m_height->value();
}
