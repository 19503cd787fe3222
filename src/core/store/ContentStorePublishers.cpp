// The service each publisher is reached through, beside the Publishers table (whose columns stay
// as they are for older versions of the program).
#include "ContentStore.h"

#include "SqliteDatabase.h"

std::optional<PublisherService> ContentStore::PublisherServiceOf(int uniqueID)
{
    auto st = m_db.prepare(
        QStringLiteral("SELECT Kind, Site, Options FROM PublisherServices WHERE PublisherID = ?1"));
    st.bind(1, uniqueID);
    if (!st.step())
        return std::nullopt;
    PublisherService s;
    s.PublisherID = uniqueID;
    s.Kind = st.columnText(0);
    s.Site = st.columnText(1);
    s.Options = st.columnText(2);
    return s;
}

void ContentStore::SetPublisherService(const PublisherService& service)
{
    requirePublishersWritable();
    auto st = m_db.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO PublisherServices (PublisherID, Kind, Site, Options) "
        "VALUES (?1, ?2, ?3, ?4)"));
    st.bind(1, service.PublisherID)
        .bind(2, service.Kind)
        .bind(3, service.Site)
        .bind(4, service.Options)
        .exec();
    Q_EMIT publishersChanged();
}
