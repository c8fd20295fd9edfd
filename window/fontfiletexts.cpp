#include "window/fontfiletexts.h"

#include <QCoreApplication>
#include <QStringList>

namespace quillary {

namespace {

QString reasonOf(const InstalledFonts::CopyFailure &failure, const QString &folder)
{
    switch (failure.kind) {
    case InstalledFonts::CopyFailure::Kind::DiskFull:
        return QCoreApplication::translate("MainWindow", "磁盘空间不足");
    case InstalledFonts::CopyFailure::Kind::FolderNotWritable:
        //: %1 is the user's font folder
        return QCoreApplication::translate("MainWindow", "无法写入文件夹 %1").arg(folder);
    case InstalledFonts::CopyFailure::Kind::Other:
        break;
    }
    return failure.detail;
}

} // namespace

QString copyFailuresText(const QList<InstalledFonts::CopyFailure> &failures,
                         const QString &folder)
{
    QStringList lines;
    for (const InstalledFonts::CopyFailure &failure : failures)
        lines << failure.fileName + QStringLiteral(": ") + reasonOf(failure, folder);
    return QCoreApplication::translate(
               "MainWindow", "以下字体文件无法为所有程序安装，没有留下不完整的副本:\n%1")
        .arg(lines.join(QLatin1Char('\n')));
}

QString uninstallQuestion(const InstalledFonts::UninstallPlan &plan)
{
    QString question;
    if (plan.removal.alsoRemoved.isEmpty()) {
        question = QCoreApplication::translate("MainWindow", "确定要卸载字体 '%1' 吗?")
                       .arg(plan.family);
    } else {
        QStringList quoted;
        for (const QString &other : plan.removal.alsoRemoved)
            quoted << QLatin1Char('\'') + other + QLatin1Char('\'');
        //: A collection file is unregistered whole. %1 is the chosen family; %2 lists the other
        //: families of the same file, each in single quotes, separated by ", ".
        question = QCoreApplication::translate(
                       "MainWindow", "确定要卸载字体 '%1' 吗?\n同一文件中的以下字体也会被卸载: %2")
                       .arg(plan.family, quoted.join(QStringLiteral(", ")));
    }
    if (plan.copiedForAll) {
        //: %1 lists the font files, one per line, that uninstalling deletes from the user's
        //: font folder
        question += QLatin1Char('\n')
                    + QCoreApplication::translate("MainWindow", "以下文件将被删除:\n%1")
                          .arg(plan.paths.join(QLatin1Char('\n')));
    }
    return question;
}

} // namespace quillary
