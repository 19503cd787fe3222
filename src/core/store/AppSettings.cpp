/*
 * Gives typed access to the main settings file through one IniFile, with every section and key
 * name held in the constants below. Each getter reads its keys with a default, mostly taken from a
 * default-constructed struct, so the header's initialisers stay the only copy of those values.
 * Each setter writes the same keys back, and saving is left to save().
 */
#include "AppSettings.h"

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kWorkPad = QStringLiteral("WorkPad");
const QString kDragDrop = QStringLiteral("DragDrop");
const QString kItem = QStringLiteral("Item");
const QString kDesktop = QStringLiteral("Desktop");

// Keys of the General, WorkPad, DragDrop and Item sections carry an ini_ prefix; those of Desktop,
// Pictures, Blog and Network do not.
const QString kCurrentStyleID = QStringLiteral("ini_CurrentStyleID");
const QString kClearOnExit = QStringLiteral("ini_Workpad_ClearOnExit");
const QString kArchiveOnClear = QStringLiteral("ini_WorkPad_ArchiveOnClear");
const QString kImgDropResponse = QStringLiteral("ini_DD_ImgDropResponse");
const QString kRegeneratePreview = QStringLiteral("ini_Item_RegeneratePreviewOnEdit");
const QString kKeepDropFormatting = QStringLiteral("ini_DD_KeepSourceFormatting");

const QString kLibraryHeight = QStringLiteral("LibraryHeight");
const QString kLeftWidth = QStringLiteral("LeftWidth");
const QString kWorkPadLines = QStringLiteral("WorkPadPreviewLines");
const QString kLibraryLines = QStringLiteral("LibraryPreviewLines");
const QString kViewPreview = QStringLiteral("ViewPreview");
// The two spellings below are the ones existing files carry.
const QString kWorkPadPreview = QStringLiteral("WorkPadpreview");
const QString kLibraryPreview = QStringLiteral("Librarypreview");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kLeft = QStringLiteral("left");
const QString kTop = QStringLiteral("top");

const QString kPictures = QStringLiteral("Pictures");
const QString kMaxLongSide = QStringLiteral("MaxLongSide");
const QString kKeepMetadata = QStringLiteral("KeepMetadata");
const QString kPreferWebP = QStringLiteral("PreferWebP");
const QString kBlog = QStringLiteral("Blog");
const QString kAppKey = QStringLiteral("AppKey");
const QString kNetwork = QStringLiteral("Network");
const QString kTimeoutSeconds = QStringLiteral("TimeoutSeconds");
const QString kMaxAnswerMB = QStringLiteral("MaxAnswerMB");
} // namespace

AppSettings::AppSettings(const QString& iniFile) : m_ini(iniFile) {}

AppSettings::BlogConnection AppSettings::blogConnection() const
{
    return blogConnection(m_ini);
}

// Static, so a caller holding only an IniFile can read the same three values. The default passed
// for both numbers is 0, and readString gets no default, so the caller sees empty and 0 for absent
// keys.
AppSettings::BlogConnection AppSettings::blogConnection(const IniFile& ini)
{
    BlogConnection c;
    c.AppKey = ini.readString(kBlog, kAppKey);
    c.TimeoutSeconds = ini.readInteger(kNetwork, kTimeoutSeconds, 0);
    c.MaxAnswerMB = ini.readInteger(kNetwork, kMaxAnswerMB, 0);
    return c;
}

int AppSettings::currentStyleID() const
{
    // When no style is stored, the ID 1 is used.
    return m_ini.readInteger(kGeneral, kCurrentStyleID, 1);
}

void AppSettings::setCurrentStyleID(int uniqueID)
{
    // The ID is stored as given, without checking that it names an existing style.
    m_ini.writeInteger(kGeneral, kCurrentStyleID, uniqueID);
}

RenderOptions AppSettings::options() const
{
    RenderOptions o;
    // Defaults: clearing and archiving off, image drop response 0, preview regeneration on.
    o.ClearOnExit = m_ini.readBool(kWorkPad, kClearOnExit, false);
    o.ArchiveOnClear = m_ini.readBool(kWorkPad, kArchiveOnClear, false);
    o.ImgDropResponse = m_ini.readInteger(kDragDrop, kImgDropResponse, 0);
    o.RegeneratePreviewOnEdit = m_ini.readBool(kItem, kRegeneratePreview, true);
    return o;
}

