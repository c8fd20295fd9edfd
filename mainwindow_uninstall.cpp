#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/fontfileregistry.h"
#include "core/fontsetlock.h"
#include "core/userfontfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidgetItem>
#include <QMessageBox>

void MainWindow::onUninstallFont()
{
    const std::optional<QString> current = currentFamilyOrWarn();
    if (!current)
        return;
    const QString family = *current;
    if (m_installedFontFiles.value(family).isEmpty()) {
        QMessageBox::information(this, tr("信息"), tr("系统字体无法卸载"));
        return;
    }

    // A font copied for every program goes with all its copies; one registered for this
    // process alone goes with its one file.
    const QString folder = quillary::userFontFolder();
    const QString path = m_installedFontFiles.value(family);
    const bool copiedForAll = quillary::isFileInFolder(path, folder);

    // Which families of the file stay available through another registered file decides what
    // the question names and what the registry keeps. Asking for all families first makes the
    // database answer for every id again after an earlier removal.
    const QStringList listed = QFontDatabase::families();
    const QString plain = plainFamilyOfRow(family);
    QStringList paths{path};
    QMap<QString, QStringList> remainingFiles;
    for (auto it = m_fontFileIds.cbegin(); it != m_fontFileIds.cend(); ++it) {
        if (it.key() == path)
            continue;
        const QStringList rows = rowsOfFontFile(it.key(), it.value(), listed);
        // Fonts of one family often come as several files (regular, bold, ...): every copy
        // that provides the family is removed with it.
        if (copiedForAll && quillary::isFileInFolder(it.key(), folder)
            && (rows.contains(family) || rows.contains(plain))) {
            paths << it.key();
            continue;
        }
        remainingFiles.insert(it.key(), rows);
    }
    const quillary::FontFileRemoval removal =
        quillary::planFontFilesRemoval(m_installedFontFiles, paths, family, remainingFiles);

    QString question;
    if (removal.alsoRemoved.isEmpty()) {
        question = tr("确定要卸载字体 '%1' 吗?").arg(family);
    } else {
        QStringList quoted;
        for (const QString &other : removal.alsoRemoved)
            quoted << QLatin1Char('\'') + other + QLatin1Char('\'');
        //: A collection file is unregistered whole. %1 is the chosen family; %2 lists the other
        //: families of the same file, each in single quotes, separated by ", ".
        question = tr("确定要卸载字体 '%1' 吗?\n同一文件中的以下字体也会被卸载: %2")
                       .arg(family, quoted.join(QStringLiteral(", ")));
    }
    if (copiedForAll) {
        //: %1 lists the font files, one per line, that uninstalling deletes from the user's
        //: font folder
        question += QLatin1Char('\n')
                    + tr("以下文件将被删除:\n%1").arg(paths.join(QLatin1Char('\n')));
    }
    // Plain text: a family name is outside data, and markup or entities in it would be drawn
    // as formatting instead of the name the user is asked about.
    QMessageBox confirm(QMessageBox::Question, tr("确认卸载"), question,
                        QMessageBox::Yes | QMessageBox::No, this);
    confirm.setTextFormat(Qt::PlainText);
    if (confirm.exec() != QMessageBox::Yes)
        return;

    if (copiedForAll) {
        // The copies go first: a copy that cannot be deleted stays installed for every program,
        // so it stays registered here too.
        QStringList removed;
        for (const QString &file : std::as_const(paths)) {
            if (QFile::remove(file) || !QFileInfo::exists(file))
                removed << file;
        }
        // fontconfig forgets the files before the toolkit rebuilds its database from it.
        quillary::refreshFontconfigFolder(folder);
        if (removed.size() != paths.size()) {
            for (const QString &file : std::as_const(removed)) {
                for (int id : m_fontFileIds.take(file))
                    quillary::removeApplicationFontFile(id);
            }
            m_installedFontFiles =
                quillary::planFontFilesRemoval(m_installedFontFiles, removed, family,
                                               remainingFiles)
                    .registry;
            loadFontList();
            ui->state_abel->setText(tr("字体卸载失败"));
            return;
        }
    }

    // Removing only a fresh registration of the file would leave the earlier ones in place and
    // the family installed, so every id the file received goes.
    for (const QString &file : std::as_const(paths)) {
        QList<int> failed;
        const QList<int> ids = m_fontFileIds.value(file);
        for (int id : ids) {
            if (!quillary::removeApplicationFontFile(id))
                failed << id;
        }
        if (ids.isEmpty() || !failed.isEmpty()) {
            if (!ids.isEmpty())
                m_fontFileIds.insert(file, failed);
            ui->state_abel->setText(tr("字体卸载失败"));
            return;
        }
        m_fontFileIds.remove(file);
    }

    // A family that the system also provides stays in the list, now as a system family.
    m_installedFontFiles = removal.registry;
    loadFontList();
    // Tags and the favourite mark belong to the family, not to the file: they go only when the
    // family has left the list, not when the system or another file still provides it.
    if (ui->fontList->findItems(family, Qt::MatchExactly).isEmpty()) {
        const bool hadTags = m_fontTags.remove(family) > 0;
        const bool wasFavourite = m_favoriteFonts.remove(family);
        if (hadTags || wasFavourite)
            saveTagsAndFavorites();
    }
    ui->state_abel->setText(tr("字体已卸载"));
}
