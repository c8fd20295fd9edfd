#ifndef QUILLARY_TYPOGRAPHYCONTROLLER_H
#define QUILLARY_TYPOGRAPHYCONTROLLER_H

#include "core/typography.h"

#include <QHash>
#include <QObject>
#include <QString>

class QComboBox;
class QTimer;
class QToolButton;

namespace quillary {

class SampleTextView;
class TypographyPanel;
class WaterfallView;

// What the preview draws beyond the family's default shape: the features and axes the
// typography panel sets (shown beside the preview by a checkable button), the face file they
// are shaped from, and the preview's mode (the sample, or the waterfall of sizes). The sample
// view and the waterfall draw from the family's own file with the panel's settings; a family
// the file reader cannot place keeps the toolkit's drawing and an empty panel.
//
// A newly shown family is drawn at once with the settings it had (none at first), and the panel
// reads what its face offers a moment later, once the click has been answered and the sample
// drawn: reading a large face's layout tables costs milliseconds that the preview need not wait
// for, and holding a key through the list reads only the family it stops at.
class TypographyController : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QToolButton *button;
        TypographyPanel *panel;
        QComboBox *mode;
        // Shown in the sample's place in waterfall mode. Not a stacked widget: its layout would
        // ask the hidden sample for its height at more widths, each a shaping in the drawing
        // thread on every click.
        QWidget *waterfallArea;
        SampleTextView *view;
        WaterfallView *waterfall;
    };

    enum class Mode { Sample, Waterfall };

    explicit TypographyController(const Widgets &widgets, QObject *parent = nullptr);

    // The mode box's entries in the catalogue in force, and the language the face's own names
    // are read in (a code such as "zh_CN"); re-reads the shown family's names.
    void setLanguage(const QString &language);

    // Shapes the preview and the waterfall of family from its own file, showing text. Reads
    // the face again only when the family changes, after ReadDelayMs.
    void showFamily(const QString &family, const QString &text);

    // How long the panel waits after the last change of family before it reads the face.
    static constexpr int ReadDelayMs = 100;

    // The panel's settings for the family shown: what the comparison applies to every family.
    TypographySettings settings() const;
    // The settings the panel last had for family in this run, without the face's defaults; empty
    // (the face's defaults) for a family it has not shown.
    TypographySettings settingsOf(const QString &family) const;

    Mode mode() const;
    void setMode(Mode mode);
    // The mode as stored in the settings file ("sample", "waterfall"), and back; anything else
    // reads as the sample.
    QString modeKey() const;
    void setModeKey(const QString &key);

private:
    void showMode(int index);
    void readFace();
    void applySettings(const TypographySettings &settings);
    void showSettings(const TypographySettings &changes);
    void fillModes();

    Widgets m_widgets;
    QString m_family;
    QString m_nameLanguage;
    FaceFile m_face;
    // What the face read last offers (the panel's family's).
    FaceTypography m_offered;
    // By family, the settings the views were given last, without the face's defaults: what a
    // family shown again is drawn with before its face is read.
    QHash<QString, TypographySettings> m_shown;
    QTimer *m_read = nullptr;
};

} // namespace quillary

#endif
