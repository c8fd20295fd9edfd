/*
 * Builds the information panel's lines and the property filter's labels from FontMetadata, a
 * family's language keys and the FontProperty values. fontMetadataLines walks the name fields
 * through two fixed tables and sends each value through addValueLine, which drops values that
 * clean to nothing and lets valueLine clean, shorten and attach a tooltip. Format, axes, colour,
 * counts and embedding are first turned into text by the helpers here, and addFileLines closes the
 * list. Labels are translated when the lines are built, under the "MainWindow" context, so the
 * installed translator picks their language.
 */
#include "fontmetadatalines.h"

#include "coverage.h"
#include "displaytext.h"
#include "languagescripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quillary {

namespace {

// label holds one %1 for the value. The value is cleaned first and filled in with the one-pass
// arg(), so a "%2" inside a name stays text.
InfoLine valueLine(const QString &label, const QString &value)
{
    // A tooltip is added when shortening cut the line, or when cleaning changed the value beyond
    // trimming its ends (for example a value holding a line break), so the whole original stays
    // reachable.
    const QString line = displaytext::singleLine(value);
    const QString shown = displaytext::shortened(line, InfoLineMaxLength);
    InfoLine info;
    info.text = label.arg(shown);
    if (shown != line || line != value.trimmed())
        info.toolTip = displaytext::toolTip(value);
    return info;
}

void addValueLine(QList<InfoLine> &lines, const QString &label, const QString &value)
{
    // The value is cleaned here only to test it: a value that cleans to empty gets no line at all,
    // which is how each name line appears only when the font has text for it.
    if (!displaytext::singleLine(value).isEmpty())
        lines.append(valueLine(label, value));
}

QString number(double value)
{
    // Six significant digits in the shortest form: 100 gives "100", 0.5 gives "0.5" and 123.4567
    // gives "123.457".
    return QString::number(value, 'g', 6);
}

QString colourText(ColourFormats colour)
{
    // The order is fixed whatever the flags, so Colr|Cbdt always reads "COLR/CPAL, CBDT".
    QStringList kinds;
    if (colour.testFlag(ColourFormat::Colr))
        kinds << QStringLiteral("COLR/CPAL");
    if (colour.testFlag(ColourFormat::Svg))
        kinds << QStringLiteral("SVG");
    if (colour.testFlag(ColourFormat::Sbix))
        kinds << QStringLiteral("sbix");
    if (colour.testFlag(ColourFormat::Cbdt))
        kinds << QStringLiteral("CBDT");
    return kinds.join(QStringLiteral(", "));
}

QString commonFolder(const QList<FontFileEntry> &files)
{
    QString folder = QFileInfo(files.first().file).absolutePath();
    for (const FontFileEntry &entry : files) {
        while (folder.size() > 1 && !entry.file.startsWith(folder + QLatin1Char('/')))
            folder = QFileInfo(folder).absolutePath();
    }
    return folder;
}

void addFileLines(QList<InfoLine> &lines, const QList<FontFileEntry> &files)
{
    if (files.isEmpty())
        return;
    // Five or more files collapse to one folder line, with the count filled in through %n so the
    // translator can choose the plural form.
    if (files.size() > InfoLineMaxFiles) {
        const QString folder =
            displaytext::singleLine(QDir::toNativeSeparators(commonFolder(files)));
        lines.append({QCoreApplication::translate("MainWindow", "文件夹: %1（%n 个文件）", nullptr,
                                                  int(files.size()))
                          .arg(folder),
                      QString()});
        return;
    }
    for (const FontFileEntry &entry : files) {
        const QString path = displaytext::singleLine(QDir::toNativeSeparators(entry.file));
        // The face index is shown only for files that hold several faces; for a single-face file
        // it would always be 0.
        if (entry.inCollection)
            lines.append({QCoreApplication::translate("MainWindow", "文件: %1（索引 %2）")
                              .arg(path, QString::number(entry.faceIndex)),
                          QString()});
        else
            lines.append(
                {QCoreApplication::translate("MainWindow", "文件: %1").arg(path), QString()});
    }
}

} // namespace

