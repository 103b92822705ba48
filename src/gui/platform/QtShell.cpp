/*
 * Hands web addresses to the desktop's browser and local files to their default programs through
 * QDesktopServices.
 */
#include "gui/platform/QtShell.h"

#include "core/entries/WebAddress.h"
#include "gui/platform/AnsiText.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

void QtShell::openWebAddress(const QString& text) {
    // Text without a CP932 form, or text that webAddressToOpen does not accept as an address,
    // opens nothing.
    const auto bytes = toAnsi(text);
    if (!bytes) return;
    const auto address = webAddressToOpen(*bytes);
    if (!address) return;
    const QUrl url(toQString(*address), QUrl::TolerantMode);
    // Only an address that Qt reads as valid, with a host and an http or https scheme in any
    // letter case, reaches the browser.
    if (!url.isValid() || url.host().isEmpty()) return;
    const QString scheme = url.scheme();
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
        scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    QDesktopServices::openUrl(url);
}

bool QtShell::openFile(const std::filesystem::path& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(file.c_str())));
}
