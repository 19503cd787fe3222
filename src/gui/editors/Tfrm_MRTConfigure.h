#pragma once

#include "TMarletItem.h"
#include "Tfrm_MRT_X_BaseDialog.h"

class QCheckBox;
class QRadioButton;
class QTabWidget;

// "Configure" dialog: the WorkPad, item and drag-and-drop options of the program.
class Tfrm_MRTConfigure : public Tfrm_MRT_X_BaseDialog
{
    Q_OBJECT
public:
    explicit Tfrm_MRTConfigure(QWidget* parent = nullptr);

    // Shows the dialog for the given options. On OK the options take the dialog's values and
    // true is returned; on any other result they are left untouched. Storing them is the
    // caller's job (only after OK).
    static bool ConfigureOptions(TMarletOptions& options, QWidget* parent = nullptr);

    void setValues(const TMarletOptions& values);
    TMarletOptions values() const;

    QCheckBox* cxcb_ClearWorkpadOnExit() const { return m_clearOnExit; }
    QCheckBox* cxckb_AutoArchiveOnClear() const { return m_archiveOnClear; }
    QCheckBox* cxcb_RecreatePreviewTextOnEdit() const { return m_recreatePreview; }
    QRadioButton* cxrb_DropImg_IMG() const { return m_dropImg; }
    QRadioButton* cxrb_DropImg_A() const { return m_dropA; }

private:
    QTabWidget* m_pages = nullptr;
    QCheckBox* m_clearOnExit = nullptr;
    QCheckBox* m_archiveOnClear = nullptr;
    QCheckBox* m_recreatePreview = nullptr;
    QRadioButton* m_dropImg = nullptr;
    QRadioButton* m_dropA = nullptr;
};
