/*
 * Maps SpellOptions to and from one user's section of an IniFile through the kKeys table, so
 * reading and writing walk the same seven keys in the same order. options() starts from the
 * struct's defaults and overrides only what the section yields, while setOptions() writes every
 * key.
 */
#include "SpellSettings.h"

namespace {

// One row per key, in the order a new section lists them.
struct SettingKey
{
    const char* name;
    // Exactly one of flag and text is set in each row, and the loops below test flag to choose
    // which member to use.
    bool SpellOptions::*flag;
    QString SpellOptions::*text;
};

const SettingKey kKeys[] = {
    {"MainDictionary", nullptr, &SpellOptions::mainDictionary},
    {"SkipInternet", &SpellOptions::skipInternet, nullptr},
    {"SkipCapitals", &SpellOptions::skipCapitals, nullptr},
    {"SkipQuoted", &SpellOptions::skipQuoted, nullptr},
    {"FlagRepeated", &SpellOptions::flagRepeated, nullptr},
    {"FlagDualCaps", &SpellOptions::flagDualCaps, nullptr},
    {"QuoteChar", nullptr, &SpellOptions::quoteChar},
};

} // namespace

SpellSettings::SpellSettings(const QString& cfgFile) : m_ini(cfgFile) {}

SpellOptions SpellSettings::options(const QString& userName) const
{
    SpellOptions o;
    for (const SettingKey& k : kKeys) {
        const QString key = QString::fromLatin1(k.name);
        if (k.flag) {
            // The member's current default is passed as the fallback value.
            o.*k.flag = m_ini.readBool(userName, key, o.*k.flag);
        } else {
            // An empty text keeps the default: a dictionary or quote of nothing means nothing.
            const QString v = m_ini.readString(userName, key).trimmed();
            if (!v.isEmpty())
                o.*k.text = v;
        }
    }
    return o;
}

void SpellSettings::setOptions(const QString& userName, const SpellOptions& options)
{
    for (const SettingKey& k : kKeys) {
        const QString key = QString::fromLatin1(k.name);
        if (k.flag)
            m_ini.writeBool(userName, key, options.*k.flag);
        else
            m_ini.writeString(userName, key, options.*k.text);
    }
}
