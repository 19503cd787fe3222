/*
 * Maps TMRTSpellOptions to and from one user's section of an IniFile through the kKeys table, so
 * reading and writing walk the same seven keys in the same order. options() starts from the
 * struct's defaults and overrides only what the section yields, while setOptions() writes every
 * key.
 */
#include "TMRTSpellSettings.h"

namespace {

// One row per key, in the order a new section lists them.
struct TKey
{
    const char* name;
    // Exactly one of flag and text is set in each row, and the loops test flag to choose the
    // member.
    bool TMRTSpellOptions::*flag;
    QString TMRTSpellOptions::*text;
};

const TKey kKeys[] = {
    {"MainDictionary", nullptr, &TMRTSpellOptions::mainDictionary},
    {"SkipInternet", &TMRTSpellOptions::skipInternet, nullptr},
    {"SkipCapitals", &TMRTSpellOptions::skipCapitals, nullptr},
    {"SkipQuoted", &TMRTSpellOptions::skipQuoted, nullptr},
    {"FlagRepeated", &TMRTSpellOptions::flagRepeated, nullptr},
    {"FlagDualCaps", &TMRTSpellOptions::flagDualCaps, nullptr},
    {"QuoteChar", nullptr, &TMRTSpellOptions::quoteChar},
};

} // namespace

TMRTSpellSettings::TMRTSpellSettings(const QString& cfgFile) : m_ini(cfgFile) {}

TMRTSpellOptions TMRTSpellSettings::options(const QString& userName) const
{
    TMRTSpellOptions o;
    for (const TKey& k : kKeys) {
        const QString key = QString::fromLatin1(k.name);
        if (k.flag) {
            o.*k.flag = m_ini.readBool(userName, key, o.*k.flag);
        } else {
            // An empty text keeps the default: a dictionary or quote of nothing means nothing.
            const QString v = m_ini.readString(userName, key).trimmed();
            // Text is written untrimmed but read back trimmed, so a stored " > " returns as ">".
            if (!v.isEmpty())
                o.*k.text = v;
        }
    }
    return o;
}

void TMRTSpellSettings::setOptions(const QString& userName, const TMRTSpellOptions& options)
{
    for (const TKey& k : kKeys) {
        const QString key = QString::fromLatin1(k.name);
        if (k.flag)
            m_ini.writeBool(userName, key, options.*k.flag);
        else
            m_ini.writeString(userName, key, options.*k.text);
    }
}
