#pragma once

#include "BaseDialog.h"
#include "StoredItem.h"

#include <functional>

class QCheckBox;
class QRadioButton;
class QTabWidget;

// "Configure" dialog: the WorkPad, item and drag-and-drop options of the program.
class ConfigureDialog : public BaseDialog
{
    Q_OBJECT
public:
    explicit ConfigureDialog(QWidget* parent = nullptr);

    // Opens the dialog on the given options (application modal) and returns it at once; it
    // deletes itself when closed, after done ran: with true and the dialog's values on OK, with
    // false and the given options otherwise. Storing them is the caller's job (only after OK).
    // settingsFile: the program's settings, whose drop options the dialog shows and, on OK,
    // stores itself (empty: those options are not shown).
    static ConfigureDialog*
    ConfigureOptions(const RenderOptions& options, QWidget* parent,
                     std::function<void(bool accepted, const RenderOptions& values)> done,
                     const QString& settingsFile = QString());

    void setValues(const RenderOptions& values);
    RenderOptions values() const;

    QCheckBox* cxcb_ClearWorkpadOnExit() const { return m_clearOnExit; }
    QCheckBox* cxckb_AutoArchiveOnClear() const { return m_archiveOnClear; }
    QCheckBox* cxcb_RecreatePreviewTextOnEdit() const { return m_recreatePreview; }
    QRadioButton* cxrb_DropImg_IMG() const { return m_dropImg; }
    QRadioButton* cxrb_DropImg_A() const { return m_dropA; }
    // Drops keep the source page's fonts, colours and backgrounds (off: only structure).
    QCheckBox* cxcb_KeepDropFormatting() const { return m_keepFormatting; }

private:
    QTabWidget* m_pages = nullptr;
    QCheckBox* m_clearOnExit = nullptr;
    QCheckBox* m_archiveOnClear = nullptr;
    QCheckBox* m_recreatePreview = nullptr;
    QRadioButton* m_dropImg = nullptr;
    QRadioButton* m_dropA = nullptr;
    QCheckBox* m_keepFormatting = nullptr;
};