QString fontFormatText(FontFormat format, const QString &formatName)
{
    // Each known format has fixed text, and only the bitmap label is translated. Unknown falls
    // through to FreeType's own format name, cleaned to one line.
    switch (format) {
    case FontFormat::TrueType:
        return QStringLiteral("TrueType");
    case FontFormat::OpenTypeCff:
        return QStringLiteral("OpenType (CFF)");
    case FontFormat::OpenTypeCff2:
        return QStringLiteral("OpenType (CFF2)");
    case FontFormat::Bitmap:
        return QCoreApplication::translate("MainWindow", "位图");
    case FontFormat::Type1:
        return QStringLiteral("Type 1");
    case FontFormat::Unknown:
        break;
    }
    return displaytext::singleLine(formatName);
}

QString variationAxesText(const QList<AxisRange> &axes)
{
    // Each axis shows its tag with minimum and maximum joined by an en dash; the default value is
    // left out. An axis wght from 100 to 900 becomes "wght 100–900".
    QStringList parts;
    for (const AxisRange &axis : axes) {
        parts << QStringLiteral("%1 %2\u2013%3")
                     .arg(displaytext::singleLine(axis.tag), number(axis.minimum),
                          number(axis.maximum));
    }
    return parts.join(QStringLiteral(", "));
}

QString embeddingText(const EmbeddingPermissions &permissions)
{
    QStringList parts;
    switch (permissions.kind) {
    case EmbeddingKind::Unknown:
        // The empty text makes addValueLine drop the embedding line, so a face without fsType
        // shows no line rather than an empty one.
        return QString();
    case EmbeddingKind::Installable:
        parts << QCoreApplication::translate("MainWindow", "可安装");
        break;
    case EmbeddingKind::Restricted:
        parts << QCoreApplication::translate("MainWindow", "受限（不可嵌入）");
        break;
    case EmbeddingKind::PreviewAndPrint:
        parts << QCoreApplication::translate("MainWindow", "预览和打印");
        break;
    case EmbeddingKind::Editable:
        parts << QCoreApplication::translate("MainWindow", "可编辑");
        break;
    }
    // The two restriction bits are appended after the kind, in this order, and can both be
    // present.
    if (permissions.noSubsetting)
        parts << QCoreApplication::translate("MainWindow", "不可子集化");
    if (permissions.bitmapOnly)
        parts << QCoreApplication::translate("MainWindow", "仅限嵌入位图");
    return parts.join(QStringLiteral(", "));
}

QList<InfoLine> fontMetadataLines(const FontMetadata &metadata)
{
    // Each entry pairs a pointer to a FontMetadata field with its untranslated label.
    // QT_TRANSLATE_NOOP only marks the text for extraction, so the static tables keep source text
    // and label() translates it on every call, following a translator changed at run time.
    struct NameLine
    {
        QString FontMetadata::*value;
        const char *label;
    };
    static const NameLine beforeManufacturer[] = {
        {&FontMetadata::version, QT_TRANSLATE_NOOP("MainWindow", "版本: %1")},
        {&FontMetadata::designer, QT_TRANSLATE_NOOP("MainWindow", "设计师: %1")},
        {&FontMetadata::designerUrl, QT_TRANSLATE_NOOP("MainWindow", "设计师网址: %1")},
    };
    static const NameLine afterManufacturer[] = {
        {&FontMetadata::copyright, QT_TRANSLATE_NOOP("MainWindow", "版权: %1")},
        {&FontMetadata::licence, QT_TRANSLATE_NOOP("MainWindow", "许可协议: %1")},
        {&FontMetadata::licenceUrl, QT_TRANSLATE_NOOP("MainWindow", "许可协议网址: %1")},
        {&FontMetadata::description, QT_TRANSLATE_NOOP("MainWindow", "说明: %1")},
    };
    const auto label = [](const char *text) {
        return QCoreApplication::translate("MainWindow", text);
    };

    QList<InfoLine> lines;
    // Without an opened face only the style count and file lines can appear, since the name,
    // format and embedding lines all come from a read face.
    if (metadata.isRead) {
        for (const NameLine &line : beforeManufacturer)
            addValueLine(lines, label(line.label), metadata.*line.value);
        // The manufacturer name is preferred; the OS/2 vendor code is shown only when the
        // manufacturer cleans to empty, so at most one of the two lines appears.
        if (!displaytext::singleLine(metadata.manufacturer).isEmpty())
            addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "厂商: %1")),
                         metadata.manufacturer);
        else
            addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "厂商代码: %1")),
                         metadata.vendorId);
        for (const NameLine &line : afterManufacturer)
            addValueLine(lines, label(line.label), metadata.*line.value);
        addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "格式: %1")),
                     fontFormatText(metadata.format, metadata.formatName));
        if (!metadata.axes.isEmpty())
            addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "可变: %1")),
                         variationAxesText(metadata.axes));
        if (metadata.colour)
            addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "彩色: %1")),
                         colourText(metadata.colour));
        if (metadata.glyphCount > 0)
            addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "字形数: %1")),
                         QString::number(metadata.glyphCount));
    }
    // Kept outside isRead, so the style count shows even when no face could be opened.
    if (metadata.faceCount > 0)
        addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "样式数: %1")),
                     QString::number(metadata.faceCount));
    // Placed after the style count to keep the order the header promises.
    if (metadata.isRead)
        addValueLine(lines, label(QT_TRANSLATE_NOOP("MainWindow", "嵌入许可: %1")),
                     embeddingText(metadata.embedding));
    addFileLines(lines, metadata.files);
    return lines;
}

