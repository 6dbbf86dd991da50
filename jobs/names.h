#pragma once
// Names are byte strings as the file system gives them; they become QStrings only here.

#include <QFile>
#include <QString>

#include <string>
#include <string_view>

namespace tolvane {

inline QString ToQ(std::string_view name) {
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

inline std::string FromQ(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace tolvane
