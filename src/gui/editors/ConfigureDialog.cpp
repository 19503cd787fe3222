/*
 * Builds the options dialog inside BaseDialog's client area: one General page holding WorkPad,
 * item and drag-and-drop groups, with a fixed object name on each widget. setValues and values
 * copy between those widgets and a RenderOptions. ConfigureOptions is the non-blocking entry
 * point. It creates a self-deleting dialog, loads the options and, when a settings file is given,
 * the drop-formatting setting. On close it stores that setting (after OK only) and then hands the
 * result to done.
 */
#include "ConfigureDialog.h"

#include "AppSettings.h"
#include "MarletError.h"
#include "Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

ConfigureDialog::ConfigureDialog(QWidget* parent) : BaseDialog(parent)
{
    setObjectName(QStringLiteral("frm_MRTConfigure"));
    setWindowTitle(tr("Configure"));

    auto* clientLayout = new QVBoxLayout(clientArea());
    // The vertical layout is owned by clientArea, and the single page widget fills it.
    clientLayout->setContentsMargins(8, 8, 8, 8);

    // One page only, so its (rotated, left-hand) tab is hidden.
    m_pages = new QTabWidget(clientArea());
    m_pages->setObjectName(QStringLiteral("cxPageControl1"));
    m_pages->setTabPosition(QTabWidget::West);
    clientLayout->addWidget(m_pages);

    auto* general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("cxTabGeneral"));
    m_pages->addTab(general, tr("General"));
    m_pages->tabBar()->hide();

    auto* pageLayout = new QVBoxLayout(general);

    auto* workPad = new QGroupBox(tr("WorkPad"), general);
    workPad->setObjectName(QStringLiteral("cxgb_WorkPad"));
    auto* workPadLayout = new QVBoxLayout(workPad);
    m_clearOnExit = new QCheckBox(tr("Clear WorkPad when program closes."), workPad);
    m_clearOnExit->setObjectName(QStringLiteral("cxcb_ClearWorkpadOnExit"));
    m_archiveOnClear = new QCheckBox(tr("Archive WorkPad to Library on clear."), workPad);
    m_archiveOnClear->setObjectName(QStringLiteral("cxckb_AutoArchiveOnClear"));
    workPadLayout->addWidget(m_clearOnExit);
    workPadLayout->addWidget(m_archiveOnClear);
    pageLayout->addWidget(workPad);

    auto* item = new QGroupBox(tr("Item"), general);
    item->setObjectName(QStringLiteral("cxgb_Item"));
    auto* itemLayout = new QVBoxLayout(item);
    m_recreatePreview =
        new QCheckBox(tr("Auto Refresh Preview Text when content is edited."), item);
    m_recreatePreview->setObjectName(QStringLiteral("cxcb_RecreatePreviewTextOnEdit"));
    itemLayout->addWidget(m_recreatePreview);
    pageLayout->addWidget(item);

    auto* dragDrop = new QGroupBox(tr("Drag / Drop"), general);
    dragDrop->setObjectName(QStringLiteral("cxgb_DragDrop"));
    auto* ddLayout = new QVBoxLayout(dragDrop);
    auto* ddLabel = new QLabel(tr("When an Image is dropped on Marlet:"), dragDrop);
    ddLabel->setObjectName(QStringLiteral("lbl_DropImg"));
    m_dropImg = new QRadioButton(tr("Display linked image (<IMG...)"), dragDrop);
    m_dropImg->setObjectName(QStringLiteral("cxrb_DropImg_IMG"));
    m_dropA = new QRadioButton(tr("Link to the image (<A...)"), dragDrop);
    m_dropA->setObjectName(QStringLiteral("cxrb_DropImg_A"));
    // The group, owned by the dialog, makes the two radio buttons exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(m_dropImg);
    group->addButton(m_dropA);
    // The image choice starts checked, so exactly one of the two is always checked and values()
    // has an answer even before setValues runs.
    m_dropImg->setChecked(true);
    ddLayout->addWidget(ddLabel);
    ddLayout->addWidget(m_dropImg);
    ddLayout->addWidget(m_dropA);
    m_keepFormatting = new QCheckBox(
        tr("Keep the source page's formatting (fonts, colours, backgrounds) in drops"), dragDrop);
    m_keepFormatting->setObjectName(QStringLiteral("cxcb_KeepDropFormatting"));
    // The box stays hidden unless ConfigureOptions gets a settings file, because only that path
    // loads and stores its state.
    m_keepFormatting->hide();
    ddLayout->addWidget(m_keepFormatting);
    pageLayout->addWidget(dragDrop);
    pageLayout->addStretch(1);

    fillHints();
}

// Copies the options into the widgets; the keep-formatting box is not among them and is set only
// by ConfigureOptions.
void ConfigureDialog::setValues(const RenderOptions& values)
{
    m_clearOnExit->setChecked(values.ClearOnExit);
    m_archiveOnClear->setChecked(values.ArchiveOnClear);
    m_recreatePreview->setChecked(values.RegeneratePreviewOnEdit);
    // Values other than 0 and 1 keep the initial choice (the image itself).
    if (values.ImgDropResponse == 0)
        m_dropImg->setChecked(true);
    else if (values.ImgDropResponse == 1)
        m_dropA->setChecked(true);
}

// Builds a fresh RenderOptions from the widgets; members not set here keep their default values.
RenderOptions ConfigureDialog::values() const
{
    RenderOptions v;
    v.ClearOnExit = m_clearOnExit->isChecked();
    v.ArchiveOnClear = m_archiveOnClear->isChecked();
    v.RegeneratePreviewOnEdit = m_recreatePreview->isChecked();
    // Maps the checked radio button back to 0 or 1; on a newly built dialog, a loaded value such
    // as 5 therefore comes back as 0.
    v.ImgDropResponse = m_dropImg->isChecked() ? 0 : 1;
    return v;
}

ConfigureDialog*
ConfigureDialog::ConfigureOptions(const RenderOptions& options, QWidget* parent,
                                  std::function<void(bool, const RenderOptions&)> done,
                                  const QString& settingsFile)
{
    auto* dialog = new ConfigureDialog(parent);
    // The dialog frees itself after closing, so the returned pointer is valid only while it is
    // open.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setValues(options);
    if (!settingsFile.isEmpty()) {
        // The checkbox starts from the value stored in the settings file.
        dialog->m_keepFormatting->setChecked(AppSettings(settingsFile).keepDropFormatting());
        dialog->m_keepFormatting->show();
    }
    // The lambda runs on finished while the dialog still exists; options is a copy captured by
    // value, so the caller's object need not outlive the dialog.
    connect(dialog, &QDialog::finished, dialog,
            [dialog, options, settingsFile, done = std::move(done)](int result) {
                if (result == QDialog::Accepted && !settingsFile.isEmpty()) {
                    try {
                        // A failed save is reported over the parent window and does not stop done
                        // from running with the accepted values.
                        AppSettings settings(settingsFile);
                        settings.setKeepDropFormatting(dialog->m_keepFormatting->isChecked());
                        settings.save();
                    } catch (const MarletError& e) {
                        Messages::MessageError(dialog->parentWidget(), e.message());
                    }
                }
                if (!done)
                    return;
                // Cancel hands back the caller's own options unchanged, so the caller can apply
                // the result in either case.
                if (result == QDialog::Accepted)
                    done(true, dialog->values());
                else
                    done(false, options);
            });
    // The dialog is application modal yet does not block: show() returns at once, and results
    // arrive only through done.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
}
