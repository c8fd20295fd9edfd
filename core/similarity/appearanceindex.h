#ifndef QUILLARY_APPEARANCEINDEX_H
#define QUILLARY_APPEARANCEINDEX_H

#include "core/similarity/appearance.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace quillary {

// The appearance of every listed family's regular face, measured on a worker thread at low
// priority and kept in the descriptor cache on disk, so that a later start reads the cache
// instead of opening every file.
//
// The worker takes the families in the order it is given them, except that prioritise() puts
// families at the front (a similar-font search asks for its likeliest candidates first). What
// it has measured is handed to this thread in batches through queued calls; appearance()
// answers from what has arrived. A family whose face cannot be found (a generic name, a bitmap
// only family) or whose file cannot be read is known as Unreadable, so it ranks last instead of
// being waited for.
//
// The cache is disposable: damaged, it is started anew; locked by another instance for too
// long, read-only or on a full disk, it is bypassed and everything is measured. Either way
// cacheNote() tells what happened, in the cache's own words.
class AppearanceIndex : public QObject
{
    Q_OBJECT

public:
    // cachePath: the database file; empty to keep nothing on disk.
    explicit AppearanceIndex(const QString &cachePath, QObject *parent = nullptr);
    ~AppearanceIndex() override;

    // The families to know, in the order to measure them. Families measured before keep their
    // appearance; measuring starts (again) for the rest.
    void setFamilies(const QStringList &families);
    // The fonts changed: a family may now get another face. Everything is looked up again (the
    // cache answers for the faces that did not change).
    void fontSetChanged();
    // Moves these families to the front of what is still to measure.
    void prioritise(const QStringList &families);

    // Measures family on this thread now unless it is known (about as long as one file read),
    // and takes it off the worker's list. For the one family a panel shows before the worker
    // reaches it; nothing is written to the cache.
    const Appearance &measureNow(const QString &family);

    // The family's appearance, or nullptr while it is not measured yet.
    const Appearance *appearance(const QString &family) const;
    bool isMeasured(const QString &family) const { return appearance(family) != nullptr; }
    // How many of the families set are known, and how many there are.
    int knownCount() const { return int(m_known.size()); }
    int familyCount() const { return int(m_families.size()); }
    bool isComplete() const;
    bool isWorking() const { return m_thread != nullptr; }

    // Why the cache is not used as it should be (rebuilt, bypassed); empty when it is.
    QString cacheNote() const { return m_cacheNote; }

    // Waits for the worker to end what it is doing (tests and the bench).
    void waitForIdle();

signals:
    // More families are known (knownCount()).
    void progressed();
    // Every family set is known.
    void completed();
    // The cache could not be used as it is; note says why.
    void cacheTrouble(const QString &note);

private:
    struct Job;
    void start();
    void stop();
    void take(const QList<std::pair<QString, std::shared_ptr<const Appearance>>> &batch);
    void workerEnded(const std::shared_ptr<Job> &job);
    void noteCacheTrouble(const QString &note);

    QString m_cachePath;
    QStringList m_families;
    QHash<QString, std::shared_ptr<const Appearance>> m_known;
    QString m_cacheNote;
    // Bumped when the fonts change: batches measured before belong to the old fonts.
    int m_generation = 0;
    std::shared_ptr<Job> m_job;
    QThread *m_thread = nullptr;
};

} // namespace quillary

#endif // QUILLARY_APPEARANCEINDEX_H
