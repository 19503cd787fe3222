#include "RelativeLinkFixer.h"

#include "Html.h"
#include "Urls.h"

#include <QStringBuilder>

namespace {

bool equalsCI(const QString& a, const QString& b)
{
    return a.size() == b.size() && Html::FindTextCI(a, b) == 0;
}

} // namespace

RelativeLinkFixer::RelativeLinkFixer(const QString& baseURL) : BaseURL(baseURL) {}

qsizetype RelativeLinkFixer::IndexOfName(const QStringList& params, const QString& name)
{
    for (qsizetype i = 0; i < params.size(); ++i) {
        const qsizetype eq = params[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && equalsCI(params[i].left(eq), name))
            return i;
    }
    return -1;
}

void RelativeLinkFixer::HandleTag(HtmlTagParser* Sender, const QString& TagType,
                                  QStringList& Params, QString& RawTag, qsizetype StartPos,
                                  qsizetype iLength, TagChange& Modified) const
{
    Q_UNUSED(Sender);
    Q_UNUSED(RawTag);
    Q_UNUSED(StartPos);
    Q_UNUSED(iLength);

    QString attribute;
    if (equalsCI(TagType, QStringLiteral("A")))
        attribute = QStringLiteral("HREF");
    else if (equalsCI(TagType, QStringLiteral("IMG")))
        attribute = QStringLiteral("SRC");
    else
        return;

    const qsizetype index = IndexOfName(Params, attribute);
    if (index < 0)
        return;
    const qsizetype eq = Params[index].indexOf(QLatin1Char('='));
    QString value = Params[index].mid(eq + 1);
    if (value.isEmpty())
        return;

    QChar quote;
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))) {
        quote = value.front();
        value = value.mid(1, value.size() - 2);
    }

    const QString absolute = Urls::ResolveURL(BaseURL, value);
    if (equalsCI(absolute, value))
        return;
    if (quote.isNull())
        quote = QLatin1Char('"');
    // The attribute keeps the name as it was written.
    Params[index] = QStringView(Params[index]).left(eq + 1) % quote % absolute % quote;
    Modified = TagChange::mtParams;
}

QString RelativeLinkFixer::FixRelativeURLs(const QString& baseURL, const QString& html)
{
    if (baseURL.isEmpty())
        return html;
    const RelativeLinkFixer handler(baseURL);
    HtmlTagParser parser;
    parser.onTag = [&handler](HtmlTagParser* sender, const QString& tagType, QStringList& params,
                              QString& rawTag, qsizetype startPos, qsizetype length,
                              TagChange& modified) {
        handler.HandleTag(sender, tagType, params, rawTag, startPos, length, modified);
    };
    parser.OriginalURL = baseURL;
    parser.setText(html);
    parser.Execute();
    return parser.text();
}
