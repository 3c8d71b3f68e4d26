#pragma once

#include "httpfetch.h"
#include "tagdbanswer.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <memory>
#include <vector>

namespace tags {
class TMP3;
}

namespace online {

/// What a lookup sends for one file. Only these values leave the machine: no file or folder
/// names, comments or dates.
struct LookupQuery {
    QString artist, title, album, genre, year, track, length;

    /// A file without artist, title and album is not worth asking about.
    bool isSendable() const;
    /// The query string; also the cache key, as it holds every value sent.
    QString queryString() const;
    bool operator==(const LookupQuery&) const = default;
};

/// The query for one file, from its fields as the list shows them.
LookupQuery lookupQueryFor(tags::TMP3& file);

/// How the lookup of one file ended.
struct LookupOutcome {
    enum Kind { Pending, Answered, Failed, NotSent };
    Kind kind = Pending;
    TagDBAnswer answer; ///< when Answered
    QString error;      ///< when Failed
};

/// Where and how the lookup asks.
struct TagDBSettings {
    QString server; ///< TagDBServer: http or https address the query path is added to
    NetworkSettings network;
};

/// The tag database client: one GET per distinct query, at most four at once, each answer
/// read from the reply to its own request. Equal queries share one request; the cache lives
/// for one run. Asynchronous on the thread it lives on.
class TTagDB : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRequests = 4;
    static constexpr qint64 kMaxAnswerBytes = 1 << 20;

    explicit TTagDB(const TagDBSettings& settings, QObject* parent = nullptr);
    ~TTagDB() override;

    /// The request address for a server setting; invalid for anything but http or https.
    static QUrl queryUrl(const QString& server, const LookupQuery& query);

    /// Starts looking up `queries`; `finished` follows when every one has an outcome.
    void start(const QList<LookupQuery>& queries);
    /// Ends every request; `finished(true)` follows at once and the outcomes are dropped.
    void cancel();

    bool isRunning() const { return m_running; }
    const QList<LookupOutcome>& outcomes() const { return m_outcomes; }
    int requestsSent() const { return m_requestsSent; }

signals:
    void progress(int done, int total);
    void finished(bool cancelled);

private:
    struct Request;
    void sendNext();
    void onFetched(Request* request, const FetchResult& result);
    void settle(const QString& key, const LookupOutcome& outcome);
    void finishIfDone();

    TagDBSettings m_settings;
    QNetworkAccessManager m_manager;
    QList<LookupQuery> m_queries;
    QList<LookupOutcome> m_outcomes;
    QHash<QString, QList<int>> m_waiting; ///< query string -> indexes of the files asking it
    QStringList m_queue;                  ///< query strings not yet sent, in list order
    std::vector<std::unique_ptr<Request>> m_active;
    int m_done = 0;
    int m_requestsSent = 0;
    bool m_running = false;
};

} // namespace online
