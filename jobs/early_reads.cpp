#include "jobs/early_reads.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace tolvane {

namespace {

// Where Qt looks for the theme's index first: ~/.icons, then the data folders' "icons".
QString FallbackThemeIndex() {
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    for (const QString& folder : folders) {
        QString index = folder + QStringLiteral("/hicolor/index.theme");
        if (QFileInfo::exists(index))
            return index;
    }
    return {};
}

} // namespace

EarlyReads::EarlyReads()
    : thread_([this] {
          FcInit();
          const QString index = FallbackThemeIndex();
          if (index.isEmpty())
              return;
          iconThemeIndex_ = std::make_unique<QSettings>(index, QSettings::IniFormat);
          iconThemeIndex_->allKeys(); // parses the file
      }) {}

EarlyReads::~EarlyReads() {
    Join();
}

void EarlyReads::Join() {
    if (thread_.joinable())
        thread_.join();
}

void EarlyReads::Release() {
    Join();
    iconThemeIndex_.reset();
}

} // namespace tolvane
