#ifndef QUILLARY_FAMILYNAMEIMAGES_H
#define QUILLARY_FAMILYNAMEIMAGES_H

#include "core/familynameimage.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWaitCondition>

class QThread;

namespace quillary {

// The font list's rows as images of each family's name in its own face (drawFamilyName), made
// in a thread of their own and kept, most recently used first, in at most CacheBytes of memory.
// The thread reads outlines only: it makes no toolkit font engine, so it never waits for
// fontconfig to match a family against every installed face, and never holds the toolkit's font
// lock that the window's own text needs.
//
// Work is asked as a list in order (the visible rows first, then those around them); each ask
// replaces what was still waiting, so a fast scroll draws only where it stops. Images arrive in
// the GUI thread; arrived() follows at most once a frame. Everything is dropped when the font
// database changes. Used from the GUI thread only; the thread starts at the first ask.
class FamilyNameImages : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype CacheBytes = qsizetype(64) * 1024 * 1024;

    // How the rows are drawn: images made for one geometry are not shown for another.
    struct Geometry
    {
        qreal pixelSize = 16;
        int height = 20;
        qreal baseline = 15;
        qreal devicePixelRatio = 1;
        // The interface font's family as the toolkit resolved it: it draws what a family lacks.
        QString interfaceFamily;

        bool operator==(const Geometry &other) const
        {
            return pixelSize == other.pixelSize && height == other.height
                   && baseline == other.baseline && devicePixelRatio == other.devicePixelRatio
                   && interfaceFamily == other.interfaceFamily;
        }
        bool operator!=(const Geometry &other) const { return !(*this == other); }
    };

    explicit FamilyNameImages(QObject *parent = nullptr);
    ~FamilyNameImages() override;

    // The image made for family at geometry; null when there is none yet.
    const FamilyNameImage *find(const QString &family, const Geometry &geometry) const;
    // Replaces the work waiting with families, in this order; those made or being made are left
    // out.
    void want(const QStringList &families, const Geometry &geometry);
    // While held, no work starts (the window's first paint comes first).
    void setHeld(bool held);
    void clear();

    // How many images were made since the start; whether work waits or runs.
    int madeCount() const { return m_made; }
    bool isBusy() const;

signals:
    void arrived();

private:
    struct Job
    {
        QString family;
        Geometry geometry;
        quint64 generation = 0;
    };

    static QString keyOf(const QString &family, const Geometry &geometry);
    void startIfNeeded();
    void work();
    void deliver(const Job &job, const FamilyNameImage &image);

    QCache<QString, FamilyNameImage> m_cache{CacheBytes};
    QTimer m_arrival;
    int m_made = 0;
    bool m_held = false;
    QThread *m_thread = nullptr;

    mutable QMutex m_lock;
    QWaitCondition m_wake;
    QList<Job> m_queue;
    QSet<QString> m_inFlight; // keys being made
    quint64 m_generation = 0;
    bool m_stopping = false;
};

} // namespace quillary

#endif // QUILLARY_FAMILYNAMEIMAGES_H
