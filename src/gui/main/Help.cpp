/*
 * Opens the help file at a topic anchor through the host's viewer, or tells the user over `parent`
 * that the file was not found.
 */
#include "gui/main/Help.h"

#include "core/files/AppDir.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/HelpViewer.h"
#include "gui/platform/Host.h"

void showHelp(Host& host, QWidget* parent, HelpTopic topic) {
    const std::filesystem::path file = findProgramFile(host.ProgramDir, "vrix.html");
    if (!file.empty())
        host.help.showTopic(file, static_cast<int>(topic));
    else
        host.dialogs.notice(parent,
                            QStringLiteral("ヘルプファイル『vrix.html』が見つかりません。"));
}