void AppSettings::setOptions(const RenderOptions& o)
{
    m_ini.writeBool(kWorkPad, kClearOnExit, o.ClearOnExit);
    m_ini.writeBool(kWorkPad, kArchiveOnClear, o.ArchiveOnClear);
    m_ini.writeInteger(kDragDrop, kImgDropResponse, o.ImgDropResponse);
    m_ini.writeBool(kItem, kRegeneratePreview, o.RegeneratePreviewOnEdit);
}

bool AppSettings::keepDropFormatting() const
{
    // Off unless the file says otherwise.
    return m_ini.readBool(kDragDrop, kKeepDropFormatting, false);
}

void AppSettings::setKeepDropFormatting(bool keep)
{
    m_ini.writeBool(kDragDrop, kKeepDropFormatting, keep);
}

AppSettings::Desktop AppSettings::desktop() const
{
    // The defaults come from a default-constructed Desktop, so a missing "width" key gives 775 and
    // a missing "top" gives 10.
    const Desktop defaults;
    Desktop d;
    d.LibraryHeight = m_ini.readInteger(kDesktop, kLibraryHeight, defaults.LibraryHeight);
    d.LeftWidth = m_ini.readInteger(kDesktop, kLeftWidth, defaults.LeftWidth);
    d.WorkPadPreviewLines =
        m_ini.readInteger(kDesktop, kWorkPadLines, defaults.WorkPadPreviewLines);
    d.LibraryPreviewLines =
        m_ini.readInteger(kDesktop, kLibraryLines, defaults.LibraryPreviewLines);
    d.ViewPreview = m_ini.readBool(kDesktop, kViewPreview, defaults.ViewPreview);
    d.WorkPadPreview = m_ini.readBool(kDesktop, kWorkPadPreview, defaults.WorkPadPreview);
    d.LibraryPreview = m_ini.readBool(kDesktop, kLibraryPreview, defaults.LibraryPreview);
    d.Width = m_ini.readInteger(kDesktop, kWidth, defaults.Width);
    d.Height = m_ini.readInteger(kDesktop, kHeight, defaults.Height);
    d.Left = m_ini.readInteger(kDesktop, kLeft, defaults.Left);
    d.Top = m_ini.readInteger(kDesktop, kTop, defaults.Top);
    return d;
}

bool AppSettings::hasDesktop() const
{
    // Only "width" is tested. setDesktop always writes it, so any saved layout has it, while a
    // file holding other Desktop keys but no width counts as having none.
    return m_ini.valueExists(kDesktop, kWidth);
}

void AppSettings::setDesktop(const Desktop& d)
{
    // All eleven keys are written every time, under the same names desktop() reads.
    m_ini.writeInteger(kDesktop, kLibraryHeight, d.LibraryHeight);
    m_ini.writeInteger(kDesktop, kLeftWidth, d.LeftWidth);
    m_ini.writeInteger(kDesktop, kWorkPadLines, d.WorkPadPreviewLines);
    m_ini.writeInteger(kDesktop, kLibraryLines, d.LibraryPreviewLines);
    m_ini.writeBool(kDesktop, kViewPreview, d.ViewPreview);
    m_ini.writeBool(kDesktop, kWorkPadPreview, d.WorkPadPreview);
    m_ini.writeBool(kDesktop, kLibraryPreview, d.LibraryPreview);
    m_ini.writeInteger(kDesktop, kWidth, d.Width);
    m_ini.writeInteger(kDesktop, kHeight, d.Height);
    m_ini.writeInteger(kDesktop, kLeft, d.Left);
    m_ini.writeInteger(kDesktop, kTop, d.Top);
}

AppSettings::Pictures AppSettings::pictures() const
{
    const Pictures defaults;
    Pictures p;
    // A stored 0 passes through and means never scaled, while a stored -5 becomes 2048 below.
    p.MaxLongSide = m_ini.readInteger(kPictures, kMaxLongSide, defaults.MaxLongSide);
    // A hand-edited negative size means nothing; the default is the safe reading.
    if (p.MaxLongSide < 0)
        p.MaxLongSide = defaults.MaxLongSide;
    p.KeepMetadata = m_ini.readBool(kPictures, kKeepMetadata, defaults.KeepMetadata);
    p.PreferWebP = m_ini.readBool(kPictures, kPreferWebP, defaults.PreferWebP);
    return p;
}

void AppSettings::setPictures(const Pictures& p)
{
    // Values are written as given, a negative size included; only pictures() replaces a negative
    // size, and only on reading.
    m_ini.writeInteger(kPictures, kMaxLongSide, p.MaxLongSide);
    m_ini.writeBool(kPictures, kKeepMetadata, p.KeepMetadata);
    m_ini.writeBool(kPictures, kPreferWebP, p.PreferWebP);
}