InfoLine languageInfoLine(const QStringList &languageKeys, bool known,
                          const QString &interfaceLanguage)
{
    constexpr int ScriptsShown = 6;
    // Unknown coverage and a family known to cover no language get different texts, so the two
    // cases stay apart.
    if (!known)
        return {QCoreApplication::translate("MainWindow", "语言: %1")
                    .arg(QCoreApplication::translate("MainWindow", "未知")),
                QString()};
    if (languageKeys.isEmpty())
        return {QCoreApplication::translate("MainWindow", "语言: %1")
                    .arg(QCoreApplication::translate("MainWindow", "无")),
                QString()};

    QStringList scripts = scriptDisplayNames(scriptsOfLanguages(languageKeys));
    // Past six names the list is cut to six and an ellipsis is added as a seventh entry.
    if (scripts.size() > ScriptsShown) {
        scripts = scripts.mid(0, ScriptsShown);
        scripts << QStringLiteral("\u2026");
    }
    const int count = int(languageKeys.size());
    InfoLine line;
    // When the languages yield no script names, the line gives only the count.
    if (scripts.isEmpty()) {
        line.text = QCoreApplication::translate("MainWindow", "语言: %n 种语言", nullptr, count);
    } else {
        line.text = QCoreApplication::translate("MainWindow", "语言: %1（%n 种语言）", nullptr, count)
                        .arg(scripts.join(QStringLiteral(", ")));
    }
    QStringList names;
    // The tooltip lists every language, in the order orderedLanguages gives for the interface
    // language, even when the line itself was cut.
    for (const QString &key : orderedLanguages(languageKeys, interfaceLanguage))
        names << languageDisplayName(key);
    line.toolTip = displaytext::toolTip(names.join(QStringLiteral(", ")), 100000);
    return line;
}

QString allPropertiesText()
{
    return QCoreApplication::translate("MainWindow", "所有属性");
}

QString fontPropertyText(FontProperty property)
{
    switch (property) {
    case FontProperty::Variable:
        return QCoreApplication::translate("MainWindow", "可变字体");
    case FontProperty::Colour:
        return QCoreApplication::translate("MainWindow", "彩色字体");
    case FontProperty::Monospaced:
        return QCoreApplication::translate("MainWindow", "固定宽度字体");
    case FontProperty::SmallCapitals:
        return QCoreApplication::translate("MainWindow", "含小型大写字母");
    case FontProperty::OldStyleFigures:
        return QCoreApplication::translate("MainWindow", "含旧式数字");
    case FontProperty::TabularFigures:
        return QCoreApplication::translate("MainWindow", "含表格数字");
    case FontProperty::StylisticSets:
        return QCoreApplication::translate("MainWindow", "含样式集");
    case FontProperty::EmbeddingRestricted:
        return QCoreApplication::translate("MainWindow", "有嵌入限制");
    }
    // Reached only for a value outside the enum's named members.
    return QString();
}

} // namespace quillary
