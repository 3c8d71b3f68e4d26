/*
 * Sends batches of tag lookups to a configured server, with at most kMaxRequests in flight. start
 * groups the queries by their query string so identical ones share one request, queuing each
 * distinct string once. sendNext starts fetches from the queue, onFetched turns each answer into
 * an outcome, and settle copies it to every waiting index and reports progress. finishIfDone emits
 * finished(false) once every query has an outcome; cancel aborts the fetches and emits
 * finished(true) only if a batch was running.
 */
#include "tagdb.h"

#include "tags/audiofile.h"

namespace online {

namespace {

QString numberOrEmpty(int value) {
    // Zero or negative numbers become empty, so a missing track or length is sent as an empty
    // value.
    return value > 0 ? QString::number(value) : QString();
}

} // namespace

bool LookupQuery::isSendable() const {
    return !artist.trimmed().isEmpty() || !title.trimmed().isEmpty() || !album.trimmed().isEmpty();
}

QString LookupQuery::queryString() const {
    // All seven names are always sent, empty ones as "name=", so the string also serves as a key:
    // two files with identical tags give the same string.
    const std::pair<const char*, const QString*> items[] = {
        {"artist", &artist}, {"title", &title}, {"album", &album},  {"genre", &genre},
        {"year", &year},     {"track", &track}, {"length", &length}};
    QStringList parts;
    for (const auto& [name, value] : items)
        parts << QLatin1String(name) + QLatin1Char('=') +
                     QString::fromLatin1(QUrl::toPercentEncoding(*value));
    return parts.join(QLatin1Char('&'));
}

LookupQuery lookupQueryFor(tags::TMP3& file) {
    LookupQuery query;
    query.artist = file.get(tags::Field::Artist).trimmed();
    query.title = file.get(tags::Field::Title).trimmed();
    query.album = file.get(tags::Field::Album).trimmed();
    query.genre = file.get(tags::Field::GenreStr).trimmed();
    query.year = file.get(tags::Field::Year).trimmed();
    query.track = numberOrEmpty(file.Track());
    query.length = numberOrEmpty(file.stream().TimeLength);
    return query;
}

/// One request in flight and the query string it answers.
struct TTagDB::Request {
    QString key;
    std::unique_ptr<THttpFetch> fetch;
};

TTagDB::TTagDB(const TagDBSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {
    applyProxy(m_manager, settings.network);
}

TTagDB::~TTagDB() {
    // Destroys the in-flight fetches, whose destructors drop their replies, before the rest of the
    // object goes.
    m_active.clear();
}

QUrl TTagDB::queryUrl(const QString& server, const LookupQuery& query) {
    QUrl url(server.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QLatin1String("TagDBQuery"));
    url.setQuery(query.queryString(), QUrl::StrictMode);
    return url;
}

void TTagDB::start(const QList<LookupQuery>& queries) {
    cancel();
    m_queries = queries;
    // One outcome per query, in query order, filled in as keys settle.
    m_outcomes = QList<LookupOutcome>(queries.size());
    m_waiting.clear();
    m_queue.clear();
    m_done = 0;
    m_requestsSent = 0;
    m_running = true;
    for (int i = 0; i < queries.size(); ++i) {
        // A query with no artist, title or album counts as done at once and is never sent.
        if (!queries[i].isSendable()) {
            m_outcomes[i].kind = LookupOutcome::NotSent;
            ++m_done;
            continue;
        }
        const QString key = queries[i].queryString();
        QList<int>& waiting = m_waiting[key];
        // Only the first query with a key queues a request and later ones wait on it, so three
        // identical queries make one request and three outcomes.
        if (waiting.isEmpty())
            m_queue << key;
        waiting << i;
    }
    // Outcomes are reported from the event loop even when nothing needs sending.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A cancel before this runs has cleared m_running, so nothing is sent or reported.
            if (!m_running)
                return;
            emit progress(m_done, int(m_queries.size()));
            sendNext();
            finishIfDone();
        },
        Qt::QueuedConnection);
}

void TTagDB::sendNext() {
    // Also runs after each answer, refilling the free slots from the queue.
    while (m_running && !m_queue.isEmpty() && int(m_active.size()) < kMaxRequests) {
        const QString key = m_queue.takeFirst();
        const QUrl url = queryUrl(m_settings.server, m_queries[m_waiting[key].first()]);
        // With an unusable server address, each queued key fails in turn and no request is made.
        if (!url.isValid()) {
            settle(key, {LookupOutcome::Failed,
                         {},
                         QStringLiteral("the server address must be an http or https address")});
            continue;
        }
        auto request = std::make_unique<Request>();
        request->key = key;
        request->fetch = std::make_unique<THttpFetch>(m_manager);
        // The raw pointer identifies the request in onFetched after ownership moves into m_active.
        Request* raw = request.get();
        connect(raw->fetch.get(), &THttpFetch::finished, this,
                [this, raw](const FetchResult& result) { onFetched(raw, result); });
        m_active.push_back(std::move(request));
        FetchLimits limits;
        limits.maxBytes = kMaxAnswerBytes;
        limits.totalTimeoutMs = requestTimeoutMs(m_settings.network);
        ++m_requestsSent;
        raw->fetch->start(url, limits);
    }
}

void TTagDB::onFetched(Request* request, const FetchResult& result) {
    const QString key = request->key;
    // The fetch emitting this signal is deleted later, not under its own feet.
    for (auto it = m_active.begin(); it != m_active.end(); ++it) {
        if (it->get() == request) {
            it->get()->fetch.release()->deleteLater();
            // Erasing destroys the Request, which is why its key was copied out first.
            m_active.erase(it);
            break;
        }
    }
    LookupOutcome outcome;
    QString error = result.error;
    std::optional<TagDBAnswer> answer;
    // A fetch that succeeded but whose body the reader rejects also counts as Failed, with error
    // as handed to the reader.
    if (result.ok)
        answer = readTagDBAnswer(result.body, error);
    if (answer) {
        outcome.kind = LookupOutcome::Answered;
        outcome.answer = *answer;
    } else {
        outcome.kind = LookupOutcome::Failed;
        outcome.error = error;
    }
    settle(key, outcome);
    sendNext();
    finishIfDone();
}

void TTagDB::settle(const QString& key, const LookupOutcome& outcome) {
    // take removes the key, so each key settles and is counted once.
    const QList<int> indexes = m_waiting.take(key);
    for (const int index : indexes)
        m_outcomes[index] = outcome;
    m_done += int(indexes.size());
    emit progress(m_done, int(m_queries.size()));
}

void TTagDB::finishIfDone() {
    // m_done reaches the query count only when every query is NotSent, Answered or Failed.
    if (m_running && m_done == m_queries.size()) {
        m_running = false;
        emit finished(false);
    }
}

void TTagDB::cancel() {
    const bool wasRunning = m_running;
    m_running = false;
    for (auto& request : m_active)
        request->fetch->abort();
    m_active.clear();
    m_queue.clear();
    m_waiting.clear();
    m_outcomes.clear();
    // finished(true) marks a cancel; a call with nothing running emits nothing.
    if (wasRunning)
        emit finished(true);
}

} // namespace online
