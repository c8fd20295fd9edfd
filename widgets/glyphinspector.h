#ifndef QUILLARY_GLYPHINSPECTOR_H
#define QUILLARY_GLYPHINSPECTOR_H

#include "core/glyphinspection.h"
#include "core/typography.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableView;

namespace quillary {

class GlyphListModel;
class GlyphView;

// Every glyph of one face: a list of them (id, name, characters, the features that reach each),
// searchable and filterable to the glyphs no character reaches; the chosen one drawn large with
// its points and metric lines, and its figures in font units. A variable face gets a slider per
// axis. Up to four more families, or instances of the face, can be drawn over the glyph, each in
// its own colour, or beside it. The character, the glyph's name and its outline as SVG path data
// can be copied.
class GlyphInspector : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxOverlays = 4;

    // face: the family's face (regularFaceFile); axes: its starting axis values by tag (the
    // typography panel's), others at their defaults.
    GlyphInspector(const FaceFile &face, const QString &family, const QMap<QString, float> &axes,
                   QWidget *parent = nullptr);
    ~GlyphInspector() override;

    // The families the overlay button offers besides the face's own instances.
    void setOverlayFamilies(const QStringList &families);

    const GlyphInspection &inspection() const { return *m_inspection; }
    int currentGlyph() const { return m_glyph; }
    // Chooses the glyph (showing it even when the search hides it); false for no such glyph.
    bool selectGlyph(int glyph);
    // Chooses the glyph the face maps character to; false when it maps none.
    bool selectCharacter(char32_t character);

    // Draws the same character of another face (or of this one at other axis values) over the
    // glyph; false when MaxOverlays are drawn already or the face cannot be read.
    bool addOverlay(const FaceFile &face, const QMap<QString, float> &axes, const QString &label);
    int overlayCount() const { return int(m_overlays.size()); }
    void clearOverlays();

private:
    struct Overlay;

    void buildList();
    void buildAxes(const QMap<QString, float> &axes);
    QWidget *buildButtons();
    void buildActions();
    void refilter();
    void onRowChanged();
    void onAxisChanged();
    void onAddOverlay();
    void refresh();
    QString detailsText() const;
    int overlayGlyph(const Overlay &overlay) const;
    char32_t currentCharacter() const;

    FaceFile m_face;
    QString m_family;
    std::unique_ptr<GlyphInspection> m_inspection;
    std::vector<std::unique_ptr<Overlay>> m_overlays;
    QStringList m_overlayFamilies;
    int m_glyph = -1;

    GlyphListModel *m_model = nullptr;
    QLineEdit *m_search = nullptr;
    QCheckBox *m_unencoded = nullptr;
    QTableView *m_list = nullptr;
    GlyphView *m_view = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QList<QSlider *> m_sliders;
    QList<QLabel *> m_sliderLabels;
    QPushButton *m_addOverlay = nullptr;
    QPushButton *m_clearOverlays = nullptr;
    QPushButton *m_sideBySide = nullptr;
    QAction *m_copyCharacter = nullptr;
    QAction *m_copyName = nullptr;
    QAction *m_copySvg = nullptr;
};

} // namespace quillary

#endif // QUILLARY_GLYPHINSPECTOR_H
