/*
 * Maps the drop pad's typed settings onto the Main section of an IniFile. values() reads each key,
 * falling back on the caller's defaults, and setValues() writes every key into the IniFile, which
 * reaches disk only through save().
 */
#include "DropPadSettings.h"

namespace {
const QString kMain = QStringLiteral("Main");

const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kBeepOnDrop = QStringLiteral("BeepOnDrop");
const QString kDropPadVisible = QStringLiteral("DropPadVisible");
const QString kFadeDropPad = QStringLiteral("FadeDropPad");
} // namespace

DropPadSettings::DropPadSettings(const QString& iniFile) : m_ini(iniFile) {}

DropPadSettings::Values DropPadSettings::values(const Values& defaults) const
{
    Values v;
    // Each key falls back on its own field of defaults, so a file that lacks only Width still
    // keeps its stored Top and Left.
    v.Top = m_ini.readInteger(kMain, kTop, defaults.Top);
    v.Left = m_ini.readInteger(kMain, kLeft, defaults.Left);
    v.Width = m_ini.readInteger(kMain, kWidth, defaults.Width);
    v.Height = m_ini.readInteger(kMain, kHeight, defaults.Height);
    v.BeepOnDrop = m_ini.readBool(kMain, kBeepOnDrop, defaults.BeepOnDrop);
    v.DropPadVisible = m_ini.readBool(kMain, kDropPadVisible, defaults.DropPadVisible);
    v.FadeDropPad = m_ini.readBool(kMain, kFadeDropPad, defaults.FadeDropPad);
    return v;
}

void DropPadSettings::setValues(const Values& v)
{
    // Every field is written, even one equal to its default, so a saved file holds all seven keys.
    m_ini.writeInteger(kMain, kTop, v.Top);
    m_ini.writeInteger(kMain, kLeft, v.Left);
    m_ini.writeInteger(kMain, kWidth, v.Width);
    m_ini.writeInteger(kMain, kHeight, v.Height);
    m_ini.writeBool(kMain, kBeepOnDrop, v.BeepOnDrop);
    m_ini.writeBool(kMain, kDropPadVisible, v.DropPadVisible);
    m_ini.writeBool(kMain, kFadeDropPad, v.FadeDropPad);
}
