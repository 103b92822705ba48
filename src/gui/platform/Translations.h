#pragma once

class QCoreApplication;

// Loads Qt's own Japanese translations (file, print, input and colour dialogs), from Debian's
// qt6-translations-l10n. Returns whether they were found.
bool installJapaneseTranslations(QCoreApplication& app);
